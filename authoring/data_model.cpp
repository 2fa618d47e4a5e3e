// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "authoring/engine_log.h"
#include "authoring/model.h"

namespace vobrisk::authoring {
namespace {

void* zalloc(size_t size) {
  void* p = std::calloc(1, size);
  if (!p) log_fatal("Out of memory\n");
  return p;
}

template <typename T>
T* grow(T* array, int count) {
  void* p = std::realloc(array, sizeof(T) * static_cast<size_t>(count));
  if (!p) log_fatal("Out of memory\n");
  return static_cast<T*>(p);
}

char* copy_text(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(zalloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

void release_vob_file(vob_file* file) {
  std::free(file->file_name);
  for (int i = 0; i < file->vobu_count; ++i) std::free(file->vobus[i].nav_header);
  std::free(file->vobus);
  for (audio_channel& channel : file->channels) std::free(channel.entries);
  std::free(file);
}

// One pass of colour-map sharing: a PGC without a map takes the map of a PGC that
// uses one of the same VOB files.
void share_colour_maps(pgc_table* table, bool warn) {
  for (int i = 0; i < table->pgc_count; ++i) {
    pgc* pi = table->pgcs[i];
    if (!pi->colour_map) continue;
    for (int si = 0; si < pi->source_count; ++si) {
      const vob_file* file = pi->sources[si]->vob;
      for (int k = 0; k < table->pgc_count; ++k) {
        pgc* pk = table->pgcs[k];
        for (int sk = 0; sk < pk->source_count; ++sk) {
          if (pk->sources[sk]->vob != file) continue;
          if (!pk->colour_map) {
            pk->colour_map = pi->colour_map;
          } else if (pk->colour_map != pi->colour_map && warn) {
            log_warn("Conflict in colormap between PGC %d and %d\n", i, k);
          }
        }
      }
    }
  }
}

}  // namespace

void release_pgc(pgc* p) {
  if (!p) return;
  for (int s = 0; s < p->source_count; ++s) {
    pgc_source* source = p->sources[s];
    std::free(source->file_name);
    std::free(source->ranges);
    std::free(source);
  }
  std::free(p->sources);
  std::free(p->highlight);
  std::free(p);
}

const char* const domain_names[3] = {"VTS", "VTSM", "VMGM"};
const char* const entry_names[8] = {"", "", "title", "root", "subtitle", "audio", "angle", "ptt"};
const int entry_bits_allowed[3] = {0x00, 0xF8, 0x04};

int32_t seconds_to_ticks(double seconds) {
  double ticks = std::trunc(seconds * 90000 + 0.5);
  if (!(ticks == ticks)) return 0;  // NaN
  if (ticks >= 2147483647.0) return INT32_MAX;
  if (ticks <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(ticks);
}

vob_set* create_vob_set() { return static_cast<vob_set*>(zalloc(sizeof(vob_set))); }

pgc_table* create_pgc_table(int kind) {
  pgc_table* table = static_cast<pgc_table*>(zalloc(sizeof(pgc_table)));
  table->kind = kind;
  if (kind == kDomainVts) table->vobs = create_vob_set();
  return table;
}

menu_set* create_menu_set() {
  menu_set* menus = static_cast<menu_set*>(zalloc(sizeof(menu_set)));
  menus->vobs = create_vob_set();
  return menus;
}

pgc* create_pgc() { return static_cast<pgc*>(zalloc(sizeof(pgc))); }

pgc_source* create_pgc_source() { return static_cast<pgc_source*>(zalloc(sizeof(pgc_source))); }

void set_source_file_name(pgc_source* source, const char* file_name) {
  std::free(source->file_name);
  source->file_name = copy_text(file_name);
}

void add_cell_range(pgc_source* source, double start_seconds, double end_seconds, int chapter_kind,
                    int pause) {
  source->ranges = grow(source->ranges, source->range_count + 1);
  cell_range& range = source->ranges[source->range_count++];
  range = cell_range{};
  range.start = seconds_to_ticks(start_seconds);
  range.end = seconds_to_ticks(end_seconds);
  range.chapter_kind = chapter_kind;
  range.pause = pause;
}

void add_source(pgc* p, pgc_source* source) {
  p->sources = grow(p->sources, p->source_count + 1);
  p->sources[p->source_count++] = source;
}

void add_pgc(pgc_table* table, pgc* p) {
  table->pgcs = grow(table->pgcs, table->pgc_count + 1);
  table->pgcs[table->pgc_count++] = p;
}

int append_pre_command(pgc* p, const uint8_t command[8]) {
  if (p->pre_count >= 128) return -1;
  std::memcpy(p->pre_commands[p->pre_count++], command, 8);
  return 0;
}

int append_post_command(pgc* p, const uint8_t command[8]) {
  if (p->post_count >= 128) return -1;
  std::memcpy(p->post_commands[p->post_count++], command, 8);
  return 0;
}

void add_menu_language(menu_set* menus, const char* language, pgc_table* table) {
  menus->units = grow(menus->units, menus->unit_count + 1);
  if (std::strlen(language) != 2) {
    log_fatal("Menu language '%s' is not two letters.\n", language);
  }
  language_unit& unit = menus->units[menus->unit_count];
  unit.language[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(language[0])));
  unit.language[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(language[1])));
  unit.language[2] = 0;
  unit.table = table;
  ++menus->unit_count;
}

void validate_pgc_table(pgc_table* table) {
  bool failed = false;
  int allowed = table->kind >= 0 && table->kind < 3 ? entry_bits_allowed[table->kind] : 0;
  const char* kind_name = table->kind >= 0 && table->kind < 3 ? domain_names[table->kind] : "?";
  for (int p = 0; p < table->pgc_count; ++p) {
    pgc* chain = table->pgcs[p];
    if (chain->post_count == 0 && chain->source_count > 0) {
      pgc_source* last = chain->sources[chain->source_count - 1];
      if (last->range_count > 0) last->ranges[last->range_count - 1].pause = 255;
    }
    for (int bit = 0; bit < 8; ++bit) {
      if (table->all_entries & chain->entry_mask & (1 << bit)) {
        log_error("Multiple definitions for entry %s, 2nd occurance in PGC #%d\n", entry_names[bit],
                  p);
        failed = true;
      }
    }
    for (int bit = 0; bit < 8; ++bit) {
      if ((chain->entry_mask & (1 << bit)) && !(allowed & (1 << bit))) {
        log_error("Entry %s is not allowed for menu type %s\n", entry_names[bit], kind_name);
        failed = true;
      }
    }
    table->all_entries |= chain->entry_mask;
    bool checked = false;
    for (int s = 0; s < chain->source_count; ++s) {
      pgc_source* source = chain->sources[s];
      if (source->range_count == 0) {
        log_warn("Source has no cells (%s) in PGC %d\n", source->file_name, p);
      } else if (!checked) {
        checked = true;
        if (source->ranges[0].chapter_kind != kChapterProgram) {
          log_warn("First cell is not marked as a chapter in PGC %d, setting chapter flag\n", p);
          source->ranges[0].chapter_kind = kChapterProgram;
        }
      }
    }
  }
  if (failed) fatal_exit("The program chains' entries are not valid");
}

void attach_vob_files(pgc_table* table, vob_set* vs) {
  vs->pgcs = grow(vs->pgcs, vs->pgc_count + table->pgc_count);
  for (int p = 0; p < table->pgc_count; ++p) vs->pgcs[vs->pgc_count++] = table->pgcs[p];

  for (int p = 0; p < table->pgc_count; ++p) {
    pgc* chain = table->pgcs[p];
    for (int s = 0; s < chain->source_count; ++s) {
      pgc_source* source = chain->sources[s];
      const char* name = source->file_name ? source->file_name : "";
      vob_file* file = nullptr;
      for (int f = 0; f < vs->vob_file_count && !file; ++f) {
        if (std::strcmp(vs->files[f]->file_name, name) == 0) file = vs->files[f];
      }
      if (!file) {
        file = static_cast<vob_file*>(zalloc(sizeof(vob_file)));
        file->file_name = copy_text(name);
        file->owner = chain;
        vs->files = grow(vs->files, vs->vob_file_count + 1);
        vs->files[vs->vob_file_count++] = file;
      }
      source->vob = file;
    }
  }

  share_colour_maps(table, false);
  for (int p = 0; p < table->pgc_count; ++p) {
    pgc* chain = table->pgcs[p];
    if (chain->colour_map) continue;
    chain->colour_map = static_cast<int*>(zalloc(16 * sizeof(int)));
    for (int c = 0; c < 16; ++c) chain->colour_map[c] = kColourUnset;
    share_colour_maps(table, false);
  }
  share_colour_maps(table, true);
}

void release_pgc_table(pgc_table* table) {
  if (!table) return;
  // Colour maps are shared between PGCs of the table: free each object once.
  for (int p = 0; p < table->pgc_count; ++p) {
    int* map = table->pgcs[p]->colour_map;
    if (!map) continue;
    for (int q = p; q < table->pgc_count; ++q) {
      if (table->pgcs[q]->colour_map == map) table->pgcs[q]->colour_map = nullptr;
    }
    std::free(map);
  }
  for (int p = 0; p < table->pgc_count; ++p) release_pgc(table->pgcs[p]);
  std::free(table->pgcs);
  if (table->kind == kDomainVts) release_vob_set(table->vobs);
  std::free(table);
}

void release_menu_set(menu_set* menus) {
  if (!menus) return;
  for (int u = 0; u < menus->unit_count; ++u) release_pgc_table(menus->units[u].table);
  std::free(menus->units);
  release_vob_set(menus->vobs);
  std::free(menus);
}

void release_vob_set(vob_set* vs) {
  if (!vs) return;
  for (int f = 0; f < vs->vob_file_count; ++f) release_vob_file(vs->files[f]);
  std::free(vs->files);
  std::free(vs->pgcs);
  std::free(vs);
}

}  // namespace vobrisk::authoring
