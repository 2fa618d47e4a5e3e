// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli author [--label NAME] OUTDIR FILE...
// Authors already encoded DVD program streams into OUTDIR/NAME/ exactly as a
// converting job's authoring step does.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "authoring/dvd_description_builder.h"
#include "jobs/encode_file.h"
#include "jobs/job_limits.h"
#include "jobs/jobs.h"
#include "jobs/path_safety.h"
#include "jobs/source_files.h"

namespace vobrisk::cli {
namespace {

constexpr int kChapterInterval = 300;

// Whole seconds of a stream's running time, or -1 with *why set when it
// cannot be read. The library's probe opens only a single media file, so a
// playlist named .vob cannot make it read others.
int DurationSeconds(const std::string& path, std::string* why) {
  const vobrisk::jobs::ProbeInfo facts = vobrisk::jobs::ProbeFile(path);
  const int result = facts.result.code;
  if (result == -1) {
    *why = facts.result.message;
    return -1;
  }
  if (result != 0 || !(facts.duration > 0)) {
    *why = vobrisk::jobs::ProbeRefusalReason(result);
    return -1;
  }
  return static_cast<int>(facts.duration);
}

// The builder a stop signal ends; Stop is safe in a signal handler.
std::atomic<CDvdDescriptionBuilder*> g_builder{nullptr};

extern "C" void OnAuthorStopSignal(int) {
  if (CDvdDescriptionBuilder* builder = g_builder.load()) builder->Stop();
}

// Ctrl-C, SIGTERM and SIGHUP end the authoring child and the command cleanly.
void StopOnSignals(bool on) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = on ? &OnAuthorStopSignal : SIG_DFL;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why the movie folder cannot be written, judged at its deepest existing level;
// empty when it can.
std::string UnwritableFolder(const std::string& movie) {
  const std::string video = movie + "/VIDEO_TS";
  const std::string level = IsFolder(video)   ? video
                            : IsFolder(movie) ? movie
                                              : movie.substr(0, movie.rfind('/'));
  if (access(level.c_str(), W_OK) == 0) return "";
  return "cannot write in " + level + ": " + vobrisk::jobs::WriteErrorText(errno);
}

// Which levels of the movie folder were there before the run.
struct MadeFolders {
  bool movie = false;
  bool video = false;
  bool audio = false;
  bool old_movie = false;  // the engine then refuses and writes nothing
  static MadeFolders Before(const std::string& folder) {
    return {IsFolder(folder), IsFolder(folder + "/VIDEO_TS"), IsFolder(folder + "/AUDIO_TS"),
            vobrisk::jobs::SweepDvdFiles(folder + "/VIDEO_TS/", true) == 1};
  }
  void RemoveWhatThisRunMade(const std::string& folder) const {
    if (old_movie) return;
    vobrisk::jobs::SweepDvdFiles(folder + "/VIDEO_TS/", false);
    if (!video) rmdir((folder + "/VIDEO_TS").c_str());
    if (!audio) rmdir((folder + "/AUDIO_TS").c_str());
    if (!movie) rmdir(folder.c_str());
  }
};

int Author(const std::vector<std::string>& args) {
  std::string label = "vobrisk";
  size_t next = 0;
  if (next < args.size() && args[next] == "--label") {
    if (next + 1 >= args.size()) {
      std::fprintf(stderr, "author: --label needs a name\n");
      return 2;
    }
    label = args[next + 1];
    next += 2;
  }
  if (args.size() < next + 2) {
    std::fprintf(stderr, "usage: vobrisk-cli author [--label NAME] OUTDIR FILE...\n");
    return 2;
  }
  const std::string label_problem = vobrisk::jobs::LabelProblem(label);
  if (!label_problem.empty()) {
    std::fprintf(stderr, "author: %s\n", label_problem.c_str());
    return 2;
  }
  std::string folder = args[next];
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  // The engine makes the movie folder itself, but not the folders above it.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "author: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  folder += "/" + label;
  std::vector<std::string> files(args.begin() + static_cast<long>(next) + 1, args.end());
  // The engine writes VIDEO_TS over whatever is there: none of it may be an input.
  for (const std::string& file : files) {
    if (vobrisk::jobs::IsInside(file, folder + "/VIDEO_TS")) {
      std::fprintf(stderr, "author: %s lies in %s/VIDEO_TS, which this command writes\n",
                   file.c_str(), folder.c_str());
      return 1;
    }
  }

  std::vector<int> durations;
  for (const std::string& file : files) {
    std::string why;
    int seconds = DurationSeconds(file, &why);
    if (seconds < 0) {
      std::fprintf(stderr, "author: cannot read the duration of %s%s%s\n", file.c_str(),
                   why.empty() ? "" : ": ", why.c_str());
      return 1;
    }
    durations.push_back(seconds);
  }

  const std::string unwritable = UnwritableFolder(folder);
  if (!unwritable.empty()) {
    std::fprintf(stderr, "author: %s\n", unwritable.c_str());
    return 1;
  }
  CDvdDescriptionBuilder builder;
  if (builder.SetOutputFolder(folder.c_str()) != 0) {
    return 1;
  }
  builder.AddTitleSet();
  builder.AddTitleProgramChain(3, 0);
  for (size_t i = 0; i < files.size(); ++i) {
    builder.AddSource(files[i].c_str(), vobrisk::jobs::TitlePosition(i, files.size()),
                      kChapterInterval, durations[i]);
  }
  builder.MenuLanguage();
  const MadeFolders before = MadeFolders::Before(folder);
  g_builder.store(&builder);
  StopOnSignals(true);
  int result = builder.Run();
  StopOnSignals(false);
  g_builder.store(nullptr);
  if (result == 0) return 0;
  // A stopped or failed run leaves nothing: the engine only starts on a folder
  // without a movie, so every DVD file there is this run's.
  before.RemoveWhatThisRunMade(folder);
  if (result == CDvdDescriptionBuilder::kStopped) {
    std::fprintf(stderr, "author: stopped; nothing was written to %s\n", folder.c_str());
    return 130;
  }
  return 1;
}

CliRegistrar reg({"author", "author [--label NAME] OUTDIR FILE...", &Author});

}  // namespace
}  // namespace vobrisk::cli
