// SPDX-License-Identifier: GPL-3.0-or-later
// Records of a menu's buttons, as the highlight information of the navigation
// packs of a menu PGC's VOBUs carries them. Plain structures; coordinates are
// picture pixels (x 0-719, y 0-575 or 0-479), ends inclusive.
#pragma once

#include <cstdint>

namespace vobrisk::authoring {

struct pgc;

constexpr int kMaxButtons = 36;

struct menu_button {
  int x0, y0, x1, y1;
  int up, down, left, right;  // 1-based button numbers
  uint8_t command[8];         // what activating the button runs
};

struct menu_highlight {
  int button_count;  // 1 to kMaxButtons
  menu_button buttons[kMaxButtons];
  // Colour indices (bits 31-16, one nibble per pixel kind: emphasis 2, emphasis 1,
  // pattern, background) and contrasts (bits 15-0, same order) of a selected and
  // of an activated button.
  uint32_t select_colours;
  uint32_t action_colours;
};

// Gives the PGC its highlight information (copied; the PGC owns the copy).
// Returns -1 when the count is outside 1..kMaxButtons.
int set_menu_highlight(pgc* p, const menu_highlight& highlight);

// Writes the highlight information into the PCI of a navigation pack (`pack` is
// the 2048-byte pack); shown from `start_pts` to `end_pts`.
void write_highlight(uint8_t* pack, const menu_highlight& highlight, int32_t start_pts,
                     int32_t end_pts);

}  // namespace vobrisk::authoring
