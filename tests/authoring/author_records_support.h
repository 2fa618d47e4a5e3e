// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-made engine records: title tables whose VOB files carry synthetic VOBUs,
// so table writers can be checked byte for byte without scanning streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/model.h"

namespace vobrisk::test {

struct SyntheticSource {
  std::string file;
  int vobus = 10;
  int32_t vobu_ticks = 45000;  // presentation span of each VOBU
  int sectors_per_vobu = 5;
  // Cell ranges in seconds; end -1 = to the end of the source.
  std::vector<std::pair<double, double>> ranges = {{0, -1}};
  int chapter_kind = authoring::kChapterProgram;
};

// One title PGC (one no-operation post-command unless `post` is false) over the
// sources, attached to the table's VOB space, VOBUs filled in order (sectors run on
// across files), VOB ids set, frame rate `rate_code`. Not laid out yet.
authoring::pgc_table* MakeTitleTable(const std::vector<SyntheticSource>& sources, int rate_code = 3,
                                     bool post = true);

// Gives slot `slot` of a VOB file audio packets {start, end, sector}.
void AddAudio(authoring::vob_file* vf, int slot,
              const std::vector<authoring::audio_pts_entry>& entries);

uint32_t Be32(const uint8_t* p);
uint32_t Be16(const uint8_t* p);

}  // namespace vobrisk::test
