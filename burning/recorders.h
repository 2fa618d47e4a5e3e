// SPDX-License-Identifier: GPL-3.0-or-later
// Recorder discovery: every optical drive the burning library finds, and the usable
// recorders (those that write DVD) in the order found. The usable positions are the
// recorder index of the settings and the rows a window offers them in.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "burning/burn_library.h"

namespace vobrisk::burning {

inline constexpr int kRecorderPlaces = 10;
inline constexpr std::size_t kVendorChars = 8;
inline constexpr std::size_t kProductChars = 18;

struct RecorderRecord {
  // The drive's own address, e.g. /dev/sr0; stands for port, bus, target and LUN.
  std::string address;
  std::string vendor;   // at most 8 characters
  std::string product;  // at most 18 characters
  int dvd_writer = 0;   // 1 when the drive writes DVD
  std::string drive;    // drive letter and ":" when the device name starts so, else empty
};

struct RecorderTable {
  std::array<RecorderRecord, kRecorderPlaces> records;
  int count = 0;
};

struct RecorderTables {
  RecorderTable devices;  // every device that could be opened
  RecorderTable usable;   // copies of the DVD writers, in the order found
};

// The pseudo-recorder that writes the disc into the image file at `image_path`
// (an absolute path): a DVD writer that always holds a blank disc.
RecorderRecord ImageFileRecord(const std::string& image_path);

// "product" when the vendor starts with a blank, else "vendor product".
std::string RecorderDisplayText(const RecorderRecord& record);

// The usable recorders' display texts, in their order.
std::vector<std::string> UsableRecorderTexts(const RecorderTables& tables);

// Starts the library, finds the devices, stops the library, then writes one
// "%d %s %s" line per device to `log` (may be null). With at least one usable
// recorder, a saved index outside their count becomes 0; with none, the index is
// left alone.
void DiscoverRecorders(BurnLibrary& library, RecorderTables& tables, int& recorder_index,
                       std::FILE* log = stderr);

}  // namespace vobrisk::burning
