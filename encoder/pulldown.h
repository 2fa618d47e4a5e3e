// SPDX-License-Identifier: GPL-3.0-or-later
// 3:2 pull-down in the stream's flags: film coded as its own progressive
// pictures at 23.976 a second in a 29.97 stream, each picture shown for three
// fields or two (3, 2, 3, 2), as players and decoders read repeat_first_field
// and top_field_first.
#pragma once

#include <cstdint>

namespace quillonavs {

// Pictures a pulled-down group may hold: a DVD group of pictures shows at most
// 36 fields, and 14 pictures of 3 and 2 fields show 35 (15 would show 37 or 38).
inline constexpr int kPulldownGroupPictures = 14;

// Fields that picture `picture` (display order, from 0; any integer) lasts: 3 or 2.
int PulldownFields(int64_t picture);
// Fields shown before picture `picture`: the picture's time in 1001/60000 s.
int64_t PulldownFieldStart(int64_t picture);

// Rewrites the headers of one coded picture of an MPEG-2 stream coded at
// 24000/1001 progressive (`data`, `size` bytes, display number `picture`):
// a sequence header's rate becomes 29.97, a sequence extension's
// progressive_sequence 0, and the picture coding extension gets the
// pattern's top_field_first and repeat_first_field. Stops at the first slice.
void FlagPulldown(uint8_t* data, int size, int64_t picture);

}  // namespace quillonavs
