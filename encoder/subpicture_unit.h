// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a subpicture unit (SPU) as a DVD player's decoder reads it, before it
// goes into a stream: the size field, the run-length coded fields and every
// control sequence, command by command. Header only: the menu stills and the
// subtitle encoder both check what they write. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quillonavs {

// The largest unit a DVD player has to buffer.
inline constexpr size_t kMaxSubpictureUnit = 53220;

namespace spu_detail {

inline std::string At(const char* what, size_t offset) {
  return std::string(what) + " at byte " + std::to_string(offset);
}

// Decodes `lines` lines of `width` pixels of one field from nibble `*nibble`;
// false when a line runs past its end or the field past `limit` (bytes).
inline bool DecodeField(const uint8_t* d, size_t limit, size_t start, int width, int lines) {
  size_t nibble = start * 2;
  auto get = [&](unsigned* v) {
    if (nibble / 2 >= limit) return false;
    uint8_t b = d[nibble / 2];
    *v = nibble % 2 == 0 ? b >> 4 : b & 0xF;
    ++nibble;
    return true;
  };
  for (int y = 0; y < lines; ++y) {
    int x = 0;
    while (x < width) {
      unsigned v = 0, n = 0;
      if (!get(&v)) return false;
      // 4, 8, 12 or 16 bits: each longer code starts with more zero bits.
      for (unsigned bound = 0x4; v < bound && bound <= 0x40; bound <<= 2) {
        if (!get(&n)) return false;
        v = v << 4 | n;
      }
      int run = static_cast<int>(v >> 2);
      if (run == 0) run = width - x;  // to the end of the line
      if (x + run > width) return false;
      x += run;
    }
    if (nibble % 2) ++nibble;  // lines start on a byte
  }
  return true;
}

}  // namespace spu_detail

// Empty when `unit` (its `size` bytes) is a valid unit no larger than the DVD
// limit, with an even size, whose display area lies inside a frame of
// `width` x `height`; else what is wrong and where.
inline std::string CheckSubpictureUnit(const uint8_t* unit, size_t size, int width, int height) {
  using spu_detail::At;
  if (size < 4) return "a subpicture unit of " + std::to_string(size) + " bytes";
  if (size > kMaxSubpictureUnit) {
    return "a subpicture unit of " + std::to_string(size) + " bytes, above the " +
           std::to_string(kMaxSubpictureUnit) + " a DVD player holds";
  }
  if (size % 2) return "a subpicture unit of an odd size (" + std::to_string(size) + " bytes)";
  const size_t said = static_cast<size_t>(unit[0] << 8 | unit[1]);
  if (said != size) {
    return "the size field says " + std::to_string(said) + " of " + std::to_string(size) + " bytes";
  }
  const size_t first = static_cast<size_t>(unit[2] << 8 | unit[3]);
  if (first < 4 || first + 4 > size) return At("a control sequence outside the unit", 2);
  int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  size_t fields[2] = {0, 0};
  bool started = false;
  size_t at = first, end = first;
  for (int sequences = 0;; ++sequences) {
    if (sequences > 64) return At("control sequences that never end", at);
    if (at + 4 > size) return At("a control sequence past the end", at);
    const size_t next = static_cast<size_t>(unit[at + 2] << 8 | unit[at + 3]);
    if (next != at && (next < at || next + 4 > size)) return At("a bad next sequence", at + 2);
    size_t i = at + 4;
    for (;;) {
      if (i >= size) return At("a control sequence without its end", at);
      const uint8_t command = unit[i];
      size_t arguments = 0;
      switch (command) {
        case 0x02:  // stop display
          break;
        case 0x00:  // forced start display
        case 0x01:  // start display
          started = true;
          break;
        case 0x03:  // colours
        case 0x04:  // contrasts
          arguments = 2;
          break;
        case 0x05:  // display area
          arguments = 6;
          break;
        case 0x06:  // field offsets
          arguments = 4;
          break;
        case 0xFF:
          break;
        default: {
          char text[32];
          std::snprintf(text, sizeof text, "an unknown command 0x%02x", command);
          return At(text, i);
        }
      }
      if (i + 1 + arguments > size) return At("a command cut short", i);
      const uint8_t* a = unit + i + 1;
      if (command == 0x05) {
        x0 = a[0] << 4 | a[1] >> 4;
        x1 = (a[1] & 0xF) << 8 | a[2];
        y0 = a[3] << 4 | a[4] >> 4;
        y1 = (a[4] & 0xF) << 8 | a[5];
        if (x0 > x1 || y0 > y1 || x1 >= width || y1 >= height) return At("a bad display area", i);
      } else if (command == 0x06) {
        fields[0] = static_cast<size_t>(a[0] << 8 | a[1]);
        fields[1] = static_cast<size_t>(a[2] << 8 | a[3]);
        if (fields[0] < 4 || fields[1] < 4 || fields[0] >= first || fields[1] >= first) {
          return At("field offsets outside the pixel data", i);
        }
      }
      i += 1 + arguments;
      if (command == 0xFF) break;
    }
    end = i;
    if (next == at) break;
    if (next < end) return At("control sequences that overlap", next);
    at = next;
  }
  // One byte of padding at most keeps the size even.
  if (size - end > 1) return At("bytes after the last control sequence", end);
  if (!started) return "a subpicture unit that is never shown";
  if (x0 < 0 || fields[0] == 0) return "a subpicture unit without its area or fields";
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (!spu_detail::DecodeField(unit, first, fields[0], w, (h + 1) / 2) ||
      !spu_detail::DecodeField(unit, first, fields[1], w, h / 2)) {
    return "pixel lines that do not fit the display area";
  }
  return "";
}

}  // namespace quillonavs
