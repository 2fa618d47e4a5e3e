// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/vts_ifo_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "authoring/cell_layout.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"

namespace vobrisk::authoring {
namespace {

constexpr int kSector = 2048;

int sectors_of(size_t bytes) { return static_cast<int>((bytes + kSector - 1) / kSector); }

// Appends a finished table padded to whole sectors.
int emit(table_bytes* out, const table_bytes& table) {
  int sectors = sectors_of(table.size());
  if (out != nullptr) {
    size_t at = out->size();
    out->resize(at + static_cast<size_t>(sectors) * kSector, 0);
    std::memcpy(out->data() + at, table.data(), table.size());
  }
  return sectors;
}

bool range_empty(const cell_range& r) { return r.first_cell >= r.end_cell; }

}  // namespace

int32_t vob_space_sectors(const vob_set* vs) {
  for (int f = vs->vob_file_count - 1; f >= 0; --f) {
    const vob_file* vf = vs->files[f];
    if (vf->vobu_count > 0) {
      return vf->vobus[vf->vobu_count - 1].last_sector + 1;
    }
  }
  return 0;
}

bool has_menus(const menu_set* menus) {
  return menus != nullptr && menus->unit_count > 0 && menus->units[0].table != nullptr &&
         menus->units[0].table->pgc_count > 0;
}

void write_attribute_block(uint8_t* at, const vob_set* vs) {
  const video_attributes& v = vs->video;
  uint32_t video = 0;
  if (v.mpeg_version == kMpeg2) {
    video |= 0x4000;
  }
  if (v.tv_standard == kPal) {
    video |= 0x1000;
  }
  if (v.aspect_ratio == kAspect16x9) {
    video |= 0x0C00;
  }
  video |= static_cast<uint32_t>(v.display_restriction & 3) << 8;
  if (v.caption & 1) {
    video |= 0x80;
  }
  if (v.caption & 2) {
    video |= 0x40;
  }
  if (v.resolution > 0) {
    video |= static_cast<uint32_t>((v.resolution - 1) & 3) << 2;
  }
  put16(at, video);

  at[3] = static_cast<uint8_t>(vs->audio_track_count);
  for (int i = 0; i < vs->audio_track_count && i < 8; ++i) {
    const audio_attributes& a = vs->audio[i];
    uint8_t* e = at + 4 + 8 * i;
    e[0] = static_cast<uint8_t>(((a.format - 1) & 7) * 64);
    if (a.language_flag == 2) {
      e[0] |= 0x04;
      e[2] = static_cast<uint8_t>(a.language[0]);
      e[3] = static_cast<uint8_t>(a.language[1]);
    }
    if (a.surround == 1) {
      e[0] |= 0x02;
      e[7] = 0x08;
    }
    e[1] = static_cast<uint8_t>(((a.quantization - 1) & 3) * 64 + ((a.sampling_rate - 1) & 3) * 16 +
                                ((a.channels - 1) & 7));
  }

  at[0x55] = static_cast<uint8_t>(vs->subpicture_track_count);
  for (int i = 0; i < vs->subpicture_track_count && i < 32; ++i) {
    const subpicture_stream& s = vs->subpicture[i];
    uint8_t* e = at + 0x56 + 6 * i;
    if (s.language_flag == 2) {
      e[0] = 1;
      e[2] = static_cast<uint8_t>(s.language[0]);
      e[3] = static_cast<uint8_t>(s.language[1]);
    }
  }
}

int write_ptt_table(table_bytes* out, const pgc_table* titles) {
  int n = titles->pgc_count;
  table_bytes t(8 + 4 * static_cast<size_t>(n), 0);
  put16(t.data(), static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    put32(t.data() + 8 + 4 * i, static_cast<uint32_t>(t.size()));
    const pgc* p = titles->pgcs[i];
    int program = 1;
    for (int si = 0; si < p->source_count; ++si) {
      const pgc_source* src = p->sources[si];
      for (int r = 0; r < src->range_count; ++r) {
        const cell_range& range = src->ranges[r];
        if (range_empty(range)) {
          continue;
        }
        if (range.chapter_kind == kChapterProgram) {
          size_t at = t.size();
          t.resize(at + 4, 0);
          put16(t.data() + at, static_cast<uint32_t>(i + 1));
          put16(t.data() + at + 2, static_cast<uint32_t>(program));
          ++program;
        } else if (range.chapter_kind == kProgramOnly) {
          ++program;
        }
      }
    }
  }
  put32(t.data() + 4, static_cast<uint32_t>(t.size() - 1));
  return emit(out, t);
}

int write_time_map_table(table_bytes* out, const pgc_table* titles) {
  const vob_set* vs = titles->vobs;
  int64_t tps = ticks_per_period(vs);
  int64_t tpf = ticks_per_frame(vs);
  int count = titles->pgc_count;
  table_bytes t(8 + 4 * static_cast<size_t>(count), 0);
  put16(t.data(), static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const pgc* p = titles->pgcs[i];
    put32(t.data() + 8 + 4 * i, static_cast<uint32_t>(t.size()));
    int64_t d = pgc_duration(p) / tps;
    int64_t unit = d == 0 ? 1 : (d + 2039) / 2040;
    int64_t n = d / unit;
    size_t at = t.size();
    t.resize(at + 4 + 4 * static_cast<size_t>(n), 0);
    t[at] = static_cast<uint8_t>(unit);
    put16(t.data() + at + 2, static_cast<uint32_t>(n));
    const vobu_info* prev = nullptr;
    for (int64_t k = 1; k <= n; ++k) {
      const vobu_info* v = vobu_at_pgc_time(p, k * unit * tps - tpf);
      uint8_t* e = t.data() + at + 4 * k;
      put32(e, v != nullptr ? static_cast<uint32_t>(v->start_sector) : 0);
      // The entry before marks that this one lies in another cell.
      if (prev != nullptr && v != nullptr && v->cell != prev->cell) {
        e[-4] |= 0x80;
      }
      prev = v;
    }
  }
  put32(t.data() + 4, static_cast<uint32_t>(t.size() - 1));
  return emit(out, t);
}

int write_cell_address_table(table_bytes* out, const vob_set* vs) {
  table_bytes t(8, 0);
  int entries = 0;
  for (int f = 0; f < vs->vob_file_count; ++f) {
    const vob_file* vf = vs->files[f];
    for (int i = 0; i < vf->vobu_count; ++i) {
      const vobu_info& v = vf->vobus[i];
      if (i > 0 && v.cell == vf->vobus[i - 1].cell) {
        continue;
      }
      size_t at = t.size();
      t.resize(at + 12, 0);
      put16(t.data() + at, static_cast<uint32_t>(vf->vob_id));
      t[at + 2] = static_cast<uint8_t>(v.cell & 0xFF);
      put32(t.data() + at + 4, static_cast<uint32_t>(vf->vobus[v.first_vobu_of_cell].start_sector));
      put32(t.data() + at + 8, static_cast<uint32_t>(vf->vobus[v.last_vobu_of_cell].last_sector));
      ++entries;
    }
  }
  put16(t.data(), static_cast<uint32_t>(entries));
  put32(t.data() + 4, static_cast<uint32_t>(t.size() - 1));
  return emit(out, t);
}

int write_vobu_address_map(table_bytes* out, const vob_set* vs) {
  table_bytes t(4, 0);
  for (int f = 0; f < vs->vob_file_count; ++f) {
    const vob_file* vf = vs->files[f];
    for (int i = 0; i < vf->vobu_count; ++i) {
      size_t at = t.size();
      t.resize(at + 4);
      put32(t.data() + at, static_cast<uint32_t>(vf->vobus[i].start_sector));
    }
  }
  put32(t.data(), static_cast<uint32_t>(t.size() - 1));
  return emit(out, t);
}

int append_pgc_table(table_bytes* out, ifo_context* ctx, int mode) {
  int sectors = write_pgc_table(nullptr, ctx, mode);
  if (out != nullptr) {
    size_t at = out->size();
    out->resize(at + static_cast<size_t>(sectors) * kSector, 0);
    std::memcpy(out->data() + at, pgc_table_bytes(), static_cast<size_t>(pgc_table_length()));
  }
  return sectors;
}

table_bytes build_vts_ifo(ifo_context* ctx) {
  const bool menus = has_menus(ctx->menus);
  const vob_set* title_vobs = ctx->titles->vobs;
  const vob_set* menu_vobs = ctx->menus != nullptr ? ctx->menus->vobs : nullptr;

  table_bytes tables;
  int32_t ptt = 1;
  int32_t pgcit = ptt + write_ptt_table(&tables, ctx->titles);
  int32_t next = pgcit + append_pgc_table(&tables, ctx, kTableTitles);
  int32_t pgci_ut = 0;
  if (menus) {
    pgci_ut = next;
    next += append_pgc_table(&tables, ctx, kTableVtsMenus);
  }
  int32_t tmapt = next;
  next += write_time_map_table(&tables, ctx->titles);
  int32_t menu_cadt = 0;
  int32_t menu_admap = 0;
  if (menus) {
    menu_cadt = next;
    next += write_cell_address_table(&tables, menu_vobs);
    menu_admap = next;
    next += write_vobu_address_map(&tables, menu_vobs);
  }
  int32_t cadt = next;
  next += write_cell_address_table(&tables, title_vobs);
  int32_t admap = next;
  next += write_vobu_address_map(&tables, title_vobs);
  int32_t ifo_sectors = next;

  int32_t menu_vob_sectors = menu_vobs != nullptr ? vob_space_sectors(menu_vobs) : 0;
  int32_t title_vob_sectors = vob_space_sectors(title_vobs);

  table_bytes file(kSector, 0);
  uint8_t* mat = file.data();
  std::memcpy(mat, "DVDVIDEO-VTS", 12);
  put32(mat + 0x0C, static_cast<uint32_t>(ifo_sectors + menu_vob_sectors + title_vob_sectors +
                                          ifo_sectors - 1));
  put32(mat + 0x1C, static_cast<uint32_t>(ifo_sectors - 1));
  mat[0x21] = 0x11;
  put32(mat + 0x80, 0x7FF);
  if (menus) {
    put32(mat + 0xC0, static_cast<uint32_t>(ifo_sectors));
  }
  put32(mat + 0xC4, static_cast<uint32_t>(ifo_sectors + menu_vob_sectors));
  put32(mat + 0xC8, static_cast<uint32_t>(ptt));
  put32(mat + 0xCC, static_cast<uint32_t>(pgcit));
  put32(mat + 0xD0, static_cast<uint32_t>(pgci_ut));
  put32(mat + 0xD4, static_cast<uint32_t>(tmapt));
  put32(mat + 0xD8, static_cast<uint32_t>(menu_cadt));
  put32(mat + 0xDC, static_cast<uint32_t>(menu_admap));
  put32(mat + 0xE0, static_cast<uint32_t>(cadt));
  put32(mat + 0xE4, static_cast<uint32_t>(admap));
  if (menus) {
    write_attribute_block(mat + 0x100, menu_vobs);
  }
  write_attribute_block(mat + 0x200, title_vobs);
  file.insert(file.end(), tables.begin(), tables.end());
  return file;
}

void write_whole_file(const char* path, const table_bytes& bytes) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    log_fatal("Error opening %s: %s\n", path, std::strerror(errno));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      log_fatal("Error writing data\n");
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    log_fatal("Error writing data\n");
  }
}

void write_vts_ifo(const char* base_name, ifo_context* ctx) {
  table_bytes bytes = build_vts_ifo(ctx);
  char path[1000];
  for (const char* suffix : {"IFO", "BUP"}) {
    if (std::snprintf(path, sizeof path, "%s_0.%s", base_name, suffix) >=
        static_cast<int>(sizeof path)) {
      log_fatal("Path too long: %s_0.%s\n", base_name, suffix);
    }
    write_whole_file(path, bytes);
  }
}

}  // namespace vobrisk::authoring
