// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/burn_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include "burning/disc_image.h"
#include "burning/disc_tree.h"

namespace vobrisk::burning {

void BurnLibrary::FormatTreeItemAsDirectory(TreeItem& item, int id, const std::string& name,
                                            TreeItem* parent) {
  item = TreeItem{};
  item.id = id;
  item.directory = true;
  item.name = name;
  item.parent = parent;
  if (parent != nullptr) parent->children.push_back(&item);
}

bool BurnLibrary::FormatTreeItemAsFile(TreeItem& item, int id, const std::string& name,
                                       const std::string& path, TreeItem* parent) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string found = FindFileIgnoringCase(folder, base);
  struct stat st {};
  if (found.empty() || ::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::access(found.c_str(), R_OK) != 0) {
    return false;
  }
  // ISO 9660 holds a file's size in 32 bits.
  if (static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFull) return false;
  item = TreeItem{};
  item.id = id;
  item.name = name;
  item.path = path;
  item.disk_path = found;
  item.size = static_cast<std::uint64_t>(st.st_size);
  item.parent = parent;
  if (parent != nullptr) parent->children.push_back(&item);
  return true;
}

long BurnLibrary::CreateImage(TreeItem& root, TreeItem& video_ts, TreeItem& audio_ts,
                              ImageControlBlock& block, CallReport& report,
                              const VolumeIdentity& identity) {
  std::string error;
  std::unique_ptr<DiscImage> image = DiscImage::Create(root, video_ts, audio_ts, identity, &error);
  if (!image) {
    report.exception = kExceptionFailed;
    report.text = error;
    return report.exception;
  }
  block.values[0] = image->TotalSectors();
  block.values[1] = image->MetadataSectors();
  block.values[2] = image->TotalSectors() - image->MetadataSectors();
  block.image = image.release();
  report.exception = kExceptionNone;
  return kExceptionNone;
}

void BurnLibrary::CleanUpTree(TreeItem* files, int count) {
  for (int i = 0; i < count; ++i) files[i] = TreeItem{};
}

void BurnLibrary::DestroyImage(TreeItem& root, ImageControlBlock& block) {
  delete block.image;
  block = ImageControlBlock{};
  root.children.clear();
}

std::string ImageFileAddress(const std::string& image_path) { return "stdio:" + image_path; }

}  // namespace vobrisk::burning
