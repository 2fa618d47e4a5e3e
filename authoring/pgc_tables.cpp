// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/pgc_tables.h"

#include <cstdlib>
#include <cstring>

#include "authoring/cell_layout.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"

namespace vobrisk::authoring {
namespace {

constexpr int64_t kFirstWorkSize = 128 * 1024;

uint8_t* g_work = nullptr;
int64_t g_work_size = 0;
int g_last_length = 0;

uint32_t bcd(int64_t n) { return static_cast<uint32_t>((n / 10) * 16 + n % 10); }

const vob_set* space_of(const ifo_context* ctx, bool menu) {
  return menu ? ctx->menus->vobs : ctx->titles->vobs;
}

const pgc* pgc_of(const ifo_context* ctx, int index, bool menu) {
  if (menu) {
    return ctx->menus->units[ctx->language_index].table->pgcs[index];
  }
  return ctx->titles->pgcs[index];
}

bool range_empty(const cell_range& r) { return r.first_cell >= r.end_cell; }

// Lowest menu-type bit (2..7) of an entry mask, or 0.
int menu_type(int entry_mask) {
  for (int j = 2; j <= 7; ++j) {
    if (entry_mask & (1 << j)) {
      return j;
    }
  }
  return 0;
}

// A language unit's menu existence flags: the video manager's title menu is bit
// 7; a title set's root, subpicture, audio, angle and chapter menus bits 7 to 3.
int menu_existence(const pgc_table* table) {
  int entries = 0;
  for (int i = 0; i < table->pgc_count; ++i) {
    entries |= table->pgcs[i]->entry_mask;
  }
  if (table->kind == kDomainVmgm) {
    return entries & (1 << 2) ? 0x80 : 0;
  }
  int flags = 0;
  for (int bit = 3; bit <= 7; ++bit) {
    if (entries & (1 << bit)) {
      flags |= 0x80 >> (bit - 3);
    }
  }
  return flags;
}

int write_pgci_ut(ifo_context* ctx, uint8_t* out) {
  const menu_set* menus = ctx->menus;
  int u = menus->unit_count;
  put16(out, static_cast<uint32_t>(u) & 0xFF);
  int pos = 8 + 8 * u;
  for (int i = 0; i < u; ++i) {
    uint8_t* ptr = out + 8 + 8 * i;
    ptr[0] = static_cast<uint8_t>(menus->units[i].language[0]);
    ptr[1] = static_cast<uint8_t>(menus->units[i].language[1]);
    ptr[3] = static_cast<uint8_t>(menu_existence(menus->units[i].table));
    put32(ptr + 4, static_cast<uint32_t>(pos));
    ctx->language_index = i;
    int n = write_pgcit(ctx, true, menus->units[i].table, out + pos);
    if (n < 0) {
      return -1;
    }
    pos += n;
  }
  put32(out + 4, static_cast<uint32_t>(pos - 1));
  return pos;
}

}  // namespace

uint32_t dvd_time_code(int32_t ticks_per_period, int64_t ticks) {
  int64_t tps = ticks_per_period;
  int64_t rate = tps == 90090 ? 30 : 25;
  uint32_t rate_code = tps == 90090 ? 3 : 1;
  int64_t t = ticks + tps / (2 * rate) + 1;
  int64_t s = t / tps;
  int64_t frames = (t % tps) * rate / tps;
  return (bcd(s / 3600) << 24) + (bcd(s / 60 % 60) << 16) + (bcd(s % 60) << 8) + rate_code * 64 +
         bcd(frames);
}

uint32_t dvd_time_code(const vob_set* vs, int64_t ticks) {
  return dvd_time_code(ticks_per_period(vs), ticks);
}

int write_pgc(uint8_t* out, const ifo_context* ctx, int index, bool menu) {
  const pgc* p = pgc_of(ctx, index, menu);
  const vob_set* v = space_of(ctx, menu);

  out[2] = static_cast<uint8_t>(p->program_count);
  out[3] = static_cast<uint8_t>(p->cell_count);
  put32(out + 0x04, dvd_time_code(v, pgc_duration(p)));
  for (int k = 0; k < v->audio_track_count && k < 8; ++k) {
    int stream = v->audio[k].stream_number;
    out[0x0C + 2 * k] = stream != 0 ? static_cast<uint8_t>((stream - 1) | 0x80) : 0;
  }
  for (int k = 0; k < v->subpicture_track_count && k < 32; ++k) {
    uint8_t s = static_cast<uint8_t>(v->subpicture[k].stream_number - 1);
    uint8_t* c = out + 0x1C + 4 * k;
    c[0] = static_cast<uint8_t>(s | 0x80);
    c[1] = s;
    c[2] = s;
    c[3] = s;
  }
  put16(out + 0xA0, static_cast<uint32_t>(p->go_up));
  out[0xA3] = static_cast<uint8_t>(p->still_time);
  for (int i = 0; i < 16; ++i) {
    int colour = p->colour_map != nullptr ? p->colour_map[i] : kColourUnset;
    put32(out + 0xA4 + 4 * i,
          colour >= kColourUnset || colour < 0 ? 0x00108080u : static_cast<uint32_t>(colour));
  }
  put16(out + 0xE4, 0x00EC);
  int commands = p->pre_count + p->post_count + p->cell_count_commands;
  put16(out + 0xEC, p->pre_count);
  put16(out + 0xEE, p->post_count);
  put16(out + 0xF0, p->cell_count_commands);
  put16(out + 0xF2, static_cast<uint32_t>(8 + 8 * commands - 1));
  int pos = 0xF4;
  for (int i = 0; i < p->pre_count; ++i, pos += 8) {
    std::memcpy(out + pos, p->pre_commands[i], 8);
  }
  for (int i = 0; i < p->post_count; ++i, pos += 8) {
    std::memcpy(out + pos, p->post_commands[i], 8);
  }
  for (int i = 0; i < p->cell_count_commands; ++i, pos += 8) {
    std::memcpy(out + pos, p->cell_commands[i], 8);
  }
  if (p->source_count == 0) {
    return pos;
  }

  // Program map.
  put16(out + 0xE6, static_cast<uint32_t>(pos));
  int cell_number = 1;
  for (int si = 0; si < p->source_count; ++si) {
    const pgc_source* src = p->sources[si];
    for (int r = 0; r < src->range_count; ++r) {
      const cell_range& range = src->ranges[r];
      if (range_empty(range)) {
        continue;
      }
      if (range.chapter_kind != kChapterNone) {
        out[pos++] = static_cast<uint8_t>(cell_number);
      }
      cell_number += range.end_cell - range.first_cell;
    }
  }
  pos += pos & 1;

  // Cell playback table.
  put16(out + 0xE8, static_cast<uint32_t>(pos));
  int prev = -1;
  bool not_seamless = true;
  for (int si = 0; si < p->source_count; ++si) {
    const pgc_source* src = p->sources[si];
    const vob_file* vf = src->vob;
    for (int r = 0; r < src->range_count; ++r) {
      const cell_range& range = src->ranges[r];
      for (int c = range.first_cell; c < range.end_cell; ++c, pos += 24) {
        int d = vf->vob_id * 256 + c;
        if (prev >= 0) {
          for (int k = 0; k < v->audio_track_count; ++k) {
            if (audio_discontinuity(v, prev, d, audio_channel_of_track(v, k))) {
              not_seamless = true;
            }
          }
        }
        uint8_t* cell = out + pos;
        cell[0] = static_cast<uint8_t>((clock_continues(v, prev, d) ? 0 : 0x02) |
                                       (not_seamless ? 0 : 0x08));
        prev = d;
        not_seamless = false;
        if (c == range.end_cell - 1 && range.pause > 0) {
          cell[2] = static_cast<uint8_t>(range.pause);
          not_seamless = true;
        }
        if (c == range.end_cell - 1) cell[3] = static_cast<uint8_t>(range.command);
        int first = first_vobu_of_cell(vf, c);
        int last = end_vobu_of_cell(vf, c) - 1;
        if (first >= vf->vobu_count || last < first) {
          continue;  // a cell id the file does not have; nothing to point at
        }
        const vobu_info& fv = vf->vobus[first];
        const vobu_info& lv = vf->vobus[last];
        put32(cell + 4, dvd_time_code(v, static_cast<int64_t>(lv.end_pts) - fv.start_pts));
        put32(cell + 8, static_cast<uint32_t>(fv.start_sector));
        put32(cell + 16, static_cast<uint32_t>(lv.start_sector));
        put32(cell + 20, static_cast<uint32_t>(lv.last_sector));
      }
    }
  }

  // Cell position table.
  put16(out + 0xEA, static_cast<uint32_t>(pos));
  for (int si = 0; si < p->source_count; ++si) {
    const pgc_source* src = p->sources[si];
    for (int r = 0; r < src->range_count; ++r) {
      for (int c = src->ranges[r].first_cell; c < src->ranges[r].end_cell; ++c, pos += 4) {
        out[pos + 1] = static_cast<uint8_t>(src->vob->vob_id);
        out[pos + 3] = static_cast<uint8_t>(c);
      }
    }
  }
  return pos;
}

int write_pgcit(ifo_context* ctx, bool menu, const pgc_table* table, uint8_t* out) {
  int n = table->pgc_count;
  put16(out, static_cast<uint32_t>(n));
  int64_t pos = 8 + 8 * static_cast<int64_t>(n);
  for (int i = 0; i < n; ++i) {
    if (g_work + g_work_size - (out + pos) < kPgcRoom) {
      return -1;
    }
    uint8_t* ptr = out + 8 + 8 * i;
    ptr[0] = menu ? static_cast<uint8_t>(menu_type(table->pgcs[i]->entry_mask) != 0
                                             ? 0x80 | menu_type(table->pgcs[i]->entry_mask)
                                             : 0)
                  : static_cast<uint8_t>(0x80 | (i + 1));
    put32(ptr + 4, static_cast<uint32_t>(pos));
    pos += write_pgc(out + pos, ctx, i, menu);
  }
  put32(out + 4, static_cast<uint32_t>(pos - 1));
  return static_cast<int>(pos);
}

int write_pgc_table(FILE* file, ifo_context* ctx, int mode) {
  if (g_work == nullptr) {
    g_work_size = kFirstWorkSize;
    g_work = static_cast<uint8_t*>(std::malloc(g_work_size));
  }
  int length;
  for (;;) {
    std::memset(g_work, 0, g_work_size);
    length = mode == kTableTitles ? write_pgcit(ctx, false, ctx->titles, g_work)
                                  : write_pgci_ut(ctx, g_work);
    if (length >= 0) {
      break;
    }
    std::free(g_work);
    g_work_size *= 2;
    g_work = static_cast<uint8_t*>(std::malloc(g_work_size));
  }
  g_last_length = length;
  int sectors = (length + 2047) / 2048;
  if (file != nullptr) {
    // The buffer is zero beyond the table, and always holds whole sectors of it.
    std::fwrite(g_work, 1, static_cast<size_t>(sectors) * 2048, file);
  }
  return sectors;
}

const uint8_t* pgc_table_bytes() { return g_work; }
int pgc_table_length() { return g_last_length; }
int64_t pgc_work_buffer_size() { return g_work_size; }

}  // namespace vobrisk::authoring
