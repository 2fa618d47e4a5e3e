// SPDX-License-Identifier: GPL-3.0-or-later
// Cells, programs and chapters: the time ranges of the description snapped to
// VOBUs, and the lookups the information-file writers work from.
#pragma once

#include <cstdint>

#include "authoring/model.h"

namespace vobrisk::authoring {

// Cuts every VOB file of the space into cells at the boundaries of the cell ranges
// of all PGCs attached to it, numbers them and counts cells, programs and chapters
// per PGC. Fatal beyond 255 cells per VOB file or 255 programs per PGC.
void layout_cells(vob_set* vs);

// The VOBU at a time from the VOB file's start: -1 before its first VOBU, the VOBU
// count at or after its end, else the VOBU whose start is nearest (ties: earlier).
int vobu_of_time(const vob_file* vf, int32_t ticks);

// Index of the first VOBU of cell `cell_id` (the VOBU count past the last cell).
int first_vobu_of_cell(const vob_file* vf, int cell_id);
// Index one past the last VOBU of cell `cell_id`.
int end_vobu_of_cell(const vob_file* vf, int cell_id);
int32_t cell_duration(const vob_file* vf, int cell_id);
int64_t pgc_duration(const pgc* p);

// The VOBU playing at a time from the PGC's start, or nullptr past its end.
const vobu_info* vobu_at_pgc_time(const pgc* p, int64_t ticks);

// Index of the last VOBU in lo..hi whose start pts is <= t; lo - 1 when t lies
// before VOBU lo (or hi < lo), hi + 1 when t is at or after the end of VOBU hi.
int containing_vobu(const vob_file* vf, int64_t t, int lo, int hi);

// 1 when going from vob-cell `prev_cell` to `next_cell` breaks the audio of the
// channel slot, 0 when it continues.
int audio_discontinuity(const vob_set* vs, int prev_cell, int next_cell, int slot);
// 1 when next_cell plays on the system clock of prev_cell (vob-cell ids): the next
// cell of the same VOB file, or the first cell of a file the scanner continued
// from the last cell of the file before; 0 for a clock discontinuity.
int clock_continues(const vob_set* vs, int prev_cell, int next_cell);

}  // namespace vobrisk::authoring
