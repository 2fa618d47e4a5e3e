// SPDX-License-Identifier: GPL-3.0-or-later
// Recorder discovery: every optical drive the burning library finds, and the usable
// recorders (those that write DVD) in the order found. The usable positions are the
// recorder index of the settings and the rows of the recorder combo box.
#pragma once

#include <array>
#include <cstdio>
#include <string>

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

// The recorder combo box (id 1017).
class RecorderChoice {
 public:
  virtual ~RecorderChoice() = default;
  virtual void Clear() = 0;
  virtual void AddText(const std::string& text) = 0;
  virtual void Select(int index) = 0;
};

// The pseudo-recorder that writes the disc into the image file at `image_path`
// (an absolute path): a DVD writer that always holds a blank disc.
RecorderRecord ImageFileRecord(const std::string& image_path);

// "product" when the vendor starts with a blank, else "vendor product".
std::string RecorderDisplayText(const RecorderRecord& record);

// Starts the library, finds the devices, stops the library, then fills the choice
// (may be null) and writes one "%d %s %s" line per device to `log`. With at least
// one usable recorder, a saved index not below their count becomes 0 and is
// selected; with none, the index is left alone and nothing is selected.
void DiscoverRecorders(BurnLibrary& library, RecorderTables& tables, RecorderChoice* choice,
                       int& recorder_index, std::FILE* log = stderr);

}  // namespace vobrisk::burning
