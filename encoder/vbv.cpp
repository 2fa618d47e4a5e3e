#include "encoder/vbv.h"

#include <algorithm>

namespace quillonavs {

BufferCheck RunBuffer(const BufferModel& model, double start_level,
                      const std::vector<int64_t>& sizes) {
  BufferCheck check;
  double level = std::min(start_level, model.size_bits);
  check.lowest = level;
  for (int64_t size : sizes) {
    double left = level - static_cast<double>(size);
    check.lowest = std::min(check.lowest, left);
    if (left < model.margin_bits) check.fits = false;
    level = std::min(model.size_bits, std::max(left, 0.0) + model.fill_per_frame);
  }
  check.end_level = level;
  return check;
}

}  // namespace quillonavs
