// SPDX-License-Identifier: GPL-3.0-or-later
// The length of what the encoder writes: sound and picture end together, and a
// source that decodes to less than its header promises is not passed off as whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

const std::string kCli = std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli";

// An Xvid + MP3 AVI whose picture and tone last the given seconds.
std::string PictureAndSound(int picture, int sound) {
  return FfmpegFixture(
      "lengths_v" + std::to_string(picture) + "_a" + std::to_string(sound) + ".avi",
      {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + std::to_string(picture),
       "-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(sound), "-c:v", "mpeg4",
       "-vtag", "XVID", "-q:v", "5", "-c:a", "libmp3lame", "-b:a", "128k"});
}

// Where the last packet of stream `select` ends, in seconds of the stream's clock.
double StreamEnd(const std::string& path, const std::string& select) {
  const std::string rows =
      CaptureProgram({"ffprobe", "-v", "error", "-select_streams", select, "-show_entries",
                      "packet=pts_time,duration_time", "-of", "csv=p=0", path});
  double end = 0;
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);) {
    double pts = 0, duration = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &duration) >= 1) {
      end = std::max(end, pts + duration);
    }
  }
  return end;
}

TEST(EncodedLength, SoundAndPictureEndTogether) {
  const std::string dir = ScratchDir("lengths_together");
  struct Case {
    int picture, sound;
  };
  // Sound shorter than the picture is padded with silence; sound past the last
  // picture is cut there.
  for (const Case c : {Case{6, 3}, Case{3, 6}}) {
    SCOPED_TRACE(std::to_string(c.picture) + " s picture, " + std::to_string(c.sound) + " s sound");
    const std::string out = dir + "/v" + std::to_string(c.picture) + ".vob";
    int status = -1;
    const std::string errors =
        StderrOf({kCli, "encode", PictureAndSound(c.picture, c.sound), out}, &status);
    ASSERT_EQ(status, 0) << errors;
    const double video = StreamEnd(out, "v:0");
    const double audio = StreamEnd(out, "a:0");
    EXPECT_GT(video, c.picture) << "the whole picture is there";
    EXPECT_NEAR(audio, video, 0.05) << "one AC-3 frame is 32 ms";
  }
}

// A partly downloaded file: the header says 10 s, everything after the first
// quarter is zeros.
TEST(EncodedLength, ASourceThatEndsEarlyIsAFailureUnlessAgreedTo) {
  const std::string dir = ScratchDir("lengths_short");
  const std::string part = PartlyDownloaded(PictureAndSound(10, 10), dir + "/part.avi");
  const std::string out = dir + "/part.vob";
  int status = -1;
  std::string errors = StderrOf({kCli, "encode", part, out}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("but its header gives 10.0 s"), std::string::npos) << errors;
  EXPECT_FALSE(std::ifstream(out).good()) << "nothing is written";
  errors = StderrOf({kCli, "encode", "--yes", part, out}, &status);
  EXPECT_EQ(status, 0) << errors;
  EXPECT_LT(FormatDuration(out), 5);
}

}  // namespace
}  // namespace vobrisk::test
