// SPDX-License-Identifier: GPL-3.0-or-later
#include <time.h>

#include "jobs/job_ui.h"

namespace vobrisk::jobs {
namespace {

class SteadyClock : public Clock {
 public:
  std::uint32_t NowMs() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
  }
};

}  // namespace

Clock& SystemClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace vobrisk::jobs
