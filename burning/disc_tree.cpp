// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/disc_tree.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vobrisk::burning {
namespace {

enum AddResult { kAdded, kAbsent, kMissing, kTooLarge };

class TreeBuilder {
 public:
  TreeBuilder(BurnLibrary& library, const std::string& folder, DiscTree& tree, std::string& message,
              const DiscSize& disc)
      : library_(library), folder_(folder), tree_(tree), message_(message), disc_(disc) {}

  AddResult Add(const std::string& name, bool required) {
    const std::string path = folder_ + name;
    const std::string found = FindFileIgnoringCase(folder_, name);
    struct stat st {};
    if (found.empty() || ::stat(found.c_str(), &st) != 0) {
      if (!required) return kAbsent;
      message_ = "Could not find file " + path;
      return kMissing;
    }
    // A folder, pipe or device by a DVD file's name is there, but no file to burn.
    if (!S_ISREG(st.st_mode)) {
      message_ = found + " is " +
                 (S_ISDIR(st.st_mode)    ? "a folder"
                  : S_ISFIFO(st.st_mode) ? "a named pipe"
                                         : "a device or special file") +
                 ", not a file of the DVD movie";
      return kMissing;
    }
    if (tree_.file_count == kTreeFilePlaces ||
        !library_.FormatTreeItemAsFile(tree_.files[tree_.file_count], next_id_, name, path,
                                       &tree_.directories[1])) {
      message_ = "Could not find file " + path;
      return kMissing;
    }
    ++next_id_;
    ++tree_.file_count;
    tree_.movie_sectors += static_cast<std::uint64_t>(st.st_size) / kSectorBytes;
    tree_.dual_layer_needed = tree_.movie_sectors > kSingleLayerSectors;
    if (tree_.movie_sectors > kDiscSectorLimit) {
      message_ = "DVD source is too large to fit on one disc.";
      return kTooLarge;
    }
    if (tree_.movie_sectors > disc_.sectors) {
      message_ = TooLargeForDiscMessage(tree_.movie_sectors, disc_);
      return kTooLarge;
    }
    return kAdded;
  }

 private:
  BurnLibrary& library_;
  const std::string& folder_;
  DiscTree& tree_;
  std::string& message_;
  const DiscSize& disc_;
  int next_id_ = 4;
};

int ResultOf(AddResult r) { return r == kTooLarge ? kTreeTooLarge : kTreeFileMissing; }

}  // namespace

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
  struct stat st {};
  if (::stat((folder + name).c_str(), &st) == 0) return folder + name;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return "";
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty()) return "";
  // Several spellings of one name: take the same one every time.
  return folder + *std::min_element(matches.begin(), matches.end());
}

std::string TooLargeForDiscMessage(std::uint64_t sectors, const DiscSize& disc) {
  char text[256];
  std::snprintf(
      text, sizeof text,
      "DVD source is too large for the disc: it takes at least %llu sectors and a %s disc holds "
      "%llu; choose a larger disc.",
      static_cast<unsigned long long>(sectors), DiscSizeLabel(disc).c_str(),
      static_cast<unsigned long long>(disc.sectors));
  return text;
}

int BuildDiscTree(BurnLibrary& library, const std::string& folder, DiscTree& tree,
                  std::string& message, const DiscSize& disc) {
  tree.movie_sectors = 0;
  tree.dual_layer_needed = false;
  tree.file_count = 0;
  TreeItem& root = tree.directories[0];
  library.FormatTreeItemAsDirectory(root, 1, "", nullptr);
  library.FormatTreeItemAsDirectory(tree.directories[1], 2, "VIDEO_TS", &root);
  library.FormatTreeItemAsDirectory(tree.directories[2], 3, "AUDIO_TS", &root);

  TreeBuilder b(library, folder, tree, message, disc);
  AddResult r;
  if ((r = b.Add("video_ts.ifo", true)) != kAdded) return ResultOf(r);
  if ((r = b.Add("video_ts.vob", false)) != kAdded && r != kAbsent) return ResultOf(r);
  if ((r = b.Add("video_ts.bup", true)) != kAdded) return ResultOf(r);
  char name[32];
  for (int n = 1; n <= 99; ++n) {
    std::snprintf(name, sizeof name, "vts_%02d_0.ifo", n);
    if ((r = b.Add(name, false)) == kAbsent) return kTreeComplete;
    if (r != kAdded) return ResultOf(r);
    std::snprintf(name, sizeof name, "vts_%02d_0.vob", n);
    if ((r = b.Add(name, false)) != kAdded && r != kAbsent) return ResultOf(r);
    for (int part = 1;; ++part) {
      std::snprintf(name, sizeof name, "vts_%02d_%d.vob", n, part);
      r = b.Add(name, part == 1);
      if (r == kAbsent) break;
      if (r != kAdded) return ResultOf(r);
    }
    std::snprintf(name, sizeof name, "vts_%02d_0.bup", n);
    if ((r = b.Add(name, false)) == kAbsent) return kTreeComplete;
    if (r != kAdded) return ResultOf(r);
  }
  return kTreeComplete;
}

std::string VolumeLabelFromFolder(const std::string& folder) {
  if (folder == "/" || folder == "/VIDEO_TS/" || folder == "/DISC1/VIDEO_TS/" ||
      folder == "/DISC2/VIDEO_TS/") {
    return kDefaultVolumeLabel;
  }
  std::string f = folder;
  if (!f.empty() && f.back() == '/') f.pop_back();
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = f.find('/', start);
    parts.push_back(
        f.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::size_t k = parts.size() - 1;
  if (parts[k] == "VIDEO_TS") {
    if (k == 0) return kDefaultVolumeLabel;
    --k;
    const std::string& p = parts[k];
    if (p.size() >= 5 && p.compare(0, 4, "DISC") == 0 && (p[4] == '1' || p[4] == '2')) {
      if (k == 0) return kDefaultVolumeLabel;
      --k;
    }
  }
  return parts[k].empty() ? kDefaultVolumeLabel : parts[k];
}

}  // namespace vobrisk::burning
