// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli burn: the "HD to DVD" job from the console, onto a recorder or into
// a disc image file.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/burn_target.h"
#include "app/cli/command.h"
#include "app/cli/job_options.h"
#include "jobs/console_job_ui.h"
#include "jobs/disc_burner.h"
#include "jobs/jobs.h"
#include "jobs/project.h"
#include "jobs/settings.h"

namespace vobrisk::cli {
namespace {

constexpr const char kUsage[] =
    "burn [--recorder N | --image FILE.iso] [--label NAME] [--disc dvd5|dvd9|mini|SIZE] "
    "[--no-verify] [--speed fastest|N] [--simulate] [--no-eject] [--copies N] [--yes] FOLDER";

int Usage(const std::string& why) { return UsageError(kUsage, why); }

int RunBurn(const std::vector<std::string>& args) {
  using namespace vobrisk::jobs;
  JobOptions job;
  std::optional<int> recorder;
  std::optional<std::string> image;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    if (ParseTargetOption(args, i, recorder, image, error) ||
        ParseDiscOption(args, i, job, error) || ParseBurnOption(args, i, job, error) ||
        ParseJobOption(args, i, false, job, error)) {
      if (!error.empty()) return Usage(error);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 1) return Usage("one DVD movie folder is needed");
  const std::string folder = WithTrailingSlash(Absolute(positional[0]));
  IgnoreFileSizeSignal();

  Project project;
  project.settings = SettingsFor(job);
  JobSettings& settings = project.settings;
  // Without --label the disc is named after the folder.
  settings.dvd_label = job.label.value_or("");

  BurnTarget target;
  std::string error;
  if (!PrepareBurnTarget(recorder, image, settings.recorder_index, target, error)) {
    return Usage(error);
  }

  ConsoleOptions options;
  // An image file is a blank disc every time, so the disc questions never come
  // up; with a drive and no terminal they are cancelled.
  options.assume_yes = job.yes;
  options.temporary_folder = settings.temporary_folder;
  options.dvd_label = settings.dvd_label;
  options.recorder_selection = target.selection;
  options.burn_folder = folder;
  ConsoleJobUi ui(options);
  LibraryDiscBurner burner(*target.library, target.recorders, ui.Ui());
  JobServices services;
  services.burner = &burner;
  JobControl control(project, ui.Ui(), services);
  ui.CatchInterrupt(&control);
  return ExitStatus(control.BurnExistingMovie());
}

CliRegistrar reg({"burn", kUsage, &RunBurn});

}  // namespace
}  // namespace vobrisk::cli
