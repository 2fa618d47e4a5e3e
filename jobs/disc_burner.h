// SPDX-License-Identifier: GPL-3.0-or-later
// The burn step's DiscBurner on the burning library: recorder table from
// discovery, library start-up, one burn session, shut-down. The session's
// questions and progress go to the job's own interfaces, so a window or console
// that implements job_ui.h needs nothing else for burning.
#pragma once

#include <string>

#include "burning/burn_library.h"
#include "burning/burn_session.h"
#include "burning/recorders.h"
#include "jobs/job_services.h"
#include "jobs/job_ui.h"

namespace vobrisk::jobs {

class LibraryDiscBurner : public DiscBurner, private burning::BurnPrompts {
 public:
  // `recorders` is the discovery result (read at each call, so discovery may run
  // after construction); `ui` must name prompts, progress and pump.
  LibraryDiscBurner(burning::BurnLibrary& library, const burning::RecorderTables& recorders,
                    const JobUi& ui);

  int UsableRecorderCount() override;
  StageResult BurnFolder(const std::string& folder, int recorder_index, const std::string& label,
                         long long* burn_percent, ProgressSink& progress,
                         const CancelToken& cancel) override;
  void CancelLiveRecorder() override;
  void SetOptions(const BurnOptions& options) override { options_ = options; }
  BurnLive Live() override;
  std::vector<int> WriteSpeeds(int recorder_index) override;
  // An image file recorder: refuses a file inside `folder` (or one the folder's
  // files are), asks before an existing file is replaced. The image is written
  // under a temporary name and renamed at the end, so a failed burn leaves an
  // older file as it was.
  std::string ImagePath(int recorder_index) override;
  bool CheckTarget(const std::string& folder, const std::vector<std::string>& inputs,
                   int recorder_index) override;

  // The live recorder while a burn runs.
  const burning::BurnerReference& burner() const { return burner_; }

 private:
  void ShowMessage(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetBarPosition(int position) override;
  void PumpAllMessages() override;
  void SetCopy(int copy, int copies) override;

  burning::BurnLibrary& library_;
  const burning::RecorderTables& recorders_;
  JobUi ui_;
  burning::BurnerReference burner_;
  std::string approved_image_;       // the existing image file the user agreed to replace
  std::vector<std::string> inputs_;  // the job's sources, from CheckTarget
  BurnOptions options_;
  BurnLive live_;
};

}  // namespace vobrisk::jobs
