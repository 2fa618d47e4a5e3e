#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace vobrisk::test
