// vobrisk-cli author [--label NAME] OUTDIR FILE...
// Authors already encoded DVD program streams into OUTDIR/NAME/ exactly as a
// converting job's authoring step does.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "authoring/dvd_description_builder.h"
#include "jobs/job_limits.h"
#include "jobs/path_safety.h"

namespace vobrisk::cli {
namespace {

constexpr int kChapterInterval = 300;

// Whole seconds of a stream's running time, or -1 when it cannot be read.
int DurationSeconds(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
    return -1;
  }
  int seconds = -1;
  if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE &&
      format->duration >= 0) {
    seconds = static_cast<int>(format->duration / AV_TIME_BASE);
  }
  avformat_close_input(&format);
  return seconds;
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

  av_log_set_level(AV_LOG_ERROR);
  std::vector<int> durations;
  for (const std::string& file : files) {
    int seconds = DurationSeconds(file);
    if (seconds < 0) {
      std::fprintf(stderr, "author: cannot read the duration of %s\n", file.c_str());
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
