// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tests/burning/dvd_folder.h"

namespace vobrisk::test {

void WriteFileOfSize(const std::string& path, std::uint64_t size, unsigned seed) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  std::vector<char> block(64 * 1024);
  std::uint32_t x = seed * 2654435761u + 1;
  std::uint64_t left = size;
  while (left > 0) {
    for (char& c : block) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      c = static_cast<char>(x);
    }
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

void MakeSparseFile(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot make sparse file " + path);
  }
  ::close(fd);
}

std::string MakeVideoTsFolder(const std::string& parent, const std::vector<DvdFile>& files) {
  ::mkdir(parent.c_str(), 0755);
  const std::string video = parent + "/VIDEO_TS";
  ::mkdir(video.c_str(), 0755);
  ::mkdir((parent + "/AUDIO_TS").c_str(), 0755);
  unsigned seed = 1;
  for (const DvdFile& f : files) {
    if (f.sparse) {
      MakeSparseFile(video + "/" + f.name, f.size);
    } else {
      WriteFileOfSize(video + "/" + f.name, f.size, seed++);
    }
  }
  return video + "/";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteVtsIfoWithCells(const std::string& path, const std::vector<std::uint32_t>& cell_starts) {
  std::vector<unsigned char> ifo(4096, 0);
  auto be32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) ifo[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  std::copy_n("DVDVIDEO-VTS", 12, ifo.begin());
  be32(0xE0, 1);      // the title cell table: sector 1
  ifo[2048 + 1] = 1;  // one VOB
  be32(2048 + 4, static_cast<std::uint32_t>(8 + 12 * cell_starts.size() - 1));
  for (std::size_t i = 0; i < cell_starts.size(); ++i) {
    const std::size_t e = 2048 + 8 + 12 * i;
    ifo[e + 1] = 1;
    ifo[e + 2] = static_cast<unsigned char>(i + 1);
    be32(e + 4, cell_starts[i]);
    be32(e + 8, (i + 1 < cell_starts.size() ? cell_starts[i + 1] : cell_starts[i] + 1) - 1);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(ifo.data()), static_cast<std::streamsize>(ifo.size()));
}

}  // namespace vobrisk::test
