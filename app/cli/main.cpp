#include <cstdio>
#include <cstring>

#include "app/cli/command.h"

namespace vobrisk::cli {
namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

const char* g_program_path = "vobrisk-cli";

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vobrisk-cli COMMAND [ARGS...]\ncommands:\n");
  for (const Command& c : Registry()) {
    std::fprintf(out, "  %s\n", c.usage);
  }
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
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : Commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) {
      return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
  }
  std::fprintf(stderr, "vobrisk-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
