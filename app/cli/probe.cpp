// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli probe FILE...: what the encoder library reports for each file.
#include <cstdio>

#include "app/cli/command.h"
#include "jobs/encode_file.h"
#include "jobs/source_files.h"

namespace vobrisk::cli {
namespace {

int RunProbe(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: vobrisk-cli probe FILE...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& file : args) {
    const jobs::ProbeInfo facts = jobs::ProbeFile(file);
    if (facts.result.code == -1) {
      std::fprintf(stderr, "vobrisk-cli: %s\n", facts.result.message.c_str());
      return 1;
    }
    if (facts.reports < 3) {
      const std::string reason = jobs::ProbeRefusalReason(facts.result.code);
      std::fprintf(stderr, "vobrisk-cli: cannot probe %s%s%s\n", file.c_str(),
                   reason.empty() ? "" : ": ", reason.c_str());
      status = 1;
      continue;
    }
    std::printf("%.3f %d %d %s\n", facts.duration, facts.width, facts.height, file.c_str());
  }
  return status;
}

CliRegistrar reg({"probe", "probe FILE...  (prints: seconds width height file)", &RunProbe});

}  // namespace
}  // namespace vobrisk::cli
