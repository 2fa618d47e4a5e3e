// SPDX-License-Identifier: GPL-3.0-or-later
// A job's hold on the folder it works in, for its whole run: an exclusive flock on
// the hidden file ".vobrisk.lock" there. The file also records the holder's process
// id and the files it makes, so that the next job into the folder can tell what a
// job that died left behind (its lock is free, its process gone).
// Plain calls on one thread; the kernel frees the lock when the process ends,
// however it ends.
#pragma once

#include <string>
#include <vector>

namespace vobrisk::jobs {

inline constexpr const char kLockFileName[] = ".vobrisk.lock";

// What a job that died left in a folder.
struct Leftovers {
  int pid = 0;                     // the process of that job
  std::vector<std::string> paths;  // files and folders, each still there
  long long bytes = 0;             // their size, folders with all they hold
  bool empty() const { return paths.empty(); }
};

class FolderLock {
 public:
  enum class Result { kTaken, kInUse, kFailed };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes `folder` (which must exist) at once or not at all. kInUse when another
  // job holds it, kFailed when the lock file cannot be made; *why then holds the
  // message. On kTaken, leftovers() tells what a dead job left there.
  Result Take(const std::string& folder, std::string* why);
  // Notes a file or folder this job makes inside the folder, so that a rerun after
  // a crash finds it. Only paths inside the folder count.
  void Record(const std::string& path);
  const Leftovers& leftovers() const { return leftovers_; }
  // Deletes the leftovers (hidden work folders with all they hold) and forgets them.
  void RemoveLeftovers();
  // Removes the lock file and frees the folder; nothing when it was not taken.
  // Leftovers the user kept stay on record for the next job.
  void Release();

 private:
  void FindLeftovers(const std::string& record);

  int fd_ = -1;
  std::string folder_;
  std::string path_;
  Leftovers leftovers_;
};

// True when a job holds `folder` right now. Reads only: nothing is created.
bool FolderInUse(const std::string& folder);

// The folder among `folder` and the two above it (a movie folder's VIDEO_TS, the
// movie folder, the working folder of its job) that a job holds; empty when none.
std::string HeldFolderAround(const std::string& folder);

// The message that refuses a folder a job holds.
std::string FolderInUseMessage(const std::string& folder);

}  // namespace vobrisk::jobs
