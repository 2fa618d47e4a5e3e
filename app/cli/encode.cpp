// vobrisk-cli encode: converts one file the way a job does.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "app/cli/command.h"
#include "jobs/encode_file.h"

namespace vobrisk::cli {
namespace {

double g_duration = 0;
int g_width = 0;
int g_height = 0;

int ProbeCallback(int kind, double value) {
  if (kind == -1) g_duration = value;
  if (kind == -2) g_width = static_cast<int>(value);
  if (kind == -3) g_height = static_cast<int>(value);
  return 0;
}

int g_shown = -1;

int ProgressCallback(int kind, double value) {
  // One line, rewritten once per second of material.
  if (kind == 1 && static_cast<int>(value) != g_shown) {
    g_shown = static_cast<int>(value);
    std::fprintf(stderr, "\rencoding: %d of %.0f s", g_shown, g_duration);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vobrisk-cli encode [--tv pal|ntsc] [--aspect 4:3|16:9] [--total SECONDS] "
               "SOURCE OUTPUT\n");
  return 2;
}

int RunEncode(const std::vector<std::string>& args) {
  int tv_mode = 0;
  int aspect_ratio = 0;
  double total = 0;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool has_value = i + 1 < args.size();
    if (a == "--tv" && has_value) {
      const std::string& v = args[++i];
      if (v != "pal" && v != "ntsc") return Usage();
      tv_mode = v == "ntsc" ? 1 : 0;
    } else if (a == "--aspect" && has_value) {
      const std::string& v = args[++i];
      if (v != "4:3" && v != "16:9") return Usage();
      aspect_ratio = v == "16:9" ? 1 : 0;
    } else if (a == "--total" && has_value) {
      char* end = nullptr;
      total = std::strtod(args[++i].c_str(), &end);
      if (*end != '\0' || !(total > 0)) return Usage();
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return Usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage();
  const std::string& source = files[0];
  const std::string& output = files[1];

  jobs::EncodeRequest request;
  request.source = source;
  request.output = output;
  request.tv_mode = tv_mode;
  request.aspect_ratio = aspect_ratio;
  request.probe = 1;
  request.callback = &ProbeCallback;
  std::string error;
  if (jobs::EncodeFile(request, &error) == -1) {
    std::fprintf(stderr, "vobrisk-cli: %s\n", error.c_str());
    return 1;
  }
  if (jobs::ComputePadding(tv_mode, aspect_ratio, g_width, g_height, &request.horizontal,
                           &request.vertical) != 0) {
    std::fprintf(stderr, "vobrisk-cli: cannot read %s\n", source.c_str());
    return 1;
  }
  request.video_kbps = jobs::FitVideoBitrate(total > 0 ? total : g_duration);
  request.probe = 0;
  request.callback = &ProgressCallback;
  std::fprintf(stderr, "video %d kbit/s (peak %d), filter %s\n", request.video_kbps,
               jobs::PeakVideoKbps(),
               jobs::ScalingFilter(tv_mode, request.horizontal, request.vertical).c_str());
  std::remove(output.c_str());
  int result = jobs::EncodeFile(request, &error);
  std::fprintf(stderr, "\n");
  if (result == -1) {
    std::fprintf(stderr, "vobrisk-cli: %s\n", error.c_str());
    return 1;
  }
  struct stat st;
  if (result != 0 || stat(output.c_str(), &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "vobrisk-cli: %s was not written\n", output.c_str());
    return 1;
  }
  return 0;
}

CliRegistrar reg({"encode",
                  "encode [--tv pal|ntsc] [--aspect 4:3|16:9] [--total SECONDS] SOURCE OUTPUT",
                  &RunEncode});

}  // namespace
}  // namespace vobrisk::cli
