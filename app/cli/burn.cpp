// vobrisk-cli burn: the "HD to DVD" job from the console, onto a recorder or into
// a disc image file.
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
    "burn [--recorder N | --image FILE.iso] [--label NAME] [--yes] FOLDER";

int Usage(const std::string& why) {
  std::fprintf(stderr, "vobrisk-cli burn: %s\nusage: vobrisk-cli %s\n", why.c_str(), kUsage);
  return 2;
}

int RunBurn(const std::vector<std::string>& args) {
  using namespace vobrisk::jobs;
  std::optional<int> recorder;
  std::optional<std::string> image;
  std::optional<std::string> label;
  bool yes = false;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    if (ParseTargetOption(args, i, recorder, image, error)) {
      if (!error.empty()) return Usage(error);
    } else if (a == "--label") {
      if (i + 1 >= args.size()) return Usage("--label takes a name");
      label = args[++i];
    } else if (a == "--yes") {
      yes = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 1) return Usage("one DVD movie folder is needed");
  std::string folder = positional[0];
  if (folder[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) folder = WithTrailingSlash(cwd) + folder;
  }
  folder = WithTrailingSlash(folder);
  signal(SIGXFSZ, SIG_IGN);

  SetProgramPath(ProgramPath());
  JobSettings settings = DefaultSettings();
  LoadSettings(settings);  // this command never saves
  // Without --label the disc is named after the folder.
  settings.dvd_label = label.value_or("");

  BurnTarget target;
  std::string error;
  if (!PrepareBurnTarget(recorder, image, settings.recorder_index, target, error)) {
    return Usage(error);
  }

  ConsoleOptions options;
  // An image file is a blank disc every time, so the disc questions never come
  // up; anything else asked without a terminal takes --yes.
  options.assume_yes = yes;
  options.temporary_folder = settings.temporary_folder;
  options.dvd_label = settings.dvd_label;
  options.recorder_selection = target.selection;
  options.burn_folder = folder;
  ConsoleJobUi ui(options);
  LibraryDiscBurner burner(*target.library, target.recorders, ui.Ui());
  JobServices services;
  services.burner = &burner;
  JobControl control(settings, ui.Ui(), services);
  ui.CatchInterrupt(&control);
  switch (control.OnHdToDvd()) {
    case JobResult::kSucceeded:
      return 0;
    case JobResult::kStopped:
      return 130;
    default:
      return 1;
  }
}

CliRegistrar reg({"burn", kUsage, &RunBurn});

}  // namespace
}  // namespace vobrisk::cli
