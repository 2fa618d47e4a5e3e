// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a written disc (or disc image) back: through its UDF file system and
// through its ISO 9660 file system, every file of VIDEO_TS is found and its bytes
// compared with the movie folder it was made from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "burning/disc_tree.h"

namespace vobrisk::burning {

// Reads `size` bytes of the disc from byte `offset` on (both multiples of 2048);
// returns the count read, short only where the disc ends, or -1 on a read error
// (then `error` may say why).
using DiscReader = std::function<long long(std::uint64_t offset, unsigned char* buffer,
                                           std::size_t size, std::string* error)>;

// Told the bytes compared so far of all there are to compare; false stops the check.
using VerifyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// One file of the movie folder as the disc should hold it.
struct ExpectedFile {
  std::string disc_name;  // upper case, e.g. VTS_01_1.VOB
  std::string disk_path;  // where the folder's copy is
  std::uint64_t size = 0;
};

struct VerifyResult {
  bool ok = false;
  bool stopped = false;  // the progress callback said stop
  std::string problem;   // what differs, naming the file and its byte offset
};

// The files of a disc tree (BuildDiscTree), in disc order.
std::vector<ExpectedFile> ExpectedFilesOf(const DiscTree& tree);

// Compares the disc `read` gives with `files`: both file systems must list
// exactly these files in VIDEO_TS, with their sizes, and every byte must match.
// Extents both file systems share are read once. `progress` may be empty.
VerifyResult VerifyDisc(const DiscReader& read, const std::vector<ExpectedFile>& files,
                        const VerifyProgress& progress);

// A DiscReader of the disc in an open recorder, through ReadData; each read's
// report lands in `report` (both must outlive the reader).
DiscReader RecorderReader(BurnLibrary& library, Recorder* recorder, CallReport& report);

// A DiscReader of an image file; fails on every read when the file cannot be
// opened. The file stays open while the reader lives.
DiscReader ImageFileReader(const std::string& path);

}  // namespace vobrisk::burning
