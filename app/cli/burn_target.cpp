// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/burn_target.h"

#include <unistd.h>

#include <cstdlib>

namespace vobrisk::cli {

bool ParseTargetOption(const std::vector<std::string>& args, size_t& i,
                       std::optional<int>& recorder, std::optional<std::string>& image,
                       std::string& error) {
  const std::string& a = args[i];
  if (a != "--recorder" && a != "--image") return false;
  if (i + 1 >= args.size()) {
    error = a + " takes a value";
    return true;
  }
  const std::string& v = args[++i];
  if (a == "--recorder") {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 0 || n >= burning::kRecorderPlaces) {
      error = "--recorder takes a recorder index from 'vobrisk-cli recorders'";
      return true;
    }
    recorder = static_cast<int>(n);
  } else {
    if (v.empty()) {
      error = "--image takes a file name";
      return true;
    }
    std::string path = v;
    if (path[0] != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
    }
    image = path;
  }
  if (recorder && image) error = "--recorder and --image exclude each other";
  return true;
}

bool PrepareBurnTarget(const std::optional<int>& recorder, const std::optional<std::string>& image,
                       int saved_index, BurnTarget& target, std::string& error) {
  target.library = burning::MakeLibburnLibrary();
  if (image) {
    target.recorders.devices.records[0] = burning::ImageFileRecord(*image);
    target.recorders.devices.count = 1;
    target.recorders.usable = target.recorders.devices;
    target.selection = 0;
    return true;
  }
  int index = recorder.value_or(saved_index);
  burning::DiscoverRecorders(*target.library, target.recorders, index, stderr);
  if (recorder && *recorder >= target.recorders.usable.count && target.recorders.usable.count > 0) {
    error = "there is no recorder " + std::to_string(*recorder) + " (see 'vobrisk-cli recorders')";
    return false;
  }
  target.selection = index;
  return true;
}

}  // namespace vobrisk::cli
