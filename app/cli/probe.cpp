// vobrisk-cli probe FILE...: what the encoder library reports for each file.
#include <cstdio>

#include "app/cli/command.h"
#include "jobs/encode_file.h"
#include "jobs/source_files.h"

namespace vobrisk::cli {
namespace {

struct ProbeResult {
  double duration = 0;
  int width = 0;
  int height = 0;
  int reports = 0;
};
ProbeResult g_probe;

int ProbeCallback(int kind, double value) {
  if (kind == -1) g_probe.duration = value;
  if (kind == -2) g_probe.width = static_cast<int>(value);
  if (kind == -3) g_probe.height = static_cast<int>(value);
  if (kind < 0) g_probe.reports++;
  return 0;
}

int RunProbe(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: vobrisk-cli probe FILE...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& file : args) {
    g_probe = {};
    jobs::EncodeRequest request;
    request.source = file;
    request.output = "/dev/null";
    request.probe = 1;
    request.callback = &ProbeCallback;
    std::string error;
    const int result = jobs::EncodeFile(request, &error);
    if (result == -1) {
      std::fprintf(stderr, "vobrisk-cli: %s\n", error.c_str());
      return 1;
    }
    if (g_probe.reports < 3) {
      const std::string reason = jobs::ProbeRefusalReason(result);
      std::fprintf(stderr, "vobrisk-cli: cannot probe %s%s%s\n", file.c_str(),
                   reason.empty() ? "" : ": ", reason.c_str());
      status = 1;
      continue;
    }
    std::printf("%.3f %d %d %s\n", g_probe.duration, g_probe.width, g_probe.height, file.c_str());
  }
  return status;
}

CliRegistrar reg({"probe", "probe FILE...  (prints: seconds width height file)", &RunProbe});

}  // namespace
}  // namespace vobrisk::cli
