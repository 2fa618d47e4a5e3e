// SPDX-License-Identifier: GPL-3.0-or-later
// Probing through the real library: duration, width, height, or nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

TEST(Probe, ReportsDurationWidthHeightInOrder) {
  struct Case {
    const char* source;
    int width, height;
  };
  for (const Case& c :
       {Case{"xvid_mp3_cbr", 640, 272}, Case{"divx5_mp3_vbr", 512, 384},
        Case{"ac3_51_sar", 720, 480}, Case{"pcm_odd", 638, 354}, Case{"no_audio", 640, 480}}) {
    SCOPED_TRACE(c.source);
    std::string path = Source(c.source);
    ProbeReport r = ProbeFile(path);
    EXPECT_EQ(r.kinds, (std::vector<int>{-1, -2, -3}));
    EXPECT_NEAR(r.duration, 3.0, 0.1);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    // A probe writes nothing at the output path.
    EXPECT_FALSE(std::filesystem::exists(path + ".vob"));
  }
}

TEST(Probe, AskedForFilmItReportsThePalSpeedUp) {
  struct Case {
    const char* rate;
    const char* name;
    double speed;            // 0: no kind -4 report
    bool telecined = false;  // film made 29.97 interlaced frames by 3:2 pull-down
  };
  const double film = 25 / (24000.0 / 1001);
  for (const Case& c :
       {Case{"24000/1001", "23976", film}, Case{"24", "24", 25.0 / 24}, Case{"25", "25", 0},
        Case{"30000/1001", "2997", 0}, Case{"24000/1001", "telecined", film, true}}) {
    SCOPED_TRACE(c.name);
    // Telecine is told from a second of its fields.
    const double seconds = c.telecined ? 2 : 1;
    std::vector<std::string> a = {
        "-f", "lavfi", "-i",
        "testsrc2=size=320x240:duration=" + std::to_string(seconds) + ":rate=" + c.rate};
    if (c.telecined) {
      a.insert(a.end(), {"-vf", "telecine=first_field=top:pattern=23", "-flags", "+ildct+ilme",
                         "-x264-params", "tff=1"});
    }
    a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast"});
    std::string path =
        FfmpegFixture(std::string("probe_film_") + c.name + (c.telecined ? ".ts" : ".mp4"), a);
    ProbeReport asked = ProbeFile(path, true);
    const std::vector<int> kinds =
        c.speed > 0 ? std::vector<int>{-1, -2, -3, -4} : std::vector<int>{-1, -2, -3};
    EXPECT_EQ(asked.kinds, kinds);
    EXPECT_NEAR(asked.film_speed, c.speed, 1e-6);
    // The length stays the file's own; unasked, the probe says what it always did.
    EXPECT_NEAR(asked.duration, seconds, 0.1);
    EXPECT_EQ(ProbeFile(path).kinds, (std::vector<int>{-1, -2, -3}));
  }
}

TEST(Probe, UnreadableFilesReportNothing) {
  for (const char* kind : {"missing", "zero_bytes", "text"}) {
    SCOPED_TRACE(kind);
    ProbeReport r = ProbeFile(Source(kind));
    EXPECT_TRUE(r.kinds.empty());
  }
}

TEST(Probe, CutFileStillReportsItsHeader) {
  // The header survives; the probe does not read the whole file.
  ProbeReport r = ProbeFile(Source("cut_half"));
  EXPECT_EQ(r.kinds, (std::vector<int>{-1, -2, -3}));
  EXPECT_EQ(r.width, 320);
  EXPECT_EQ(r.height, 240);
}

TEST(Probe, PathStartingWithDashIsAFile) {
  std::string dir = ScratchDir("probe_dash");
  std::string name = "-i.avi";
  std::filesystem::copy_file(Source("xvid_mp3_cbr"), dir + "/" + name);
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ProbeReport r = ProbeFile(name);
  std::filesystem::current_path(old);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 272);
}

TEST(Probe, ListsNamingOtherFilesAreNotFollowed) {
  // A concatenation list and a playlist, named like films, that point at a
  // real film: the encoder must not open what they name.
  std::string dir = ScratchDir("probe_lists");
  std::string film = Source("xvid_mp3_cbr");
  for (const std::string& text :
       {"ffconcat version 1.0\nfile '" + film + "'\n",
        "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\nfile://" + film + "\n#EXT-X-ENDLIST\n"}) {
    std::string path = dir + "/list.avi";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    ProbeReport r = ProbeFile(path);
    EXPECT_TRUE(r.kinds.empty()) << text;
  }
}

}  // namespace
}  // namespace vobrisk::test
