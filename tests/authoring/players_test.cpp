// Software players that follow the time stamps, VLC and GStreamer, play a title of
// three sources across both joins: no stall, no gap.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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

// VLC refuses to run as root: there it runs as nobody, on a copy of the disc that
// nobody can read.
std::vector<std::string> AsPlayer(const std::string& folder, std::string* disc) {
  if (::geteuid() != 0) {
    *disc = folder;
    return {};
  }
  char name[] = "/tmp/vobrisk_players_XXXXXX";
  if (::mkdtemp(name) == nullptr) return {};
  ::chmod(name, 0755);
  *disc = std::string(name) + "/DISC";
  fs::copy(folder, *disc, fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(name)) {
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
  }
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=/tmp"};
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
  // A source starts when the one before ends, or a few frames later where the
  // previous source's last packs leave too little time to fill the decoder's
  // buffer for its first pictures: at most once per join.
  int held = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    double frames = (pts[i] - pts[i - 1]) / frame;
    EXPECT_NEAR(std::round(frames), frames, 0.025) << "after " << pts[i - 1] << " s";
    EXPECT_GE(std::round(frames), 1) << "after " << pts[i - 1] << " s";
    EXPECT_LE(std::round(frames), 5) << "after " << pts[i - 1] << " s";
    if (std::round(frames) > 1) ++held;
  }
  EXPECT_LE(held, 2);
}

}  // namespace
}  // namespace vobrisk::test
