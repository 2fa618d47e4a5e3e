// SPDX-License-Identifier: GPL-3.0-or-later
// The request, the paddings and the bitrate a job hands the encoder.
#include <gtest/gtest.h>

#include <cstdio>

#include "jobs/encode_file.h"

namespace vobrisk::jobs {
namespace {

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

TEST(LibraryRequest, JobAndProbeRequests) {
  EncodeRequest r;
  r.source = "/films/holiday.avi";
  r.output = "/home/u/my dvd/holiday.vob";
  r.tv_mode = 0;
  r.aspect_ratio = 1;
  r.horizontal = -232;
  r.vertical = 141;
  r.video_kbps = 4000;
  const LibraryRequest job(r);
  const quillonavs_request& q = job.request();
  EXPECT_EQ(q.version, static_cast<uint32_t>(QUILLONAVS_CALL_VERSION));
  EXPECT_EQ(q.size, sizeof(quillonavs_request));
  EXPECT_STREQ(q.source, "/films/holiday.avi");
  EXPECT_STREQ(q.output, "/home/u/my dvd/holiday.vob");
  EXPECT_EQ(q.probe, 0);
  // Letterboxed: "scale=720:-3,harddup,expand=720:576".
  EXPECT_EQ(q.scale_width, 720);
  EXPECT_EQ(q.scale_height, -3);
  EXPECT_EQ(q.expand, 1);
  EXPECT_EQ(q.frame_width, 720);
  EXPECT_EQ(q.frame_height, 576);
  EXPECT_EQ(q.harddup, 1);
  EXPECT_EQ(q.fps_num, 25);
  EXPECT_EQ(q.fps_den, 1);
  EXPECT_EQ(q.sample_rate, 48000);
  EXPECT_EQ(q.end_seconds, 9 * 3600);
  EXPECT_EQ(q.aspect_num, 16);
  EXPECT_EQ(q.aspect_den, 9);
  EXPECT_EQ(q.video_kbps, 4000);
  EXPECT_EQ(q.video_max_kbps, PeakVideoKbps());
  EXPECT_EQ(q.video_buffer_kbit, 1835);
  EXPECT_EQ(q.audio_kbps, 448);
  EXPECT_EQ(q.keyint, 15);
  EXPECT_EQ(q.audio_count, 0);
  EXPECT_EQ(q.subtitle_count, 0);
  EXPECT_EQ(q.burn, nullptr);
  EXPECT_EQ(q.film_fast, 0);

  // NTSC 4:3, 640x480 fills the frame; the average stays within its bounds.
  r.tv_mode = 1;
  r.aspect_ratio = 0;
  r.horizontal = 0;
  r.vertical = 0;
  r.video_kbps = 20000;
  const LibraryRequest ntsc(r);
  EXPECT_EQ(ntsc.request().scale_width, 720);
  EXPECT_EQ(ntsc.request().scale_height, 480);
  EXPECT_EQ(ntsc.request().expand, 0);
  EXPECT_EQ(ntsc.request().fps_num, 30000);
  EXPECT_EQ(ntsc.request().fps_den, 1001);
  EXPECT_EQ(ntsc.request().aspect_num, 4);
  EXPECT_EQ(ntsc.request().video_kbps, PeakVideoKbps());
  // Pillarboxed: the height fills, the width follows the shape.
  r.horizontal = 180;
  r.vertical = -160;
  const LibraryRequest pillar(r);
  EXPECT_EQ(pillar.request().scale_width, -3);
  EXPECT_EQ(pillar.request().scale_height, 480);
  EXPECT_EQ(pillar.request().expand, 1);

  // A probe: the source, the flag, and film speed only when asked.
  const LibraryRequest probe("/films/holiday.avi", false);
  EXPECT_STREQ(probe.request().source, "/films/holiday.avi");
  EXPECT_EQ(probe.request().probe, 1);
  EXPECT_EQ(probe.request().film_fast, 0);
  EXPECT_EQ(LibraryRequest("/films/holiday.avi", true).request().film_fast, 1);
}

TEST(LibraryRequest, FilmSpeedUpOnlyForPal) {
  EncodeRequest r;
  r.film_fast = true;
  EXPECT_EQ(LibraryRequest(r).request().film_fast, 1);
  r.tv_mode = 1;
  EXPECT_EQ(LibraryRequest(r).request().film_fast, 0);
}

TEST(EncoderRates, KeyIntervalFollowsAspectWithinTvLimit) {
  struct {
    int tv_mode, aspect, keyint;
  } cases[] = {{0, 0, 15}, {0, 1, 15}, {1, 0, 15}, {1, 1, 18}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeyInterval(c.tv_mode, c.aspect), c.keyint)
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
  NoProgress progress;
  StageResult result =
      EncodeFileWithLibrary("/nonexistent/libquillonavs.so", r, progress, CancelToken());
  EXPECT_EQ(result.outcome, Outcome::kFailed);
  EXPECT_EQ(result.code, -1);
  EXPECT_NE(result.message.find("/nonexistent/libquillonavs.so"), std::string::npos)
      << result.message;

  // A library without the entry point (the C library has no quillonavs_call).
  result = EncodeFileWithLibrary("libc.so.6", r, progress, CancelToken());
  EXPECT_EQ(result.code, -1);
  EXPECT_NE(result.message.find("libc.so.6"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find(QUILLONAVS_CALL_ENTRY), std::string::npos) << result.message;
  const ProbeInfo probe = ProbeFileWithLibrary("libc.so.6", "a.avi");
  EXPECT_EQ(probe.result.code, -1);
  EXPECT_EQ(probe.reports, 0);
}

TEST(EncodeFile, LooksBesideTheProgram) {
  std::string path = EncoderLibraryPath();
  EXPECT_EQ(path, std::string(VOBRISK_BIN_DIR) + "/libquillonavs.so");
}

}  // namespace
}  // namespace vobrisk::jobs
