// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/cell_layout.h"

#include <cstdlib>

#include "authoring/engine_log.h"
#include "authoring/vob_scanner.h"

namespace vobrisk::authoring {
namespace {

constexpr int32_t kCellStartMark = 1;

bool valid_vobu(const vob_file* vf, int i) { return i >= 0 && i < vf->vobu_count; }

int64_t distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

// Cell-range boundary (a VOBU index) to a cell id of the file.
int boundary_cell_id(const vob_file* vf, int vobu) {
  if (vobu < 0) {
    return 1;
  }
  if (vobu < vf->vobu_count) {
    return vf->vobus[vobu].cell & 0xFF;
  }
  return vf->cell_count + 1;
}

}  // namespace

int containing_vobu(const vob_file* vf, int64_t t, int lo, int hi) {
  if (hi < lo || t < vf->vobus[lo].start_pts) {
    return lo - 1;
  }
  if (t >= vf->vobus[hi].end_pts) {
    return hi + 1;
  }
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (t < vf->vobus[mid].start_pts) {
      hi = mid - 1;
    } else {
      lo = mid;
    }
  }
  return lo;
}

int vobu_of_time(const vob_file* vf, int32_t ticks) {
  if (vf->vobu_count == 0) {
    return -1;
  }
  int64_t t = static_cast<int64_t>(ticks) + vf->vobus[0].start_pts;
  int i = containing_vobu(vf, t, 0, vf->vobu_count - 1);
  if (i >= 0 && i + 1 < vf->vobu_count &&
      distance(t, vf->vobus[i + 1].start_pts) < distance(t, vf->vobus[i].start_pts)) {
    ++i;
  }
  return i;
}

void layout_cells(vob_set* vs) {
  // Boundaries: mark the VOBU where every range starts and ends.
  int prev = -1;
  for (int b = 0; b < vs->pgc_count; ++b) {
    pgc* p = vs->pgcs[b];
    for (int si = 0; si < p->source_count; ++si) {
      pgc_source* src = p->sources[si];
      vob_file* vf = src->vob;
      for (int r = 0; r < src->range_count; ++r) {
        cell_range& range = src->ranges[r];
        int s = vobu_of_time(vf, range.start);
        if (valid_vobu(vf, s)) {
          vf->vobus[s].cell = kCellStartMark;
        }
        range.first_cell = s;
        // A range that continues the previous one may start inside an open GOP.
        if (s != prev && valid_vobu(vf, s) && vf->vobus[s].first_i_field != 0) {
          log_warn("GOP is not closed on cell %d of source %s of pgc %d\n", r + 1, src->file_name,
                   b + 1);
        }
        int e = range.end < 0 ? vf->vobu_count : vobu_of_time(vf, range.end);
        if (valid_vobu(vf, e)) {
          vf->vobus[e].cell = kCellStartMark;
        }
        range.end_cell = e;
        prev = e;
      }
    }
  }

  // Cells: number the marked runs of every VOB file.
  for (int f = 0; f < vs->vob_file_count; ++f) {
    vob_file* vf = vs->files[f];
    int n = vf->vobu_count;
    if (n > 0) {
      vf->vobus[0].cell = kCellStartMark;
    }
    int k = 0;
    int first = 0;
    for (int i = 0; i < n; ++i) {
      vobu_info& v = vf->vobus[i];
      if (v.cell == kCellStartMark) {
        ++k;
        first = i;
      }
      v.first_vobu_of_cell = first;
      v.cell = vf->vob_id * 256 + k;
    }
    int last = n - 1;
    for (int i = n - 1; i >= 0; --i) {
      vobu_info& v = vf->vobus[i];
      v.last_vobu_of_cell = last;
      if (v.first_vobu_of_cell == i) {
        last = i - 1;
      }
    }
    vf->cell_count = k;
    if (k >= 256) {
      log_fatal("VOB %s has too many cells (%d, 255 allowed)\n", vf->file_name, k);
    }
  }

  // Counts: boundaries become cell ids; non-empty ranges make programs and chapters.
  for (int b = 0; b < vs->pgc_count; ++b) {
    pgc* p = vs->pgcs[b];
    for (int si = 0; si < p->source_count; ++si) {
      pgc_source* src = p->sources[si];
      for (int r = 0; r < src->range_count; ++r) {
        cell_range& range = src->ranges[r];
        range.first_cell = boundary_cell_id(src->vob, range.first_cell);
        range.end_cell = boundary_cell_id(src->vob, range.end_cell);
        p->cell_count += range.end_cell - range.first_cell;
        if (range.first_cell != range.end_cell && range.chapter_kind != kChapterNone) {
          ++p->program_count;
          if (range.chapter_kind == kChapterProgram) {
            ++p->chapter_count;
          }
          if (p->program_count >= 256) {
            log_fatal("PGC %d has too many programs (%d, 255 allowed)\n", b + 1, p->program_count);
          }
        }
      }
    }
  }
}

int first_vobu_of_cell(const vob_file* vf, int cell_id) {
  int n = vf->vobu_count;
  if (n == 0) {
    return 0;
  }
  int key = vf->vob_id * 256 + (cell_id % 256);
  if (key < vf->vobus[0].cell) {
    return 0;
  }
  if (key > vf->vobus[n - 1].cell) {
    return n;
  }
  int lo = 0;
  int hi = n - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (vf->vobus[mid].cell < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int end_vobu_of_cell(const vob_file* vf, int cell_id) {
  // Cell 255 is the last a file can hold; cell id 256 would wrap to 0.
  if (cell_id + 1 >= 256) {
    return vf->vobu_count;
  }
  return first_vobu_of_cell(vf, cell_id + 1);
}

int32_t cell_duration(const vob_file* vf, int cell_id) {
  int i = first_vobu_of_cell(vf, cell_id);
  int j = end_vobu_of_cell(vf, cell_id);
  if (i >= j) {
    return 0;
  }
  return ticks_sub(vf->vobus[j - 1].end_pts, vf->vobus[i].start_pts);
}

int64_t pgc_duration(const pgc* p) {
  int64_t sum = 0;
  for (int si = 0; si < p->source_count; ++si) {
    const pgc_source* src = p->sources[si];
    for (int r = 0; r < src->range_count; ++r) {
      for (int c = src->ranges[r].first_cell; c < src->ranges[r].end_cell; ++c) {
        sum += cell_duration(src->vob, c);
      }
    }
  }
  return sum;
}

const vobu_info* vobu_at_pgc_time(const pgc* p, int64_t ticks) {
  for (int si = 0; si < p->source_count; ++si) {
    const pgc_source* src = p->sources[si];
    const vob_file* vf = src->vob;
    for (int r = 0; r < src->range_count; ++r) {
      int f = src->ranges[r].first_cell;
      int g = src->ranges[r].end_cell;
      if (f >= g) {
        continue;
      }
      int i = first_vobu_of_cell(vf, f);
      if (i >= vf->vobu_count) {
        continue;
      }
      if (ticks < 0) {
        return &vf->vobus[i];
      }
      int64_t span = 0;
      for (int c = f; c < g; ++c) {
        span += cell_duration(vf, c);
      }
      if (ticks < span) {
        int k = containing_vobu(vf, vf->vobus[i].start_pts + ticks, i, vf->vobu_count - 1);
        return k >= 0 && k < vf->vobu_count ? &vf->vobus[k] : nullptr;
      }
      ticks -= span;
    }
  }
  return nullptr;
}

namespace {

// The files of two vob-cell ids when b is the first cell of its file and a the
// last of its own; false otherwise.
bool file_join(const vob_set* vs, int prev_cell, int next_cell, int* a_file, int* b_file) {
  *a_file = (prev_cell >> 8) - 1;
  *b_file = (next_cell >> 8) - 1;
  return prev_cell >= 0 && (next_cell & 0xFF) == 1 && *a_file >= 0 &&
         *a_file < vs->vob_file_count && *b_file >= 0 && *b_file < vs->vob_file_count &&
         (prev_cell & 0xFF) == vs->files[*a_file]->cell_count;
}

// File b runs on file a's clock: the scanner sent its first pack after a's last.
bool runs_on(const vob_file* a, const vob_file* b) {
  if (a->vobu_count == 0 || b->vobu_count == 0) return false;
  if (!b->vobus[0].nav_header || !a->vobus[a->vobu_count - 1].nav_header) return false;
  return read_scr(b->vobus[0].nav_header + 4) >
         read_scr(a->vobus[a->vobu_count - 1].nav_header + 4);
}

}  // namespace

int clock_continues(const vob_set* vs, int prev_cell, int next_cell) {
  if (prev_cell >= 0 && next_cell == prev_cell + 1) return 1;
  int a_file = 0;
  int b_file = 0;
  if (!file_join(vs, prev_cell, next_cell, &a_file, &b_file)) return 0;
  return runs_on(vs->files[a_file], vs->files[b_file]) ? 1 : 0;
}

int audio_discontinuity(const vob_set* vs, int prev_cell, int next_cell, int slot) {
  if (prev_cell == -1 || next_cell == -1 || next_cell == prev_cell + 1) {
    return 0;
  }
  int a_file = 0;
  int b_file = 0;
  if (!file_join(vs, prev_cell, next_cell, &a_file, &b_file)) {
    log_warn("Do not know how to compute the audio gap, assuming discontinuity.\n");
    return 1;
  }
  const vob_file* a = vs->files[a_file];
  const vob_file* b = vs->files[b_file];
  if (slot < 0 || b->channels[slot].count == 0) {
    return 0;
  }
  const audio_channel& a_audio = a->channels[slot];
  const audio_channel& b_audio = b->channels[slot];
  if (a_audio.count == 0) {
    log_warn("Transition from non-audio to audio VOB; assumjing discontinuity.\n");
    return 1;
  }
  // On one clock the sound runs on when the next file's starts no sooner than the
  // last file's ends; a gap is a pause, an overlap cannot be played seamlessly.
  if (runs_on(a, b)) {
    return b_audio.entries[0].start_pts < a_audio.entries[a_audio.count - 1].end_pts ? 1 : 0;
  }
  int64_t end_gap = static_cast<int64_t>(a->vobus[a->vobu_count - 1].end_pts) -
                    a_audio.entries[a_audio.count - 1].end_pts;
  int64_t start_gap = static_cast<int64_t>(b->vobus[0].start_pts) - b_audio.entries[0].start_pts;
  return end_gap != start_gap ? 1 : 0;
}

}  // namespace vobrisk::authoring
