// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli menu-designs: the built-in menu designs, one a line: the name
// --menu-design takes, a tab, what it looks like.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "app/cli/job_options.h"
#include "encoder/menu/menu_still.h"

namespace vobrisk::cli {
namespace {

constexpr const char kUsage[] = "menu-designs";

int RunMenuDesigns(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError(kUsage, "takes no arguments");
  for (const menu::MenuDesign& d : menu::MenuDesigns()) {
    std::printf("%s\t%s\n", d.name, d.description);
  }
  return 0;
}

const CliRegistrar registrar({"menu-designs", kUsage, RunMenuDesigns});

}  // namespace
}  // namespace vobrisk::cli
