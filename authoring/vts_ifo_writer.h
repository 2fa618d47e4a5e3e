// SPDX-License-Identifier: GPL-3.0-or-later
// The title set information file VTS_nn_0.IFO and its identical backup .BUP, and
// the tables the video manager shares with it.
#pragma once

#include <cstdint>
#include <vector>

#include "authoring/model.h"
#include "authoring/pgc_tables.h"

namespace vobrisk::authoring {

using table_bytes = std::vector<uint8_t>;

// Size of a VOB space in sectors: one past the last sector of its last VOBU.
int32_t vob_space_sectors(const vob_set* vs);
// Whether the menu set holds any menu PGC.
bool has_menus(const menu_set* menus);

// The attribute block of a VOB space at `at` (video, audio tracks, subpictures).
void write_attribute_block(uint8_t* at, const vob_set* vs);

// Each table builder appends its table, zero-padded to whole sectors, to `out`
// (when not nullptr) and returns its size in sectors.
int write_ptt_table(table_bytes* out, const pgc_table* titles);
int write_time_map_table(table_bytes* out, const pgc_table* titles);
int write_cell_address_table(table_bytes* out, const vob_set* vs);
int write_vobu_address_map(table_bytes* out, const vob_set* vs);
// A PGCIT or PGCI_UT (write_pgc_table modes).
int append_pgc_table(table_bytes* out, ifo_context* ctx, int mode);

// The whole information file as it is written.
table_bytes build_vts_ifo(ifo_context* ctx);
// Writes "%s_0.IFO" and then "%s_0.BUP" of the base name with the same bytes.
void write_vts_ifo(const char* base_name, ifo_context* ctx);

// Writes `bytes` to a new file; fatal when it cannot be created or written.
void write_whole_file(const char* path, const table_bytes& bytes);

}  // namespace vobrisk::authoring
