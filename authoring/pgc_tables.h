// SPDX-License-Identifier: GPL-3.0-or-later
// Program chains in their on-disc form: one PGC, a PGC information table (PGCIT)
// and a menu language unit table (PGCI_UT), plus the DVD time code.
#pragma once

#include <cstdint>
#include <cstdio>

#include "authoring/model.h"

namespace vobrisk::authoring {

struct vts_catalog;

// What the information-file writers work from.
struct ifo_context {
  vts_catalog* catalog;  // video manager only
  menu_set* menus;       // may be nullptr
  pgc_table* titles;     // title sets only
  int language_index;    // language unit being written
};

// Table modes of write_pgc_table.
enum : int {
  kTableTitles = 0,    // VTS_PGCIT of the title table
  kTableVtsMenus = 1,  // VTSM_PGCI_UT
  kTableVmgMenus = 2,  // VMGM_PGCI_UT
};

// A PGCIT build gives up when less than this remains before a PGC.
constexpr int kPgcRoom = 117228;

// BCD hours, minutes, seconds; frame-rate code in bits 7-6 and BCD frames.
uint32_t dvd_time_code(int32_t ticks_per_period, int64_t ticks);
uint32_t dvd_time_code(const vob_set* vs, int64_t ticks);

// Writes PGC `index` (of the language unit being written with the menu flag, else
// of the title table) at `out`; returns its length in bytes.
int write_pgc(uint8_t* out, const ifo_context* ctx, int index, bool menu);
// Returns the PGCIT's length, or -1 when the work buffer ran short.
int write_pgcit(ifo_context* ctx, bool menu, const pgc_table* table, uint8_t* out);
// Builds the table of the mode; with a file writes it padded to whole sectors.
// Returns its size in sectors.
int write_pgc_table(FILE* file, ifo_context* ctx, int mode);

// The bytes of the last table write_pgc_table built (valid until the next call).
const uint8_t* pgc_table_bytes();
int pgc_table_length();

// Current size of the shared work buffer (it starts at 128 KiB and only grows).
int64_t pgc_work_buffer_size();

// Big-endian stores.
inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline uint32_t get16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
inline uint32_t get32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace vobrisk::authoring
