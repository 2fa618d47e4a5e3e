// SPDX-License-Identifier: GPL-3.0-or-later
// Commands of vobrisk-cli. Each command lives in its own file under app/cli/ and
// registers itself with a static CliRegistrar, so commands can be added without
// touching the dispatcher.
#pragma once

#include <string>
#include <vector>

namespace vobrisk::cli {

// Runs one command; args excludes the program and command names. Returns the
// process exit status.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  const char* name;
  const char* usage;  // one line, shown by "vobrisk-cli help"
  CommandFn run;
};

struct CliRegistrar {
  explicit CliRegistrar(const Command& command);
};

const std::vector<Command>& Commands();

// argv[0] of the running process, for commands that look beside the program.
const char* ProgramPath();

}  // namespace vobrisk::cli
