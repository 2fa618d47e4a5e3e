// SPDX-License-Identifier: GPL-3.0-or-later
// The disc's file tree: root, VIDEO_TS with the DVD-Video files in the order the
// information files assume on disc, and an empty AUDIO_TS; the movie's size decides
// between a single-layer disc, a dual-layer disc and no disc at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "burning/burn_library.h"
#include "burning/disc_size.h"

namespace vobrisk::burning {

inline constexpr std::uint64_t kSectorBytes = 2048;
// A movie above this needs a dual-layer disc (2294921 x 2048 is just under 4.7e9).
inline constexpr std::uint64_t kSingleLayerSectors = 2294921;
// A movie above this does not fit on any disc (just under 8.5e9 bytes).
inline constexpr std::uint64_t kDiscSectorLimit = 4150390;

inline constexpr int kTreeDirectoryPlaces = 20;
inline constexpr int kTreeFilePlaces = 119;

enum TreeResult : int { kTreeComplete = 0, kTreeFileMissing = 1, kTreeTooLarge = 2 };

struct DiscTree {
  // [0] root (id 1), [1] VIDEO_TS (id 2), [2] AUDIO_TS (id 3).
  std::array<TreeItem, kTreeDirectoryPlaces> directories;
  std::array<TreeItem, kTreeFilePlaces> files;  // ids 4, 5, ... in disc order
  int file_count = 0;
  std::uint64_t movie_sectors = 0;  // sum of each file's whole sectors
  bool dual_layer_needed = false;   // movie_sectors > kSingleLayerSectors
};

// `folder` directly holds the DVD files and ends with "/". Returns a TreeResult;
// for 1 and 2 `message` holds the text to show. A movie larger than `disc` is too
// large as well.
int BuildDiscTree(BurnLibrary& library, const std::string& folder, DiscTree& tree,
                  std::string& message, const DiscSize& disc = Dvd9Disc());

// "DVD source is too large for the disc: ..." naming the sectors and the disc.
std::string TooLargeForDiscMessage(std::uint64_t sectors, const DiscSize& disc);

// The label from the folder's name: the last component, skipping VIDEO_TS and a
// DISC1/DISC2 above it; "VOBRISK" for a root or an empty name.
inline constexpr const char* kDefaultVolumeLabel = "VOBRISK";
std::string VolumeLabelFromFolder(const std::string& folder);

// The path of `name` inside `folder` (which ends with "/") as it is on disk, the
// exact name first, else any name equal to it without regard to ASCII case; empty
// when there is none.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

}  // namespace vobrisk::burning
