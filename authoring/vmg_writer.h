// SPDX-License-Identifier: GPL-3.0-or-later
// The video manager: VIDEO_TS.IFO and its identical backup, from summaries read
// back from the title sets' information files.
#pragma once

#include <cstdint>
#include <vector>

#include "authoring/model.h"
#include "authoring/pgc_tables.h"
#include "authoring/vts_ifo_writer.h"

namespace vobrisk::authoring {

struct vts_summary {
  int has_menus;
  int title_count;
  std::vector<int> chapters;  // per title
  int sector_count;           // the title set's whole size on disc
  uint8_t attributes[768];    // bytes 0x100-0x3FF of its information file
  uint8_t category[4];        // bytes 0x22-0x25
};

constexpr int kCatalogRoom = 170;
constexpr int kMaxTitleSetsInCatalog = 169;

struct vts_catalog {
  std::vector<vts_summary> entries;
};

void author_video_manager(pgc* first_play, menu_set* menus, const char* output_folder,
                          int title_set_count);

// Reads the summary of one title set's information file, checking what it
// reads as players do: the "DVDVIDEO-VTS" identifier, the sizes in its header
// against the file, the chapter table and every title's chapters inside the
// file. Fatal, naming the file and the fault, on any of them, when it cannot be
// opened or read, or when the catalog is full.
void read_vts_summary(vts_catalog* catalog, const char* path);

// The whole VIDEO_TS.IFO as it is written.
table_bytes build_vmg_ifo(ifo_context* ctx, const pgc* first_play);
void write_vmg_ifo(ifo_context* ctx, const pgc* first_play, const char* path);

}  // namespace vobrisk::authoring
