// Software players that follow the time stamps, VLC and GStreamer, play a title of
// three sources across both joins: no stall, no gap.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/authoring/author_support.h"

namespace vobrisk::test {
namespace {

namespace fs = std::filesystem;

const AuthoredFolder& ThreeSourceTitle() {
  // Three different streams: one file used three times is one VOB played thrice.
  std::vector<DvdStreamSpec> specs(3);
  for (int i = 0; i < 3; ++i) specs[i].seconds = 2 + i;
  return AuthorStreams("joins", specs);
}

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(Players, VlcPlaysAcrossTheJoinsWithoutAStall) {
  const AuthoredFolder& a = ThreeSourceTitle();
  ASSERT_EQ(0, a.run_result) << a.last_error;
  std::string disc;
  std::vector<std::string> argv = AsPlayer(a.folder, &disc);
  argv.insert(argv.end(), {"cvlc", "-vv", "--intf", "dummy", "--vout", "dummy", "--aout", "dummy",
                           "--no-video-title-show", "--play-and-exit", "dvd://" + disc});
  std::string log_path = a.folder + "/../vlc.txt";
  argv.insert(argv.begin(), {"timeout", "120"});
  int status = RunToFile(argv, log_path);
  std::string log = ReadText(log_path);
  if (disc != a.folder) fs::remove_all(fs::path(disc).parent_path());
  ASSERT_EQ(0, status) << log.substr(0, 2000);
  // All three sources were read: their cells begin one after the other.
  EXPECT_NE(log.find("cellN=" + std::to_string(a.chapters)), std::string::npos);
  // A join whose clock jumps shows as a late PCR, a clock jitter or a discontinuity.
  // "Picture is too late" alone is the decoder falling behind on a busy machine.
  for (const char* stall : {"is called too late", "jitter of", "discontinuity"}) {
    EXPECT_EQ(log.find(stall), std::string::npos) << stall;
  }
}

// GStreamer's DVD reader and program-stream demuxer give the pictures their time
// stamps from the stream; written into Matroska, they show any gap.
TEST(Players, GstreamerPlaysAcrossTheJoinsWithoutAGap) {
  const AuthoredFolder& a = ThreeSourceTitle();
  ASSERT_EQ(0, a.run_result) << a.last_error;
  std::string out = a.folder + "/../gst.mkv";
  int status = RunToFile({"timeout",    "120",         "gst-launch-1.0",
                          "-q",         "dvdreadsrc",  "device=" + a.folder,
                          "title=1",    "!",           "mpegpsdemux",
                          "name=d",     "d.video_e0",  "!",
                          "queue",      "!",           "mpegvideoparse",
                          "!",          "matroskamux", "name=m",
                          "!",          "filesink",    "location=" + out,
                          "d.audio_80", "!",           "queue",
                          "!",          "ac3parse",    "!",
                          "m."},
                         a.folder + "/../gst.txt");
  ASSERT_EQ(0, status) << ReadText(a.folder + "/../gst.txt");
  std::string times = CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                      "-show_entries", "packet=pts_time", "-of", "csv=p=0", out});
  std::vector<double> pts;
  std::istringstream lines(times);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) pts.push_back(std::atof(line.c_str()));
  }
  std::sort(pts.begin(), pts.end());
  const double frame = 1.0 / 25;
  ASSERT_EQ(pts.size(), static_cast<size_t>((2 + 3 + 4) * 25));
  for (size_t i = 1; i < pts.size(); ++i) {
    EXPECT_NEAR(frame, pts[i] - pts[i - 1], 0.001) << "after " << pts[i - 1] << " s";
  }
}

}  // namespace
}  // namespace vobrisk::test
