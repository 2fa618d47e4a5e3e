// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/layer_break.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "burning/disc_size.h"

namespace vobrisk::burning {
namespace {

// Finds where a dual-layer disc can change layers. CellStartSectors reads each title set's
// information file, and AddCells turns its cell tables into disc sectors by adding the place the
// image gave the menu or title VOBs. The image must therefore be laid out first. ChooseLayerBreak
// then picks one of these sectors from the list and the disc's size alone.
std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

const DiscImage::FileExtent* FindFile(const DiscImage& image, const std::string& name) {
  for (const DiscImage::FileExtent& f : image.Files()) {
    if (f.disc_name == name) return &f;
  }
  return nullptr;
}

// The cells of one cell address table (sector offset `table_sector` of the
// information file) as disc sectors counted from `vobs_sector`.
bool AddCells(const std::vector<unsigned char>& ifo, std::uint32_t table_sector,
              std::uint32_t vobs_sector, std::vector<std::uint32_t>* starts) {
  if (table_sector == 0) return true;  // no such table
  // Widened before multiplying, so a large sector number from the file cannot wrap around and pass
  // the size check below.
  const std::size_t at = std::size_t{table_sector} * 2048;
  if (at + 8 > ifo.size()) return false;
  const std::size_t end = at + Be32(&ifo[at + 4]) + 1;  // the table's last byte + 1
  if (end > ifo.size()) return false;
  // Entries are 12 bytes after an 8-byte header, with the cell's first sector at +4. A last-byte
  // offset of 31 gives a 32-byte table with entries at 8 and 20; an incomplete last entry is left
  // out.
  for (std::size_t e = at + 8; e + 12 <= end; e += 12) {
    starts->push_back(vobs_sector + Be32(&ifo[e + 4]));
  }
  return true;
}

}  // namespace

bool CellStartSectors(const DiscImage& image, std::vector<std::uint32_t>* starts,
                      std::string* error) {
  starts->clear();
  for (int n = 1; n <= 99; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", n);
    const DiscImage::FileExtent* info = FindFile(image, name);
    // Title sets are numbered without gaps, so the first missing one ends the search.
    if (info == nullptr) break;
    std::ifstream in(info->disk_path, std::ios::binary);
    std::vector<unsigned char> ifo((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    // A file that cannot be opened gives an empty buffer and fails here too. The minimum size also
    // covers the table pointers read below.
    if (ifo.size() < 0x100 || std::string(ifo.begin(), ifo.begin() + 12) != "DVDVIDEO-VTS") {
      *error = "Cannot read the title set information of " + info->disk_path;
      return false;
    }
    std::snprintf(name, sizeof name, "VTS_%02d_0.VOB", n);
    const DiscImage::FileExtent* menus = FindFile(image, name);
    // Title cells count from the start of the first title VOB, also those that lie in later parts.
    std::snprintf(name, sizeof name, "VTS_%02d_1.VOB", n);
    const DiscImage::FileExtent* titles = FindFile(image, name);
    const bool ok = (menus == nullptr || AddCells(ifo, Be32(&ifo[0xD8]), menus->sector, starts)) &&
                    (titles == nullptr || AddCells(ifo, Be32(&ifo[0xE0]), titles->sector, starts));
    if (!ok) {
      *error = "The cell table of " + info->disk_path + " is damaged";
      return false;
    }
  }
  std::sort(starts->begin(), starts->end());
  starts->erase(std::unique(starts->begin(), starts->end()), starts->end());
  return true;
}

long long ChooseLayerBreak(const std::vector<std::uint32_t>& cell_starts,
                           std::uint32_t total_sectors, std::string* error) {
  if (total_sectors <= kFirstLayerSectors) return 0;
  // Rounded up for odd sizes: 4000001 sectors give 2000001, leaving 2000000 for the second layer.
  // The sum is 64-bit so that adding one cannot overflow.
  const std::uint64_t lowest = (std::uint64_t{total_sectors} + 1) / 2;  // layer 0 >= layer 1
  long long best = -1;
  for (std::uint32_t s : cell_starts) {
    // Beyond twice kFirstLayerSectors no sector can meet both limits, and the result is -1.
    if (s >= lowest && s <= kFirstLayerSectors) best = std::max<long long>(best, s);
  }
  if (best < 0) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "No cell of the movie starts where a dual-layer disc of %u sectors can change "
                  "layers (sectors %llu to %llu); add or remove a file so that a chapter starts "
                  "there",
                  total_sectors, static_cast<unsigned long long>(lowest),
                  static_cast<unsigned long long>(kFirstLayerSectors));
    *error = text;
  }
  return best;
}

}  // namespace vobrisk::burning
