// SPDX-License-Identifier: GPL-3.0-or-later
// The 16 colours every subpicture of a disc is drawn in. The encoder maps
// each subtitle picture onto them; the title's program chain carries the same
// colours (in Y Cr Cb), so players show what was encoded. Header only: the
// jobs use it without linking the encoder.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quillonavs {

// 0xRRGGBB. Text is white with a black outline; the greys carry its edges.
inline constexpr std::array<uint32_t, 16> kSubpicturePalette = {
    0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x404040, 0xFFFF00, 0xFF0000, 0x00FF00,
    0x0000FF, 0x00FFFF, 0xFF00FF, 0xFF8000, 0x800000, 0x008000, 0x000080, 0x808000,
};

// 0x00YYCrCb (studio range, BT.601) of an 0xRRGGBB colour, as a program
// chain's colour table holds it.
inline uint32_t PaletteYCrCb(uint32_t rgb) {
  double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  auto clamp = [](double v) {
    return static_cast<uint32_t>(std::clamp(std::lround(v), 16L, 240L));
  };
  uint32_t y = clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
  uint32_t cr = clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
  uint32_t cb = clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
  return (y << 16) | (cr << 8) | cb;
}

}  // namespace quillonavs
