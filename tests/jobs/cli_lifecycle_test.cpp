// A job's life from start to end, run for real: the folders it holds, a stop at
// any step (from a terminal too), a failed burn, what a job that died left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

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

// Waits until `path` exists; false after two minutes.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 24000; ++i) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class CliLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(test::Cli())) << "vobrisk-cli is not built";
    dir_ = test::TestDir();
    config_ = dir_ + "/config";
    out_ = dir_ + "/out";
    a_ = Avi("320x240", "25", 3);
  }
  int RunCli(const std::vector<std::string>& args, std::optional<rlim_t> limit = std::nullopt) {
    log_ = dir_ + "/log" + std::to_string(runs_++) + ".txt";
    return test::Wait(test::Start(args, config_, log_, limit));
  }
  std::string Log() { return ReadAll(log_); }
  bool Logged(const std::string& text) { return Contains(Log(), text); }
  // No intermediate file in the output folder and no movie folder `label`.
  void ExpectNothingLeft(const std::string& label) {
    EXPECT_EQ(Files(out_, ".vob"), std::vector<std::string>{});
    EXPECT_FALSE(Exists(out_ + "/" + label)) << label;
  }

  std::string dir_, config_, out_, a_, log_;
  int runs_ = 0;
};

// Ctrl-C typed on the terminal while the engine authors: the engine does not die
// of it; the question comes as while encoding, "n" goes on and "y" stops cleanly.
TEST_F(CliLifecycleTest, CtrlCWhileAuthoringAsksAndNoGoesOn) {
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 2, 0);
  struct Case {
    const char* answer;
    int status;
  };
  for (const Case& c : {Case{"n\n", 0}, Case{"y\n", 130}}) {
    SCOPED_TRACE(c.answer);
    const std::string label = c.status == 0 ? "kept" : "stopped";
    TerminalRun run(cli, {"hd", "--label", label, out_, a_}, config_);
    ASSERT_TRUE(run.WaitFor("Generate dvd movie")) << run.screen();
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
  const std::string cli = test::CliWithSlowEngine(dir_ + "/slow", 2, 0);
  TerminalRun run(cli, {"hd", "--label", "hup", out_, a_}, config_);
  ASSERT_TRUE(run.WaitFor("Generate dvd movie")) << run.screen();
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
    ASSERT_TRUE(WaitForFile(out_ + "/" + label + "/VIDEO_TS/VTS_01_1.VOB"));
    kill(run.pid, number);
    EXPECT_EQ(test::Wait(run), 130) << ReadAll(run.log);
    EXPECT_FALSE(Exists(out_ + "/" + label)) << ReadAll(run.log);
    ASSERT_EQ(RunCli({"author", "--label", label, out_, vob}), 0) << Log();
    EXPECT_EQ(ReadMovie(out_ + "/" + label).titles, 1);
  }
}

}  // namespace
}  // namespace vobrisk::jobs
