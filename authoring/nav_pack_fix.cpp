// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/nav_pack_fix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "authoring/cell_layout.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"
#include "authoring/menu_model.h"
#include "authoring/pgc_tables.h"
#include "authoring/vob_scanner.h"

namespace vobrisk::authoring {
namespace {

// Search intervals in half seconds, 0.5 s to 120 s.
constexpr int kSearchSteps[19] = {1,  2,  3,  4,  5,  6,  7,  8,   9,  10,
                                  11, 12, 13, 14, 15, 20, 60, 120, 240};

constexpr uint32_t kNoVideo = 0xBFFFFFFF;
constexpr uint32_t kNoVobu = 0x3FFFFFFF;
constexpr uint32_t kNoSubpicture = 0x7FFFFFFF;

int next_video(const vob_file* vf, int i) {
  for (int j = i + 1; j < vf->vobu_count; ++j) {
    if (vf->vobus[j].has_video) {
      return j;
    }
  }
  return -1;
}

int previous_video(const vob_file* vf, int i) {
  for (int j = i - 1; j >= 0; --j) {
    if (vf->vobus[j].has_video) {
      return j;
    }
  }
  return -1;
}

// Last entry starting at or before t; the first entry when all start later.
int entry_at(const audio_channel& ch, int32_t t) {
  int lo = 0;
  int hi = ch.count - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (ch.entries[mid].start_pts <= t) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

// Last VOBU whose navigation pack lies at or before the sector; -1 before VOBU 0.
int vobu_holding(const vob_file* vf, int32_t sector) {
  if (vf->vobu_count == 0 || sector < vf->vobus[0].start_sector) {
    return -1;
  }
  int lo = 0;
  int hi = vf->vobu_count - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (vf->vobus[mid].start_sector <= sector) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

uint32_t audio_offset(const vob_set* vs, const vob_file* vf, int i, int track) {
  int c = audio_channel_of_track(vs, track);
  if (c < 0) {
    return 0x3FFF;
  }
  const audio_channel& ch = vf->channels[c];
  const vobu_info& v = vf->vobus[i];
  if (ch.count == 0) {
    return 0x3FFF;
  }
  const audio_pts_entry& e = ch.entries[entry_at(ch, v.start_pts)];
  if (e.start_pts > v.end_pts) {
    return 0x3FFF;
  }
  int32_t d = e.sector - v.start_sector;
  if (d > 8191 || d < -8191) {
    log_text("\n");
    log_warn("audio sector out of range: %d (vobu #%d, pts %d)\n", d, i, v.start_pts);
    return 0;
  }
  return d < 0 ? 0x8000u | static_cast<uint32_t>(-d) : static_cast<uint32_t>(d);
}

uint32_t subpicture_offset(const vob_file* vf, int i, int stream) {
  const audio_channel& ch = vf->channels[kSlotSubpicture + stream];
  if (ch.count == 0) {
    return 0;
  }
  const vobu_info& v = vf->vobus[i];
  int u = entry_at(ch, v.start_pts);
  const audio_pts_entry& e = ch.entries[u];
  int target;
  if (e.start_pts < v.end_pts && e.end_pts >= v.start_pts) {
    target = vobu_holding(vf, e.sector);
  } else if (e.end_pts < v.start_pts) {
    if (u == ch.count - 1 || ch.entries[u + 1].start_pts >= v.end_pts) {
      target = i;
    } else {
      target = vobu_holding(vf, ch.entries[u + 1].sector);
    }
  } else {
    target = i;  // every unit starts after this VOBU
  }
  uint32_t value = nav_jump(vf, i, target, false, kNoSubpicture) & 0x7FFFFFFF;
  if (value == 0) {
    return kNoSubpicture;
  }
  if (value != kNoSubpicture && target < i) {
    value |= 0x80000000;
  }
  return value;
}

}  // namespace

uint32_t nav_jump(const vob_file* vf, int i, int j, bool skip_test, uint32_t not_found) {
  uint32_t skip = 0;
  if (skip_test) {
    int lo = i < j ? i : j;
    int hi = i < j ? j : i;
    for (int k = lo + 1; k < hi; ++k) {
      if (k >= 0 && k < vf->vobu_count && vf->vobus[k].has_video) {
        skip = 0x40000000;
        break;
      }
    }
  }
  if (j < 0 || j >= vf->vobu_count || vf->vobus[j].cell != vf->vobus[i].cell) {
    return not_found | skip;
  }
  int32_t distance = vf->vobus[j].start_sector - vf->vobus[i].start_sector;
  uint32_t value = static_cast<uint32_t>(distance < 0 ? -distance : distance);
  if (vf->vobus[j].has_video) {
    value |= 0x80000000;
  }
  return value | skip;
}

void build_nav_pack(uint8_t* pack, const vob_set* vs, const vob_file* vf, int i) {
  const vobu_info& v = vf->vobus[i];
  std::memset(pack, 0, kSectorSize);
  if (v.nav_header != nullptr) {
    std::memcpy(pack, v.nav_header, 38);
  }

  // PCI packet.
  put32(pack + 38, 0x000001BF);
  put16(pack + 42, 0x03D4);
  pack[44] = 0x00;
  put32(pack + 45, static_cast<uint32_t>(v.start_sector));
  put32(pack + 57, static_cast<uint32_t>(v.start_pts));
  put32(pack + 61, static_cast<uint32_t>(v.end_pts));
  put32(pack + 65, v.sequence_end ? static_cast<uint32_t>(v.video_end_pts) : 0);
  int32_t cell_start = vf->vobus[v.first_vobu_of_cell].start_pts;
  put32(pack + 69, dvd_time_code(vs, static_cast<int64_t>(v.start_pts) - cell_start));
  // A menu's buttons, for as long as its video object lasts.
  if (vf->owner != nullptr && vf->owner->highlight != nullptr) {
    write_highlight(pack, *vf->owner->highlight, v.start_pts,
                    vf->vobus[vf->vobu_count - 1].end_pts);
  }

  // DSI packet.
  put32(pack + 1024, 0x000001BF);
  put16(pack + 1028, 0x03FA);
  pack[1030] = 0x01;
  put32(pack + 1031, static_cast<uint32_t>(read_scr(pack + 4)));
  put32(pack + 1035, static_cast<uint32_t>(v.start_sector));
  put32(pack + 1039, static_cast<uint32_t>(v.last_sector - v.start_sector));
  for (int k = 0; k < 3; ++k) {
    if (v.reference_count > k) {
      put32(pack + 1043 + 4 * k, static_cast<uint32_t>(v.reference_end[k] - v.start_sector));
    }
  }
  put16(pack + 1055, static_cast<uint32_t>(v.cell >> 8));
  pack[1058] = static_cast<uint8_t>(v.cell & 0xFF);
  std::memcpy(pack + 1059, pack + 69, 4);
  put32(pack + 1075, static_cast<uint32_t>(vf->vobus[0].start_pts));
  put32(pack + 1079, static_cast<uint32_t>(vf->vobus[vf->vobu_count - 1].end_pts));

  put32(pack + 1265, nav_jump(vf, i, next_video(vf, i), false, kNoVideo));
  put32(pack + 1345, nav_jump(vf, i, i + 1, false, kNoVobu));
  put32(pack + 1349, nav_jump(vf, i, i - 1, false, kNoVobu));
  put32(pack + 1429, nav_jump(vf, i, previous_video(vf, i), false, kNoVideo));

  int l = v.first_vobu_of_cell;
  int h = v.last_vobu_of_cell;
  int last_forward = i;
  int last_backward = i;
  for (int k = 0; k < 19; ++k) {
    int64_t step = static_cast<int64_t>(kSearchSteps[k]) * 45000;
    int f = containing_vobu(vf, v.start_pts + step, l, h);
    if (i == h) {
      f = i + 1;
    }
    int b = containing_vobu(vf, v.start_pts - step, l, h);
    put32(pack + 1269 + 4 * (18 - k), nav_jump(vf, i, f, k >= 15 && f > last_forward + 1, kNoVobu));
    put32(pack + 1353 + 4 * k, nav_jump(vf, i, b, k >= 15 && b < last_backward - 1, kNoVobu));
    last_forward = f;
    last_backward = b;
  }

  for (int k = 0; k < vs->audio_track_count && k < 8; ++k) {
    put16(pack + 1433 + 2 * k, audio_offset(vs, vf, i, k));
  }
  for (int k = 0; k < vs->subpicture_track_count && k < 32; ++k) {
    put32(pack + 1449 + 4 * k, subpicture_offset(vf, i, k));
  }
}

void fix_nav_packs(const char* base_name, const vob_set* vs, int /*domain_kind*/) {
  int total = 0;
  for (int f = 0; f < vs->vob_file_count; ++f) {
    total += vs->files[f]->vobu_count;
  }
  uint8_t pack[kSectorSize];
  int fd = -1;
  int file_number = -2;
  int fixed = 0;
  for (int f = 0; f < vs->vob_file_count; ++f) {
    const vob_file* vf = vs->files[f];
    for (int i = 0; i < vf->vobu_count; ++i) {
      const vobu_info& v = vf->vobus[i];
      if (v.file_number != file_number) {
        if (fd >= 0) {
          ::close(fd);
        }
        char name[1000];
        vob_file_name(name, sizeof name, base_name, v.file_number);
        fd = ::open(name, O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
          log_text("\n");
          log_fatal("Error opening %s: %s\n", name, std::strerror(errno));
        }
        file_number = v.file_number;
      }
      build_nav_pack(pack, vs, vf, i);
      if (::pwrite(fd, pack, kSectorSize, static_cast<off_t>(v.file_sector) * kSectorSize) !=
          kSectorSize) {
        log_text("\n");
        log_fatal("Error writing data\n");
      }
      ++fixed;
      int percent = static_cast<int>(static_cast<int64_t>(fixed) * 100 / total);
      report_progress(QUILLONAVS_NAVFIX_PERCENT, percent);
      if (fixed % 16 == 0) {
        log_stat("fixing VOBU at %dMB (%d/%d, %d%%)\r", v.start_sector / 512, fixed + 1, total,
                 percent);
      }
    }
  }
  if (fd >= 0) {
    ::close(fd);
  }
  if (total > 0) {
    log_stat("fixed %d VOBUS                         ", total);
  }
  log_text("\n");
}

}  // namespace vobrisk::authoring
