// SPDX-License-Identifier: GPL-3.0-or-later
// Sources, encoder calls and measurements shared by the encoder tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "encoder/quillonavs_call.h"

namespace vobrisk::test {

// Generated AVI sources (cached fixtures). Names: see encoder_support.cpp.
// "family_" + one of FamilyNames(): a 2 s source of that container and codecs.
std::string Source(const std::string& kind);
std::vector<std::string> FamilyNames();

// What one probe reported.
struct ProbeReport {
  double duration = 0;
  int width = 0;
  int height = 0;
  std::vector<int> kinds;  // in the order reported
  double film_speed = 0;   // kind -4
};
// film_fast: the probe is also asked for film's PAL speed-up (kind -4).
ProbeReport ProbeFile(const std::string& path, bool film_fast = false);

// One encode the way a job does it (probe, paddings, fitted bitrate).
struct EncodeRun {
  int result = 0;                // the library's result (a quillonavs_result)
  std::string reason;            // the failure's reason, as the job gets it
  std::vector<double> progress;  // kind-1 values
  int other_kinds = 0;           // reports of any other kind
  int calls_after_stop = 0;
  std::string errors;  // what the library wrote on standard error
};
struct EncodeSetup {
  int tv_mode = 0;
  int aspect_ratio = 0;
  double total_seconds = 0;   // 0: the file's own duration
  double stop_at = -1;        // >= 0: the callback answers -1 from this position on
  bool film_fast = false;     // -film-speed fast: film plays at 25 on PAL
  std::string subtitle_file;  // a subtitle file for one subpicture stream
};
EncodeRun EncodeWithJobRules(const std::string& source, const std::string& output,
                             const EncodeSetup& setup);

// Calls the built library with a request of our own; *errors gets what it
// wrote on standard error.
int CallLibrary(const quillonavs_request& request, std::string* errors,
                const quillonavs_sink* sink = nullptr);

// Runs a program and returns its standard error (stdout is dropped).
std::string StderrOf(const std::vector<std::string>& argv, int* status);

// ffprobe key=value pairs of the given entries, for stream `select` ("v:0", "a:0").
std::map<std::string, std::string> StreamInfo(const std::string& path, const std::string& select);
double FormatDuration(const std::string& path);

// RMS level (dB below full scale) of the first sound stream over all its channels.
double SoundLevel(const std::string& path);

// Bright area of one decoded frame at `seconds`: width and height of the
// columns and rows whose mean luma is above the midpoint.
struct ActiveArea {
  int width = 0;
  int height = 0;
  int frame_width = 0;
  int frame_height = 0;
};
ActiveArea MeasureActiveArea(const std::string& path, double seconds);

// Onset times (seconds) of the white flashes and of the beeps in a file.
std::vector<double> FlashTimes(const std::string& path);
std::vector<double> BeepTimes(const std::string& path);

}  // namespace vobrisk::test
