// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that decides whether a job or a console command may write a path:
// the DVD label as a folder name, outputs that are one of the inputs or lie in the
// folder being read, and files replaced only after asking, through a temporary
// name in the same folder so that a failure leaves the old file as it was.
// Plain functions on the calling thread; nothing here needs a window.
#pragma once

#include <string>
#include <vector>

namespace vobrisk::jobs {

// Caption of the questions that --yes answers on the console (old DVD files, an
// existing file to replace, a shorter source to keep).
inline constexpr const char kConfirmCaption[] = "warning";

// Empty when `label` can be the one folder name of a movie; otherwise the
// message that says why not (empty, "." or "..", a '/', NUL or control
// character, or longer than a folder name may be).
std::string LabelProblem(const std::string& label);

// True when both paths name one existing file: same device and inode, following
// links, whatever the spelling.
bool SameFile(const std::string& a, const std::string& b);

// True when `path` (which need not exist) is `folder` itself or lies anywhere
// under it, judged by device and inode of `folder` and of every existing folder
// above `path`, so links and other spellings do not hide it. A `folder` that
// does not exist yet is compared by its spelling, resolved as far as it exists.
bool IsInside(const std::string& path, const std::string& folder);

// Why `output` must not be written: something other than a regular file has
// that name (a folder, device, pipe or socket), or it is the same file as one
// of `inputs`, or inside one of `read_folders`. Empty when it may be written.
std::string OutputConflict(const std::string& output, const std::vector<std::string>& inputs,
                           const std::vector<std::string>& read_folders);

// True when anything (a file, a folder, a dangling link) has this name.
bool PathTaken(const std::string& path);

// The question asked before an existing file is replaced.
std::string ReplaceQuestion(const std::string& path);

// The text of an errno value, with what it means for the user's disk.
std::string WriteErrorText(int error_number);

// Free bytes for an ordinary user on the file system holding `path` (or the
// nearest existing folder above it); -1 when it cannot be told.
long long FreeBytes(const std::string& path);

// ": the disk holding PATH is full" when its file system has (almost) no room
// left, else empty: what to add to a failed write's message.
std::string DiskFullHint(const std::string& path);

// An output file first written under a temporary name beside its final name
// (created exclusively, so nothing else is ever opened), then renamed over the
// final name by Commit. Destroying it uncommitted removes the temporary file.
// Not copyable; one thread.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file next to `final_path`. False with *error set
  // when the folder cannot take it.
  bool Create(const std::string& final_path, std::string* error);
  // Where the writer must write; empty before Create.
  const std::string& path() const { return temporary_; }
  // Renames the temporary file to the final name; false with *error set.
  bool Commit(std::string* error);
  // Removes the temporary file now.
  void Discard();

 private:
  std::string final_;
  std::string temporary_;
};

}  // namespace vobrisk::jobs
