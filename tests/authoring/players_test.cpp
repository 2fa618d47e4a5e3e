// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <utility>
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

// The video time stamps GStreamer gives a program stream, read by `source`
// (e.g. {"dvdreadsrc", "device=...", "title=1"}), through Matroska, sorted.
std::vector<double> GstreamerPictureTimes(std::vector<std::string> source,
                                          const std::string& work) {
  const std::string out = work + ".mkv";
  std::vector<std::string> argv = {"timeout", "120", "gst-launch-1.0", "-q"};
  argv.insert(argv.end(), source.begin(), source.end());
  argv.insert(argv.end(), {"!",          "mpegpsdemux",
                           "name=d",     "d.video_e0",
                           "!",          "queue",
                           "!",          "mpegvideoparse",
                           "!",          "matroskamux",
                           "name=m",     "!",
                           "filesink",   "location=" + out,
                           "d.audio_80", "!",
                           "queue",      "!",
                           "ac3parse",   "!",
                           "m."});
  int status = RunToFile(argv, work + ".txt");
  EXPECT_EQ(0, status) << ReadText(work + ".txt");
  std::string times = CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                      "-show_entries", "packet=pts_time", "-of", "csv=p=0", out});
  std::vector<double> pts;
  std::istringstream lines(times);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) pts.push_back(std::atof(line.c_str()));
  }
  std::sort(pts.begin(), pts.end());
  return pts;
}

// Every step between two pictures that is not one frame: (index of the later
// picture, step in frames).
std::vector<std::pair<size_t, long>> UnevenSteps(const std::vector<double>& pts, double frame) {
  std::vector<std::pair<size_t, long>> steps;
  for (size_t i = 1; i < pts.size(); ++i) {
    const double step = pts[i] - pts[i - 1];
    if (std::abs(step - frame) > 0.001) steps.emplace_back(i, std::lround(step / frame));
  }
  return steps;
}

// GStreamer's DVD reader and program-stream demuxer give the pictures their time
// stamps from the stream; written into Matroska, they show any gap. GStreamer's
// own chain may lose pictures of a source (it does so on some machines), so the
// disc is judged against the same chain's reading of each source: the title
// must give exactly the sources' pictures, one after the other, with no other
// step than those already in the sources, but for the hold of a few frames a
// join may take where the decoder's buffer needs time to fill.
TEST(Players, GstreamerPlaysAcrossTheJoinsWithoutAGap) {
  const AuthoredFolder& a = ThreeSourceTitle();
  ASSERT_EQ(0, a.run_result) << a.last_error;
  const double frame = 1.0 / 25;
  const std::string work = a.folder + "/../gst";
  std::vector<double> disc =
      GstreamerPictureTimes({"dvdreadsrc", "device=" + a.folder, "title=1"}, work + "_disc");
  ASSERT_FALSE(disc.empty());
  std::vector<std::pair<size_t, long>> expected_steps;
  std::vector<size_t> joins;  // the index of each later source's first picture
  size_t expected_pictures = 0;
  for (size_t i = 0; i < a.sources.size(); ++i) {
    std::vector<double> source = GstreamerPictureTimes({"filesrc", "location=" + a.sources[i]},
                                                       work + "_source" + std::to_string(i));
    ASSERT_FALSE(source.empty()) << a.sources[i];
    if (i > 0) joins.push_back(expected_pictures);
    // Each source holds its whole running time, give or take the pictures the
    // chain itself loses.
    EXPECT_GE(source.size(), static_cast<size_t>(a.seconds[i] / frame * 0.9)) << a.sources[i];
    for (const auto& [index, frames] : UnevenSteps(source, frame)) {
      expected_steps.emplace_back(expected_pictures + index, frames);
    }
    expected_pictures += source.size();
  }
  EXPECT_EQ(disc.size(), expected_pictures);
  // A join adds no step of its own but a hold of at most 5 frames: from the last
  // picture of a source to the first of the next.
  std::vector<std::pair<size_t, long>> steps;
  for (const auto& step : UnevenSteps(disc, frame)) {
    const bool at_join = std::find(joins.begin(), joins.end(), step.first) != joins.end();
    if (at_join && step.second > 1 && step.second <= 5) continue;
    steps.push_back(step);
  }
  size_t first = 0;
  while (first < steps.size() && first < expected_steps.size() &&
         steps[first] == expected_steps[first]) {
    ++first;
  }
  const size_t at = first < steps.size() ? steps[first].first : disc.size() - 1;
  EXPECT_EQ(steps, expected_steps) << "the disc's steps part from the sources' after "
                                   << disc[std::min(at, disc.size() - 1)] << " s";
}

}  // namespace
}  // namespace vobrisk::test
