// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user: the real program started twice on one configuration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"

namespace vobrisk::test {
namespace {

// Starts the window program with its own configuration and home folder.
pid_t StartWindow(const std::string& home, const std::string& log, bool exit_after_show = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (exit_after_show) setenv("VOBRISK_EXIT_AFTER_SHOW", "1", 1);
    // The started program loads and unloads a third-party module (GnuTLS's p11-kit)
    // whose leak LeakSanitizer can then no longer name, so no suppression matches;
    // leaks of our own window code are checked by the in-process window tests.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    }
    execl(VOBRISK_BIN_DIR "/vobrisk", "vobrisk", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// True once some process holds the lock on `path`.
bool LockHeld(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) flock(fd, LOCK_UN);
  close(fd);
  return held;
}

TEST(SingleWindow, ASecondStartRaisesTheFirstWindowAndEnds) {
  ASSERT_TRUE(std::filesystem::exists(VOBRISK_BIN_DIR "/vobrisk")) << "the program is not built";
  const std::string home = ScratchDir("ui/SingleWindow");
  // No tip of the day at start-up.
  std::filesystem::create_directories(home + "/config/vobrisk");
  WriteText(home + "/config/vobrisk/vobrisk.ini", "[Tip]\nStartUp = 1\n");
  const pid_t first = StartWindow(home, home + "/first.log");
  const std::string lock = home + "/config/vobrisk/window.lock";
  for (int i = 0; i < 600 && !LockHeld(lock); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(LockHeld(lock)) << ReadText(home + "/first.log");

  EXPECT_EQ(WaitAtMost(StartWindow(home, home + "/second.log"), 60), 0);
  EXPECT_NE(
      ReadText(home + "/second.log").find("already running; its window was brought to the front"),
      std::string::npos)
      << ReadText(home + "/second.log");
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first window is still open";

  kill(first, SIGTERM);
  EXPECT_EQ(WaitAtMost(first, 60), 0) << ReadText(home + "/first.log");
  // With the first gone, a start opens its own window again.
  EXPECT_EQ(WaitAtMost(StartWindow(home, home + "/third.log", true), 60), 0);
  EXPECT_NE(ReadText(home + "/third.log").find("main window shown"), std::string::npos)
      << ReadText(home + "/third.log");
}

}  // namespace
}  // namespace vobrisk::test
