// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli recorders: the usable recorders with the indexes --recorder takes.
#include "burning/recorders.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "burning/burn_library.h"

namespace vobrisk::cli {
namespace {

int RunRecorders(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: vobrisk-cli recorders\n");
    return 2;
  }
  auto library = burning::MakeLibburnLibrary();
  burning::RecorderTables tables;
  int index = 0;
  // Every device found goes to stderr; the usable ones to stdout.
  burning::DiscoverRecorders(*library, tables, index, stderr);
  if (tables.usable.count == 0) {
    std::fprintf(stderr, "No DVD recorder found!\n");
    return 1;
  }
  for (int i = 0; i < tables.usable.count; ++i) {
    const burning::RecorderRecord& r = tables.usable.records[i];
    std::printf("%d %s (%s)\n", i, burning::RecorderDisplayText(r).c_str(), r.address.c_str());
  }
  return 0;
}

CliRegistrar reg({"recorders", "recorders", &RunRecorders});

}  // namespace
}  // namespace vobrisk::cli
