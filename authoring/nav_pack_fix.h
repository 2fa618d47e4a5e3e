// SPDX-License-Identifier: GPL-3.0-or-later
// Rewrites the navigation pack of every VOBU of a VOB space in place, once the
// VOBUs are placed and the cells are cut.
#pragma once

#include <cstdint>

#include "authoring/model.h"

namespace vobrisk::authoring {

void fix_nav_packs(const char* base_name, const vob_set* vs, int domain_kind);

// Builds the 2048-byte navigation pack of VOBU i of a VOB file.
void build_nav_pack(uint8_t* pack, const vob_set* vs, const vob_file* vf, int i);

// Jump value from VOBU i to VOBU j of one VOB file (search table, neighbours).
uint32_t nav_jump(const vob_file* vf, int i, int j, bool skip_test, uint32_t not_found);

}  // namespace vobrisk::authoring
