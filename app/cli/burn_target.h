// SPDX-License-Identifier: GPL-3.0-or-later
// Where vobrisk-cli's burning commands write the disc: a recorder found by
// discovery, or an image file through the pseudo-recorder that writes into a file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "burning/burn_library.h"
#include "burning/recorders.h"

namespace vobrisk::cli {

struct BurnTarget {
  std::unique_ptr<burning::BurnLibrary> library;
  burning::RecorderTables recorders;
  int selection = 0;  // the recorder combo's row
};

// Parses "--recorder N" and "--image FILE" at args[i] (advancing i); false when
// args[i] is neither. `error` is set when the option is malformed.
bool ParseTargetOption(const std::vector<std::string>& args, size_t& i,
                       std::optional<int>& recorder, std::optional<std::string>& image,
                       std::string& error);

// With an image: one usable recorder, the image file. Otherwise discovery, and
// the recorder asked for (or the saved recorder index). False with `error` when
// the recorder asked for does not exist.
bool PrepareBurnTarget(const std::optional<int>& recorder, const std::optional<std::string>& image,
                       int saved_index, BurnTarget& target, std::string& error);

}  // namespace vobrisk::cli
