// SPDX-License-Identifier: GPL-3.0-or-later
// The disc image of a DVD-Video tree: UDF 1.02 with an ISO 9660 bridge, as DVD-Video
// discs carry. The file system's metadata is laid out and computed once; the files'
// bytes are read straight from the folder whenever the image is read, so memory does
// not grow with the movie.
//
// Layout in 2048-byte sectors:
//   0-15 system area (zero), 16 ISO primary volume descriptor, 17 ISO terminator,
//   18-20 BEA01 NSR02 TEA01, 32-47 UDF main volume descriptor sequence, 48-63 its
//   reserve copy, 64-65 logical volume integrity sequence, 256 anchor; from 257 the
//   UDF partition: file set descriptor, directory and file entries, the ISO path
//   tables and directories, then the files of VIDEO_TS in tree order, each on the
//   sector after the one before, VIDEO_TS.IFO first; the last sector is the second
//   anchor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "burning/burn_library.h"

namespace vobrisk::burning {

class DiscImage {
 public:
  struct FileExtent {
    std::string disc_name;  // upper case, as on the disc
    std::string disk_path;  // where its bytes come from
    std::uint64_t size = 0;
    std::uint32_t sector = 0;  // first sector of its data on the disc
  };

  // Lays out the image of the tree. Returns null with `error` set when the tree
  // cannot be put on a disc.
  static std::unique_ptr<DiscImage> Create(const TreeItem& root, const TreeItem& video_ts,
                                           const TreeItem& audio_ts, const VolumeIdentity& identity,
                                           std::string* error);
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  std::uint64_t SizeBytes() const { return std::uint64_t{total_sectors_} * 2048; }
  std::uint32_t TotalSectors() const { return total_sectors_; }
  std::uint32_t MetadataSectors() const { return data_start_; }
  const std::vector<FileExtent>& Files() const { return files_; }
  const std::string& UdfLabel() const { return udf_label_; }  // UTF-8
  const std::string& IsoLabel() const { return iso_label_; }

  // Reads image bytes from `offset` on; returns the count given (short only at the
  // image's end) or -1 when a file cannot be read as laid out (error() tells).
  // Reading forward is the fast path; any offset works.
  long long Read(std::uint64_t offset, unsigned char* buffer, std::size_t size);
  const std::string& error() const { return error_; }

 private:
  DiscImage() = default;
  bool ReadFileBytes(std::size_t index, std::uint64_t offset, unsigned char* buffer,
                     std::size_t size);

  std::vector<unsigned char> metadata_;  // sectors 0 .. data_start_-1
  std::vector<unsigned char> anchor_;    // the last sector
  std::vector<FileExtent> files_;        // in disc order
  std::uint32_t data_start_ = 0;
  std::uint32_t total_sectors_ = 0;
  std::string udf_label_, iso_label_;
  std::string error_;
  int open_fd_ = -1;
  std::size_t open_index_ = 0;
};

// The volume label as each file system allows it: ISO 9660 takes up to 32 of
// A-Z 0-9 _ (other characters become _), UDF up to 30 Latin-1 characters or 15
// others.
std::string IsoVolumeLabel(const std::string& label);
// The CRC of ECMA-167 descriptors (x^16 + x^12 + x^5 + 1, initial value 0).
std::uint16_t DescriptorCrc(const unsigned char* data, std::size_t size);
std::string UdfVolumeLabel(const std::string& label);

}  // namespace vobrisk::burning
