// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-engine [--parent PID]
// The authoring engine as a program of its own: reads one description on
// standard input, authors it, and reports as authoring/engine_description.h
// says. Started by CDvdDescriptionBuilder::Run, never by hand.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "authoring/authoring_driver.h"
#include "authoring/engine_description.h"
#include "authoring/engine_log.h"

namespace au = vobrisk::authoring;

namespace {

// Forwards a report only when it changed; a parent that went away is not an
// error of the authoring.
int ReportToParent(int kind, double value) {
  static int last_kind = 0;
  static double last_value = -1;
  if (kind == last_kind && value == last_value) {
    return 0;
  }
  last_kind = kind;
  last_value = value;
  au::ProgressRecord r{kind, 0, value};
  ssize_t n;
  do {
    n = ::write(au::kEngineReportFd, &r, sizeof r);
  } while (n < 0 && errno == EINTR);
  return 0;
}

// What a failed run takes back: the movie files it wrote (the folder held none
// when it started) and the folders it made, when they are empty again.
std::string g_movie_folder;
bool g_made_folder[3];
const char* const kFolderSuffixes[3] = {"/VIDEO_TS", "/AUDIO_TS", ""};

bool FolderExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void TakeBackFailedRun() {
  au::run_engine_step([] { au::remove_movie_files(g_movie_folder.c_str()); });
  for (int i = 0; i < 3; ++i) {
    if (g_made_folder[i]) {
      ::rmdir((g_movie_folder + kFolderSuffixes[i]).c_str());
    }
  }
}

// False (its "ERR:" line written) when standard input cannot be read.
bool ReadAll(int fd, std::string* text) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      au::log_error("Cannot read the description: %s\n", std::strerror(errno));
      return false;
    }
    if (n == 0) {
      return true;
    }
    text->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Ends with the program that started it, as the forked engine did.
  if (argc == 3 && std::strcmp(argv[1], "--parent") == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::atol(argv[2]))) {
      return 1;
    }
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: vobrisk-engine [--parent PID] < DESCRIPTION\n");
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  // A terminal signal meant for the program that started us, caught on the way
  // to our own process group, is dropped (ignoring discards it); then the
  // signals act as usual again.
  sigset_t terminal;
  sigemptyset(&terminal);
  for (int sig : au::kTerminalSignals) {
    ::signal(sig, SIG_IGN);
    ::signal(sig, SIG_DFL);
    sigaddset(&terminal, sig);
  }
  ::sigprocmask(SIG_UNBLOCK, &terminal, nullptr);

  std::string text;
  if (!ReadAll(STDIN_FILENO, &text)) {
    return 1;
  }
  au::authoring_description description;
  std::string error;
  if (!au::read_description(text.data(), text.size(), &description, &error)) {
    au::log_error("Cannot author: %s\n", error.c_str());
    return 1;
  }
  if (::fcntl(au::kEngineReportFd, F_GETFD) != -1) {
    au::set_progress_hook(&ReportToParent);
  }
  if (!au::run_engine_step([&] { au::refuse_existing_movie(description.output_folder.c_str()); })) {
    return 1;
  }
  g_movie_folder = description.output_folder;
  for (int i = 0; i < 3; ++i) {
    g_made_folder[i] = !FolderExists(g_movie_folder + kFolderSuffixes[i]);
  }
  if (!au::author_description(&description)) {
    TakeBackFailedRun();
    au::release_description(&description);
    std::fflush(nullptr);
    return 1;
  }
  au::release_description(&description);
  std::fflush(nullptr);
  return 0;
}
