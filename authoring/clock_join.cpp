// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/clock_join.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "authoring/vob_scanner.h"

namespace vobrisk::authoring {
namespace {

// A title this long already is restarted rather than let the clock near its
// signed 32-bit end (about 6.6 hours of ticks): 5 hours.
constexpr int32_t kClockCeiling = 5 * 3600 * 90000;

bool read_pack(int fd, int64_t index, uint8_t* pack) {
  size_t done = 0;
  while (done < kSectorSize) {
    ssize_t n = pread(fd, pack + done, kSectorSize - done,
                      static_cast<off_t>(index * kSectorSize + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool is_pack_start(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA; }

bool is_nav(const uint8_t* p) {
  return p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB && p[38] == 0 && p[39] == 0 &&
         p[40] == 1 && p[41] == 0xBF;
}

}  // namespace

bool peek_source_start(int fd, source_start* out) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  uint8_t pack[kSectorSize];
  bool have_nav = false;
  for (int64_t i = 0; i < kPeekSectors && read_pack(fd, i, pack); ++i) {
    if (!is_pack_start(pack)) continue;
    if (!have_nav) {
      if (!is_nav(pack)) continue;
      have_nav = true;
      out->first_scr = read_scr(pack + 4);
      continue;
    }
    if (pack[14] == 0 && pack[15] == 0 && pack[16] == 1 && pack[17] == 0xE0 && (pack[21] & 0x80)) {
      out->first_video_pts = read_pts(pack + 23);
      return true;
    }
  }
  return false;
}

bool continues_previous(const vob_set* vs, int index) {
  if (index <= 0 || index >= vs->vob_file_count) return false;
  const vob_file* a = vs->files[index - 1];
  const vob_file* b = vs->files[index];
  const pgc* owner = b->owner;
  if (owner == nullptr || owner != a->owner) return false;
  for (int s = 1; s < owner->source_count; ++s) {
    if (owner->sources[s]->vob == b && owner->sources[s - 1]->vob == a) return true;
  }
  return false;
}

int32_t continuation_scr(int fd, int32_t previous_end, int32_t previous_lead) {
  if (previous_end <= 0 || previous_end > kClockCeiling) return 0;
  int32_t lead = previous_lead;
  source_start start{};
  if (peek_source_start(fd, &start)) lead = ticks_sub(start.first_video_pts, start.first_scr);
  // A source whose pictures start before its clock would move back past 0.
  if (lead < 0 || lead > previous_end) return 0;
  return ticks_sub(previous_end, lead);
}

}  // namespace vobrisk::authoring
