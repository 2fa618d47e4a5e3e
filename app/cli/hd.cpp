// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli hd: the "Divx to HD" job from the console.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "app/cli/job_options.h"
#include "jobs/console_job_ui.h"
#include "jobs/jobs.h"
#include "jobs/project.h"
#include "jobs/settings.h"

namespace vobrisk::cli {
namespace {

constexpr const char kUsage[] =
    "hd [--tv pal|ntsc] [--aspect 4:3|16:9] [--film-speed fast|keep] [--menu|--no-menu] "
    "[--menu-design NAME] [--menu-background IMAGE] [--menu-music FILE] "
    "[--motion-menu|--still-menu] "
    "[--first-play title|menu] [--chapter-every MINUTES] [--title N=NAME] "
    "[--label NAME] [--audio LANGS] [--subtitles LANGS|none] [--burn-subtitles] "
    "[--disc dvd5|dvd9|mini|SIZE] [--quality fast|best] [--yes] OUTDIR FILE...";

int Usage(const std::string& why) { return UsageError(kUsage, why); }

int RunHd(const std::vector<std::string>& args) {
  using namespace vobrisk::jobs;
  JobOptions job;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    if (ParseJobOption(args, i, true, job, error) || ParseDiscOption(args, i, job, error)) {
      if (!error.empty()) return Usage(error);
    } else if (a == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2) return Usage("an output folder and at least one file are needed");

  IgnoreFileSizeSignal();
  Project project;
  project.settings = SettingsFor(job);
  JobSettings& settings = project.settings;

  ConsoleOptions options;
  options.assume_yes = job.yes;
  options.temporary_folder = settings.temporary_folder;
  options.dvd_label = settings.dvd_label;
  options.output_folder = Absolute(positional[0]);

  ConsoleJobUi ui(options);
  JobServices services;
  services.encoder = &LibraryEncoder();
  services.make_builder = &MakeEngineBuilder;
  JobControl control(project, ui.Ui(), services);
  ui.CatchInterrupt(&control);

  for (size_t i = 1; i < positional.size(); ++i) {
    ui.files_to_add.push_back(Absolute(positional[i]));
  }
  control.AddChosenFiles();
  NameTitles(job, project.sources);
  NoteDiscChoice(job, settings, control.DiscTotal());
  if (control.sources().size() != static_cast<int>(positional.size() - 1)) {
    return 1;  // the refused files were named
  }
  return ExitStatus(control.ConvertToFolder());
}

CliRegistrar reg({"hd", kUsage, &RunHd});

}  // namespace
}  // namespace vobrisk::cli
