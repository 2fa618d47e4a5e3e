// SPDX-License-Identifier: GPL-3.0-or-later
// What vobrisk-cli may write: never an input, never inside the folder it reads,
// never over a file the user has without asking, never half a file over an old
// one; and the label is one folder name. Real commands on real files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/jobs/cli_fixture.h"
#include "tests/jobs/cli_run.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

using test::Avi;
using test::Exists;
using test::Files;
using test::ReadAll;
using test::ReadMovie;
using test::SmallFileSystem;
using test::Touch;

// A private copy of a fixture, so that a test may see it harmed.
std::string CopyOf(const std::string& fixture, const std::string& path) {
  std::ifstream in(fixture, std::ios::binary);
  std::ofstream(path, std::ios::binary) << in.rdbuf();
  return path;
}

class CliSafetyTest : public test::CliRunTest {
 protected:
  // A movie folder of one short file, made by the real job.
  std::string MakeMovie(const std::string& label) {
    EXPECT_EQ(RunCli({"hd", "--label", label, out_, a_}), 0) << Log();
    return out_ + "/" + label;
  }
  // A small file system for this test; see SKIP_UNLESS_MOUNTED.
  std::unique_ptr<SmallFileSystem> Mount(const std::string& name, const std::string& size,
                                         bool read_only = false) {
    return std::make_unique<SmallFileSystem>(dir_ + "/" + name, size, read_only);
  }
};

#define SKIP_UNLESS_MOUNTED(fs) \
  if (!(fs)->ok()) GTEST_SKIP() << (fs)->why()

TEST_F(CliSafetyTest, EncodeRefusesAnOutputThatIsItsInputHoweverItIsSpelled) {
  const std::string source = CopyOf(a_, dir_ + "/film.avi");
  const std::string original = ReadAll(source);
  ASSERT_EQ(symlink(source.c_str(), (dir_ + "/link.avi").c_str()), 0);
  ASSERT_EQ(link(source.c_str(), (dir_ + "/hard.avi").c_str()), 0);
  const std::string spellings[] = {source, dir_ + "/./film.avi",
                                   dir_ + "/../" + dir_.substr(dir_.rfind('/') + 1) + "/film.avi",
                                   dir_ + "/link.avi", dir_ + "/hard.avi"};
  for (const std::string& output : spellings) {
    SCOPED_TRACE(output);
    EXPECT_EQ(RunCli({"encode", "--yes", source, output}), 1) << Log();
    EXPECT_TRUE(Logged("is the input " + source)) << Log();
    EXPECT_TRUE(ReadAll(source) == original) << "the source is untouched";
  }
  EXPECT_EQ(Files(dir_, ".part"), std::vector<std::string>{});
}

TEST_F(CliSafetyTest, EncodeAsksBeforeReplacingAndNeverLeavesHalfAFile) {
  const std::string output = dir_ + "/mine.vob";
  Touch(output, "the user's own file");
  EXPECT_EQ(RunCli({"encode", a_, output}), 1);
  EXPECT_TRUE(Logged("already exists. Replace it? (answered Cancel; --yes answers OK)")) << Log();
  EXPECT_EQ(ReadAll(output), "the user's own file");
  // Next to the source is fine; --yes replaces.
  ASSERT_EQ(RunCli({"encode", "--yes", a_, output}), 0) << Log();
  EXPECT_GT(ReadAll(output).size(), 100000u);

  auto read_only = Mount("ro", "1m", true);
  SKIP_UNLESS_MOUNTED(read_only);
  EXPECT_EQ(RunCli({"encode", a_, dir_ + "/ro/film.vob"}), 1);
  EXPECT_TRUE(Logged("this folder cannot be written (Read-only file system)")) << Log();

  auto full = Mount("full", "1m");
  SKIP_UNLESS_MOUNTED(full);
  Touch(dir_ + "/full/old.vob", "an older file");
  full->Fill();
  EXPECT_EQ(RunCli({"encode", "--yes", a_, dir_ + "/full/old.vob"}), 1);
  EXPECT_TRUE(Logged("is full")) << Log();
  // The cause ends the job's last line, and the progress line is never glued to it.
  EXPECT_TRUE(Logged("old.vob was not written: cannot write " + dir_ +
                     "/full/old.vob: No space left on device: the disk holding"))
      << Log();
  EXPECT_TRUE(Logged("\nencoder: cannot write")) << Log();
  EXPECT_FALSE(Logged("no picture could be converted")) << Log();
  EXPECT_EQ(ReadAll(dir_ + "/full/old.vob").substr(0, 64), "an older file");
  EXPECT_EQ(Files(dir_ + "/full", ".part"), std::vector<std::string>{});
}

TEST_F(CliSafetyTest, BurnNeverWritesTheImageInsideTheFolderItBurns) {
  const std::string movie = MakeMovie("movie");
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  const std::string vob_bytes = ReadAll(vob);
  ASSERT_EQ(symlink(movie.c_str(), (dir_ + "/alias").c_str()), 0);
  const std::string images[] = {vob, movie + "/VIDEO_TS/new.iso", movie + "/disc.iso",
                                dir_ + "/alias/VIDEO_TS/VTS_01_1.VOB"};
  for (const std::string& image : images) {
    SCOPED_TRACE(image);
    EXPECT_EQ(RunCli({"burn", "--yes", "--image", image, movie}), 1) << Log();
    EXPECT_TRUE(Logged("lies inside " + movie)) << Log();
    EXPECT_TRUE(ReadAll(vob) == vob_bytes);
  }
  EXPECT_EQ(Files(movie + "/VIDEO_TS", ".iso"), std::vector<std::string>{});
  EXPECT_EQ(Files(movie, ".iso"), std::vector<std::string>{});
  EXPECT_EQ(ReadMovie(movie).titles, 1);
}

TEST_F(CliSafetyTest, BurnAsksBeforeReplacingAnImageAndAFailedBurnKeepsTheOldOne) {
  const std::string movie = MakeMovie("movie");
  const std::string image = dir_ + "/disc.iso";
  Touch(image, "an older image");
  EXPECT_EQ(RunCli({"burn", "--image", image, movie}), 1);
  EXPECT_TRUE(Logged("The file " + image + " already exists. Replace it?")) << Log();
  EXPECT_EQ(ReadAll(image), "an older image");
  ASSERT_EQ(RunCli({"burn", "--yes", "--image", image, movie}), 0) << Log();
  EXPECT_EQ(ReadMovie(image).titles, 1);

  auto full = Mount("full", "2m");
  SKIP_UNLESS_MOUNTED(full);
  Touch(dir_ + "/full/disc.iso", "an older image");
  full->Fill();
  EXPECT_EQ(RunCli({"burn", "--yes", "--image", dir_ + "/full/disc.iso", movie}), 1);
  EXPECT_TRUE(Logged("No room for the")) << Log();
  EXPECT_EQ(ReadAll(dir_ + "/full/disc.iso").substr(0, 64), "an older image");
  EXPECT_EQ(Files(dir_ + "/full", ".part"), std::vector<std::string>{});

  auto read_only = Mount("ro", "1m", true);
  SKIP_UNLESS_MOUNTED(read_only);
  EXPECT_EQ(RunCli({"burn", "--image", dir_ + "/ro/disc.iso", movie}), 1);
  EXPECT_TRUE(Logged("this folder cannot be written (Read-only file system)")) << Log();
}

TEST_F(CliSafetyTest, DvdRefusesAnImageThatIsOneOfItsSourcesBeforeEncoding) {
  const std::string source = CopyOf(a_, dir_ + "/film.avi");
  const std::string original = ReadAll(source);
  WriteOptions("[Destinate]\nTemporary folder=" + out_ + "/\n");
  EXPECT_EQ(RunCli({"dvd", "--yes", "--image", source, source}), 1) << Log();
  EXPECT_TRUE(Logged("is the input " + source)) << Log();
  EXPECT_FALSE(Logged("Convert divx files")) << Log();
  EXPECT_TRUE(ReadAll(source) == original);
}

TEST_F(CliSafetyTest, ALabelIsOneFolderNameInEveryCommand) {
  struct Case {
    const char* label;
    const char* message;
  };
  const Case cases[] = {
      {"../escaped", "may not contain '/'"},
      {"a/b", "may not contain '/'"},
      {"", "The DVD label is empty"},
      {".", "names a folder that already exists"},
      {"..", "names a folder"},
      {"tab\there", "control character"},
  };
  const std::string movie = MakeMovie("movie");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunCli({"hd", "--label", c.label, out_, a_}), 1) << Log();
    EXPECT_TRUE(Logged(c.message)) << Log();
    EXPECT_FALSE(Logged("Convert divx files")) << "refused before any work";
    EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{});
    EXPECT_FALSE(Exists(dir_ + "/escaped"));
    if (*c.label != '\0') {
      EXPECT_EQ(RunCli({"burn", "--label", c.label, "--image", dir_ + "/x.iso", movie}), 1);
      EXPECT_TRUE(Logged(c.message)) << Log();
      EXPECT_FALSE(Exists(dir_ + "/x.iso"));
    }
  }
}

// A user's own file that has the name an intermediate file would get, and a label
// folder that was there before: a job keeps both, whether it ends well or not.
TEST_F(CliSafetyTest, AJobRemovesOnlyWhatItMade) {
  ASSERT_EQ(CreateFolderPath(out_), 0);
  const std::string mine = out_ + "/jobs_320x240_25_3s.vob";
  Touch(mine, "the user's own vob");
  const std::string b = Avi("480x272", "30000/1001", 4);
  ASSERT_EQ(RunCli({"hd", "--label", "movie", out_, a_, b}), 0) << Log();
  EXPECT_EQ(ReadAll(mine), "the user's own vob");
  struct stat vob;
  ASSERT_EQ(stat((out_ + "/movie/VIDEO_TS/VTS_01_1.VOB").c_str(), &vob), 0);

  // The intermediates fit under the file-size limit, the movie does not: authoring fails.
  ASSERT_EQ(CreateFolderPath(out_ + "/kept"), 0);
  EXPECT_EQ(
      RunCli({"hd", "--label", "kept", out_, a_, b}, static_cast<rlim_t>(vob.st_size) * 4 / 5), 1)
      << Log();
  EXPECT_TRUE(Logged("Fail to generate dvd movie")) << Log();
  EXPECT_TRUE(Exists(out_ + "/kept")) << "the empty label folder was there before";
  EXPECT_EQ(Files(out_ + "/kept", ""), std::vector<std::string>{})
      << "the job made VIDEO_TS and AUDIO_TS and removes them";
  EXPECT_EQ(ReadAll(mine), "the user's own vob");
  EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{"jobs_320x240_25_3s.vob"});
}

TEST_F(CliSafetyTest, SourcesInsideTheMovieBeingWrittenAreRefused) {
  const std::string movie = MakeMovie("movie");
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  const std::string bytes = ReadAll(vob);
  EXPECT_EQ(RunCli({"hd", "--yes", "--label", "movie", out_, vob}), 1) << Log();
  EXPECT_TRUE(Logged("which this job writes")) << Log();
  EXPECT_TRUE(ReadAll(vob) == bytes);
}

// A file that fails while it encodes: the console's last line is the encoder's
// reason, said once, after the job's own line.
TEST_F(CliSafetyTest, AnEncodingFailureEndsWithTheEncodersReason) {
  const std::string avi = vobrisk::test::UnconvertiblePictures();
  EXPECT_EQ(RunCli({"hd", "--label", "movie", out_, avi}), 1) << Log();
  std::string log = Log();
  while (!log.empty() && log.back() == '\n') log.pop_back();
  const std::string reason = "no picture could be converted from " + avi + "; nothing written";
  EXPECT_EQ(log.substr(log.rfind('\n') + 1), reason) << log;
  EXPECT_TRUE(Logged("Vobrisk: Fail to convert " + avi + "\n" + reason)) << log;
  EXPECT_EQ(log.find("Fail to convert"), log.rfind("Fail to convert")) << log;
}

// A full disk, a folder that cannot be written and a missing file are named as
// such, before the encoding where that can be known.
TEST_F(CliSafetyTest, MessagesNameTheRealCause) {
  EXPECT_EQ(RunCli({"hd", out_, dir_ + "/missing.avi"}), 1);
  EXPECT_TRUE(Logged("Cannot read " + dir_ + "/missing.avi: No such file or directory")) << Log();
  EXPECT_FALSE(Logged("no duration or picture size")) << Log();

  auto small = Mount("small", "2m");
  SKIP_UNLESS_MOUNTED(small);
  EXPECT_EQ(RunCli({"hd", "--label", "movie", dir_ + "/small", a_}), 1);
  EXPECT_TRUE(Logged("The disk holding " + dir_ + "/small is too full for this list")) << Log();
  EXPECT_FALSE(Logged("Convert divx files")) << "refused before encoding";
  EXPECT_EQ(Files(dir_ + "/small", ""), std::vector<std::string>{});

  ASSERT_EQ(CreateFolderPath(out_ + "/locked"), 0);
  auto locked = std::make_unique<SmallFileSystem>(out_ + "/locked", "1m", true);
  SKIP_UNLESS_MOUNTED(locked);
  EXPECT_EQ(RunCli({"hd", "--label", "locked", out_, a_}), 1);
  EXPECT_TRUE(Logged("Cannot write in " + out_ +
                     "/locked/: this folder cannot be written (Read-only file system)"))
      << Log();
  EXPECT_FALSE(Logged("No such file or directory")) << Log();
  EXPECT_FALSE(Logged("//")) << Log();
  EXPECT_FALSE(Logged("Convert divx files")) << Log();

  // The disk fills up while the file encodes.
  auto filling = Mount("filling", "100m");
  SKIP_UNLESS_MOUNTED(filling);
  const std::string longer = Avi("320x240", "25", 40);
  test::Child run = test::Start({"hd", "--label", "movie", dir_ + "/filling", longer}, config_,
                                dir_ + "/filling.txt");
  const std::string intermediate = dir_ + "/filling/jobs_320x240_25_40s.vob";
  bool encoding = false;
  for (int i = 0; i < 6000 && !encoding; ++i) {
    struct stat st;
    encoding = stat(intermediate.c_str(), &st) == 0 && st.st_size > 0;
    if (!encoding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(encoding);
  filling->Fill();
  EXPECT_EQ(test::Wait(run), 1);
  log_ = run.log;
  EXPECT_TRUE(Logged("Fail to convert " + longer + "\nCannot write " + intermediate +
                     ": the disk holding " + dir_ + "/filling is full"))
      << Log();
  EXPECT_FALSE(Logged("no picture could be converted")) << Log();
  EXPECT_EQ(Files(dir_ + "/filling", ".vob"), std::vector<std::string>{});
}

// A disc image onto a disk too small for it is refused before anything is encoded.
TEST_F(CliSafetyTest, AnImageOntoADiskTooSmallIsRefusedBeforeEncoding) {
  auto small = Mount("small", "2m");
  SKIP_UNLESS_MOUNTED(small);
  WriteOptions("[Destinate]\nTemporary folder=" + dir_ + "/temp/\n");
  EXPECT_EQ(RunCli({"dvd", "--label", "disc", "--image", dir_ + "/small/disc.iso", a_}), 1)
      << Log();
  EXPECT_TRUE(Logged("The disk holding " + dir_ +
                     "/small/ is too full for the disc image: it needs about "))
      << Log();
  EXPECT_FALSE(Logged("Convert divx files")) << Log();
  EXPECT_EQ(Files(dir_ + "/small", ""), std::vector<std::string>{});
  EXPECT_EQ(Files(dir_ + "/temp", ".vob"), std::vector<std::string>{});
}

// A folder or a named pipe by the name of a DVD file: named as what it is, and
// the burn does not wait on the pipe.
TEST_F(CliSafetyTest, BurnNamesWhatStandsInPlaceOfAMovieFile) {
  const std::string movie = MakeMovie("movie");
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  struct Case {
    const char* kind;
    int (*make)(const std::string&);
  };
  const Case cases[] = {
      {"a named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }},
      {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    unlink(vob.c_str());
    rmdir(vob.c_str());
    ASSERT_EQ(c.make(vob), 0);
    EXPECT_EQ(RunCli({"burn", "--image", dir_ + "/disc.iso", movie}), 1) << Log();
    EXPECT_TRUE(Logged(vob + " is " + c.kind + ", not a file of the DVD movie")) << Log();
    EXPECT_FALSE(Logged("Could not find file")) << Log();
    EXPECT_FALSE(Exists(dir_ + "/disc.iso"));
  }
}

// Authoring onto a read-only disk, and a disk that fills up while the engine
// writes: each says so, not what the failed write happened to report.
TEST_F(CliSafetyTest, AuthoringFailuresNameTheDisk) {
  const std::string vob = dir_ + "/film.vob";
  ASSERT_EQ(RunCli({"encode", a_, vob}), 0) << Log();
  auto read_only = Mount("ro", "1m", true);
  SKIP_UNLESS_MOUNTED(read_only);
  EXPECT_EQ(RunCli({"author", dir_ + "/ro", vob}), 1);
  EXPECT_TRUE(Logged("author: cannot write in " + dir_ +
                     "/ro: this folder cannot be written (Read-only file system)"))
      << Log();
  EXPECT_FALSE(Logged("No such file or directory")) << Log();

  // Converted files of 8 MB are removed by the clean-up after the engine failed;
  // the disk was full all the same.
  auto filling = Mount("filling", "100m");
  SKIP_UNLESS_MOUNTED(filling);
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 2, 0);
  test::Child run = test::StartProgram(
      cli, {"hd", "--label", "movie", dir_ + "/filling", Avi("320x240", "25", 40)}, config_,
      dir_ + "/filling.txt");
  ASSERT_TRUE(test::WaitForLog(run, "Generate dvd movie")) << ReadAll(run.log);
  filling->Fill();
  EXPECT_EQ(test::Wait(run), 1);
  log_ = run.log;
  EXPECT_TRUE(Logged("Fail to generate dvd movie\n")) << Log();
  EXPECT_TRUE(Logged(": the disk holding " + dir_ + "/filling is full")) << Log();
  EXPECT_EQ(Files(dir_ + "/filling", ".vob"), std::vector<std::string>{});
  EXPECT_FALSE(Exists(dir_ + "/filling/movie"));
}

}  // namespace
}  // namespace vobrisk::jobs
