// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder box's last entry, "Disc image file (ISO)": a DiscBurner that passes
// the real recorders to another burner and writes the entry after them into an
// image file through the pseudo-recorder, with the same burn session the console's
// --image uses. The image path is asked for when the job's target is checked,
// before anything is converted.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "burning/burn_library.h"
#include "jobs/disc_burner.h"
#include "jobs/job_services.h"
#include "jobs/job_ui.h"

namespace vobrisk::jobs {

// The entry's text in the recorder box.
inline constexpr const char kImageFileEntry[] = "Disc image file (ISO)";

// The absolute path of the .iso file to write, or nothing when the user cancelled.
using ImagePathAsker = std::function<std::optional<std::string>()>;

class ImageChoiceBurner : public DiscBurner {
 public:
  // `recorders` burns indexes below its count; the index equal to its count is the
  // image file. All references must outlive this object; `ui` must name prompts,
  // progress and pump.
  ImageChoiceBurner(DiscBurner& recorders, burning::BurnLibrary& library, const JobUi& ui,
                    ImagePathAsker ask_path);

  // The real recorders plus the image entry: never 0.
  int UsableRecorderCount() override;
  // The image entry: one burn session into the file CheckTarget chose (asked
  // for now when it did not; -1 when cancelled). Other indexes go to the
  // recorders' burner.
  StageResult BurnFolder(const std::string& folder, int recorder_index, const std::string& label,
                         long long* burn_percent, ProgressSink& progress,
                         const CancelToken& cancel) override;
  void CancelLiveRecorder() override;
  void SetOptions(const BurnOptions& options) override;
  BurnLive Live() override;
  // The real recorders' speeds; the image entry has none.
  std::vector<int> WriteSpeeds(int recorder_index) override;
  // Remembers the job's sources. For the image entry, asks for the path and
  // checks the file (inside the folder, one of the sources, replacing a
  // file); false when the user cancelled or the file may not be written.
  bool CheckTarget(const std::string& folder, const std::vector<std::string>& inputs,
                   int recorder_index) override;

  // The index of the image entry (the real recorders' count).
  int ImageIndex() { return recorders_.UsableRecorderCount(); }

 private:
  DiscBurner& recorders_;
  burning::BurnLibrary& library_;
  JobUi ui_;
  ImagePathAsker ask_path_;
  // Asks for the image path and checks it; false when cancelled or refused.
  bool ChooseImage(const std::string& folder);

  LibraryDiscBurner* image_burner_ = nullptr;  // live only during an image burn
  std::vector<std::string> inputs_;            // the running job's sources
  burning::RecorderTables tables_;             // the chosen image file as a recorder
  std::unique_ptr<LibraryDiscBurner> image_;   // the checked image target, until the burn
  BurnOptions options_;
};

}  // namespace vobrisk::jobs
