// SPDX-License-Identifier: GPL-3.0-or-later
// Running vobrisk-cli for real from the job tests: fixtures, a child process
// without a terminal, the DVD reader's view of the result, and small file systems
// (a full one, a read-only one) mounted for a test.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vobrisk::jobs::test {

std::string Cli();

// A Xvid + MP3 AVI made by ffmpeg: testsrc picture of `size` at `rate`, a tone.
std::string Avi(const std::string& size, const std::string& rate, int seconds);

struct Child {
  pid_t pid = -1;
  std::string log;
};

// Starts vobrisk-cli with no terminal (stdin from /dev/null), its output into
// `log`, the configuration folder `config` and an optional file-size limit.
Child Start(const std::vector<std::string>& args, const std::string& config, const std::string& log,
            std::optional<rlim_t> file_limit = std::nullopt);

// Start with another vobrisk-cli program (see CliWithSlowEngine).
Child StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& config, const std::string& log,
                   std::optional<rlim_t> file_limit = std::nullopt);

// A copy of vobrisk-cli in `dir` (made when missing) whose authoring engine is a
// script that waits `before` seconds, runs the real engine, then waits `after`
// seconds before it reports the engine's status: a child alive at a known time.
std::string CliWithSlowEngine(const std::string& dir, double before, double after);

// vobrisk-cli on a terminal of its own: a new session whose foreground process
// group it leads, as when a user types the command. Ctrl-C typed there reaches
// that group alone.
class TerminalRun {
 public:
  TerminalRun(const std::string& program, const std::vector<std::string>& args,
              const std::string& config);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  // Reads what the terminal shows until `text` appears (true) or the program
  // closed the terminal or `seconds` passed (false).
  bool WaitFor(const std::string& text, int seconds = 120);
  // Types `keys` on the terminal ("\x03" is Ctrl-C).
  void Type(const std::string& keys);
  // Reads the rest and returns the exit status (or 128 + signal).
  int Finish();
  pid_t pid() const { return pid_; }
  const std::string& screen() const { return screen_; }

 private:
  bool ReadSome(int timeout_ms);
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
};

// Waits until the log of `run` shows `text`; false after two minutes.
bool WaitForLog(const Child& run, const std::string& text);

// Waits until `path` is a file of at least one byte; false after two minutes.
bool WaitForBytes(const std::string& path);

// The exit status, or 128 + the signal that ended it.
int Wait(const Child& run);

std::string ReadAll(const std::string& path);

// Names in a folder ending in `suffix` (case ignored).
std::vector<std::string> Files(const std::string& dir, const std::string& suffix);

struct MovieInfo {
  int titles = -1;
  int chapters = -1;
  int video_format = -1;  // 0 NTSC, 1 PAL
  int aspect = -1;        // 0 4:3, 3 16:9
};

// What libdvdread reads from a movie folder or disc image.
MovieInfo ReadMovie(const std::string& folder);

// A tmpfs mounted on `dir` (made when missing) for the life of the object.
// Mounting needs the right to mount; without it `ok()` is false and `why()`
// says so, for a test to skip.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& dir, const std::string& size, bool read_only = false);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  // Fills the file system until no byte is left (a file named `name` in it).
  void Fill(const std::string& name = "filler");

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vobrisk::jobs::test
