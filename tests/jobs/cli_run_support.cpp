// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <strings.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/jobs/cli_run.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs::test {

std::string Cli() { return std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli"; }

std::string Avi(const std::string& size, const std::string& rate, int seconds) {
  const std::string s = std::to_string(seconds);
  std::string name = "jobs_" + size + "_" + rate + "_" + s + "s.avi";
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return vobrisk::test::FfmpegFixture(
      name, {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate + ":duration=" + s, "-f",
             "lavfi", "-i", "sine=frequency=440:duration=" + s, "-c:v", "mpeg4", "-vtag", "XVID",
             "-q:v", "5", "-c:a", "libmp3lame", "-b:a", "128k", "-shortest"});
}

Child Start(const std::vector<std::string>& args, const std::string& config, const std::string& log,
            std::optional<rlim_t> file_limit) {
  return StartProgram(Cli(), args, config, log, file_limit);
}

std::string CliWithSlowEngine(const std::string& dir, double before, double after) {
  mkdir(dir.c_str(), 0755);
  const std::string bin = VOBRISK_BIN_DIR;
  const std::string program = dir + "/vobrisk-cli";
  {
    std::ifstream in(Cli(), std::ios::binary);
    std::ofstream out(program, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  chmod(program.c_str(), 0755);
  unlink((dir + "/libquillonavs.so").c_str());
  symlink((bin + "/libquillonavs.so").c_str(), (dir + "/libquillonavs.so").c_str());
  const std::string engine = dir + "/vobrisk-engine";
  {
    // The real engine checks that its parent is the one named: the script is.
    std::ofstream out(engine, std::ios::trunc);
    out << "#!/bin/sh\nsleep " << before << "\n\"" << bin
        << "/vobrisk-engine\" --parent $$\nstatus=$?\nsleep " << after << "\nexit $status\n";
  }
  chmod(engine.c_str(), 0755);
  return program;
}

TerminalRun::TerminalRun(const std::string& program, const std::vector<std::string>& args,
                         const std::string& config) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    // As a shell starts it: whatever this test program blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) signal(number, SIG_DFL);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TERM", "dumb", 1);
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool TerminalRun::ReadSome(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // the program closed its terminal
  screen_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool TerminalRun::WaitFor(const std::string& text, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (screen_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end || !ReadSome(100)) {
      return screen_.find(text) != std::string::npos;
    }
  }
  return true;
}

void TerminalRun::Type(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) < 0) return;
}

int TerminalRun::Finish() {
  while (ReadSome(1000)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      while (ReadSome(0) && screen_.size() < (1u << 24)) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Child StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& config, const std::string& log,
                   std::optional<rlim_t> file_limit) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (file_limit) {
      rlimit limit{*file_limit, *file_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  return {pid, log};
}

bool WaitForLog(const Child& run, const std::string& text) {
  for (int i = 0; i < 2400; ++i) {
    if (ReadAll(run.log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool WaitForBytes(const std::string& path) {
  for (int i = 0; i < 24000; ++i) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

int Wait(const Child& run) {
  int status = 0;
  waitpid(run.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Files(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      if (n.size() >= suffix.size() &&
          strcasecmp(n.c_str() + n.size() - suffix.size(), suffix.c_str()) == 0) {
        names.push_back(n);
      }
    }
    closedir(d);
  }
  return names;
}

MovieInfo ReadMovie(const std::string& folder) {
  MovieInfo info;
  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  if (dvd == nullptr) return info;
  if (ifo_handle_t* vmg = ifoOpen(dvd, 0)) {
    if (vmg->tt_srpt != nullptr) {
      info.titles = vmg->tt_srpt->nr_of_srpts;
      if (info.titles > 0) info.chapters = vmg->tt_srpt->title[0].nr_of_ptts;
    }
    ifoClose(vmg);
  }
  if (ifo_handle_t* vts = ifoOpen(dvd, 1)) {
    info.video_format = vts->vtsi_mat->vts_video_attr.video_format;
    info.aspect = vts->vtsi_mat->vts_video_attr.display_aspect_ratio;
    ifoClose(vts);
  }
  DVDClose(dvd);
  return info;
}

SmallFileSystem::SmallFileSystem(const std::string& dir, const std::string& size, bool read_only)
    : dir_(dir) {
  mkdir(dir.c_str(), 0755);
  const std::string options = "size=" + size;
  if (mount("tmpfs", dir.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) != 0) {
    why_ = "cannot mount a " + size + " tmpfs on " + dir + ": " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill(const std::string& name) {
  const int fd = open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  // The last partial block.
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
}

}  // namespace vobrisk::jobs::test
