// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/authoring/author_records_support.h"

#include <cstdlib>
#include <cstring>

namespace vobrisk::test {

using namespace authoring;

pgc_table* MakeTitleTable(const std::vector<SyntheticSource>& sources, int rate_code, bool post) {
  pgc_table* table = create_pgc_table(kDomainVts);
  pgc* p = create_pgc();
  if (post) {
    const uint8_t nop[8] = {};
    append_post_command(p, nop);
  }
  for (const SyntheticSource& s : sources) {
    pgc_source* src = create_pgc_source();
    set_source_file_name(src, s.file.c_str());
    for (auto [start, end] : s.ranges) {
      add_cell_range(src, start, end, s.chapter_kind, 0);
    }
    add_source(p, src);
  }
  add_pgc(table, p);
  attach_vob_files(table, table->vobs);
  vob_set* vs = table->vobs;
  vs->video.frame_rate = rate_code;
  int32_t sector = 0;
  for (int f = 0; f < vs->vob_file_count; ++f) {
    vob_file* vf = vs->files[f];
    const SyntheticSource* synthetic = nullptr;
    for (const SyntheticSource& s : sources) {
      if (s.file == vf->file_name) {
        synthetic = &s;
        break;
      }
    }
    vf->vob_id = f + 1;
    vf->vobu_count = synthetic->vobus;
    vf->vobu_capacity = synthetic->vobus > 0 ? synthetic->vobus : 1;
    vf->vobus = static_cast<vobu_info*>(std::calloc(vf->vobu_capacity, sizeof(vobu_info)));
    for (int i = 0; i < synthetic->vobus; ++i) {
      vobu_info& v = vf->vobus[i];
      v.start_sector = sector;
      v.last_sector = sector + synthetic->sectors_per_vobu - 1;
      v.file_sector = sector;
      v.file_number = 1;
      v.has_video = 1;
      v.start_pts = i * synthetic->vobu_ticks;
      v.end_pts = (i + 1) * synthetic->vobu_ticks;
      v.video_start_pts = v.start_pts;
      v.video_end_pts = v.end_pts;
      v.first_video_pts = v.start_pts;
      sector += synthetic->sectors_per_vobu;
    }
  }
  return table;
}

void AddAudio(vob_file* vf, int slot, const std::vector<audio_pts_entry>& entries) {
  audio_channel& ch = vf->channels[slot];
  std::free(ch.entries);
  ch.count = static_cast<int>(entries.size());
  ch.capacity = ch.count > 0 ? ch.count : 1;
  ch.entries = static_cast<audio_pts_entry*>(std::calloc(ch.capacity, sizeof(audio_pts_entry)));
  if (!entries.empty()) {
    std::memcpy(ch.entries, entries.data(), entries.size() * sizeof(audio_pts_entry));
  }
}

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint32_t Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

}  // namespace vobrisk::test
