// SPDX-License-Identifier: GPL-3.0-or-later
// vobrisk-cli verify: reads a disc image or the disc in a recorder back through
// its UDF and ISO 9660 file systems and compares every file with a movie folder,
// the same check a burn makes after writing.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/burn_target.h"
#include "app/cli/command.h"
#include "app/cli/job_options.h"
#include "burning/disc_tree.h"
#include "burning/disc_verify.h"
#include "jobs/settings.h"

namespace vobrisk::cli {
namespace {

// Checks a disc image, or the disc in a recorder, against a movie folder. RunVerify sorts the
// arguments, builds the list of expected files from the folder, and passes it to VerifyDisc with a
// reader for the image or the drive, so both sources go through the same comparison. Bad arguments
// end with 2, a failure or a mismatch with 1.
constexpr const char kUsage[] = "verify IMAGE|--recorder N FOLDER";

int Usage(const std::string& why) { return UsageError(kUsage, why); }

int Fail(const std::string& why) {
  std::fprintf(stderr, "vobrisk-cli verify: %s\n", why.c_str());
  return 1;
}

bool ShowProgress(std::uint64_t done, std::uint64_t total) {
  // Remembers the last percentage so that each step is written once; -1 lets 0% through. An empty
  // total counts as 100%.
  static int shown = -1;
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
  if (percent != shown) {
    shown = percent;
    std::fprintf(stderr, "Verifying data,finished %d%%\r", percent);
  }
  return true;
}

int RunVerify(const std::vector<std::string>& args) {
  std::optional<int> recorder;
  std::optional<std::string> unused_image;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    if (a == "--recorder") {
      ParseTargetOption(args, i, recorder, unused_image, error);
      if (!error.empty()) return Usage(error);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here; it counts as a path.
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  // A recorder takes the place of the image, leaving just the folder. This check also guarantees
  // that positional[0] and back() exist below.
  if (positional.size() != (recorder ? 1u : 2u)) {
    return Usage(recorder ? "one DVD movie folder is needed"
                          : "a disc image and a DVD movie folder are needed");
  }
  const std::string image = recorder ? "" : Absolute(positional[0]);
  std::string folder = jobs::WithTrailingSlash(Absolute(positional.back()));

  BurnTarget target;
  std::string error;
  if (recorder && !PrepareBurnTarget(recorder, std::nullopt, 0, target, error)) {
    return Usage(error);
  }
  // BuildDiscTree needs a library even when no drive is involved.
  if (!recorder) target.library = burning::MakeLibburnLibrary();
  // The folder that holds the DVD files, or the one above its VIDEO_TS.
  burning::DiscTree tree;
  std::string message;
  int tree_result = burning::BuildDiscTree(*target.library, folder, tree, message);
  if (tree_result == burning::kTreeFileMissing) {
    // folder already ends in a slash, so "/movies/film/" becomes "/movies/film/VIDEO_TS/". Only a
    // missing file leads to this second try; other failures are reported as they are.
    folder += "VIDEO_TS/";
    tree_result = burning::BuildDiscTree(*target.library, folder, tree, message);
  }
  if (tree_result != burning::kTreeComplete) return Fail(message);
  const std::vector<burning::ExpectedFile> files = burning::ExpectedFilesOf(tree);

  burning::VerifyResult result;
  if (!recorder) {
    result = burning::VerifyDisc(burning::ImageFileReader(image), files, &ShowProgress);
  } else {
    // Must come before the selection is used as an index into the usable recorders.
    if (target.recorders.usable.count == 0) return Fail("No DVD recorder found!");
    burning::BurnLibrary& library = *target.library;
    burning::CallReport report;
    if (library.Start(report) != 0)
      return Fail("the burning library did not start: " + report.text);
    burning::Recorder* drive = nullptr;
    const std::string address = target.recorders.usable.records[target.selection].address;
    if (library.CreateRecorder(address, nullptr, nullptr, &drive, report) != 0) {
      // Start has succeeded by now, so every way out from here has to call Stop.
      library.Stop();
      return Fail("cannot open the recorder " + address + ": " + report.text);
    }
    const burning::DiscReader reader = burning::RecorderReader(library, drive, report);
    result = burning::VerifyDisc(reader, files, &ShowProgress);
    // The reader works through the open drive, so the comparison must be finished before the drive
    // is released, and the drive released before the library stops.
    library.DestroyRecorder(&drive);
    library.Stop();
  }
  // Progress lines end in a carriage return; this keeps the result from overwriting the last one.
  std::fprintf(stderr, "\n");
  if (!result.ok) return Fail(result.problem);
  std::fprintf(stderr, "Every file of %s matches the disc (%zu files)\n", folder.c_str(),
               files.size());
  return 0;
}

CliRegistrar reg({"verify", kUsage, &RunVerify});

}  // namespace
}  // namespace vobrisk::cli
