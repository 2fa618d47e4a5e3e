// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/vbv.h"

#include <algorithm>

#include "encoder/pulldown.h"

namespace quillonavs {

BufferCheck RunBuffer(const BufferModel& model, double start_level,
                      const std::vector<int64_t>& sizes) {
  BufferCheck check;
  double level = std::min(start_level, model.size_bits);
  check.lowest = level;
  for (size_t i = 0; i < sizes.size(); ++i) {
    double left = level - static_cast<double>(sizes[i]);
    check.lowest = std::min(check.lowest, left);
    if (left < model.margin_bits) check.fits = false;
    double fill = model.fill_per_frame;
    if (model.pulldown_phase >= 0) {
      fill *= PulldownFields(model.pulldown_phase + static_cast<int64_t>(i)) / 2.5;
    }
    level = std::min(model.size_bits, std::max(left, 0.0) + fill);
  }
  check.end_level = level;
  return check;
}

}  // namespace quillonavs
