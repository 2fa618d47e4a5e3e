// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli dvd: the "Divx to DVD" job from the console: convert, author in the
// temporary folder, and burn onto a recorder or into a disc image file.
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
    "dvd [--tv pal|ntsc] [--aspect 4:3|16:9] [--film-speed fast|keep] [--menu|--no-menu] "
    "[--menu-design NAME] [--menu-background IMAGE] [--menu-music FILE] "
    "[--motion-menu|--still-menu] "
    "[--first-play title|menu] [--chapter-every MINUTES] [--title N=NAME] "
    "[--label NAME] "
    "[--recorder N | --image FILE.iso] [--audio LANGS] [--subtitles LANGS|none] "
    "[--burn-subtitles] [--disc dvd5|dvd9|mini|SIZE] [--no-verify] [--speed fastest|N] "
    "[--simulate] [--no-eject] [--copies N] [--quality fast|best] [--yes] FILE...";

int Usage(const std::string& why) { return UsageError(kUsage, why); }

int RunDvd(const std::vector<std::string>& args) {
  using namespace vobrisk::jobs;
  JobOptions job;
  std::optional<int> recorder;
  std::optional<std::string> image;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    if (ParseTargetOption(args, i, recorder, image, error) ||
        ParseDiscOption(args, i, job, error) || ParseBurnOption(args, i, job, error) ||
        ParseJobOption(args, i, true, job, error)) {
      if (!error.empty()) return Usage(error);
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
  IgnoreFileSizeSignal();
  Project project;
  project.settings = SettingsFor(job);
  JobSettings& settings = project.settings;

  BurnTarget target;
  std::string error;
  if (!PrepareBurnTarget(recorder, image, settings.recorder_index, target, error)) {
    return Usage(error);
  }

  ConsoleOptions options;
  options.assume_yes = job.yes;
  options.temporary_folder = settings.temporary_folder;
  options.dvd_label = settings.dvd_label;
  options.recorder_selection = target.selection;
  ConsoleJobUi ui(options);
  LibraryDiscBurner burner(*target.library, target.recorders, ui.Ui());
  JobServices services;
  services.encoder = &LibraryEncoder();
  services.make_builder = &MakeEngineBuilder;
  services.burner = &burner;
  JobControl control(project, ui.Ui(), services);
  ui.CatchInterrupt(&control);

  for (const std::string& f : files) ui.files_to_add.push_back(Absolute(f));
  control.AddChosenFiles();
  NameTitles(job, project.sources);
  NoteDiscChoice(job, settings, control.DiscTotal());
  if (control.sources().size() != static_cast<int>(files.size())) return 1;  // refusals were named
  return ExitStatus(control.ConvertAndBurn());
}

CliRegistrar reg({"dvd", kUsage, &RunDvd});

}  // namespace
}  // namespace vobrisk::cli
