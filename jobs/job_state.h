// SPDX-License-Identifier: GPL-3.0-or-later
// State shared by the jobs, the progress callback and the Cancel button.
#pragma once

#include <atomic>
#include <cstdint>

namespace vobrisk::jobs {

// A job may run on a thread of its own: the two stop requests are the only fields
// another thread (the window's Cancel button, a signal) writes while it runs.
struct JobState {
  int step_count = 0;                     // 4 "Divx to DVD", 3 "Divx to HD", 1 "HD to DVD"
  std::atomic<int> cancel_requested = 0;  // set by the Cancel button
  // The process is asked to end: stop without asking, stay stopped.
  std::atomic<int> stop_forced = 0;
  std::uint32_t start_tick = 0;  // milliseconds, when the work of a converting job began
  double seconds_encoded = 0;    // durations of the files encoded so far in this job
  // Time spent in message boxes since the job began, and up to the start of its work.
  std::uint32_t paused_ms = 0;
  std::uint32_t paused_before_work = 0;
  int file_number = 0;          // 1-based, the file being encoded
  double encoded_position = 0;  // furthest position the encoder reported for the current file
  int last_progress_kind = 0;
  double last_progress_value = 999.0;
  int pump_counter = 0;
  long long burn_percent = 0;  // last burn percent shown
  // The write speed is measured from this point of the copy being written:
  // bytes done then (-1: not yet) and the clock.
  long long burn_rate_bytes = -1;
  std::uint32_t burn_rate_ms = 0;
  bool verifying = false;  // the disc is being read back
};

}  // namespace vobrisk::jobs
