#include "app/cli/job_options.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/cli/command.h"
#include "jobs/menu_disc.h"
#include "jobs/tracks.h"

namespace vobrisk::cli {

bool ParseJobOption(const std::vector<std::string>& args, size_t& i, bool accept_tv,
                    JobOptions& options, std::string& error) {
  const std::string& a = args[i];
  auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
  if (accept_tv && a == "--tv") {
    const std::string* v = value();
    if (v == nullptr || (*v != "pal" && *v != "ntsc")) {
      error = "--tv takes pal or ntsc";
    } else {
      options.tv_mode = *v == "ntsc" ? 1 : 2;
    }
  } else if (accept_tv && a == "--aspect") {
    const std::string* v = value();
    if (v == nullptr || (*v != "4:3" && *v != "16:9")) {
      error = "--aspect takes 4:3 or 16:9";
    } else {
      options.aspect_ratio = *v == "16:9" ? 1 : 2;
    }
  } else if (a == "--label") {
    const std::string* v = value();
    if (v == nullptr) {
      error = "--label takes a name";
    } else {
      options.label = *v;
    }
  } else if (a == "--audio" || a == "--subtitles") {
    const std::string* v = value();
    std::string list = v ? jobs::NormalizedLanguageList(*v) : std::string();
    if (list.empty()) {
      error = a + " takes languages like en,de" + (a == "--subtitles" ? " or none" : "");
    } else if (a == "--audio") {
      if (list == "none") {
        error = "--audio takes languages like en,de";
      } else {
        options.audio_languages = list;
      }
    } else {
      options.subtitle_languages = list;
    }
  } else if (a == "--burn-subtitles") {
    options.burn_subtitles = true;
  } else if (accept_tv && a == "--quality") {
    const std::string* v = value();
    if (v == nullptr || (*v != "fast" && *v != "best")) {
      error = "--quality takes fast or best";
    } else {
      options.fast = *v == "fast";
    }
  } else if (accept_tv && (a == "--menu" || a == "--no-menu")) {
    options.menu = a == "--menu";
  } else if (a == "--yes") {
    options.yes = true;
  } else {
    return false;
  }
  return true;
}

jobs::JobSettings SettingsFor(const JobOptions& options) {
  jobs::SetProgramPath(ProgramPath());
  jobs::JobSettings settings = jobs::DefaultSettings();
  jobs::LoadSettings(settings);
  if (options.tv_mode != 0) settings.tv_mode = options.tv_mode;
  if (options.aspect_ratio != 0) settings.aspect_ratio = options.aspect_ratio;
  if (options.label) settings.dvd_label = *options.label;
  if (options.audio_languages) settings.audio_languages = *options.audio_languages;
  if (options.subtitle_languages) settings.subtitle_languages = *options.subtitle_languages;
  if (options.burn_subtitles) settings.burn_subtitles = 1;
  settings.dvd_menu = options.menu.value_or(jobs::LoadMenuSetting(jobs::ProfilePath()));
  settings.fast_encoding = options.fast.value_or(jobs::LoadQualitySetting(jobs::ProfilePath()));
  return settings;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  return jobs::WithTrailingSlash(buffer) + path;
}

int UsageError(const char* usage, const std::string& why) {
  const std::string name(usage, std::strcspn(usage, " "));
  std::fprintf(stderr, "vobrisk-cli %s: %s\nusage: vobrisk-cli %s\n", name.c_str(), why.c_str(),
               usage);
  return 2;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

int ExitStatus(jobs::JobResult result) {
  switch (result) {
    case jobs::JobResult::kSucceeded:
      return 0;
    case jobs::JobResult::kStopped:
      return 130;
    default:
      return 1;
  }
}

}  // namespace vobrisk::cli
