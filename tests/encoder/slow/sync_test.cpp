// SPDX-License-Identifier: GPL-3.0-or-later
// Audio stays in step with the picture through the frame-rate change.
#include <gtest/gtest.h>

#include <cmath>

#include "jobs/encode_file.h"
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

// A file with the same sound twice: the second DVD audio stream keeps step
// with the picture exactly as the first does.
TEST(Sync, SecondAudioStreamKeepsStepLikeTheFirst) {
  std::string dir = ScratchDir("sync_second");
  std::string two = dir + "/two.avi";
  ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-i", Source("sync_cbr"), "-map", "0:v",
                        "-map", "0:a", "-map", "0:a", "-c", "copy", two}),
            0);
  jobs::EncodeRequest r;
  r.source = two;
  r.output = dir + "/two.vob";
  r.audio = {{1, 2, 448}, {2, 2, 192}};
  r.audio_kbps_total = 640;
  std::string errors;
  const jobs::LibraryRequest call(r);
  ASSERT_EQ(CallLibrary(call.request(), &errors), 0) << errors;
  // Each stream with the picture in a file of its own for the measurement.
  std::vector<std::vector<double>> offsets;
  for (int a = 0; a < 2; ++a) {
    std::string alone = dir + "/stream" + std::to_string(a) + ".vob";
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-i", r.output, "-map", "0:v", "-map",
                          "0:a:" + std::to_string(a), "-c", "copy", "-f", "dvd", alone}),
              0);
    offsets.push_back(Offsets(alone));
  }
  std::vector<double> before = Offsets(Source("sync_cbr"));
  ASSERT_GE(before.size(), 12u);
  ASSERT_EQ(offsets[0].size(), before.size());
  ASSERT_EQ(offsets[1].size(), before.size());
  for (size_t k = 1; k + 1 < before.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(offsets[1][k], before[k], 0.060);
    EXPECT_NEAR(offsets[1][k], offsets[0][k], 0.002) << "the streams agree";
  }
}

}  // namespace
}  // namespace vobrisk::test
