// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/pulldown.h"

namespace quillonavs {
namespace {

constexpr int kPatternPictures = 4;
constexpr int kPatternFields = 10;
constexpr int kPatternStart[kPatternPictures] = {0, 3, 5, 8};  // fields before each
constexpr uint8_t kFrameRate2997 = 4;                          // MPEG frame_rate_code

int64_t Phase(int64_t picture) {
  int64_t r = picture % kPatternPictures;
  return r < 0 ? r + kPatternPictures : r;
}

}  // namespace

int PulldownFields(int64_t picture) {
  // Top, bottom, top; bottom, top; bottom, top, bottom; top, bottom.
  return Phase(picture) % 2 == 0 ? 3 : 2;
}

int64_t PulldownFieldStart(int64_t picture) {
  int64_t phase = Phase(picture);
  return (picture - phase) / kPatternPictures * kPatternFields + kPatternStart[phase];
}

void FlagPulldown(uint8_t* data, int size, int64_t picture) {
  int64_t phase = Phase(picture);
  bool top_first = phase == 0 || phase == 3;
  bool repeat = phase == 0 || phase == 2;
  for (int i = 0; i + 9 <= size; ++i) {
    uint8_t* p = data + i;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) continue;
    uint8_t code = p[3];
    if (code >= 0x01 && code <= 0xAF) return;  // a slice: no header after it
    if (code == 0xB3) {
      p[7] = static_cast<uint8_t>((p[7] & 0xF0) | kFrameRate2997);
    } else if (code == 0xB5 && (p[4] >> 4) == 1) {
      p[5] &= static_cast<uint8_t>(~0x08);  // progressive_sequence
    } else if (code == 0xB5 && (p[4] >> 4) == 8) {
      // Byte 7: top_field_first is its high bit, repeat_first_field bit 1.
      p[7] = static_cast<uint8_t>((p[7] & ~0x82) | (top_first ? 0x80 : 0) | (repeat ? 0x02 : 0));
    }
  }
}

}  // namespace quillonavs
