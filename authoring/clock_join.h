// SPDX-License-Identifier: GPL-3.0-or-later
// Where a source's clock starts when it continues the previous source of the same
// title: its first picture is shown when the previous source's last one ends, so
// software players that follow the time stamps play across the join.
#pragma once

#include <cstdint>

#include "authoring/model.h"

namespace vobrisk::authoring {

// Clock values of a source's start, read ahead without moving the source's read
// position: the SCR of its first navigation pack and the PTS of the first video
// packet after it.
struct source_start {
  int32_t first_scr;
  int32_t first_video_pts;
};

// Packs looked at by peek_source_start before it gives up (4 MiB).
constexpr int kPeekSectors = 2048;

// Reads the start of a regular file with pread. Returns false for anything that
// cannot be read at an offset (a pipe) or when no video follows a navigation pack
// within kPeekSectors packs.
bool peek_source_start(int fd, source_start* out);

// Whether file `index` of the space continues the file before it in one title:
// both belong to the same title PGC, and that PGC plays them one after the other.
bool continues_previous(const vob_set* vs, int index);

// The clock value that the first navigation pack of a continuing source gets.
// `previous_end` is the end pts of the previous source's last VOBU and
// `previous_lead` how far its first VOBU started after its first SCR (used when
// the source cannot be read ahead). Returns 0 (the clock restarts) when the title
// would run past the signed 32-bit clock.
int32_t continuation_scr(int fd, int32_t previous_end, int32_t previous_lead);

}  // namespace vobrisk::authoring
