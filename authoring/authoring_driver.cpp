#include "authoring/authoring_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "authoring/cell_layout.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"
#include "authoring/nav_pack_fix.h"
#include "authoring/pgc_tables.h"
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

std::string video_folder_name(const char* output_folder) {
  return std::string(output_folder) + "/VIDEO_TS";
}

void author_title_set(menu_set* menus, pgc_table* titles, const char* output_folder) {
  log_info("vobforge creating VTS\n");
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
  if (menu_vobs->vob_file_count > 0) {
    scan_vob_set(base, menu_vobs, kDomainVtsm);
    layout_cells(menu_vobs);
    finish_attributes(menu_vobs, kDomainVtsm);
  }
  scan_vob_set(base, title_vobs, kDomainVts);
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
