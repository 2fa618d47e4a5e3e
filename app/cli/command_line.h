// SPDX-License-Identifier: GPL-3.0-or-later
// The conventions every vobrisk-cli command line follows, applied before a command
// sees its arguments: --opt=value splits into --opt value, the values of the
// options that take a fixed set of words are read without regard to case, and the
// tool's own options (--help, -h, --version, --quiet, --progress=json) are taken
// out wherever they stand before "--".
#pragma once

#include <string>
#include <vector>

#include "jobs/console_output.h"

namespace vobrisk::cli {

struct CommandLine {
  std::string command;            // empty: none given
  std::vector<std::string> args;  // the command's arguments, normalised
  bool help = false;
  bool version = false;
  jobs::ProgressStyle progress = jobs::ProgressStyle::kAuto;
  std::string error;  // a malformed tool option; then nothing else counts
};

// `args` excludes the program name.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

}  // namespace vobrisk::cli
