// vobrisk-cli dvd: the "Divx to DVD" job from the console: convert, author in the
// temporary folder, and burn onto a recorder or into a disc image file.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/burn_target.h"
#include "app/cli/command.h"
#include "jobs/console_job_ui.h"
#include "jobs/disc_burner.h"
#include "jobs/jobs.h"
#include "jobs/settings.h"

namespace vobrisk::cli {
namespace {

constexpr const char kUsage[] =
    "dvd [--tv pal|ntsc] [--aspect 4:3|16:9] [--label NAME] [--recorder N | --image FILE.iso] "
    "[--yes] FILE...";

int Usage(const std::string& why) {
  std::fprintf(stderr, "vobrisk-cli dvd: %s\nusage: vobrisk-cli %s\n", why.c_str(), kUsage);
  return 2;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  return jobs::WithTrailingSlash(buffer) + path;
}

int RunDvd(const std::vector<std::string>& args) {
  using namespace vobrisk::jobs;
  int tv_mode = 0;  // 0: from the settings
  int aspect = 0;
  std::optional<std::string> label;
  std::optional<int> recorder;
  std::optional<std::string> image;
  bool yes = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    std::string error;
    if (ParseTargetOption(args, i, recorder, image, error)) {
      if (!error.empty()) return Usage(error);
    } else if (a == "--tv") {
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
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return Usage("at least one file is needed");
  signal(SIGXFSZ, SIG_IGN);

  SetProgramPath(ProgramPath());
  JobSettings settings = DefaultSettings();
  LoadSettings(settings);  // this command never saves
  if (tv_mode != 0) settings.tv_mode = tv_mode;
  if (aspect != 0) settings.aspect_ratio = aspect;
  if (label) settings.dvd_label = *label;

  BurnTarget target;
  std::string error;
  if (!PrepareBurnTarget(recorder, image, settings.recorder_index, target, error)) {
    return Usage(error);
  }

  ConsoleOptions options;
  options.assume_yes = yes;
  options.temporary_folder = settings.temporary_folder;
  options.dvd_label = settings.dvd_label;
  options.recorder_selection = target.selection;
  ConsoleJobUi ui(options);
  LibraryDiscBurner burner(*target.library, target.recorders, ui.Ui());
  JobServices services;
  services.encoder = &LibraryEncoder();
  services.make_builder = &MakeEngineBuilder;
  services.burner = &burner;
  JobControl control(settings, ui.Ui(), services);
  ui.CatchInterrupt(&control);

  for (const std::string& f : files) ui.files_to_add.push_back(Absolute(f));
  control.OnAddFiles();
  if (control.table().count != static_cast<int>(files.size())) return 1;  // refusals were named
  switch (control.OnDivxToDvd()) {
    case JobResult::kSucceeded:
      return 0;
    case JobResult::kStopped:
      return 130;
    default:
      return 1;
  }
}

CliRegistrar reg({"dvd", kUsage, &RunDvd});

}  // namespace
}  // namespace vobrisk::cli
