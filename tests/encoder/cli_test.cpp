// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli probe and encode.
#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/encode_file.h"
#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

const std::string kCli = std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli";

TEST(CliProbe, OneLinePerFileAndFailureForUnreadable) {
  std::string good = Source("xvid_mp3_cbr");
  std::string odd = Source("pcm_odd");
  int status = -1;
  std::string out = CaptureProgram({kCli, "probe", good, odd}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "3.003 640 272 " + good + "\n3.000 638 354 " + odd + "\n");

  std::string text = Source("text");
  out = CaptureProgram({kCli, "probe", text, good}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "3.003 640 272 " + good + "\n");
  EXPECT_NE(StderrOf({kCli, "probe", text}, &status).find("cannot probe " + text),
            std::string::npos);
}

TEST(CliEncode, WritesTheProgramStreamAJobWould) {
  std::string dir = ScratchDir("cli_encode");
  std::string out = dir + "/film.vob";
  int status = -1;
  std::string errors = StderrOf(
      {kCli, "encode", "--tv", "ntsc", "--aspect", "16:9", Source("white_640x480"), out}, &status);
  ASSERT_EQ(status, 0) << errors;
  EXPECT_NE(errors.find("scale=-3:480,harddup,expand=720:480"), std::string::npos) << errors;
  EXPECT_NE(errors.find("encoding: 1 of 2 s"), std::string::npos) << errors;
  auto video = StreamInfo(out, "v:0");
  EXPECT_EQ(video["height"], "480");
  EXPECT_EQ(video["display_aspect_ratio"], "16:9");
  // 4:3 on 16:9: pillarboxed.
  EXPECT_NEAR(MeasureActiveArea(out, 1.0).width, 540, 4);

  // --total picks the fitted rate; --yes replaces the first output.
  errors =
      StderrOf({kCli, "encode", "--yes", "--total", "9720", Source("xvid_mp3_cbr"), out}, &status);
  EXPECT_EQ(status, 0) << errors;
  EXPECT_NE(errors.find("video " + std::to_string(jobs::FitVideoBitrate(9720)) + " kbit/s"),
            std::string::npos)
      << errors;
}

TEST(CliEncode, FailsWithoutOutputOnBadInput) {
  std::string dir = ScratchDir("cli_encode_bad");
  std::string out = dir + "/none.vob";
  int status = -1;
  StderrOf({kCli, "encode", Source("zero_bytes"), out}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  for (auto args : {std::vector<std::string>{"encode", "--tv", "secam", "a.avi", out},
                    std::vector<std::string>{"encode", "a.avi"},
                    std::vector<std::string>{"encode", "--fast", "a.avi", out},
                    std::vector<std::string>{"encode", "--quality", "slow", "a.avi", out}}) {
    args.insert(args.begin(), kCli);
    StderrOf(args, &status);
    EXPECT_EQ(status, 2);
  }
}

}  // namespace
}  // namespace vobrisk::test
