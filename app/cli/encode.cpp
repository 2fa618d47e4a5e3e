// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli encode: converts one file the way a job does.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/cli/command.h"
#include "jobs/console_job_ui.h"
#include "jobs/encode_file.h"
#include "jobs/menu_disc.h"
#include "jobs/path_safety.h"
#include "jobs/settings.h"

namespace vobrisk::cli {
namespace {

volatile sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int) { g_stop = 1; }

// What the encoder library writes on stderr, passed on line by line and never
// glued to the progress line.
class LibraryMessages {
 public:
  // Puts a pipe in place of stderr; the progress line goes to the real one.
  void Start() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    std::fflush(stderr);
    terminal_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (terminal_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
      close(ends[0]);
      close(ends[1]);
      if (terminal_ >= 0) close(terminal_);
      terminal_ = -1;
      return;
    }
    close(ends[1]);
    reader_ = std::thread([this, in = ends[0]] { Relay(in); });
  }
  // Puts stderr back once everything written was passed on.
  void Stop() {
    if (terminal_ < 0) return;
    std::fflush(stderr);
    dup2(terminal_, STDERR_FILENO);
    reader_.join();
    close(terminal_);
    terminal_ = -1;
  }
  void Progress(const std::string& text) {
    std::lock_guard<std::mutex> hold(mutex_);
    Write("\r" + text);
    line_open_ = true;
  }
  void EndLine() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (line_open_) Write("\n");
    line_open_ = false;
  }

 private:
  void Write(const std::string& text) {
    const int fd = terminal_ >= 0 ? terminal_ : STDERR_FILENO;
    if (write(fd, text.data(), text.size()) < 0) return;
  }
  void Relay(int in) {
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Pass(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    if (!pending.empty()) Pass(pending);
    close(in);
  }
  void Pass(const std::string& line) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (line_open_) Write("\n");
    line_open_ = false;
    Write(line + "\n");
  }

  std::mutex mutex_;
  std::thread reader_;
  int terminal_ = -1;
  bool line_open_ = false;
};

LibraryMessages g_messages;

// The encoding's progress line; Ctrl-C, SIGTERM and SIGHUP cancel, so the
// half-written file is removed.
class ProgressLine : public jobs::ProgressSink {
 public:
  explicit ProgressLine(double duration) : duration_(duration) {}
  void Progress(int kind, double value) override {
    if (g_stop) cancel.Cancel();
    if (kind != jobs::kEncodePosition) return;
    if (value > encoded) encoded = value;
    // One line, rewritten once per second of material.
    if (static_cast<int>(value) != shown_) {
      shown_ = static_cast<int>(value);
      char text[64];
      std::snprintf(text, sizeof text, "encoding: %d of %.0f s", shown_, duration_);
      g_messages.Progress(text);
    }
  }
  jobs::CancelToken cancel;
  double encoded = 0;

 private:
  double duration_;
  int shown_ = -1;
};

int Usage() {
  std::fprintf(
      stderr,
      "usage: vobrisk-cli encode [--tv pal|ntsc] [--aspect 4:3|16:9] [--film-speed fast|keep] "
      "[--total SECONDS] [--disc dvd5|dvd9|mini|SIZE] [--yes] SOURCE OUTPUT\n");
  return 2;
}

int RunEncode(const std::vector<std::string>& args) {
  int tv_mode = 0;
  int aspect_ratio = 0;
  double total = 0;
  bool yes = false;
  // --total fits the disc chosen here, else the one of the profile.
  std::optional<burning::DiscSize> disc;
  std::optional<bool> film_fast;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool has_value = i + 1 < args.size();
    if (a == "--tv" && has_value) {
      const std::string& v = args[++i];
      if (v != "pal" && v != "ntsc") return Usage();
      tv_mode = v == "ntsc" ? 1 : 0;
    } else if (a == "--aspect" && has_value) {
      const std::string& v = args[++i];
      if (v != "4:3" && v != "16:9") return Usage();
      aspect_ratio = v == "16:9" ? 1 : 0;
    } else if (a == "--film-speed" && has_value) {
      const std::string& v = args[++i];
      if (v != "fast" && v != "keep") return Usage();
      film_fast = v == "fast";
    } else if (a == "--total" && has_value) {
      char* end = nullptr;
      total = std::strtod(args[++i].c_str(), &end);
      if (*end != '\0' || !(total > 0)) return Usage();
    } else if (a == "--disc" && has_value) {
      burning::DiscSize chosen;
      std::string error;
      if (!burning::ParseDiscSize(args[++i], &chosen, &error)) {
        std::fprintf(stderr, "vobrisk-cli encode: --disc: %s\n", error.c_str());
        return Usage();
      }
      disc = chosen;
    } else if (a == "--yes") {
      yes = true;
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage();
  const std::string& source = files[0];
  const std::string& output = files[1];
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "vobrisk-cli encode: %s\n", why.c_str());
    return 1;
  };
  if (access(source.c_str(), R_OK) != 0) {
    return fail("cannot read " + source + ": " + std::strerror(errno));
  }
  // Nothing is touched before the output is known to be safe to write.
  const std::string conflict = jobs::OutputConflict(output, {source}, {});
  if (!conflict.empty()) return fail(conflict);
  if (jobs::PathTaken(output)) {
    jobs::ConsoleOptions console;
    console.assume_yes = yes;
    jobs::ConsoleJobUi ui(console);
    if (!ui.AskOkCancel(jobs::ReplaceQuestion(output), jobs::kConfirmCaption,
                        jobs::MessageIcon::kQuestion)) {
      return fail(output + " was kept as it was");
    }
  }

  jobs::EncodeRequest request;
  request.source = source;
  request.output = output;
  request.tv_mode = tv_mode;
  request.aspect_ratio = aspect_ratio;
  request.film_fast = film_fast.value_or(jobs::LoadFilmSpeedSetting(jobs::ProfilePath()));
  const jobs::ProbeInfo probe = jobs::ProbeFile(source, request.film_fast);
  if (probe.result.code == -1) {
    std::fprintf(stderr, "vobrisk-cli: %s\n", probe.result.message.c_str());
    return 1;
  }
  double duration = probe.duration;
  if (jobs::ComputePadding(tv_mode, aspect_ratio, probe.width, probe.height, &request.horizontal,
                           &request.vertical) != 0) {
    std::fprintf(stderr, "vobrisk-cli: cannot read %s\n", source.c_str());
    return 1;
  }
  if (!disc) disc = jobs::LoadBurnOptions(jobs::ProfilePath()).disc;
  // Film sped up for PAL is that much shorter on the disc.
  if (tv_mode != 1 && request.film_fast && probe.film_speed >= 1 && probe.film_speed < 1.1) {
    duration /= probe.film_speed;
  }
  request.video_kbps = jobs::FitVideoBitrate(total > 0 ? total : duration, jobs::kAudioKbps, 0,
                                             static_cast<long long>(disc->sectors));
  std::fprintf(stderr, "video %d kbit/s (peak %d), filter %s\n", request.video_kbps,
               jobs::PeakVideoKbps(),
               jobs::ScalingFilter(tv_mode, request.horizontal, request.vertical).c_str());
  // Written beside the output and renamed over it at the end: a failure leaves an
  // older file as it was.
  jobs::StagedFile staged;
  std::string error;
  if (!staged.Create(output, &error)) return fail(error);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
  request.output = staged.path();
  g_messages.Start();
  ProgressLine progress(duration);
  const jobs::StageResult result = jobs::EncodeFile(request, progress, progress.cancel);
  g_messages.EndLine();
  g_messages.Stop();
  if (result.code == -1) return fail(result.message);
  if (g_stop) {
    std::fprintf(stderr, "vobrisk-cli encode: stopped; %s was not written\n", output.c_str());
    return 130;
  }
  struct stat st;
  if (!result.done() || stat(staged.path().c_str(), &st) != 0 || st.st_size == 0) {
    // The hint first: removing the temporary file frees the space again.
    const std::string full = jobs::DiskFullHint(output);
    std::string cause = result.message;
    // The user knows the file by its own name, not by the temporary one.
    for (size_t at; (at = cause.find(staged.path())) != std::string::npos;) {
      cause.replace(at, staged.path().size(), output);
    }
    return fail(output + " was not written" + (cause.empty() ? "" : ": " + cause) + full);
  }
  const std::string short_output = jobs::ShortOutputProblem(source, progress.encoded, duration);
  if (!short_output.empty() && !yes) {
    return fail(short_output + "; --yes keeps such a file");
  }
  if (!short_output.empty()) {
    std::fprintf(stderr, "vobrisk-cli encode: %s; kept as --yes asks\n", short_output.c_str());
  }
  if (!staged.Commit(&error)) return fail(error);
  return 0;
}

CliRegistrar reg({"encode",
                  "encode [--tv pal|ntsc] [--aspect 4:3|16:9] [--film-speed fast|keep] [--total "
                  "SECONDS] [--disc dvd5|dvd9|mini|SIZE] [--yes] SOURCE OUTPUT",
                  &RunEncode});

}  // namespace
}  // namespace vobrisk::cli
