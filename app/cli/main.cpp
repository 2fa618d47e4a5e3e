// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "app/cli/command_line.h"
#include "jobs/console_output.h"

#ifndef VOBRISK_VERSION
#define VOBRISK_VERSION "1.00"
#endif

namespace vobrisk::cli {
namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

const char* g_program_path = "vobrisk-cli";

constexpr const char kToolOptions[] =
    "options:\n"
    "  -h, --help         this text; after a command, that command's usage\n"
    "  --version          the version\n"
    "  --quiet            no progress, only messages and errors\n"
    "  --progress=json    progress as one JSON object a line on standard output\n"
    "Options take their value as --opt value or --opt=value. Exit status: 0 success,\n"
    "1 failure, 2 usage error, 130 stopped.\n";

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vobrisk-cli [OPTIONS] COMMAND [ARGS...]\ncommands:\n");
  for (const Command& c : Registry()) {
    std::fprintf(out, "  %s\n", c.usage);
  }
  std::fputs(kToolOptions, out);
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Registry()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

int UnknownCommand(const std::string& name) {
  std::fprintf(stderr, "vobrisk-cli: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return 2;
}

}  // namespace

CliRegistrar::CliRegistrar(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& Commands() { return Registry(); }

const char* ProgramPath() { return g_program_path; }

}  // namespace vobrisk::cli

int main(int argc, char** argv) {
  using namespace vobrisk::cli;
  if (argc > 0) {
    g_program_path = argv[0];
  }
  CommandLine line =
      ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!line.error.empty()) {
    std::fprintf(stderr, "vobrisk-cli: %s\n", line.error.c_str());
    PrintUsage(stderr);
    return 2;
  }
  if (line.version) {
    std::printf("vobrisk-cli %s\n", VOBRISK_VERSION);
    return 0;
  }
  if (line.command.empty()) {
    PrintUsage(line.help ? stdout : stderr);
    return line.help ? 0 : 2;
  }
  // "help" alone lists the commands, "help COMMAND" gives that command's usage.
  if (line.command == "help") {
    if (line.args.empty()) {
      PrintUsage(stdout);
      return 0;
    }
    line.command = line.args[0];
    line.help = true;
  }
  const Command* command = FindCommand(line.command);
  if (command == nullptr) return UnknownCommand(line.command);
  if (line.help) {
    std::printf("usage: vobrisk-cli %s\n", command->usage);
    return 0;
  }
  vobrisk::jobs::SetDefaultProgressStyle(line.progress);
  return command->run(line.args);
}
