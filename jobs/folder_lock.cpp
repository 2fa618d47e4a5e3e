// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/folder_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "jobs/path_safety.h"

namespace vobrisk::jobs {
namespace {

// Guards a folder with a locked file that doubles as a crash record. Take locks the file, makes
// sure it is still the one under that name, reads the old record, lets FindLeftovers judge it, and
// only then writes its own process id. Record appends paths during the job, and Release either
// removes the file or writes unremoved leftovers back. These steps hang on fd_, which is negative
// while nothing is held. FolderInUse and HeldFolderAround merely test the lock through a
// descriptor of their own.
std::string InFolder(const std::string& folder, const std::string& name) {
  return (!folder.empty() && folder.back() == '/' ? folder : folder + "/") + name;
}

// Signal 0 delivers nothing and only tests for the process. An EPERM failure means it exists under
// another user, so only ESRCH counts as gone. Zero and negative ids are excluded because kill
// takes them as process groups.
bool ProcessGone(int pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

// Hidden work files and folders of ours carry the process id: ".vobrisk-PID-N.part",
// ".vobrisk-PID". 0 for any other name.
int OwnerOfHiddenName(const std::string& name) {
  const std::string prefix = ".vobrisk-";
  // The lock file's own name has a dot where this prefix has its last hyphen, so the scan does not
  // list it as a leftover.
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* digits = name.c_str() + prefix.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  // The upper bound also rejects the value strtol gives on overflow and keeps the cast to int in
  // range. For ".vobrisk-4211-3.part" parsing stops at the hyphen and yields 4211; ".vobrisk-42x"
  // yields 0.
  if (end == digits || pid <= 0 || pid > 1 << 30) return 0;
  return *end == '\0' || *end == '-' ? static_cast<int>(pid) : 0;
}

long long SizeOf(const std::string& path) {
  std::error_code error;
  struct stat st;
  // lstat looks at a link itself, so a symbolic link counts as 0 bytes, whatever it points to.
  if (lstat(path.c_str(), &st) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) return S_ISREG(st.st_mode) ? st.st_size : 0;
  long long total = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // is_regular_file follows links, so the second test is what keeps linked files out of the
    // total.
    if (it->is_regular_file(error) && !it->is_symlink(error)) {
      total += static_cast<long long>(it->file_size(error));
    }
  }
  return total;
}

}  // namespace

std::string FolderInUseMessage(const std::string& folder) {
  return "Another job is using the folder " + folder +
         "; wait until it ends, or choose another folder";
}

FolderLock::Result FolderLock::Take(const std::string& folder, std::string* why) {
  // One object holds one folder at a time. Without this, taking the same folder again would
  // collide with our own lock, as flock treats a second open as a stranger.
  Release();
  const std::string path = InFolder(folder, kLockFileName);
  for (int attempt = 0; attempt < 20; ++attempt) {
    // There is no O_TRUNC, because the dead job's record must survive until it is read. O_CLOEXEC
    // keeps programs we start from inheriting the descriptor and holding the lock after us.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      if (why) *why = "Cannot write in " + folder + ": " + WriteErrorText(errno);
      return Result::kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Saved first, since close may overwrite errno.
      const int error_number = errno;
      close(fd);
      if (why) {
        *why = error_number == EWOULDBLOCK
                   ? FolderInUseMessage(folder)
                   : "Cannot lock " + path + ": " + WriteErrorText(error_number);
      }
      return error_number == EWOULDBLOCK ? Result::kInUse : Result::kFailed;
    }
    // The holder before may have removed the file between our open and our lock.
    struct stat held, named;
    // A lock on a removed file would succeed while another job creates and locks a new one under
    // the same name, and both would believe they hold the folder. A mismatch starts over, up to 20
    // times.
    if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      close(fd);
      continue;
    }
    std::string record;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0 && record.size() < (1u << 20);) {
      record.append(buffer, static_cast<size_t>(n));
    }
    fd_ = fd;
    folder_ = folder;
    path_ = path;
    // Needs folder_ set, and a record read before the truncation below.
    FindLeftovers(record);
    const std::string mine = "pid " + std::to_string(getpid()) + "\n";
    // Reading moved the file offset, and ftruncate does not reset it. Writing at explicit offset 0
    // avoids a run of zero bytes ahead of "pid ".
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, mine.data(), mine.size(), 0) < 0) {
      // The lock holds all the same; only a later crash would go unnoticed.
    }
    return Result::kTaken;
  }
  if (why) *why = "Cannot lock " + path + ": it keeps being replaced";
  return Result::kFailed;
}

void FolderLock::FindLeftovers(const std::string& record) {
  leftovers_ = {};
  std::istringstream lines(record);
  std::string line;
  int pid = 0;
  if (std::getline(lines, line) && line.compare(0, 4, "pid ") == 0) {
    pid = std::atoi(line.c_str() + 4);
  }
  auto add = [this](const std::string& path) {
    for (const std::string& known : leftovers_.paths) {
      // A hidden file can be both recorded and found by the scan; it must be listed and its bytes
      // counted once.
      if (known == path) return;
    }
    leftovers_.paths.push_back(path);
    leftovers_.bytes += SizeOf(path);
  };
  if (pid > 0 && pid != getpid() && ProcessGone(pid)) {
    leftovers_.pid = pid;
    while (std::getline(lines, line)) {
      // RemoveLeftovers deletes what is listed, so a recorded line must pass these tests before it
      // gets there; the folder itself is excluded.
      if (!line.empty() && PathTaken(line) && IsInside(line, folder_) && !SameFile(line, folder_)) {
        add(line);
      }
    }
  }
  // Hidden temporary files of processes that are gone, whoever recorded them.
  if (DIR* dir = opendir(folder_.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const int owner = OwnerOfHiddenName(entry->d_name);
      if (owner > 0 && owner != getpid() && ProcessGone(owner)) {
        // The recorded process takes precedence; otherwise the first dead owner found stands for
        // all. Release needs a nonzero id to write back.
        if (leftovers_.pid == 0) leftovers_.pid = owner;
        add(InFolder(folder_, entry->d_name));
      }
    }
    closedir(dir);
  }
}

void FolderLock::Record(const std::string& path) {
  // The record holds one path per line, so a name containing a newline would read back as two
  // paths.
  if (fd_ < 0 || path.find('\n') != std::string::npos || !IsInside(path, folder_)) return;
  const std::string line = path + "\n";
  const off_t end = lseek(fd_, 0, SEEK_END);
  if (end < 0 || pwrite(fd_, line.data(), line.size(), end) < 0) {
    // Only a later crash would go unnoticed.
  }
}

void FolderLock::RemoveLeftovers() {
  for (const std::string& path : leftovers_.paths) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    const std::string name = path.substr(path.find_last_of('/', path.size() - 2) + 1);
    if (S_ISDIR(st.st_mode)) {
      // Only our own hidden work folders are removed whole.
      std::error_code error;
      // Asked again at deletion, as the id may have been given to a new process since Take. A
      // recorded folder with an ordinary name has owner 0 and stays on disk.
      const int owner = OwnerOfHiddenName(name);
      if (owner > 0 && ProcessGone(owner)) std::filesystem::remove_all(path, error);
    } else {
      unlink(path.c_str());
    }
  }
  leftovers_ = {};
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  // Written under the dead job's id, because FindLeftovers accepts recorded paths only from a
  // process that is gone. Paths this job recorded for itself are dropped.
  if (!leftovers_.empty()) {
    // Kept at the user's word: the next job offers them again.
    std::string record = "pid " + std::to_string(leftovers_.pid) + "\n";
    for (const std::string& path : leftovers_.paths) record += path + "\n";
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, record.data(), record.size(), 0) < 0) {
      unlink(path_.c_str());
    }
  } else {
    // Removed while still held, so a job that opened it meanwhile sees it is gone.
    unlink(path_.c_str());
  }
  // Closing frees the lock, so it comes after the record is settled.
  close(fd_);
  fd_ = -1;
  leftovers_ = {};
}

bool FolderInUse(const std::string& folder) {
  const int fd = open(InFolder(folder, kLockFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared request is refused only while someone holds the exclusive lock, so two such tests do
  // not disturb each other.
  const bool busy = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return busy;
}

}  // namespace vobrisk::jobs

namespace vobrisk::jobs {

std::string HeldFolderAround(const std::string& folder) {
  std::string level = folder;
  for (int up = 0; up < 3 && !level.empty(); ++up) {
    while (level.size() > 1 && level.back() == '/') level.pop_back();
    if (FolderInUse(level)) return level;
    const size_t slash = level.rfind('/');
    // For "/w/movie/VIDEO_TS" the levels tested are that folder, "/w/movie" and "/w". A top-level
    // folder or a bare relative name ends the climb, so the root above is not tried.
    if (slash == std::string::npos || slash == 0) break;
    level.resize(slash);
  }
  return "";
}

}  // namespace vobrisk::jobs
