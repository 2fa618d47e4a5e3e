// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder's picture buffer as a DVD player models it for a variable-rate
// stream: bits arrive at the peak rate until the buffer is full, and each
// picture leaves whole at its decoding time, one frame interval after the
// one before.
#pragma once

#include <cstdint>
#include <vector>

namespace quillonavs {

struct BufferModel {
  double size_bits = 0;       // the declared buffer, > 0
  double fill_per_frame = 0;  // bits arriving in one frame interval at the peak rate, > 0
  double margin_bits = 0;     // kept free for the pack granularity of the multiplex, >= 0
  // >= 0: 3:2 pull-down. The interval after the i-th picture lasts
  // PulldownFields(pulldown_phase + i) fields, and fill_per_frame is the
  // average per picture (2.5 fields).
  int64_t pulldown_phase = -1;
};

struct BufferCheck {
  bool fits = true;      // no picture found less than the whole of it (plus margin) in the buffer
  double end_level = 0;  // fill just before the picture after the last one leaves
  double lowest = 0;     // least fill left right after a picture leaves (negative: underflow)
};

// Runs pictures of `sizes` bits (decoding order) through the buffer, starting
// with `start_level` bits in it just before the first picture leaves.
BufferCheck RunBuffer(const BufferModel& model, double start_level,
                      const std::vector<int64_t>& sizes);

}  // namespace quillonavs
