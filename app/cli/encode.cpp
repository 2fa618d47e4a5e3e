// vobrisk-cli encode: converts one file the way a job does.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/cli/command.h"
#include "jobs/console_job_ui.h"
#include "jobs/encode_file.h"
#include "jobs/menu_disc.h"
#include "jobs/path_safety.h"

namespace vobrisk::cli {
namespace {

double g_duration = 0;
int g_width = 0;
int g_height = 0;

int ProbeCallback(int kind, double value) {
  if (kind == -1) g_duration = value;
  if (kind == -2) g_width = static_cast<int>(value);
  if (kind == -3) g_height = static_cast<int>(value);
  return 0;
}

int g_shown = -1;
double g_encoded = 0;
volatile sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int) { g_stop = 1; }

int ProgressCallback(int kind, double value) {
  // Ctrl-C, SIGTERM and SIGHUP stop the encoder, so the half-written file is removed.
  if (g_stop) return -1;
  if (kind == 1 && value > g_encoded) g_encoded = value;
  // One line, rewritten once per second of material.
  if (kind == 1 && static_cast<int>(value) != g_shown) {
    g_shown = static_cast<int>(value);
    std::fprintf(stderr, "\rencoding: %d of %.0f s", g_shown, g_duration);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vobrisk-cli encode [--tv pal|ntsc] [--aspect 4:3|16:9] [--total SECONDS] "
               "[--quality fast|best] [--yes] SOURCE OUTPUT\n");
  return 2;
}

int RunEncode(const std::vector<std::string>& args) {
  int tv_mode = 0;
  int aspect_ratio = 0;
  double total = 0;
  bool yes = false;
  std::optional<bool> fast;  // absent: the profile's setting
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
    } else if (a == "--total" && has_value) {
      char* end = nullptr;
      total = std::strtod(args[++i].c_str(), &end);
      if (*end != '\0' || !(total > 0)) return Usage();
    } else if (a == "--quality" && has_value) {
      const std::string& v = args[++i];
      if (v != "fast" && v != "best") return Usage();
      fast = v == "fast";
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
  struct stat existing;
  if (stat(output.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    return fail(output + " is a folder; name the file to write");
  }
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
  request.probe = 1;
  request.callback = &ProbeCallback;
  std::string error;
  if (jobs::EncodeFile(request, &error) == -1) {
    std::fprintf(stderr, "vobrisk-cli: %s\n", error.c_str());
    return 1;
  }
  if (jobs::ComputePadding(tv_mode, aspect_ratio, g_width, g_height, &request.horizontal,
                           &request.vertical) != 0) {
    std::fprintf(stderr, "vobrisk-cli: cannot read %s\n", source.c_str());
    return 1;
  }
  request.video_kbps = jobs::FitVideoBitrate(total > 0 ? total : g_duration);
  request.probe = 0;
  request.fast = fast.value_or(jobs::LoadQualitySetting(jobs::ProfilePath()));
  request.callback = &ProgressCallback;
  std::fprintf(stderr, "video %d kbit/s (peak %d), filter %s\n", request.video_kbps,
               jobs::PeakVideoKbps(),
               jobs::ScalingFilter(tv_mode, request.horizontal, request.vertical).c_str());
  // Written beside the output and renamed over it at the end: a failure leaves an
  // older file as it was.
  jobs::StagedFile staged;
  if (!staged.Create(output, &error)) return fail(error);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
  request.output = staged.path();
  int result = jobs::EncodeFile(request, &error);
  std::fprintf(stderr, "\n");
  if (result == -1) return fail(error);
  if (g_stop) {
    std::fprintf(stderr, "vobrisk-cli encode: stopped; %s was not written\n", output.c_str());
    return 130;
  }
  struct stat st;
  if (result != 0 || stat(staged.path().c_str(), &st) != 0 || st.st_size == 0) {
    return fail(output + " was not written" + jobs::DiskFullHint(output));
  }
  const std::string short_output = jobs::ShortOutputProblem(source, g_encoded, g_duration);
  if (!short_output.empty() && !yes) {
    return fail(short_output + "; --yes keeps such a file");
  }
  if (!staged.Commit(&error)) return fail(error);
  return 0;
}

CliRegistrar reg({"encode",
                  "encode [--tv pal|ntsc] [--aspect 4:3|16:9] [--total SECONDS] [--quality "
                  "fast|best] [--yes] SOURCE OUTPUT",
                  &RunEncode});

}  // namespace
}  // namespace vobrisk::cli
