// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/vmg_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "authoring/authoring_driver.h"
#include "authoring/cell_layout.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"
#include "authoring/nav_pack_fix.h"
#include "authoring/vm_commands.h"
#include "authoring/vob_scanner.h"

namespace vobrisk::authoring {
namespace {

constexpr int kSector = 2048;
constexpr int kNameSlots = 99;

// A title set's information file is a few sectors; far more is no such file.
constexpr int64_t kMaxIfoBytes = int64_t{64} << 20;

// Reads up to `size` bytes; returns how many the file gave.
size_t read_some(int fd, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

int sectors_of(size_t bytes) { return static_cast<int>((bytes + kSector - 1) / kSector); }

void append_padded(table_bytes* out, const table_bytes& table) {
  size_t at = out->size();
  out->resize(at + static_cast<size_t>(sectors_of(table.size())) * kSector, 0);
  std::memcpy(out->data() + at, table.data(), table.size());
}

}  // namespace

void read_vts_summary(vts_catalog* catalog, const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    log_fatal("cannot open %s: %s\n", path, std::strerror(errno));
  }
  if (static_cast<int>(catalog->entries.size()) >= kMaxTitleSetsInCatalog) {
    ::close(fd);
    log_fatal("Too many VTSs\n");
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    log_fatal("%s is not a regular file\n", path);
  }
  const int64_t size = st.st_size;
  if (size < 2 * kSector || size > kMaxIfoBytes) {
    ::close(fd);
    log_fatal("%s is not a title set information file (%lld bytes)\n", path,
              static_cast<long long>(size));
  }
  std::vector<uint8_t> file(static_cast<size_t>(size), 0);
  size_t got = read_some(fd, file.data(), file.size());
  ::close(fd);
  if (static_cast<int64_t>(got) != size) {
    log_fatal("cannot read %s whole (%zu of %lld bytes)\n", path, got,
              static_cast<long long>(size));
  }
  const uint8_t* head = file.data();
  if (std::memcmp(head, "DVDVIDEO-VTS", 12) != 0) {
    log_fatal("%s is not a title set information file (no DVDVIDEO-VTS identifier)\n", path);
  }
  // The sizes the header gives must hold the information file and its backup,
  // and the file must hold all its own sectors.
  const int64_t ifo_sectors = static_cast<int64_t>(get32(head + 0x1C)) + 1;
  const int64_t vts_sectors = static_cast<int64_t>(get32(head + 0x0C)) + 1;
  if (ifo_sectors * kSector > size) {
    log_fatal("%s is cut short: its header gives %lld sectors, the file holds %lld\n", path,
              static_cast<long long>(ifo_sectors), static_cast<long long>(size / kSector));
  }
  if (vts_sectors < 2 * ifo_sectors) {
    log_fatal("%s gives its title set %lld sectors, fewer than its information files take\n", path,
              static_cast<long long>(vts_sectors));
  }
  const int64_t ptt_sector = get32(head + 0xC8);
  if (ptt_sector < 1 || ptt_sector >= ifo_sectors) {
    log_fatal("%s: its chapter table at sector %lld lies outside the file\n", path,
              static_cast<long long>(ptt_sector));
  }
  const uint8_t* ptt = head + ptt_sector * kSector;
  const int64_t room = (ifo_sectors - ptt_sector) * kSector;
  const int n = static_cast<int>(get16(ptt));
  const int64_t end = static_cast<int64_t>(get32(ptt + 4)) + 1;
  if (n < 1 || n > 99) {
    log_fatal("%s: %d titles in its chapter table (1 to 99 allowed)\n", path, n);
  }
  if (end > room || end < 8 + 8 * static_cast<int64_t>(n)) {
    log_fatal("%s: its chapter table ends at byte %lld, outside its %lld bytes\n", path,
              static_cast<long long>(end), static_cast<long long>(room));
  }

  vts_summary s{};
  s.has_menus = get32(head + 0xC0) != 0 ? 1 : 0;
  s.sector_count = static_cast<int>(vts_sectors);
  std::memcpy(s.category, head + 0x22, 4);
  std::memcpy(s.attributes, head + 0x100, 768);
  s.title_count = n;
  // Every title's chapters lie after the offset list, in title order, inside the
  // table: at least one chapter of 4 bytes each.
  int64_t previous = 8 + 4 * static_cast<int64_t>(n);
  for (int k = 0; k < n; ++k) {
    const int64_t start = get32(ptt + 8 + 4 * k);
    const int64_t next = k + 1 < n ? static_cast<int64_t>(get32(ptt + 12 + 4 * k)) : end;
    if (start < previous || next > end || next - start < 4 || (next - start) % 4 != 0 ||
        (next - start) / 4 > 99) {
      log_fatal(
          "%s: the chapters of title %d lie at bytes %lld to %lld of its chapter table, "
          "which is not a list of 1 to 99 chapters inside it\n",
          path, k + 1, static_cast<long long>(start), static_cast<long long>(next));
    }
    s.chapters.push_back(static_cast<int>((next - start) / 4));
    previous = next;
  }
  catalog->entries.push_back(std::move(s));
}

table_bytes build_vmg_ifo(ifo_context* ctx, const pgc* first_play) {
  const vts_catalog* catalog = ctx->catalog;
  const bool menus = has_menus(ctx->menus);
  const vob_set* menu_vobs = ctx->menus != nullptr ? ctx->menus->vobs : nullptr;
  const int n = static_cast<int>(catalog->entries.size());

  // First-play commands.
  std::vector<std::array<uint8_t, 8>> commands;
  if (first_play != nullptr) {
    if (first_play->post_count != 0 || first_play->source_count != 0 ||
        first_play->entry_mask != 0) {
      log_fatal("FPC can ONLY contain prei commands, nothing else\n");
    }
    for (int i = 0; i < first_play->pre_count; ++i) {
      std::array<uint8_t, 8> c;
      std::memcpy(c.data(), first_play->pre_commands[i], 8);
      commands.push_back(c);
    }
  } else if (menus) {
    commands.push_back({0x30, 0x06, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00});
  } else if (n > 0 && catalog->entries[0].has_menus) {
    commands.push_back(vm::JumpFirstRootMenu());
  } else {
    commands.push_back({0x30, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00});
  }
  const int c = static_cast<int>(commands.size());

  // TT_SRPT.
  int titles = 0;
  for (const vts_summary& s : catalog->entries) {
    titles += s.title_count;
  }
  table_bytes tt(8 + 12 * static_cast<size_t>(titles), 0);
  put16(tt.data(), static_cast<uint32_t>(titles));
  put32(tt.data() + 4, static_cast<uint32_t>(tt.size() - 1));

  // VTS_ATRT.
  table_bytes atrt(8 + 780 * static_cast<size_t>(n), 0);
  put16(atrt.data(), static_cast<uint32_t>(n));
  put32(atrt.data() + 4, static_cast<uint32_t>(780 * n + 7));
  for (int i = 0; i < n; ++i) {
    const vts_summary& s = catalog->entries[i];
    size_t entry = 8 + 4 * static_cast<size_t>(n) + 776 * static_cast<size_t>(i);
    put32(atrt.data() + 8 + 4 * i, static_cast<uint32_t>(entry));
    put32(atrt.data() + entry, 775);
    std::memcpy(atrt.data() + entry + 4, s.category, 4);
    std::memcpy(atrt.data() + entry + 8, s.attributes, 768);
  }

  table_bytes tables;
  table_bytes pgci_ut;
  table_bytes menu_cadt;
  table_bytes menu_admap;
  int tt_sectors = sectors_of(tt.size());
  int pgci_ut_sectors = 0;
  int atrt_sectors = sectors_of(atrt.size());
  int cadt_sectors = 0;
  int admap_sectors = 0;
  if (menus) {
    pgci_ut_sectors = append_pgc_table(&pgci_ut, ctx, kTableVmgMenus);
    cadt_sectors = write_cell_address_table(&menu_cadt, menu_vobs);
    admap_sectors = write_vobu_address_map(&menu_admap, menu_vobs);
  }
  const int ifo_sectors =
      1 + tt_sectors + pgci_ut_sectors + atrt_sectors + cadt_sectors + admap_sectors;
  const int32_t menu_vob_sectors = menus ? vob_space_sectors(menu_vobs) : 0;

  // Title start sectors: title sets follow the video manager's backup file.
  int64_t start = 2 * static_cast<int64_t>(ifo_sectors) + menu_vob_sectors;
  size_t at = 8;
  for (int i = 0; i < n; ++i) {
    const vts_summary& s = catalog->entries[i];
    for (int t = 0; t < s.title_count; ++t, at += 12) {
      uint8_t* e = tt.data() + at;
      e[0] = 0x3C;
      e[1] = 1;
      put16(e + 2, static_cast<uint32_t>(s.chapters[t]));
      e[6] = static_cast<uint8_t>(i + 1);
      e[7] = static_cast<uint8_t>(t + 1);
      put32(e + 8, static_cast<uint32_t>(start));
    }
    start += s.sector_count;
  }

  table_bytes file(kSector, 0);
  uint8_t* mat = file.data();
  std::memcpy(mat, "DVDVIDEO-VMG", 12);
  put32(mat + 0x0C, static_cast<uint32_t>(2 * ifo_sectors + menu_vob_sectors - 1));
  put32(mat + 0x1C, static_cast<uint32_t>(ifo_sectors - 1));
  mat[0x21] = 0x11;
  put16(mat + 0x26, 1);
  put16(mat + 0x28, 1);
  mat[0x2A] = 1;
  put16(mat + 0x3E, static_cast<uint32_t>(n));
  std::memcpy(mat + 0x40, "Vobrisk", 7);
  put32(mat + 0x80, static_cast<uint32_t>(0x4EC + 8 * c + 7));
  put32(mat + 0x84, 0x400);
  int32_t next = 1;
  put32(mat + 0xC4, static_cast<uint32_t>(next));
  next += tt_sectors;
  if (menus) {
    // Menus made of commands only have no VIDEO_TS.VOB to point at.
    if (menu_vob_sectors > 0) put32(mat + 0xC0, static_cast<uint32_t>(ifo_sectors));
    put32(mat + 0xC8, static_cast<uint32_t>(next));
    next += pgci_ut_sectors;
  }
  put32(mat + 0xD0, static_cast<uint32_t>(next));
  next += atrt_sectors;
  if (menus) {
    put32(mat + 0xD8, static_cast<uint32_t>(next));
    next += cadt_sectors;
    put32(mat + 0xDC, static_cast<uint32_t>(next));
    write_attribute_block(mat + 0x100, menu_vobs);
    if (menu_vobs->vob_file_count == 0 && n > 0) {
      // No picture of their own: they claim the video of the first title set's menus.
      std::memcpy(mat + 0x100, catalog->entries[0].attributes, 2);
    }
  }

  // First-play PGC.
  mat[0x407] = 0xC0;
  put16(mat + 0x4E4, 0x00EC);
  put16(mat + 0x4EC, static_cast<uint32_t>(c));
  put16(mat + 0x4F2, static_cast<uint32_t>(8 * c + 7));
  for (int i = 0; i < c; ++i) {
    std::memcpy(mat + 0x4F4 + 8 * i, commands[i].data(), 8);
  }

  append_padded(&file, tt);
  if (menus) {
    file.insert(file.end(), pgci_ut.begin(), pgci_ut.end());
  }
  append_padded(&file, atrt);
  if (menus) {
    file.insert(file.end(), menu_cadt.begin(), menu_cadt.end());
    file.insert(file.end(), menu_admap.begin(), menu_admap.end());
  }
  return file;
}

void write_vmg_ifo(ifo_context* ctx, const pgc* first_play, const char* path) {
  write_whole_file(path, build_vmg_ifo(ctx, first_play));
}

void author_video_manager(pgc* first_play, menu_set* menus, const char* output_folder,
                          int title_set_count) {
  for (int u = 0; u < menus->unit_count; ++u) {
    validate_pgc_table(menus->units[u].table);
    attach_vob_files(menus->units[u].table, menus->vobs);
  }
  log_info("creating table of contents\n");
  vts_catalog catalog;
  std::string folder = video_folder_name(output_folder);

  std::string slots[kNameSlots + 1];
  for (int i = 1; i <= title_set_count && i <= kNameSlots; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", i);
    slots[i] = name;
  }
  char path[1000];
  for (int i = 1; i <= kNameSlots; ++i) {
    if (slots[i].empty()) {
      for (int j = i + 1; j <= kNameSlots; ++j) {
        if (!slots[j].empty()) {
          log_fatal("Titleset #%d (%s) does not immediately follow the last titleset\n", j,
                    slots[j].c_str());
        }
      }
      break;
    }
    format_path(path, "%s/%s", folder.c_str(), slots[i].c_str());
    log_info("Scanning %s\n", path);
    read_vts_summary(&catalog, path);
  }
  if (catalog.entries.empty()) {
    log_fatal("No .IFO files to process\n");
  }

  if (menus->vobs->vob_file_count > 0) {
    log_info("Creating menu for TOC\n");
    format_path(path, "%s/VIDEO_TS.VOB", folder.c_str());
    vob_scanner scanner;
    throw_if_failed(scanner.scan(path, menus->vobs, kDomainVmgm));
    layout_cells(menus->vobs);
    finish_attributes(menus->vobs, kDomainVmgm);
    log_text("\n");
    fix_nav_packs(path, menus->vobs, kDomainVmgm);
  }

  ifo_context ctx{&catalog, menus, nullptr, 0};
  format_path(path, "%s/VIDEO_TS.IFO", folder.c_str());
  write_vmg_ifo(&ctx, first_play, path);
  format_path(path, "%s/VIDEO_TS.BUP", folder.c_str());
  write_vmg_ifo(&ctx, first_play, path);
}

}  // namespace vobrisk::authoring
