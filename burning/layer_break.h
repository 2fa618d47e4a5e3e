// SPDX-License-Identifier: GPL-3.0-or-later
// Where a dual-layer disc changes layers. A DVD-Video player may pause there, so
// the change must come where a cell starts; the first layer holds at most
// kFirstLayerSectors, and (as on the opposite-track discs DVD-Video uses) no fewer
// sectors than the second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "burning/disc_image.h"

namespace vobrisk::burning {

// The disc sectors where a cell starts: the title cells and menu cells of every
// title set, read from its VTS_nn_0.IFO through the image's files. False with
// `error` set when an information file cannot be read.
bool CellStartSectors(const DiscImage& image, std::vector<std::uint32_t>* starts,
                      std::string* error);

// The first sector of the second layer for a disc of `total_sectors`: the last
// cell start that leaves the first layer no larger than kFirstLayerSectors and
// no smaller than the second. 0 when the disc fits the first layer alone; -1 with
// `error` set when no cell starts where the layer may change.
long long ChooseLayerBreak(const std::vector<std::uint32_t>& cell_starts,
                           std::uint32_t total_sectors, std::string* error);

}  // namespace vobrisk::burning
