// vobrisk-cli hd: the "Divx to HD" job from the console.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "jobs/console_job_ui.h"
#include "jobs/jobs.h"
#include "jobs/settings.h"

namespace vobrisk::cli {
namespace {

constexpr const char kUsage[] =
    "hd [--tv pal|ntsc] [--aspect 4:3|16:9] [--label NAME] [--yes] OUTDIR FILE...";

int Usage(const char* why) {
  std::fprintf(stderr, "vobrisk-cli hd: %s\nusage: vobrisk-cli %s\n", why, kUsage);
  return 2;
}

// The job changes its working directory never, but the paths must not depend on it.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  return jobs::WithTrailingSlash(buffer) + path;
}

int RunHd(const std::vector<std::string>& args) {
  using namespace vobrisk::jobs;
  int tv_mode = 0;  // 0: from the settings
  int aspect = 0;
  std::optional<std::string> label;
  bool yes = false;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--tv") {
      const std::string* v = value();
      if (v == nullptr || (*v != "pal" && *v != "ntsc")) return Usage("--tv takes pal or ntsc");
      tv_mode = *v == "ntsc" ? 1 : 2;
    } else if (a == "--aspect") {
      const std::string* v = value();
      if (v == nullptr || (*v != "4:3" && *v != "16:9")) {
        return Usage("--aspect takes 4:3 or 16:9");
      }
      aspect = *v == "16:9" ? 1 : 2;
    } else if (a == "--label") {
      const std::string* v = value();
      if (v == nullptr) return Usage("--label takes a name");
      label = *v;
    } else if (a == "--yes") {
      yes = true;
    } else if (a == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2) return Usage("an output folder and at least one file are needed");

  // A write beyond a file-size limit must fail as an error the job reports, not
  // end the program.
  signal(SIGXFSZ, SIG_IGN);

  SetProgramPath(ProgramPath());
  JobSettings settings = DefaultSettings();
  LoadSettings(settings);  // defaults only: this command never saves
  if (tv_mode != 0) settings.tv_mode = tv_mode;
  if (aspect != 0) settings.aspect_ratio = aspect;
  if (label) settings.dvd_label = *label;

  ConsoleOptions options;
  options.assume_yes = yes;
  options.temporary_folder = settings.temporary_folder;
  options.dvd_label = settings.dvd_label;
  options.output_folder = Absolute(positional[0]);

  ConsoleJobUi ui(options);
  JobServices services;
  services.encoder = &LibraryEncoder();
  services.make_builder = &MakeEngineBuilder;
  JobControl control(settings, ui.Ui(), services);
  ui.CatchInterrupt(&control);

  for (size_t i = 1; i < positional.size(); ++i) {
    ui.files_to_add.push_back(Absolute(positional[i]));
  }
  control.OnAddFiles();
  if (control.table().count != static_cast<int>(positional.size() - 1)) {
    return 1;  // the refused files were named
  }
  switch (control.OnDivxToHd()) {
    case JobResult::kSucceeded:
      return 0;
    case JobResult::kStopped:
      return 130;
    default:
      return 1;
  }
}

CliRegistrar reg({"hd", kUsage, &RunHd});

}  // namespace
}  // namespace vobrisk::cli
