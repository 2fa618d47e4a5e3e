// SPDX-License-Identifier: GPL-3.0-or-later
// Options the job commands of vobrisk-cli share: the TV system, the picture shape,
// the label and --yes, plus the plumbing every job command needs around them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "burning/disc_size.h"
#include "jobs/jobs.h"
#include "jobs/settings.h"

namespace vobrisk::cli {

struct JobOptions {
  int tv_mode = 0;  // 0: from the settings
  int aspect_ratio = 0;
  std::optional<std::string> label;
  std::optional<bool> menu;  // --menu / --no-menu; absent: the "DVD menu" setting
  // The menu's look, each laid over the profile's (LoadMenuLook).
  std::optional<std::string> menu_design;      // --menu-design NAME
  std::optional<std::string> menu_background;  // --menu-background IMAGE (absolute)
  std::optional<std::string> menu_music;       // --menu-music FILE (absolute)
  std::optional<bool> motion_menu;             // --motion-menu / --still-menu
  // --first-play title|menu; absent: the "First play" setting
  std::optional<bool> first_play_title;
  std::optional<int> chapter_minutes;      // --chapter-every MINUTES; absent: the profile's
  std::map<int, std::string> title_names;  // --title N=NAME, by the file's place (0-based)
  // --film-speed fast|keep; absent: the "Film speed on PAL discs" setting
  std::optional<bool> film_fast;
  bool yes = false;
  std::optional<std::string> audio_languages;     // --audio en,de
  std::optional<std::string> subtitle_languages;  // --subtitles fr or none
  bool burn_subtitles = false;
  // The disc and the burn (laid over the profile's burn options).
  std::optional<burning::DiscSize> disc;  // --disc dvd5|dvd9|mini|SIZE
  bool no_verify = false;                 // --no-verify
  std::optional<int> write_speed;         // --speed fastest|N (N times DVD speed), kB/s
  bool simulate = false;                  // --simulate
  bool no_eject = false;                  // --no-eject
  std::optional<int> copies;              // --copies N
  std::optional<bool> fast;               // --quality fast|best; absent: the profile's setting
};

// Parses the option at args[i] (advancing i past its value). False when args[i] is
// none of them; `error` is set when it is one of them but malformed. `accept_tv`
// says whether --tv, --aspect, --menu and --quality (the encoding ones) belong to
// the command.
bool ParseJobOption(const std::vector<std::string>& args, size_t& i, bool accept_tv,
                    JobOptions& options, std::string& error);

// --disc at args[i], as ParseJobOption parses; for the commands that make or
// burn a movie.
bool ParseDiscOption(const std::vector<std::string>& args, size_t& i, JobOptions& options,
                     std::string& error);
// --no-verify, --speed, --simulate, --no-eject and --copies, as ParseJobOption
// parses; for the commands that burn.
bool ParseBurnOption(const std::vector<std::string>& args, size_t& i, JobOptions& options,
                     std::string& error);

// The settings the job runs with: option.ini's (never saved back by a console
// command) with the options laid over them.
jobs::JobSettings SettingsFor(const JobOptions& options);

// The --title names onto the listed files (a place past the list names nothing).
void NameTitles(const JobOptions& options, jobs::SourceList& sources);

// Without --disc, a list longer than the single-layer disc chosen holds at full
// quality gets a note on stderr that --disc dvd9 makes a dual-layer movie.
void NoteDiscChoice(const JobOptions& options, const jobs::JobSettings& settings,
                    double total_seconds);

// Job paths must not depend on the working directory.
std::string Absolute(const std::string& path);

// A write beyond a file-size limit must come back as an error the job reports,
// not end the program.
void IgnoreFileSizeSignal();

// Writes "vobrisk-cli COMMAND: why" and the usage line to stderr; returns 2.
// `usage` starts with the command's name.
int UsageError(const char* usage, const std::string& why);

// 0 after success, 130 after a stop, 1 otherwise.
int ExitStatus(jobs::JobResult result);

}  // namespace vobrisk::cli
