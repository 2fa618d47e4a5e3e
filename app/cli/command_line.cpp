// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/command_line.h"

#include <cctype>

namespace vobrisk::cli {
namespace {

// The options whose values are words from a fixed list.
bool TakesWord(const std::string& option) { return option == "--tv" || option == "--aspect"; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Works in two passes: the first only splits, so the second can treat "--progress=json" and
// "--progress json" alike.
CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  // --opt=value into --opt value, until "--".
  std::vector<std::string> split;
  bool options_end = false;
  for (const std::string& a : args) {
    const size_t equals = a.find('=');
    // The length test leaves a bare "--" whole. The cut is at the first equals sign, so
    // "--title=2=Name" becomes "--title" and "2=Name".
    if (!options_end && a.size() > 2 && a.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      split.push_back(a.substr(0, equals));
      split.push_back(a.substr(equals + 1));
    } else {
      split.push_back(a);
    }
    if (a == "--") options_end = true;
  }

  CommandLine line;
  // The second pass meets "--" again in the split list and must start with options open.
  options_end = false;
  for (size_t i = 0; i < split.size(); ++i) {
    const std::string& a = split[i];
    // There is no continue here: "--" falls through into args, so the command also learns where
    // its options end.
    if (!options_end && a == "--") {
      options_end = true;
    } else if (!options_end && (a == "--help" || a == "-h")) {
      line.help = true;
      continue;
    } else if (!options_end && a == "--version" && line.command.empty()) {
      line.version = true;
      continue;
    } else if (!options_end && a == "--quiet") {
      line.progress = jobs::ProgressStyle::kQuiet;
      continue;
    } else if (!options_end && a == "--progress") {
      if (i + 1 >= split.size() || Lower(split[i + 1]) != "json") {
        line.error = "--progress takes json";
        return line;
      }
      ++i;
      line.progress = jobs::ProgressStyle::kJson;
      continue;
    }
    if (line.command.empty() && !options_end) {
      if (a.size() > 1 && a[0] == '-') {
        line.error = "unknown option " + a;
        return line;
      }
      line.command = a;
      continue;
    }
    line.args.push_back(a);
    // The value is taken together with its option, so it is never tested as a tool option itself.
    if (!options_end && TakesWord(a) && i + 1 < split.size()) {
      line.args.push_back(Lower(split[++i]));
    }
  }
  return line;
}

}  // namespace vobrisk::cli
