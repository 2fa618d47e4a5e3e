// vobrisk-cli author [--label NAME] OUTDIR FILE...
// Authors already encoded DVD program streams into OUTDIR/NAME/ exactly as a
// converting job's authoring step does.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "authoring/dvd_description_builder.h"
#include "jobs/encode_file.h"
#include "jobs/job_limits.h"
#include "jobs/path_safety.h"
#include "jobs/source_files.h"

namespace vobrisk::cli {
namespace {

constexpr int kChapterInterval = 300;

// Whole seconds of a stream's running time, or -1 with *why set when it
// cannot be read. The library's probe opens only a single media file, so a
// playlist named .vob cannot make it read others.
int DurationSeconds(const std::string& path, std::string* why) {
  vobrisk::jobs::ProbeFacts facts;
  const int result = vobrisk::jobs::ProbeFile(path, &facts, why);
  if (result == -1) return -1;
  if (result != 0 || !(facts.duration > 0)) {
    *why = vobrisk::jobs::ProbeRefusalReason(result);
    return -1;
  }
  return static_cast<int>(facts.duration);
}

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
  int result = builder.Run();
  return result == 0 ? 0 : 1;
}

CliRegistrar reg({"author", "author [--label NAME] OUTDIR FILE...", &Author});

}  // namespace
}  // namespace vobrisk::cli
