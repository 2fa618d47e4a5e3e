// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and careless inputs beside the films: subtitle files in another
// encoding, broken, empty, huge, or not files at all; pipes, devices and
// playlists where a film or an output should be. Real commands on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/jobs/cli_run.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A 4 s film (black picture, a tone) in a folder of its own.
std::string Film(const std::string& dir) {
  const std::string made = vobrisk::test::FfmpegFixture(
      "side_files_film_4s.mkv",
      {"-f", "lavfi", "-i", "color=black:size=320x240:rate=25:duration=4", "-f", "lavfi", "-i",
       "sine=frequency=440:duration=4", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
  fs::copy_file(made, dir + "/film.mkv", fs::copy_options::overwrite_existing);
  return dir + "/film.mkv";
}

// Show times (seconds after the first picture) of the subpictures of DVD
// subpicture stream `sub` (0-31; by its stream id, since ffprobe numbers the
// streams as they first appear).
std::vector<std::pair<double, double>> Subpictures(const std::string& vob, int sub) {
  const std::string first = vobrisk::test::CaptureProgram(
      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
       "-show_entries", "packet=pts_time", "-of", "csv=p=0", vob});
  const double video_start = std::atof(first.c_str());
  std::stringstream frames(vobrisk::test::CaptureProgram(
      {"ffprobe", "-v", "error", "-select_streams", "#" + std::to_string(0x20 + sub),
       "-show_frames", "-show_entries", "subtitle=pts_time,end_display_time", "-of", "csv=p=0",
       vob}));
  std::vector<std::pair<double, double>> times;
  std::string line;
  while (std::getline(frames, line)) {
    double pts = 0, end_ms = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &end_ms) != 2) continue;
    if (end_ms < 100) continue;  // the one-frame keeper of an empty stream
    times.push_back({pts - video_start, pts - video_start + end_ms / 1000});
  }
  return times;
}

class SideFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TestDir();
    config_ = dir_ + "/config";
  }
  test::Child Start(const std::vector<std::string>& args) {
    log_ = dir_ + "/log" + std::to_string(runs_++) + ".txt";
    return test::Start(args, config_, log_);
  }
  int Run(const std::vector<std::string>& args, int seconds = 120) {
    return vobrisk::test::WaitAtMost(Start(args).pid, seconds);
  }
  std::string Log() { return ReadAll(log_); }
  std::string dir_, config_, log_;
  int runs_ = 0;
};

// Latin-1 and UTF-16 text is read as what it is; a cue with a broken time is
// left out naming its line, one running past the end is cut there; an empty
// file, a folder and a pipe named like subtitles neither fail nor hang the job.
TEST_F(SideFilesTest, UnusualSubtitleFilesNeverFailOrHangTheFilm) {
  const std::string film = Film(dir_);
  Write(dir_ + "/film.srt",
        "1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf\xe9 cr\xe8me, \xe0 la fran\xe7"
        "aise\r\n\r\n"
        "2\r\n99:99:99,999 --> 99:99:99,999\r\nbroken\r\n\r\n"
        "3\r\n00:00:03,000 --> 00:00:09,000\r\nJusqu'\xe0 la fin\r\n\r\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("1\n00:00:01,500 --> 00:00:02,500\nciao\n\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  Write(dir_ + "/film.it.srt", utf16);
  Write(dir_ + "/film.fr.srt", "");
  ASSERT_EQ(mkfifo((dir_ + "/film.en.srt").c_str(), 0644), 0);
  fs::create_directory(dir_ + "/film.de.srt");

  ASSERT_EQ(Run({"hd", "--tv", "pal", "--label", "subs", "--yes", dir_ + "/out", film}), 0)
      << Log();
  const std::string log = Log();
  EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
  EXPECT_NE(log.find(dir_ + "/film.srt line 6: it starts after the film's end"), std::string::npos)
      << log;
  EXPECT_NE(log.find(dir_ + "/film.fr.srt: it holds no subtitles; that track stays empty"),
            std::string::npos)
      << log;
  const std::string vob = dir_ + "/out/subs/VIDEO_TS/VTS_01_1.VOB";
  // Streams in name order: film.fr.srt (empty), film.it.srt, film.srt.
  EXPECT_TRUE(Subpictures(vob, 0).empty());
  const auto italian = Subpictures(vob, 1);
  ASSERT_EQ(italian.size(), 1u);
  EXPECT_NEAR(italian[0].first, 1.5, 0.05);
  const auto french = Subpictures(vob, 2);
  ASSERT_EQ(french.size(), 2u) << "the Latin-1 cues are shown, the broken one is not";
  EXPECT_NEAR(french[0].first, 1.0, 0.05);
  EXPECT_NEAR(french[1].first, 3.0, 0.05);
  EXPECT_LE(french[1].second, 4.1) << "cut at the film's end";
}

// "--audio en" on a film whose only sound names no language: the title keeps
// that sound rather than becoming silent.
TEST_F(SideFilesTest, SoundWithoutALanguageStaysWhenNoneMatchesTheList) {
  const std::string film = Film(dir_);
  ASSERT_EQ(
      Run({"hd", "--tv", "pal", "--label", "sound", "--audio", "en", "--yes", dir_ + "/out", film}),
      0)
      << Log();
  int status = -1;
  const std::string levels = vobrisk::test::CaptureProgram(
      {"sh", "-c",
       "ffmpeg -v info -i '" + dir_ + "/out/sound/VIDEO_TS/VTS_01_1.VOB" +
           "' -map 0:a:0 -af volumedetect -f null - 2>&1"},
      &status);
  ASSERT_EQ(status, 0) << levels;
  const size_t at = levels.find("max_volume: ");
  ASSERT_NE(at, std::string::npos) << levels;
  EXPECT_GT(std::atof(levels.c_str() + at + 12), -40.0) << "the tone, not silence: " << levels;
}

// A subtitle file past the limit is left out at once, the limit named.
TEST_F(SideFilesTest, AnOversizedSubtitleFileIsLeftOutNamingTheLimit) {
  const std::string film = Film(dir_);
  const std::string srt = dir_ + "/film.srt";
  { std::ofstream(srt) << "1\n00:00:01,000 --> 00:00:02,000\nhello\n\n"; }
  fs::resize_file(srt, 100u << 20);  // 100 MB
  ASSERT_EQ(Run({"hd", "--tv", "pal", "--label", "big", "--yes", dir_ + "/out", film}), 0) << Log();
  EXPECT_NE(Log().find("film.srt: it is 100 MB (the most a subtitle file may hold is 10 MB)"),
            std::string::npos)
      << Log();
}

// Tens of thousands of cues take a long while to draw: a stop is heard
// meanwhile, and the job ends as stopped.
TEST_F(SideFilesTest, AStopIsHeardWhileAHugeTrackIsDrawn) {
  const std::string film = Film(dir_);
  std::ofstream srt(dir_ + "/film.srt");
  for (int i = 0; i < 49000; ++i) {
    const int ms = i * 3000 / 49000;
    char cue[96];
    std::snprintf(cue, sizeof cue, "%d\n00:00:%02d,%03d --> 00:00:%02d,%03d\nline %d\n\n", i + 1,
                  ms / 1000, ms % 1000, (ms + 900) / 1000, (ms + 900) % 1000, i);
    srt << cue;
  }
  srt.close();
  const test::Child run =
      Start({"hd", "--tv", "pal", "--label", "stop", "--yes", dir_ + "/out", film});
  // Wait until the encoder has had time to start on the track.
  for (int i = 0; i < 600 && Log().find("Step 1 of 3") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  kill(run.pid, SIGTERM);
  EXPECT_EQ(vobrisk::test::WaitAtMost(run.pid, 20), 130) << Log();
  EXPECT_FALSE(fs::exists(dir_ + "/out/stop/VIDEO_TS/VTS_01_1.VOB"));
}

// Only regular files are read or written: a pipe as a film or a side file
// never blocks in open(), and a pipe or device as an output is refused, left
// as it was.
TEST_F(SideFilesTest, PipesAndDevicesAreNeitherReadNorReplaced) {
  const std::string pipe = dir_ + "/pipe.avi";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(Run({"probe", pipe}, 60), 1) << "a pipe must not block the probe";
  EXPECT_NE(Log().find("pipe or device"), std::string::npos) << Log();

  const std::string source = test::Avi("320x240", "25", 1);
  const std::string out_pipe = dir_ + "/out.vob";
  ASSERT_EQ(mkfifo(out_pipe.c_str(), 0644), 0);
  const std::string device = dir_ + "/null.vob";
  fs::create_symlink("/dev/null", device);
  for (const std::string& output : {out_pipe, device}) {
    EXPECT_EQ(Run({"encode", "--yes", source, output}, 60), 1) << output;
    EXPECT_NE(Log().find(output + " is a device, pipe or socket, not a file"), std::string::npos)
        << Log();
  }
  struct stat st;
  ASSERT_EQ(lstat(out_pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  EXPECT_EQ(Run({"dvd", "--tv", "pal", "--image", out_pipe, "--yes", source}, 60), 1);
  EXPECT_NE(Log().find("is a device, pipe or socket"), std::string::npos) << Log();
  ASSERT_EQ(lstat(out_pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A playlist renamed like a program stream would make a demuxer read the
// files it names: author reads only the one file it was given.
TEST_F(SideFilesTest, AuthorRefusesPlaylistsNamedLikeStreams) {
  vobrisk::test::DvdStreamSpec recipe;
  recipe.seconds = 2;
  const std::string stream = vobrisk::test::DvdProgramStream(recipe);
  fs::copy_file(stream, dir_ + "/real.vob");
  ASSERT_EQ(vobrisk::test::RunProgram(
                {"ffmpeg", "-v", "error", "-i", stream, "-c", "copy", dir_ + "/segment.ts"}),
            0);
  const std::string playlist = dir_ + "/list.vob";
  Write(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nsegment.ts\n#EXT-X-ENDLIST\n");
  EXPECT_EQ(Run({"author", "--label", "list", dir_ + "/out", playlist}, 60), 1);
  EXPECT_NE(Log().find("cannot read the duration of " + playlist), std::string::npos) << Log();
  EXPECT_FALSE(fs::exists(dir_ + "/out/list/VIDEO_TS"));
  // The stream itself is authored as before.
  EXPECT_EQ(Run({"author", "--label", "real", dir_ + "/out", dir_ + "/real.vob"}, 120), 0) << Log();
  EXPECT_TRUE(fs::exists(dir_ + "/out/real/VIDEO_TS/VTS_01_1.VOB"));
}

}  // namespace
}  // namespace vobrisk::jobs
