// Audio stays in step with the picture through the frame-rate change.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

// For every beep, its distance from the nearest flash.
std::vector<double> Offsets(const std::string& path) {
  std::vector<double> flashes = FlashTimes(path);
  std::vector<double> offsets;
  for (double beep : BeepTimes(path)) {
    double best = 1e9;
    for (double flash : flashes) {
      if (std::fabs(beep - flash) < std::fabs(best)) best = beep - flash;
    }
    if (std::fabs(best) < 0.5) offsets.push_back(best);
  }
  return offsets;
}

struct SyncCase {
  const char* source;
  int tv_mode;
};

TEST(Sync, FlashAndBeepStayTogether) {
  std::string dir = ScratchDir("sync");
  for (const SyncCase& c :
       {SyncCase{"sync_cbr", 0}, SyncCase{"sync_cbr", 1}, SyncCase{"sync_vbr", 0},
        SyncCase{"sync_vfr", 0}, SyncCase{"sync_vfr", 1}}) {
    SCOPED_TRACE(testing::Message() << c.source << " tv " << c.tv_mode);
    std::string source = Source(c.source);
    std::string out = dir + "/" + c.source + std::to_string(c.tv_mode) + ".vob";
    ASSERT_EQ(EncodeWithJobRules(source, out, {c.tv_mode, 1}).result, 0);
    std::vector<double> before = Offsets(source);
    std::vector<double> after = Offsets(out);
    ASSERT_GE(before.size(), 12u);
    ASSERT_EQ(after.size(), before.size());
    size_t n = before.size();
    for (size_t k : {size_t{1}, n / 2, n - 2}) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(after[k], before[k], 0.060);
    }
  }
}

}  // namespace
}  // namespace vobrisk::test
