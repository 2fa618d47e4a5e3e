// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli hd for real: the encoder library, the authoring engine, libdvdread
// as the reader of the result.
#include <dirent.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/jobs/cli_run.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/disc_streams.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

using test::Avi;
using test::Child;
using test::Cli;
using test::Exists;
using test::Files;
using test::MovieInfo;
using test::ReadAll;
using test::ReadMovie;
using test::Start;
using test::Wait;

// The intermediate file name of a source: its name with the extension "vob".
std::string Intermediate(const std::string& source) {
  std::string name = source.substr(source.rfind('/') + 1);
  return name.substr(0, name.rfind('.')) + ".vob";
}

class CliHdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(Cli())) << "vobrisk-cli is not built";
    dir_ = test::TestDir();
    config_ = dir_ + "/config";
    out_ = dir_ + "/out";
    a_ = Avi("320x240", "25", 3);
    b_ = Avi("480x272", "30000/1001", 4);
  }
  int RunCli(const std::vector<std::string>& args, std::optional<rlim_t> limit = std::nullopt) {
    log_ = dir_ + "/log" + std::to_string(runs_++) + ".txt";
    return Wait(Start(args, config_, log_, limit));
  }
  std::string Log() { return ReadAll(log_); }
  // No intermediate file and no DVD file of the movie `label`.
  void ExpectNothingLeft(const std::string& label) {
    EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{});
    EXPECT_EQ(Files(out_ + "/" + label + "/VIDEO_TS", ""), std::vector<std::string>{});
  }

  std::string dir_, config_, out_, a_, b_, log_;
  int runs_ = 0;
};

TEST_F(CliHdTest, TwoFilesMakeOneTitleWithTheirChapters) {
  ASSERT_EQ(RunCli({"hd", "--tv", "pal", "--aspect", "16:9", "--label", "holiday", out_, a_, b_}),
            0)
      << Log();
  MovieInfo movie = ReadMovie(out_ + "/holiday");
  EXPECT_EQ(movie.titles, 1);
  // Across the join of two files of other sizes and rates, too.
  EXPECT_EQ("", vobrisk::test::DiscStreamFaults(out_ + "/holiday"));
  // First file: the half-second opening chapter and the rest; last file: one chapter.
  EXPECT_EQ(movie.chapters, 3);
  EXPECT_EQ(movie.video_format, 1);
  EXPECT_EQ(movie.aspect, 3);
  EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{}) << "intermediates are deleted";
  EXPECT_FALSE(Exists(config_ + "/vobrisk/option.ini")) << "the command writes no settings";
  const std::string log = Log();
  EXPECT_NE(log.find("Step 1 of 3, Convert divx files to vob files"), std::string::npos);
  EXPECT_NE(log.find("Mission accomplished! Total Time:"), std::string::npos);
}

TEST_F(CliHdTest, SettingsGiveTheDefaultsAndOldFilesNeedYes) {
  ASSERT_EQ(CreateFolderPath(config_ + "/vobrisk"), 0);
  test::Touch(config_ + "/vobrisk/option.ini",
              "[Source]\nTV mode=1\nAspect ratio=2\n[Destinate]\nDVD label=from ini\n");
  ASSERT_EQ(RunCli({"hd", out_, a_}), 0) << Log();
  MovieInfo movie = ReadMovie(out_ + "/from ini");
  EXPECT_EQ(movie.titles, 1);
  EXPECT_EQ(movie.chapters, 2);
  EXPECT_EQ(movie.video_format, 0) << "NTSC from option.ini";
  EXPECT_EQ(movie.aspect, 0);

  // No terminal and no --yes: the old files are kept and the job does not run.
  struct stat before;
  ASSERT_EQ(stat((out_ + "/from ini/VIDEO_TS/VTS_01_1.VOB").c_str(), &before), 0);
  EXPECT_EQ(RunCli({"hd", out_, b_}), 1);
  EXPECT_NE(Log().find("Found vob or ifo files in temporary path " + out_ +
                       "/from ini/VIDEO_TS/,delete all of them?"),
            std::string::npos)
      << Log();
  struct stat kept;
  ASSERT_EQ(stat((out_ + "/from ini/VIDEO_TS/VTS_01_1.VOB").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_size, before.st_size);

  EXPECT_EQ(RunCli({"hd", "--yes", out_, b_}), 0) << Log();
  EXPECT_EQ(ReadMovie(out_ + "/from ini").chapters, 2);

  EXPECT_EQ(RunCli({"hd", "--tv", "secam", out_, a_}), 2);
  EXPECT_EQ(RunCli({"hd", out_}), 2);

  // A value the window never stores means PAL, and the key is named.
  test::Touch(config_ + "/vobrisk/option.ini", "[Source]\nTV mode=99\nAspect ratio=1\n");
  ASSERT_EQ(RunCli({"hd", "--label", "odd", out_, a_}), 0) << Log();
  EXPECT_EQ(ReadMovie(out_ + "/odd").video_format, 1) << "PAL";
  EXPECT_NE(Log().find("\"TV mode\" in " + config_ +
                       "/vobrisk/option.ini reads as 99, which is neither 1 (NTSC) nor 2 (PAL): "
                       "the key is ignored and PAL is used"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Log().find("\"Aspect ratio\" in"), std::string::npos) << Log();
  ASSERT_EQ(RunCli({"hd", "--tv", "ntsc", "--label", "given", out_, a_}), 0) << Log();
  EXPECT_EQ(Log().find("\"TV mode\" in"), std::string::npos) << "the command line decides";
}

// Ctrl-C, kill (SIGTERM) and a closed terminal (SIGHUP) all stop the work and
// leave no intermediate, movie or half-written output behind.
TEST_F(CliHdTest, InterruptDuringEncodingLeavesNothing) {
  const std::string longer = Avi("320x240", "25", 40);
  // Waits until `path` (or, for an empty name, a temporary output in `dir`) grows.
  auto wait_for_bytes = [](const std::string& dir, const std::string& name) {
    for (int i = 0; i < 6000; ++i) {
      for (const std::string& n : name.empty() ? Files(dir, ".part") : std::vector{name}) {
        struct stat st;
        if (stat((dir + "/" + n).c_str(), &st) == 0 && st.st_size > 0) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string name = strsignal(number);
    SCOPED_TRACE(name);
    const std::string label = "stopped" + std::to_string(number);
    Child run = Start({"hd", "--label", label, out_, longer, a_}, config_, dir_ + "/log.txt");
    EXPECT_TRUE(wait_for_bytes(out_, Intermediate(longer)));
    kill(run.pid, number);
    EXPECT_EQ(Wait(run), 130) << ReadAll(run.log);
    log_ = run.log;
    ExpectNothingLeft(label);
    EXPECT_FALSE(Exists(out_ + "/" + label));

    const std::string single = dir_ + "/single";
    ASSERT_EQ(CreateFolderPath(single), 0);
    run = Start({"encode", longer, single + "/film.vob"}, config_, dir_ + "/log.txt");
    EXPECT_TRUE(wait_for_bytes(single, ""));
    kill(run.pid, number);
    EXPECT_EQ(Wait(run), 130) << ReadAll(run.log);
    EXPECT_EQ(Files(single, ""), std::vector<std::string>{}) << "no output, no temporary file";
  }
}

// 255 one-second files make 256 chapters: refused when the job starts, not after
// all the encoding.
TEST_F(CliHdTest, TooManyChaptersAreRefusedBeforeEncoding) {
  std::vector<std::string> args = {"hd", "--label", "many", out_};
  args.insert(args.end(), 255, Avi("320x240", "25", 1));
  EXPECT_EQ(RunCli(args), 1) << Log();
  EXPECT_NE(Log().find("The 255 files of title 1 make 256 chapters, but a DVD title holds at most "
                       "255 chapters"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Log().find("Convert divx files"), std::string::npos) << "nothing was encoded";
  ExpectNothingLeft("many");
}

// With a menu each file is a title, and a disc holds 99 titles: more files are
// refused for that, when the job starts.
TEST_F(CliHdTest, AMenuDiscOfMoreThan99FilesIsRefusedBeforeEncoding) {
  for (int count : {100, 300}) {
    SCOPED_TRACE(count);
    std::vector<std::string> args = {"hd", "--menu", "--label", "many", out_};
    args.insert(args.end(), static_cast<size_t>(count), Avi("320x240", "25", 1));
    EXPECT_EQ(RunCli(args), 1) << Log();
    EXPECT_NE(Log().find("A disc with a menu holds 1 to 99 titles, one per file; the list has " +
                         std::to_string(count) + " files: remove some, or turn the DVD menu off"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("chapters"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Convert divx files"), std::string::npos) << "nothing was encoded";
    ExpectNothingLeft("many");
  }
}

// Four recordings joined into one transport stream, each with its clock from 0:
// the header says 2 s, the file plays 8 s, and the list gets the 8 s it plays.
TEST_F(CliHdTest, AJoinedTransportStreamIsListedWithTheLengthItPlays) {
  const std::string part = vobrisk::test::FfmpegFixture(
      "jobs_recording_2s.ts",
      {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
       "sine=frequency=440:duration=2", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"});
  const std::string joined = dir_ + "/joined.ts";
  {
    const std::string bytes = ReadAll(part);
    std::ofstream out(joined, std::ios::binary);
    for (int i = 0; i < 4; ++i) out << bytes;
  }
  for (const auto& [file, seconds] : {std::pair{part, 2.0}, std::pair{joined, 8.0}}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(RunCli({"probe", file}), 0) << Log();
    const double listed = std::atof(Log().c_str());
    EXPECT_NEAR(listed, seconds, 0.2) << Log();
  }
  // The movie holds all four, and its length check agrees.
  ASSERT_EQ(RunCli({"hd", "--label", "joined", out_, joined}), 0) << Log();
  EXPECT_EQ(ReadMovie(out_ + "/joined").titles, 1);
}

// A partly downloaded file: the job fails naming the file and why, unless --yes
// agrees to the shorter file.
TEST_F(CliHdTest, ASourceShorterThanItsHeaderFailsTheJobUnlessAgreedTo) {
  const std::string part =
      vobrisk::test::PartlyDownloaded(Avi("320x240", "25", 10), dir_ + "/part.avi");
  EXPECT_EQ(RunCli({"hd", "--label", "short", out_, part, a_}), 1) << Log();
  EXPECT_NE(Log().find("Fail to convert " + part + "\n" + part + " comes out"), std::string::npos)
      << Log();
  EXPECT_NE(Log().find("but its header gives 10.0 s"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Mission accomplished"), std::string::npos);
  ExpectNothingLeft("short");
  // --yes answers the question, and the warning is still shown.
  ASSERT_EQ(RunCli({"hd", "--yes", "--label", "short", out_, part, a_}), 0) << Log();
  EXPECT_EQ(ReadMovie(out_ + "/short").titles, 1);
  EXPECT_NE(Log().find("but its header gives 10.0 s"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Use the shorter file anyway? (answered OK by --yes)"), std::string::npos)
      << Log();
  ASSERT_EQ(RunCli({"encode", "--yes", part, dir_ + "/short.vob"}), 0) << Log();
  EXPECT_NE(Log().find("(a damaged or partly downloaded file); kept as --yes asks"),
            std::string::npos)
      << Log();
}

// A disk that fills up, played by a file-size limit: while encoding (no
// intermediate fits) and while authoring (the intermediates fit, the movie does not).
TEST_F(CliHdTest, AFullDiskEndsTheJobCleanly) {
  ASSERT_EQ(RunCli({"hd", "--label", "full", out_, a_, b_}), 0) << Log();
  struct stat vob;
  ASSERT_EQ(stat((out_ + "/full/VIDEO_TS/VTS_01_1.VOB").c_str(), &vob), 0);
  const rlim_t movie_size = static_cast<rlim_t>(vob.st_size);

  struct Case {
    const char* label;
    rlim_t limit;
    const char* message;
  };
  const Case cases[] = {
      {"encoding", 64 * 1024, "Fail to convert "},
      {"authoring", movie_size * 4 / 5, "Fail to generate dvd movie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunCli({"hd", "--label", c.label, out_, a_, b_}, c.limit), 1) << Log();
    EXPECT_NE(Log().find(c.message), std::string::npos) << Log();
    ExpectNothingLeft(c.label);
    EXPECT_FALSE(Exists(out_ + "/" + c.label));
  }
  EXPECT_EQ(ReadMovie(out_ + "/full").titles, 1) << "an earlier movie is not touched";
}

// "Divx to DVD" through the burn step, into a disc image: the burner of the jobs
// on the real burning library.
TEST_F(CliHdTest, DivxToDvdBurnsAnImageAndSweepsTheTemporaryFiles) {
  const std::string temp = dir_ + "/temp/";
  ASSERT_EQ(CreateFolderPath(config_ + "/vobrisk"), 0);
  test::Touch(config_ + "/vobrisk/option.ini",
              "[Destinate]\nDelete temporary files=1\nTemporary folder=" + temp + "\n");
  const std::string image = dir_ + "/disc.iso";
  ASSERT_EQ(RunCli({"dvd", "--tv", "pal", "--label", "disc", "--image", image, a_, b_}), 0)
      << Log();
  MovieInfo movie = ReadMovie(image);
  EXPECT_EQ(movie.titles, 1);
  EXPECT_EQ(movie.chapters, 3);
  EXPECT_NE(Log().find("Step 4 of 4,Burning DVD..."), std::string::npos);
  EXPECT_EQ(Files(temp, ".vob"), std::vector<std::string>{});
  EXPECT_EQ(SweepDvdFiles(temp + "disc/VIDEO_TS/", true), 0) << "delete temporary files is on";
}

}  // namespace
}  // namespace vobrisk::jobs
