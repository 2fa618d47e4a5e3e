// SPDX-License-Identifier: GPL-3.0-or-later
// Folders of DVD files made by hand for the burning tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vobrisk::test {

struct DvdFile {
  std::string name;
  std::uint64_t size;
  bool sparse = false;  // a hole of that size instead of bytes
};

// Writes pseudo-random bytes (the same for the same seed).
void WriteFileOfSize(const std::string& path, std::uint64_t size, unsigned seed);
void MakeSparseFile(const std::string& path, std::uint64_t size);

// parent/VIDEO_TS/ with the files, and an empty parent/AUDIO_TS/. Returns the
// VIDEO_TS folder with its trailing '/'.
std::string MakeVideoTsFolder(const std::string& parent, const std::vector<DvdFile>& files);

std::string ReadWholeFile(const std::string& path);

// A title set information file of two sectors that holds only a header and a
// title cell table with cells starting at `cell_starts` (sectors from the start
// of VTS_nn_1.VOB).
void WriteVtsIfoWithCells(const std::string& path, const std::vector<std::uint32_t>& cell_starts);

}  // namespace vobrisk::test
