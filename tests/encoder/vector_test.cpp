// SPDX-License-Identifier: GPL-3.0-or-later
// The argument vector, the paddings and the bitrate a job hands the encoder.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "jobs/encode_file.h"

namespace vobrisk::jobs {
namespace {

int DummyCallback(int, double) { return 0; }

struct PaddingCase {
  int tv_mode, aspect_ratio, width, height;
  int horizontal, vertical;
  const char* filter;
};

// Paddings in display units: the frame is 4:3 or 16:9 whatever its pixels.
const PaddingCase kPaddingCases[] = {
    // 2.35:1 film on 16:9 PAL: letterboxed to 435 of 576 lines.
    {0, 1, 640, 272, -232, 141, "scale=720:-3,harddup,expand=720:576"},
    // 4:3 on 4:3 fills the frame in both systems.
    {0, 0, 640, 480, 0, 0, "scale=720:576,harddup"},
    {1, 0, 640, 480, 0, 0, "scale=720:480,harddup"},
    // 4:3 on 16:9 is pillarboxed: 540 of 720 columns.
    {0, 1, 640, 480, 180, -192, "scale=-3:576,harddup,expand=720:576"},
    {1, 1, 640, 480, 180, -160, "scale=-3:480,harddup,expand=720:480"},
    // 16:9 on 4:3 is letterboxed: 432 of 576 lines, 360 of 480.
    {0, 0, 640, 360, -240, 144, "scale=720:-3,harddup,expand=720:576"},
    {1, 0, 1280, 720, -240, 120, "scale=720:-3,harddup,expand=720:480"},
    // Exact 16:9 source on a 16:9 disc.
    {0, 1, 1024, 576, 0, 0, "scale=720:576,harddup"},
    // DVD-sized source taken as square pixels: 720x576 is 5:4, narrower than 4:3.
    {0, 0, 720, 576, 45, -38, "scale=-3:576,harddup,expand=720:576"},
    // Odd sizes.
    {0, 0, 638, 354, -253, 150, "scale=720:-3,harddup,expand=720:576"},
    {1, 1, 512, 384, 180, -160, "scale=-3:480,harddup,expand=720:480"},
};

TEST(ComputePadding, UsesDisplayAspects) {
  for (const PaddingCase& c : kPaddingCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tv " << c.tv_mode
                                    << " aspect " << c.aspect_ratio);
    int h = 99, v = 99;
    EXPECT_EQ(ComputePadding(c.tv_mode, c.aspect_ratio, c.width, c.height, &h, &v), 0);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    EXPECT_EQ(ScalingFilter(c.tv_mode, h, v), c.filter);
  }
}

TEST(ComputePadding, HugeSizesDoNotOverflow) {
  int h = 0, v = 0;
  ASSERT_EQ(ComputePadding(0, 1, 2000000000, 1000000000, &h, &v), 0);
  // 2:1 on 16:9: letterboxed, 576 - 576 * 16 / 18 = 64.
  EXPECT_EQ(v, 64);
  EXPECT_EQ(h, 720 - 810);
}

TEST(ComputePadding, MissingSizeGivesPlainScaling) {
  for (auto [w, h] : {std::pair{0, 480}, {640, 0}, {0, 0}, {-1, 480}}) {
    int ph = 7, pv = 7;
    EXPECT_EQ(ComputePadding(0, 1, w, h, &ph, &pv), -1);
    EXPECT_EQ(ph, 0);
    EXPECT_EQ(pv, 0);
  }
}

TEST(EncoderVector, JobAndProbeVectors) {
  EncodeRequest r;
  r.source = "/films/holiday.avi";
  r.output = "/home/u/my dvd/holiday.vob";
  r.tv_mode = 0;
  r.aspect_ratio = 1;
  r.horizontal = -232;
  r.vertical = 141;
  r.video_kbps = 4000;
  r.callback = &DummyCallback;
  std::vector<std::string> v = BuildEncoderVector(r);
  ASSERT_EQ(v.size(), static_cast<size_t>(kEncoderVectorSize));
  const std::vector<std::string> fixed = {"quillonavs", "/films/holiday.avi",
                                          "-o",         "/home/u/my dvd/holiday.vob",
                                          "-oac",       "lavc",
                                          "-ovc",       "lavc",
                                          "-of",        "mpeg",
                                          "-mpegopts",  "format=dvd",
                                          "-vf"};
  for (size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(v[i], fixed[i]) << i;
  EXPECT_EQ(v[13], "scale=720:-3,harddup,expand=720:576");
  EXPECT_EQ(v[14], "-ofps");
  EXPECT_EQ(v[15], "25");
  EXPECT_EQ(v[16], "-srate");
  EXPECT_EQ(v[17], "48000");
  EXPECT_EQ(v[18], "-af");
  EXPECT_EQ(v[19], "lavcresample=48000");
  EXPECT_EQ(v[20], "-endpos");
  EXPECT_EQ(v[21], "9:0:0");
  EXPECT_EQ(v[22], "-lavcopts");
  char options[256];
  std::snprintf(options, sizeof options,
                "aspect=16/9:vcodec=mpeg2video:vbitrate=4000:acodec=ac3:abitrate=448:keyint=15:"
                "vrc_buf_size=1835:vrc_maxrate=%d",
                PeakVideoKbps());
  EXPECT_EQ(v[23], options);
  EXPECT_EQ(v[24], "0");

  // NTSC 4:3, 640x480 fills; a probe carries the plain filter and "1".
  r.tv_mode = 1;
  r.aspect_ratio = 0;
  r.horizontal = 0;
  r.vertical = 0;
  r.probe = 1;
  v = BuildEncoderVector(r);
  EXPECT_EQ(v[13], "scale=720:480,harddup");
  EXPECT_EQ(v[15], "30000/1001");
  EXPECT_EQ(v[23].substr(0, 11), "aspect=4/3:");
  EXPECT_NE(v[23].find(":keyint=15:"), std::string::npos);
  EXPECT_EQ(v[24], "1");
}

TEST(EncoderVector, FastQualityAddsItsPairBeforeTheProbeFlag) {
  EncodeRequest r;
  r.source = "/films/a.avi";
  r.output = "/tmp/a.vob";
  r.callback = &DummyCallback;
  r.fast = true;
  std::vector<std::string> v = BuildEncoderVector(r);
  ASSERT_EQ(v.size(), static_cast<size_t>(kEncoderVectorSize) + 2);
  EXPECT_EQ(v[24], "-quality");
  EXPECT_EQ(v[25], "fast");
  EXPECT_EQ(v[26], "0");
  // A probe encodes nothing: its vector stays the plain one.
  r.probe = 1;
  EXPECT_EQ(BuildEncoderVector(r).size(), static_cast<size_t>(kEncoderVectorSize));
  r.probe = 0;
  r.fast = false;
  EXPECT_EQ(BuildEncoderVector(r).size(), static_cast<size_t>(kEncoderVectorSize));
}

TEST(EncoderVector, CallbackAddressAtFullWidth) {
  EncodeRequest r;
  r.callback = &DummyCallback;
  std::vector<std::string> v = BuildEncoderVector(r);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%" PRIdPTR,
                reinterpret_cast<intptr_t>(reinterpret_cast<void*>(&DummyCallback)));
  EXPECT_EQ(v[25], expected);
  // The text gives the very address back, not its low 32 bits.
  intptr_t back = static_cast<intptr_t>(std::strtoll(v[25].c_str(), nullptr, 10));
  EXPECT_EQ(reinterpret_cast<void*>(back), reinterpret_cast<void*>(&DummyCallback));
  r.callback = nullptr;
  EXPECT_EQ(BuildEncoderVector(r)[25], "0");
}

TEST(EncoderRates, KeyIntervalFollowsAspectWithinTvLimit) {
  struct {
    int tv_mode, aspect;
    const char* keyint;
  } cases[] = {
      {0, 0, ":keyint=15:"}, {0, 1, ":keyint=15:"}, {1, 0, ":keyint=15:"}, {1, 1, ":keyint=18:"}};
  for (const auto& c : cases) {
    EXPECT_NE(CodecOptions(c.tv_mode, c.aspect, 5000).find(c.keyint), std::string::npos)
        << "tv " << c.tv_mode << " aspect " << c.aspect;
  }
}

TEST(EncoderRates, PeakKeepsTheMultiplexRate) {
  int peak = PeakVideoKbps();
  // Video and audio with their pack headers and the navigation packs.
  EXPECT_LE((peak + kAudioKbps) * 1.017 + 28, kDvdMuxKbps);
  EXPECT_GT(peak, 8500);
}

TEST(EncoderRates, AverageFitsTheDisc) {
  // Short lists get the ceiling, never above the peak.
  EXPECT_EQ(FitVideoBitrate(60), std::min(kMaxAverageVideoKbps, PeakVideoKbps()));
  EXPECT_EQ(FitVideoBitrate(0), std::min(kMaxAverageVideoKbps, PeakVideoKbps()));
  const double single_bits = 2294921.0 * 2048 * 8;
  const double dual_bits = 4150390.0 * 2048 * 8;
  for (double seconds : {3600.0, 5400.0, 7200.0, 9720.0, 9721.0, 14000.0}) {
    SCOPED_TRACE(seconds);
    int video = FitVideoBitrate(seconds);
    double disc = seconds <= 9720 ? single_bits : dual_bits;
    // Delivered 2 % over, the stream still fits; delivered as asked, it
    // fills at least 97 % of the disc unless the peak rate holds it back.
    auto stream_bits = [&](double kbps) {
      return ((kbps + kAudioKbps) * 1.017 + 28) * 1000 * seconds;
    };
    EXPECT_LE(stream_bits(video * 1.02), disc);
    if (video < PeakVideoKbps()) {
      EXPECT_GT(stream_bits(video), disc * 0.97);
    }
  }
  // Past 9720 s the dual-layer disc: the rate jumps up.
  EXPECT_GT(FitVideoBitrate(9721), FitVideoBitrate(9720) * 1.5);
  // Longer lists, lower rates.
  EXPECT_GT(FitVideoBitrate(3600), FitVideoBitrate(7200));
}

TEST(EncodeFile, MissingLibraryMakesNoCallAndNamesIt) {
  EncodeRequest r;
  r.source = "a.avi";
  r.output = "a.vob";
  std::string error;
  EXPECT_EQ(EncodeFileWithLibrary("/nonexistent/libquillonavs.so", r, &error), -1);
  EXPECT_NE(error.find("/nonexistent/libquillonavs.so"), std::string::npos) << error;

  // A library without the entry point (the C library has no divx_to_vob).
  error.clear();
  EXPECT_EQ(EncodeFileWithLibrary("libc.so.6", r, &error), -1);
  EXPECT_NE(error.find("libc.so.6"), std::string::npos) << error;
  EXPECT_NE(error.find("divx_to_vob"), std::string::npos) << error;
}

TEST(EncodeFile, LooksBesideTheProgram) {
  std::string path = EncoderLibraryPath();
  EXPECT_EQ(path, std::string(VOBRISK_BIN_DIR) + "/libquillonavs.so");
}

}  // namespace
}  // namespace vobrisk::jobs
