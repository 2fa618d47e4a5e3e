// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/path_safety.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vobrisk::jobs {
namespace {

std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "/a/b" -> "/a", "/a" -> "/", "a" -> ".".
std::string Parent(const std::string& path) {
  const std::string p = Trimmed(path);
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::string p = Trimmed(path);
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The path with every link and "." or ".." of its existing part resolved; a
// missing tail is kept as spelled. Empty when no part of it can be resolved.
std::string Canonical(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) != nullptr) return buffer;
  const std::string p = Trimmed(path);
  const std::string parent = Parent(p);
  if (parent == p) return "";
  const std::string above = Canonical(parent);
  if (above.empty()) return "";
  return (above == "/" ? "" : above) + "/" + BaseName(p);
}

std::string NearestExistingFolder(const std::string& path) {
  std::string p = path.empty() ? "." : Trimmed(path);
  for (int depth = 0; depth < 4096; ++depth) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return p;
    const std::string up = Parent(p);
    if (up == p) break;
    p = up;
  }
  return "";
}

}  // namespace

std::string LabelProblem(const std::string& label) {
  const std::string intro = "The DVD label \"" + label + "\" cannot be used: ";
  if (label.empty()) return "The DVD label is empty: type a name for the movie folder";
  if (label == "." || label == "..") {
    return intro + "it names a folder that already exists; choose a name";
  }
  for (char c : label) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/') return intro + "a label is one folder name and may not contain '/'";
    if (u < 0x20 || u == 0x7F) return intro + "it contains a control character";
  }
  if (label.size() > NAME_MAX) {
    return intro + "it is longer than " + std::to_string(NAME_MAX) + " bytes";
  }
  return "";
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool IsInside(const std::string& path, const std::string& folder) {
  std::string p = Canonical(path);
  if (p.empty()) return false;
  struct stat target;
  if (stat(folder.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
    // A folder a job is still to make: its spelling, resolved as far as it exists.
    const std::string f = Canonical(folder);
    return !f.empty() && (p == f || p.compare(0, f.size() + 1, f + "/") == 0 || f == "/");
  }
  for (;;) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
      return true;
    }
    const std::string up = Parent(p);
    if (up == p) return false;
    p = up;
  }
}

std::string OutputConflict(const std::string& output, const std::vector<std::string>& inputs,
                           const std::vector<std::string>& read_folders) {
  // The finished file is renamed over the name: a device or pipe there would
  // be replaced by a plain file.
  struct stat st;
  if (stat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return output + " is a folder; name the file to write";
    return output + " is a device, pipe or socket, not a file; name a regular file to write";
  }
  for (const std::string& input : inputs) {
    if (SameFile(output, input)) {
      return output + " is the input " + input + "; choose another output file";
    }
  }
  for (const std::string& folder : read_folders) {
    if (IsInside(output, folder)) {
      return output + " lies inside " + folder +
             ", which is read to make it; choose a file outside that folder";
    }
  }
  return "";
}

bool PathTaken(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string ReplaceQuestion(const std::string& path) {
  return "The file " + path + " already exists. Replace it?";
}

std::string WriteErrorText(int error_number) {
  const std::string text = std::strerror(error_number);
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full (" + text + ")";
    case EFBIG:
      return "the file grew past the largest file allowed here (" + text + ")";
    case EROFS:
    case EACCES:
    case EPERM:
      return "this folder cannot be written (" + text + ")";
    default:
      return text;
  }
}

long long FreeBytes(const std::string& path) {
  const std::string folder = NearestExistingFolder(path);
  struct statvfs vfs;
  if (folder.empty() || statvfs(folder.c_str(), &vfs) != 0) return -1;
  return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

std::string DiskFullHint(const std::string& path) {
  // Writers stop with a few buffers unwritten; less than that free is a full disk.
  constexpr long long kNearlyFull = 4LL << 20;
  const long long free = FreeBytes(path);
  if (free < 0 || free >= kNearlyFull) return "";
  return ": the disk holding " + NearestExistingFolder(Parent(path)) + " is full (" +
         std::to_string(free / 1024) + " KiB free)";
}

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Create(const std::string& final_path, std::string* error) {
  Discard();
  const std::string dir = Parent(final_path);
  static int counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A short name of its own: the final name may already be as long as a name can be.
    const std::string candidate = (dir == "/" ? "" : dir) + "/.vobrisk-" +
                                  std::to_string(getpid()) + "-" + std::to_string(++counter) +
                                  ".part";
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      final_ = final_path;
      temporary_ = candidate;
      return true;
    }
    if (errno != EEXIST) {
      if (error) *error = "Cannot write in " + dir + ": " + WriteErrorText(errno);
      return false;
    }
  }
  if (error) *error = "Cannot find a free temporary name in " + dir;
  return false;
}

bool StagedFile::Commit(std::string* error) {
  if (temporary_.empty()) {
    if (error) *error = "Nothing was written for " + final_;
    return false;
  }
  if (rename(temporary_.c_str(), final_.c_str()) != 0) {
    if (error)
      *error = "Cannot rename the finished file to " + final_ + ": " + WriteErrorText(errno);
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void StagedFile::Discard() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace vobrisk::jobs
