// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged files as a hostile user would hand them over: bit-flipped copies of
// a small Matroska (with a subtitle track) and MP4 film go through the probe,
// the track listing and, for some, the whole encode. Nothing may crash or hang
// (the suite runs once more under AddressSanitizer).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "jobs/encode_file.h"
#include "jobs/tracks.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every input goes through the library in a child process, so that a crash or a
// hang is one failed test rather than the end of the test program.
TEST(HostileInputs, FourHundredBitFlippedFilmsNeitherCrashNorHang) {
  const std::string dir = ScratchDir("encoder/HostileInputs");
  std::ofstream(dir + "/in.srt") << "1\n00:00:00,200 --> 00:00:00,800\nHello\n\n";
  const std::vector<std::string> picture = {
      "-f", "lavfi", "-i", "testsrc=size=96x64:rate=25:duration=1",
      "-f", "lavfi", "-i", "sine=duration=1"};
  std::vector<std::string> mkv_args = picture;
  mkv_args.insert(mkv_args.end(), {"-i", dir + "/in.srt", "-map", "0", "-map", "1", "-map", "2",
                                   "-c:v", "mpeg4", "-c:a", "aac", "-c:s", "srt"});
  std::vector<std::string> mp4_args = picture;
  mp4_args.insert(mp4_args.end(), {"-c:v", "mpeg4", "-c:a", "aac"});
  const std::string originals[] = {Bytes(FfmpegFixture("hostile_base_1s.mkv", mkv_args)),
                                   Bytes(FfmpegFixture("hostile_base_1s.mp4", mp4_args))};
  ASSERT_GT(originals[0].size(), 1000u);
  ASSERT_GT(originals[1].size(), 1000u);

  const pid_t child = fork();
  if (child == 0) {
    // The library's complaints about the damage are expected; they go to a file.
    if (!std::freopen((dir + "/library.log").c_str(), "w", stderr)) _exit(2);
    std::mt19937 random(25);
    for (int i = 0; i < 400; ++i) {
      std::string bytes = originals[i % 2];
      const int flips = 1 + static_cast<int>(random() % 16);
      for (int f = 0; f < flips; ++f) {
        bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
      }
      const std::string file = dir + "/flipped" + (i % 2 ? ".mp4" : ".mkv");
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      const int probed = jobs::ProbeFile(file).result.code;
      std::string listing;
      jobs::ListTracks(file, &listing);
      if (i % 25 != 0 || probed != 0) continue;
      // One film in 25 is encoded whole, with its subtitle tracks as listed.
      jobs::EncodeRequest request;
      request.source = file;
      request.output = dir + "/out.vob";
      request.video_kbps = 4000;
      for (const jobs::SourceTrack& t : jobs::ParseTrackListing(listing)) {
        if (t.kind == jobs::SourceTrack::Kind::kSubtitle) request.subtitles.push_back({t.stream});
      }
      jobs::NoProgress progress;
      jobs::EncodeFile(request, progress, jobs::CancelToken());
    }
    _exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitAtMost(child, 600), 0) << "a damaged file crashed or hung the library (-1: hang)";
}

}  // namespace
}  // namespace vobrisk::test
