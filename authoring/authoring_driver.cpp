// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/authoring_driver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "authoring/cell_layout.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"
#include "authoring/nav_pack_fix.h"
#include "authoring/pgc_tables.h"
#include "authoring/vmg_writer.h"
#include "authoring/vob_scanner.h"
#include "authoring/vts_ifo_writer.h"

namespace vobrisk::authoring {

void format_path(char (&out)[1000], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out, sizeof out, format, args);
  va_end(args);
  if (n < 0 || n >= static_cast<int>(sizeof out)) {
    log_fatal("Path too long (%d characters, %d allowed): %s\n", n,
              static_cast<int>(sizeof out) - 1, out);
  }
}

void make_output_folders(const char* output_folder) {
  char path[1000];
  ::mkdir(output_folder, 0777);
  format_path(path, "%s/VIDEO_TS", output_folder);
  ::mkdir(path, 0777);
  format_path(path, "%s/AUDIO_TS", output_folder);
  ::mkdir(path, 0777);
}

int pick_title_set_number(const char* output_folder) {
  char path[1000];
  int i = 1;
  for (; i <= 99; ++i) {
    format_path(path, "%s/VIDEO_TS/VTS_%02d_0.IFO", output_folder, i);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      break;
    }
    ::close(fd);
  }
  if (i <= 99) {
    log_stat("Picking VTS %02d\n", i);
  }
  return i;
}

namespace {

// NTSC players need not decode MPEG audio: an NTSC title has to carry AC-3, PCM or
// DTS sound besides it, or it plays silent there.
void refuse_mpeg_audio_only_ntsc(const vob_set* titles) {
  constexpr int32_t kNtsc = 1;  // tv_standard_names
  if (titles->video.tv_standard != kNtsc || titles->audio_track_count == 0) return;
  for (int k = 0; k < titles->audio_track_count; ++k) {
    if (titles->audio[k].format != kFormatMp2) return;
  }
  log_fatal(
      "The titles are NTSC and their only audio is MPEG (mp2), which NTSC DVD players need not "
      "play: encode the sound as AC-3\n");
}

// VIDEO_TS.IFO/BUP/VOB and VTS_nn_m.IFO/BUP/VOB, without regard to case.
bool is_dvd_movie_file(const char* name) {
  char upper[16];
  size_t n = std::strlen(name);
  if (n != 12) return false;  // both kinds of name are 8.3
  for (size_t i = 0; i <= n; ++i) {
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  const char* ext = upper + 8;
  if (std::strcmp(ext, ".IFO") != 0 && std::strcmp(ext, ".BUP") != 0 &&
      std::strcmp(ext, ".VOB") != 0) {
    return false;
  }
  if (std::strncmp(upper, "VIDEO_TS", 8) == 0) return true;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return std::strncmp(upper, "VTS_", 4) == 0 && digit(upper[4]) && digit(upper[5]) &&
         upper[6] == '_' && digit(upper[7]);
}

// The DVD movie files of a folder; none when it cannot be read.
std::vector<std::string> movie_files_in(const char* folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) {
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    if (is_dvd_movie_file(entry->d_name)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void refuse_existing_movie(const char* output_folder) {
  char path[1000];
  format_path(path, "%s/VIDEO_TS", output_folder);
  // A folder that cannot be read yet is reported by the first write into it.
  std::vector<std::string> names = movie_files_in(path);
  const std::string found = names.empty() ? "" : names.front();
  if (!found.empty()) {
    log_fatal(
        "%s already holds a DVD movie (%s): author into an empty folder, or remove "
        "the old movie's files first\n",
        path, found.c_str());
  }
}

void remove_movie_files(const char* output_folder) {
  char folder[1000];
  format_path(folder, "%s/VIDEO_TS", output_folder);
  for (const std::string& name : movie_files_in(folder)) {
    char path[1000];
    format_path(path, "%s/%s", folder, name.c_str());
    ::unlink(path);
  }
}

engine_status author_description(authoring_description* description) {
  return run_engine_step([description] {
    const char* folder = description->output_folder.c_str();
    for (description_title_set& set : description->title_sets) {
      author_title_set(set.menus, set.titles, folder);
    }
    if (description->manager_menus == nullptr) {
      description->manager_menus = create_menu_set();
    }
    author_video_manager(description->first_play, description->manager_menus, folder,
                         static_cast<int>(description->title_sets.size()));
  });
}

std::string video_folder_name(const char* output_folder) {
  return std::string(output_folder) + "/VIDEO_TS";
}

void author_title_set(menu_set* menus, pgc_table* titles, const char* output_folder) {
  log_info("creating VTS\n");
  make_output_folders(output_folder);
  for (int u = 0; u < menus->unit_count; ++u) {
    validate_pgc_table(menus->units[u].table);
    attach_vob_files(menus->units[u].table, menus->vobs);
  }
  validate_pgc_table(titles);
  attach_vob_files(titles, titles->vobs);
  if (titles->pgc_count == 0) {
    log_fatal("no titles defined\n");
  }
  int number = pick_title_set_number(output_folder);
  if (number > 99) {
    // Two digits name a title set; a 100th cannot be written.
    log_fatal("No free title set number in %s/VIDEO_TS (99 title sets exist)\n", output_folder);
  }
  char base[1000];
  format_path(base, "%s/VIDEO_TS/VTS_%02d", output_folder, number);

  vob_set* menu_vobs = menus->vobs;
  vob_set* title_vobs = titles->vobs;
  vob_scanner scanner;
  if (menu_vobs->vob_file_count > 0) {
    throw_if_failed(scanner.scan(base, menu_vobs, kDomainVtsm));
    layout_cells(menu_vobs);
    finish_attributes(menu_vobs, kDomainVtsm);
  }
  throw_if_failed(scanner.scan(base, title_vobs, kDomainVts));
  // Sources without a single navigation pack are skipped one by one; when none of
  // them holds one, the titles would be an empty, unplayable disc.
  int title_vobus = 0;
  for (int i = 0; i < title_vobs->vob_file_count; ++i) {
    title_vobus += title_vobs->files[i]->vobu_count;
  }
  if (title_vobus == 0) {
    log_fatal("No DVD video found in the title sources (no navigation pack)\n");
  }
  layout_cells(title_vobs);
  finish_attributes(title_vobs, kDomainVts);
  refuse_mpeg_audio_only_ntsc(title_vobs);
  if (menu_vobs->vob_file_count == 0) {
    menu_vobs->video = title_vobs->video;
  }
  log_text("\n");

  ifo_context ctx{nullptr, menus, titles, 0};
  write_vts_ifo(base, &ctx);

  if (menu_vobs->vob_file_count > 0) {
    fix_nav_packs(base, menu_vobs, kDomainVtsm);
  }
  fix_nav_packs(base, title_vobs, kDomainVts);
}

}  // namespace vobrisk::authoring
