// SPDX-License-Identifier: GPL-3.0-or-later
// The disc a movie is made for: DVD-5, DVD-9 (dual layer), mini DVD or a custom
// size. The fit of the video rate, the meter, the job limits and the burn's size
// check all count in its sectors.
#pragma once

#include <cstdint>
#include <string>

namespace vobrisk::burning {

enum class DiscKind { kDvd5, kDvd9, kMini, kCustom };

// Capacities in 2048-byte sectors, each just under the size its name says.
inline constexpr std::uint64_t kDvd5Sectors = 2294921;  // 4.7e9 bytes
inline constexpr std::uint64_t kDvd9Sectors = 4150390;  // 8.5e9 bytes
inline constexpr std::uint64_t kMiniSectors = 683593;   // 1.4e9 bytes
// The first layer of a dual-layer disc holds at most this many sectors.
inline constexpr std::uint64_t kFirstLayerSectors = 2084960;
// A custom disc holds at least this much (10 MB) and at most a DVD-9.
inline constexpr std::uint64_t kMinCustomSectors = 4882;

struct DiscSize {
  DiscKind kind = DiscKind::kDvd5;
  std::uint64_t sectors = kDvd5Sectors;
  // Above a single layer the disc has two, and the movie a layer break.
  bool DualLayer() const { return sectors > kDvd5Sectors; }
  bool operator==(const DiscSize&) const = default;
};

DiscSize Dvd5Disc();
DiscSize Dvd9Disc();
DiscSize MiniDisc();

// "dvd5", "dvd9", "mini" (any case), or a custom size: a number with the unit G or
// GB (10^9 bytes), M or MB (10^6 bytes), K or KB (10^3 bytes), or none (bytes),
// e.g. "4.3G" or "4300M". False with `error` set for anything else, or for a size
// below 10 MB or above a DVD-9.
bool ParseDiscSize(const std::string& text, DiscSize* disc, std::string* error);

// The text ParseDiscSize reads back: "dvd5", "dvd9", "mini", or the bytes of a
// custom disc.
std::string DiscSizeKey(const DiscSize& disc);

// For people: "DVD-5 (4.7 GB)", "DVD-9 (8.5 GB)", "mini DVD (1.4 GB)",
// "custom (4.30 GB)".
std::string DiscSizeLabel(const DiscSize& disc);

// Seconds of material the disc holds at the rates the meter counts with (a DVD-5
// holds 9720 s).
inline constexpr double kDvd5Seconds = 9720;
double DiscSeconds(const DiscSize& disc);

}  // namespace vobrisk::burning
