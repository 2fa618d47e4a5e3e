// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/job_options.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cli/command.h"
#include "burning/burn_session.h"
#include "encoder/menu/menu_still.h"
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
  } else if (accept_tv && a == "--film-speed") {
    const std::string* v = value();
    if (v == nullptr || (*v != "fast" && *v != "keep")) {
      error = "--film-speed takes fast or keep";
    } else {
      options.film_fast = *v == "fast";
    }
  } else if (accept_tv && a == "--quality") {
    const std::string* v = value();
    if (v == nullptr || (*v != "fast" && *v != "best")) {
      error = "--quality takes fast or best";
    } else {
      options.fast = *v == "fast";
    }
  } else if (accept_tv && (a == "--menu" || a == "--no-menu")) {
    options.menu = a == "--menu";
  } else if (accept_tv && a == "--menu-design") {
    const std::string* v = value();
    if (v == nullptr || menu::FindMenuDesign(*v) == nullptr) {
      error = "--menu-design takes one of " + jobs::MenuDesignNames();
    } else {
      options.menu_design = menu::FindMenuDesign(*v)->name;
    }
  } else if (accept_tv && (a == "--menu-background" || a == "--menu-music")) {
    const std::string* v = value();
    if (v == nullptr) {
      error = a + (a == "--menu-music" ? " takes an audio file" : " takes an image file");
    } else {
      // "" leaves the profile's choice off for this job.
      (a == "--menu-music" ? options.menu_music : options.menu_background) =
          v->empty() ? *v : Absolute(*v);
    }
  } else if (accept_tv && (a == "--motion-menu" || a == "--still-menu")) {
    options.motion_menu = a == "--motion-menu";
  } else if (accept_tv && a == "--chapter-every") {
    const std::string* v = value();
    char* end = nullptr;
    const long minutes = v != nullptr ? std::strtol(v->c_str(), &end, 10) : 0;
    if (v == nullptr || v->empty() || *end != '\0' || minutes < 1 || minutes > 999) {
      error = "--chapter-every takes minutes from 1 to 999";
    } else {
      options.chapter_minutes = static_cast<int>(minutes);
    }
  } else if (accept_tv && a == "--title") {
    // N=NAME: the name of the menu's title for the Nth file.
    const std::string* v = value();
    const size_t equals = v != nullptr ? v->find('=') : std::string::npos;
    char* end = nullptr;
    const long n = equals != std::string::npos ? std::strtol(v->c_str(), &end, 10) : 0;
    if (equals == std::string::npos || end != v->c_str() + equals || n < 1 ||
        n > jobs::kMaxMenuTitles || v->find_first_not_of(' ', equals + 1) == std::string::npos) {
      error = "--title takes N=NAME, N the file's place from 1 to 99";
    } else {
      options.title_names[static_cast<int>(n) - 1] = v->substr(equals + 1);
    }
  } else if (accept_tv && a == "--first-play") {
    const std::string* v = value();
    if (v == nullptr || (*v != "title" && *v != "menu")) {
      error = "--first-play takes title or menu";
    } else {
      options.first_play_title = *v == "title";
    }
  } else if (a == "--yes") {
    options.yes = true;
  } else {
    return false;
  }
  return true;
}

namespace {

// option.ini holds 1 or 2 for these (the window stores nothing else); any other
// value means the second, but the user is told which key was not taken as written.
void WarnAboutOddChoice(const char* key, int value, const char* one, const char* two,
                        bool overridden) {
  if (overridden || value == 1 || value == 2) return;
  std::fprintf(stderr,
               "vobrisk-cli: \"%s\" in %s reads as %d, which is neither 1 (%s) nor 2 (%s): the "
               "key is ignored and %s is used\n",
               key, jobs::DefaultSettingsFiles().option_ini.c_str(), value, one, two, two);
}

}  // namespace

bool ParseDiscOption(const std::vector<std::string>& args, size_t& i, JobOptions& options,
                     std::string& error) {
  if (args[i] != "--disc") return false;
  burning::DiscSize disc;
  if (i + 1 >= args.size()) {
    error = "--disc takes dvd5, dvd9, mini or a size such as 4.3G";
  } else if (!burning::ParseDiscSize(args[++i], &disc, &error)) {
    error = "--disc: " + error;
  } else {
    options.disc = disc;
  }
  return true;
}

bool ParseBurnOption(const std::vector<std::string>& args, size_t& i, JobOptions& options,
                     std::string& error) {
  const std::string& a = args[i];
  // A whole number from 1 to `high`, or nothing.
  auto number = [&](int high) -> std::optional<int> {
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& v = args[++i];
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > high) return std::nullopt;
    return static_cast<int>(n);
  };
  if (a == "--no-verify") {
    options.no_verify = true;
  } else if (a == "--simulate") {
    options.simulate = true;
  } else if (a == "--no-eject") {
    options.no_eject = true;
  } else if (a == "--copies") {
    options.copies = number(99);
    if (!options.copies) error = "--copies takes a number from 1 to 99";
  } else if (a == "--speed") {
    if (i + 1 < args.size() && args[i + 1] == "fastest") {
      ++i;
      options.write_speed = 0;
    } else if (const std::optional<int> times = number(24)) {
      options.write_speed = *times * burning::kDvdSpeedOneX;
    } else {
      error = "--speed takes fastest or a DVD speed from 1 to 24";
    }
  } else {
    return false;
  }
  return true;
}

jobs::JobSettings SettingsFor(const JobOptions& options) {
  jobs::SetProgramPath(ProgramPath());
  jobs::JobSettings settings = jobs::DefaultSettings();
  jobs::LoadSettings(settings);
  WarnAboutOddChoice("TV mode", settings.tv_mode, "NTSC", "PAL", options.tv_mode != 0);
  WarnAboutOddChoice("Aspect ratio", settings.aspect_ratio, "16:9", "4:3",
                     options.aspect_ratio != 0);
  if (options.tv_mode != 0) settings.tv_mode = options.tv_mode;
  if (options.aspect_ratio != 0) settings.aspect_ratio = options.aspect_ratio;
  if (options.label) settings.dvd_label = *options.label;
  if (options.audio_languages) settings.audio_languages = *options.audio_languages;
  if (options.subtitle_languages) settings.subtitle_languages = *options.subtitle_languages;
  if (options.burn_subtitles) settings.burn_subtitles = 1;
  settings.dvd_menu = options.menu.value_or(jobs::LoadMenuSetting(jobs::ProfilePath()));
  settings.menu_look = jobs::LoadMenuLook(jobs::ProfilePath());
  if (options.menu_design) settings.menu_look.design = *options.menu_design;
  if (options.menu_background) settings.menu_look.background = *options.menu_background;
  if (options.menu_music) settings.menu_look.music = *options.menu_music;
  if (options.motion_menu) settings.menu_look.motion = *options.motion_menu;
  settings.first_play_title =
      options.first_play_title.value_or(jobs::LoadFirstPlaySetting(jobs::ProfilePath()));
  settings.chapter_minutes =
      options.chapter_minutes.value_or(jobs::LoadChapterMinutes(jobs::ProfilePath()));
  settings.burn = jobs::LoadBurnOptions(jobs::ProfilePath());
  if (options.disc) settings.burn.disc = *options.disc;
  if (options.no_verify) settings.burn.verify = false;
  if (options.write_speed) settings.burn.write_speed = *options.write_speed;
  if (options.simulate) settings.burn.simulate = true;
  if (options.no_eject) settings.burn.eject = false;
  if (options.copies) settings.burn.copies = *options.copies;
  settings.film_speed_fast =
      options.film_fast.value_or(jobs::LoadFilmSpeedSetting(jobs::ProfilePath()));
  settings.fast_encoding = options.fast.value_or(jobs::LoadQualitySetting(jobs::ProfilePath()));
  return settings;
}

void NameTitles(const JobOptions& options, jobs::SourceList& sources) {
  for (const auto& [row, name] : options.title_names) sources.SetTitleName(row, name);
}

void NoteDiscChoice(const JobOptions& options, const jobs::JobSettings& settings,
                    double total_seconds) {
  const burning::DiscSize& disc = settings.burn.disc;
  if (options.disc || disc.DualLayer() || total_seconds <= burning::DiscSeconds(disc)) return;
  std::fprintf(stderr,
               "vobrisk: the list plays %lld min, more than a %s disc holds at full quality; it "
               "gets a lower video rate (--disc dvd9 makes a dual-layer movie)\n",
               static_cast<long long>(total_seconds / 60), burning::DiscSizeLabel(disc).c_str());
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
