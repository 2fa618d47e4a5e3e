// SPDX-License-Identifier: GPL-3.0-or-later
// The handful of choices that shape every job, and the two files behind them:
// option.ini in the user's configuration folder (read at start, written at exit)
// and version.ini beside the program (read only).
#pragma once

#include <map>
#include <string>

#include "burning/disc_size.h"
#include "jobs/track_choice.h"

namespace vobrisk::jobs {

// How a movie is burnt. Kept in the program's profile (LoadBurnOptions), not in
// option.ini.
struct BurnOptions {
  burning::DiscSize disc;  // the disc the movie is made for; DVD-5 unless chosen
  bool verify = true;      // read the disc or image back after writing
  int write_speed = 0;     // kB/s (1000 bytes); 0 the fastest the drive and disc allow
  bool simulate = false;   // the drive goes through the write with the laser off
  bool eject = true;       // eject the disc at the end
  int copies = 1;          // 1-99
  bool operator==(const BurnOptions&) const = default;
};

// How a disc's menu looks and sounds. Kept in the program's profile
// (LoadMenuLook, menu_disc.h), not in option.ini.
struct MenuLook {
  std::string design;      // a built-in design's name (menu_still.h); "" the first
  std::string background;  // an image file behind the menu; "" the design's own
  std::string music;       // an audio file the menu plays in a loop; "" silent
  bool motion = false;     // the titles' pictures move, the menu loops
  bool operator==(const MenuLook&) const = default;
};

struct JobSettings {
  int tv_mode = 1;                 // 1 NTSC, any other value PAL (the radio button stores 2)
  int aspect_ratio = 1;            // 1 16:9, any other value 4:3 (the radio button stores 2)
  int recorder_index = 999;        // 999: no recorder chosen yet
  int delete_temporary_files = 0;  // 1: sweep the DVD files after "Divx to DVD" burnt
  std::string temporary_folder;    // always set; default DefaultTemporaryFolder()
  std::string dvd_label = "vobrisk";
  int burn_subtitles = 0;  // 1: each file's first subtitle is drawn into the picture
  // Tracks kept: two-letter languages separated by commas; empty keeps every
  // track, "none" (subtitles only) keeps none.
  std::string audio_languages;
  std::string subtitle_languages;
  // "DVD menu": one title per file and a menu. Kept in the program's profile
  // (LoadMenuSetting, menu_disc.h), not in option.ini.
  bool dvd_menu = false;
  MenuLook menu_look;
  // A disc with a menu starts with its first title instead of the menu. Kept in
  // the program's profile (LoadFirstPlaySetting, menu_disc.h).
  bool first_play_title = false;
  // Chapters every this many minutes (1 to 999) where a file has no marks of
  // its own; 0: 5 on a disc with a menu, the usual rule without. Kept in the
  // program's profile (LoadChapterMinutes, menu_disc.h).
  int chapter_minutes = 0;
  BurnOptions burn;  // kept in the program's profile (LoadBurnOptions)
  // "Film speed on PAL discs": true plays 23.976/24 fps film 4 % faster at 25
  // (the sound's pitch kept; subtitles, chapters and the disc fit follow the
  // shorter length); false keeps its length with a repeated frame each second.
  // Kept in the program's profile (LoadFilmSpeedSetting, menu_disc.h).
  bool film_speed_fast = true;
  // "Fast encoding" (--quality fast): every group coded without the
  // encoder's rate-distortion decisions, at a little over half the CPU time
  // and a little less picture at the same size. Kept in the program's
  // profile (LoadQualitySetting, menu_disc.h), not in option.ini.
  bool fast_encoding = false;
  std::string version = "1.00";  // from version.ini, never saved
};

// Where the two files are. Tests point these anywhere.
struct SettingsFiles {
  std::string option_ini;
  std::string version_ini;
};

// JobSettings with every default, the temporary folder included.
JobSettings DefaultSettings();

// "my dvd/" in the user's home folder ($HOME, else the password entry).
std::string DefaultTemporaryFolder();

// Remembers the program's path as the process received it (argv[0]).
void SetProgramPath(const char* argv0);

// The program's folder, ending in '/': argv[0] cut after its last '/', or the
// folder of the running executable when argv[0] holds no '/' or was never set.
std::string ProgramDirectory();

// The folder of the installed data files (version.ini, tips.txt, help pages,
// translations), ending in '/': share/vobrisk beside the running program's bin
// folder, else the configured one, else (neither exists) the first.
std::string InstalledDataDirectory();

// A data file looked up beside the program first, then in the installed data
// folder. Returns the program-folder path when neither exists.
std::string FindProgramFile(const std::string& name);

// $XDG_CONFIG_HOME/vobrisk/ or ~/.config/vobrisk/, ending in '/'.
std::string ConfigDirectory();

// option.ini in ConfigDirectory(), version.ini through FindProgramFile().
SettingsFiles DefaultSettingsFiles();

// Fills `settings` from the files; every missing key (or file) gives its default.
// Numbers read like atoi: a value such as "abc" reads as 0.
void LoadSettings(JobSettings& settings, const SettingsFiles& files);
void LoadSettings(JobSettings& settings);

// Writes the six keys of option.ini (not the version), in their fixed order, as
// a fresh file: written beside it under a temporary name, then renamed over it,
// so a failed save leaves the old file whole. Creates the folder when missing.
// Returns 0, or -1 when the file could not be written (the caller may ignore it).
int SaveSettings(const JobSettings& settings, const SettingsFiles& files);
int SaveSettings(const JobSettings& settings);

// Writes `text` as the whole file `path`: under a temporary name beside it,
// flushed to disk, then renamed over it, so a failure (a full disk, a folder
// that cannot be written) leaves the old file whole. Makes missing folders.
// False with *why (the system's reason) when it could not.
bool WriteFileReplacing(const std::string& path, const std::string& text,
                        std::string* why = nullptr);
// The burn options in section "Burn" of the program's profile (vobrisk.ini,
// ProfilePath()); a missing or unreadable value keeps its default.
BurnOptions LoadBurnOptions(const std::string& profile_path);
// Writes them, leaving the profile's other sections alone; 0, or -1 when it
// could not be written.
int SaveBurnOptions(const std::string& profile_path, const BurnOptions& options);

// path with a '/' appended unless it already ends in one (the folder browsers'
// rule; "/" stays "/").
std::string WithTrailingSlash(const std::string& path);

}  // namespace vobrisk::jobs
