// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <cstring>

#include "authoring/menu_model.h"
#include "authoring/model.h"
#include "authoring/pgc_tables.h"

namespace vobrisk::authoring {
namespace {

// The PCI starts after the packet header and its sub-stream id; its highlight
// information after the general information (60 bytes) and the angle table (36).
constexpr int kPci = 45;
constexpr int kHli = kPci + 96;
constexpr int kColours = kHli + 22;
constexpr int kButtons = kColours + 24;

void put_pair(uint8_t* p, int first2, int a10, int b10) {
  // [2 bits][10 bits][2 zero bits][10 bits]
  uint32_t v = static_cast<uint32_t>(first2 & 3) << 22 | static_cast<uint32_t>(a10 & 0x3FF) << 12 |
               static_cast<uint32_t>(b10 & 0x3FF);
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}

}  // namespace

int set_menu_highlight(pgc* p, const menu_highlight& highlight) {
  if (highlight.button_count < 1 || highlight.button_count > kMaxButtons) return -1;
  if (p->highlight == nullptr) {
    p->highlight = static_cast<menu_highlight*>(std::malloc(sizeof(menu_highlight)));
  }
  *p->highlight = highlight;
  return 0;
}

void write_highlight(uint8_t* pack, const menu_highlight& h, int32_t start_pts, int32_t end_pts) {
  uint8_t* gi = pack + kHli;
  put16(gi, 1);  // new highlight information in this VOBU
  put32(gi + 2, static_cast<uint32_t>(start_pts));
  put32(gi + 6, static_cast<uint32_t>(end_pts));
  put32(gi + 10, static_cast<uint32_t>(end_pts));  // buttons selectable as long
  put16(gi + 14, 0x1000);                          // one button group, normal display
  gi[16] = 0;                                      // no button number offset
  gi[17] = static_cast<uint8_t>(h.button_count);
  gi[18] = static_cast<uint8_t>(h.button_count);  // all numerically selectable
  gi[20] = 0;                                     // no forced selection
  gi[21] = 0;                                     // no forced activation
  put32(pack + kColours, h.select_colours);
  put32(pack + kColours + 4, h.action_colours);
  for (int i = 0; i < h.button_count; ++i) {
    const menu_button& b = h.buttons[i];
    uint8_t* e = pack + kButtons + 18 * i;
    put_pair(e, 1, b.x0, b.x1);  // colour group 1
    put_pair(e + 3, 0, b.y0, b.y1);
    e[6] = static_cast<uint8_t>(b.up & 0x3F);
    e[7] = static_cast<uint8_t>(b.down & 0x3F);
    e[8] = static_cast<uint8_t>(b.left & 0x3F);
    e[9] = static_cast<uint8_t>(b.right & 0x3F);
    std::memcpy(e + 10, b.command, 8);
  }
}

}  // namespace vobrisk::authoring
