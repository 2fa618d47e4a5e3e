// SPDX-License-Identifier: GPL-3.0-or-later
// A job's life from start to end, run for real: the folders it holds, a stop at
// any step (from a terminal too), a failed burn, what a job that died left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "jobs/folder_lock.h"
#include "jobs/jobs.h"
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
using test::TerminalRun;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliLifecycleTest : public test::CliRunTest {
 protected:
  // No intermediate file in the output folder and no movie folder `label`.
  void ExpectNothingLeft(const std::string& label) {
    EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{});
    EXPECT_FALSE(Exists(out_ + "/" + label)) << label;
  }
};

// The engine starts moments after step 2 is shown: waits until the program's child
// runs (it then left the program's process group), while the slow engine's script
// has seconds to wait. (A signal before that is the engine's to drop, which the
// script cannot.)
bool EngineStarted(pid_t program) {
  const std::string base = "/proc/" + std::to_string(program);
  for (int i = 0; i < 24000; ++i) {
    std::istringstream children(ReadAll(base + "/task/" + std::to_string(program) + "/children"));
    for (std::string child; children >> child;) {
      const std::string name = ReadAll("/proc/" + child + "/comm");
      if (!name.empty() && name.rfind("vobrisk-cli", 0) != 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Ctrl-C typed on the terminal while the engine authors: the engine does not die
// of it; the question comes as while encoding, "n" goes on and "y" stops cleanly.
TEST_F(CliLifecycleTest, CtrlCWhileAuthoringAsksAndNoGoesOn) {
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 3, 0);
  struct Case {
    const char* answer;
    int status;
  };
  for (const Case& c : {Case{"n\n", 0}, Case{"y\n", 130}}) {
    SCOPED_TRACE(c.answer);
    const std::string label = c.status == 0 ? "kept" : "stopped";
    TerminalRun run(cli, {"hd", "--label", label, out_, a_}, config_);
    ASSERT_TRUE(run.WaitFor("Generate dvd movie")) << run.screen();
    ASSERT_TRUE(EngineStarted(run.pid())) << run.screen();
    run.Type("\x03");
    ASSERT_TRUE(run.WaitFor("Do you really want to stop? [y/n]")) << run.screen();
    run.Type(c.answer);
    EXPECT_EQ(run.Finish(), c.status) << run.screen();
    EXPECT_FALSE(Contains(run.screen(), "Authoring ended by signal")) << run.screen();
    if (c.status == 0) {
      EXPECT_TRUE(Contains(run.screen(), "Mission accomplished")) << run.screen();
      EXPECT_EQ(ReadMovie(out_ + "/" + label).titles, 1);
    } else {
      ExpectNothingLeft(label);
    }
  }
}

// A closed terminal hangs up the whole foreground group: the job stops as after
// a confirmed stop, whatever step it is in.
TEST_F(CliLifecycleTest, HangUpOfTheTerminalWhileAuthoringStopsCleanly) {
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 3, 0);
  TerminalRun run(cli, {"hd", "--label", "hup", out_, a_}, config_);
  ASSERT_TRUE(run.WaitFor("Generate dvd movie")) << run.screen();
  ASSERT_TRUE(EngineStarted(run.pid())) << run.screen();
  kill(-run.pid(), SIGHUP);
  EXPECT_EQ(run.Finish(), 130) << run.screen();
  EXPECT_FALSE(Contains(run.screen(), "Authoring ended by signal")) << run.screen();
  ExpectNothingLeft("hup");
}

// `author` stopped while its engine is still running (its files already written):
// exit 130, nothing left, and the next `author` into the folder works.
TEST_F(CliLifecycleTest, AuthorStoppedBySignalLeavesNothing) {
  const std::string vob = dir_ + "/film.vob";
  ASSERT_EQ(RunCli({"encode", a_, vob}), 0) << Log();
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 0, 30);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    const std::string label = "movie" + std::to_string(number);
    test::Child run =
        test::StartProgram(cli, {"author", "--label", label, out_, vob}, config_, dir_ + "/a.txt");
    ASSERT_TRUE(test::WaitForBytes(out_ + "/" + label + "/VIDEO_TS/VTS_01_1.VOB"));
    kill(run.pid, number);
    EXPECT_EQ(test::Wait(run), 130) << ReadAll(run.log);
    EXPECT_FALSE(Exists(out_ + "/" + label)) << ReadAll(run.log);
    ASSERT_EQ(RunCli({"author", "--label", label, out_, vob}), 0) << Log();
    EXPECT_EQ(ReadMovie(out_ + "/" + label).titles, 1);
  }
}

// While a job works in a folder, any other job into it, or a burn of the movie it
// is making, is refused at once, naming the folder; the first job ends well.
TEST_F(CliLifecycleTest, ASecondJobIntoAFolderInUseIsRefusedAtOnce) {
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 4, 0);
  test::Child first =
      test::StartProgram(cli, {"hd", "--label", "first", out_, a_}, config_, dir_ + "/first.txt");
  ASSERT_TRUE(test::WaitForLog(first, "Generate dvd movie")) << ReadAll(first.log);
  WriteOptions("[Destinate]\nTemporary folder=" + out_ + "\n");
  const std::vector<std::vector<std::string>> seconds = {
      {"hd", "--yes", "--label", "first", out_, a_},
      {"hd", "--label", "other", out_, a_},
      {"dvd", "--label", "disc", "--image", dir_ + "/disc.iso", a_},
      {"burn", "--image", dir_ + "/disc.iso", out_ + "/first"},
  };
  for (const std::vector<std::string>& second : seconds) {
    SCOPED_TRACE(second[0] + " " + second[2]);
    EXPECT_EQ(RunCli(second), 1) << Log();
    EXPECT_TRUE(Logged("Another job is using the folder " + out_)) << Log();
    EXPECT_FALSE(Logged("Convert divx files")) << Log();
  }
  EXPECT_FALSE(Exists(dir_ + "/disc.iso"));
  EXPECT_EQ(test::Wait(first), 0) << ReadAll(first.log);
  EXPECT_EQ(ReadMovie(out_ + "/first").titles, 1);
  EXPECT_FALSE(Exists(out_ + "/other"));
  EXPECT_FALSE(Exists(out_ + "/" + kLockFileName)) << "the folder is free again";
  EXPECT_EQ(RunCli({"hd", "--label", "other", out_, a_}), 0) << Log();
}

// "Delete temporary files" on and the image cannot be written (a file-size limit
// below the image, above every other file): the movie stays, the job says where,
// and "HD to DVD" burns it from there.
TEST_F(CliLifecycleTest, AFailedBurnKeepsTheMovieAndSaysWhereItIs) {
  const std::string temp = dir_ + "/temp/";
  WriteOptions("[Destinate]\nDelete temporary files=1\nTemporary folder=" + temp + "\n");
  const std::string image = dir_ + "/disc.iso";
  ASSERT_EQ(RunCli({"dvd", "--label", "disc", "--image", image, a_}), 0) << Log();
  struct stat written;
  ASSERT_EQ(stat(image.c_str(), &written), 0);
  ASSERT_EQ(unlink(image.c_str()), 0);
  const rlim_t limit = static_cast<rlim_t>(written.st_size) * 3 / 4;

  EXPECT_EQ(RunCli({"dvd", "--label", "disc", "--image", image, a_}, limit), 1) << Log();
  EXPECT_TRUE(Logged("The DVD movie was kept in " + temp + "disc/; \"HD to DVD\" burns it again"))
      << Log();
  EXPECT_FALSE(Exists(image));
  EXPECT_EQ(Files(dir_, ".part"), std::vector<std::string>{});
  struct stat vob;
  ASSERT_EQ(stat((temp + "disc/VIDEO_TS/VTS_01_1.VOB").c_str(), &vob), 0) << Log();
  ASSERT_LT(static_cast<rlim_t>(vob.st_size), limit) << "the limit must let the movie through";

  ASSERT_EQ(RunCli({"burn", "--image", image, temp + "disc"}), 0) << Log();
  EXPECT_EQ(ReadMovie(image).titles, 1);
}

// OK to replacing the old movie, then a stop while the new one is authored: the
// old movie is still there, whole. Completed, the new one takes its place.
TEST_F(CliLifecycleTest, TheOldMovieIsReplacedOnlyByACompleteNewOne) {
  ASSERT_EQ(RunCli({"hd", "--label", "movie", out_, a_}), 0) << Log();
  const std::string vob = out_ + "/movie/VIDEO_TS/VTS_01_1.VOB";
  const std::string old_bytes = ReadAll(vob);
  const int old_chapters = ReadMovie(out_ + "/movie").chapters;
  const std::string b = Avi("480x272", "30000/1001", 4);
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 3, 0);
  test::Child run = test::StartProgram(cli, {"hd", "--yes", "--label", "movie", out_, b, a_},
                                       config_, dir_ + "/run.txt");
  ASSERT_TRUE(test::WaitForLog(run, "Generate dvd movie")) << ReadAll(run.log);
  kill(run.pid, SIGTERM);
  EXPECT_EQ(test::Wait(run), 130) << ReadAll(run.log);
  EXPECT_TRUE(ReadAll(vob) == old_bytes) << "the old movie is kept whole";
  EXPECT_EQ(ReadMovie(out_ + "/movie").chapters, old_chapters);
  EXPECT_EQ(Files(out_ + "/movie", ""), (std::vector<std::string>{"AUDIO_TS", "VIDEO_TS"}));

  ASSERT_EQ(RunCli({"hd", "--yes", "--label", "movie", out_, b, a_}), 0) << Log();
  EXPECT_GT(ReadMovie(out_ + "/movie").chapters, old_chapters);
  EXPECT_EQ(Files(out_ + "/movie", ""), (std::vector<std::string>{"AUDIO_TS", "VIDEO_TS"}));
}

// A job killed outright leaves its intermediate file; the next job into the
// folder names it with its size and removes it when told to (--yes), keeps it
// (and offers it again) otherwise.
TEST_F(CliLifecycleTest, LeftoversOfADeadJobAreOfferedForRemoval) {
  const std::string longer = Avi("320x240", "25", 40);
  test::Child run =
      test::Start({"hd", "--label", "killed", out_, longer}, config_, dir_ + "/killed.txt");
  const std::string left = out_ + "/jobs_320x240_25_40s.vob";
  ASSERT_TRUE(test::WaitForBytes(left));
  kill(run.pid, SIGKILL);
  test::Wait(run);
  ASSERT_TRUE(Exists(left));
  const std::string offer = "A job that ended without cleaning up (process " +
                            std::to_string(run.pid) + ") left these in " + out_;

  for (const char* label : {"kept", "again"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(RunCli({"hd", "--label", label, out_, a_}), 0) << Log();
    EXPECT_TRUE(Logged(offer)) << Log();
    EXPECT_TRUE(
        Logged(" MB in all:\n" + left + "\nRemove them? (answered Cancel; --yes answers OK)"))
        << Log();
    EXPECT_TRUE(Exists(left));
  }
  EXPECT_EQ(RunCli({"hd", "--yes", "--label", "gone", out_, a_}), 0) << Log();
  EXPECT_TRUE(Logged(offer)) << Log();
  EXPECT_FALSE(Exists(left));
  EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{});
  EXPECT_EQ(RunCli({"hd", "--label", "clean", out_, a_}), 0) << Log();
  EXPECT_FALSE(Logged("without cleaning up")) << Log();
}

}  // namespace
}  // namespace vobrisk::jobs
