// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli follows the console conventions: help and version on stdout with
// status 0, usage errors on stderr with status 2, --opt=value, values in any case,
// and logs without carriage returns or names of the program's inner parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/jobs/cli_run.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

struct Output {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs vobrisk-cli without a terminal, stdout and stderr kept apart.
Output RunCli(const std::vector<std::string>& args, const std::string& dir) {
  std::string command = "XDG_CONFIG_HOME='" + dir + "/config' '" + test::Cli() + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>'" + dir + "/err.txt' </dev/null";
  Output o;
  o.out = vobrisk::test::CaptureProgram({"sh", "-c", command}, &o.status);
  o.err = test::ReadAll(dir + "/err.txt");
  return o;
}

TEST(CliConventionsTest, HelpVersionAndUsageErrors) {
  const std::string dir = vobrisk::test::ScratchDir("cli_conventions_usage");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out_starts;  // nullptr: nothing on stdout
    const char* err_has;     // nullptr: nothing on stderr
  };
  const Case cases[] = {
      {{"--version"}, 0, "vobrisk-cli 1.", nullptr},
      {{"--help"}, 0, "usage: vobrisk-cli [OPTIONS] COMMAND", nullptr},
      {{"-h"}, 0, "usage: vobrisk-cli [OPTIONS] COMMAND", nullptr},
      {{"help"}, 0, "usage: vobrisk-cli [OPTIONS] COMMAND", nullptr},
      {{"hd", "--help"}, 0, "usage: vobrisk-cli hd [--tv pal|ntsc]", nullptr},
      {{"burn", "-h"}, 0, "usage: vobrisk-cli burn ", nullptr},
      {{"help", "encode"}, 0, "usage: vobrisk-cli encode ", nullptr},
      {{"--quiet", "probe", "--help"}, 0, "usage: vobrisk-cli probe", nullptr},
      {{}, 2, nullptr, "usage: vobrisk-cli"},
      {{"frobnicate"}, 2, nullptr, "unknown command 'frobnicate'"},
      {{"--frobnicate"}, 2, nullptr, "unknown option --frobnicate"},
      {{"--progress=xml", "hd"}, 2, nullptr, "--progress takes json"},
      {{"help", "frobnicate"}, 2, nullptr, "unknown command 'frobnicate'"},
      {{"hd", "--tv=secam", "out", "a.avi"}, 2, nullptr, "--tv takes pal or ntsc"},
      {{"hd", "--aspect"}, 2, nullptr, "--aspect takes 4:3 or 16:9"},
      {{"hd", "--first-play", "chapters", "out", "a.avi"},
       2,
       nullptr,
       "--first-play takes title or menu"},
      {{"hd", "--chapter-every", "0", "out", "a.avi"},
       2,
       nullptr,
       "--chapter-every takes minutes from 1 to 999"},
      {{"hd", "--title", "1", "out", "a.avi"}, 2, nullptr, "--title takes N=NAME"},
      {{"hd", "--title", "0=A", "out", "a.avi"}, 2, nullptr, "--title takes N=NAME"},
      {{"hd", "--title", "2= ", "out", "a.avi"}, 2, nullptr, "--title takes N=NAME"},
      {{"hd", "--bogus", "out", "a.avi"}, 2, nullptr, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    const Output o = RunCli(c.args, dir);
    EXPECT_EQ(o.status, c.status) << name << o.err;
    if (c.out_starts) {
      EXPECT_EQ(o.out.rfind(c.out_starts, 0), 0u) << name << o.out;
    } else {
      EXPECT_EQ(o.out, "") << name;
    }
    if (c.err_has) {
      EXPECT_NE(o.err.find(c.err_has), std::string::npos) << name << o.err;
    } else {
      EXPECT_EQ(o.err, "") << name;
    }
  }
}

// One real job through the conventions: --opt=value, a value in capitals, the JSON
// progress on stdout, a log a script can read.
TEST(CliConventionsTest, OptionFormsAndProgressForms) {
  const std::string dir = vobrisk::test::ScratchDir("cli_conventions_job");
  const std::string avi = test::Avi("320x240", "25", 2);
  std::filesystem::create_directories(dir + "/out");
  const Output json = RunCli({"--progress=json", "hd", "--tv=PAL", "--aspect", "4:3",
                              "--label=Conv", "--no-menu", "--yes", dir + "/out", avi},
                             dir);
  ASSERT_EQ(json.status, 0) << json.err;
  const test::MovieInfo movie = test::ReadMovie(dir + "/out/Conv");
  EXPECT_EQ(movie.video_format, 1);  // PAL
  EXPECT_EQ(movie.aspect, 0);        // 4:3
  // Every stdout line is one JSON object; the last one is the finished step.
  ASSERT_FALSE(json.out.empty());
  size_t start = 0, lines = 0;
  std::string last;
  while (start < json.out.size()) {
    const size_t end = json.out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "an unfinished line";
    last = json.out.substr(start, end - start);
    EXPECT_EQ(last.front(), '{') << last;
    EXPECT_EQ(last.back(), '}') << last;
    EXPECT_NE(last.find("\"percent\":"), std::string::npos) << last;
    start = end + 1;
    ++lines;
  }
  EXPECT_GE(lines, 3u);
  EXPECT_NE(last.find("\"step\":\"Step 3 of 3, Fixing dvd movie\""), std::string::npos) << last;
  EXPECT_NE(last.find("\"percent\":100"), std::string::npos) << last;

  // Off a terminal: plain lines, no carriage return, no inner part named.
  const Output plain =
      RunCli({"hd", "--TV", "ntsc", "--label", "Plain", "--yes", dir + "/out", avi}, dir);
  EXPECT_EQ(plain.status, 2) << "option names keep their case";
  const Output log =
      RunCli({"hd", "--tv", "NTSC", "--label", "Plain", "--yes", dir + "/out", avi}, dir);
  ASSERT_EQ(log.status, 0) << log.err;
  EXPECT_EQ(test::ReadMovie(dir + "/out/Plain").video_format, 0);
  EXPECT_EQ(log.err.find('\r'), std::string::npos);
  EXPECT_NE(log.err.find("Step 1 of 3, Convert divx files to vob files"), std::string::npos);
  EXPECT_NE(log.err.find("\nINFO: "), std::string::npos) << "the engine's lines are kept";
  for (const char* inner : {"quillonavs:", "vobforge"}) {
    EXPECT_EQ(log.err.find(inner), std::string::npos) << inner;
  }

  // --quiet: the messages, without the progress and the engine's reports.
  const Output quiet =
      RunCli({"--quiet", "hd", "--label", "Quiet", "--yes", dir + "/out", avi}, dir);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err.rfind("Vobrisk: ", 0), 0u) << quiet.err;
  EXPECT_EQ(quiet.err.find("Step "), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("INFO:"), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("Mission accomplished!"), std::string::npos) << quiet.err;
}

}  // namespace
}  // namespace vobrisk::jobs
