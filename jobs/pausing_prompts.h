// SPDX-License-Identifier: GPL-3.0-or-later
// The job's message boxes, with the time each stays open counted, so the times a
// job shows (elapsed, estimated, total) leave out the minutes the user spent
// reading a question.
#pragma once

#include <cstdint>
#include <string>

#include "jobs/job_ui.h"

namespace vobrisk::jobs {

class PausingPrompts : public JobPrompts {
 public:
  // `paused_ms` grows by the time every box is open; all pointers outlive this.
  PausingPrompts(JobPrompts* inner, Clock* clock, std::uint32_t* paused_ms)
      : inner_(inner), clock_(clock), paused_ms_(paused_ms) {}

  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    const std::uint32_t t = clock_->NowMs();
    inner_->ShowMessage(text, caption, icon);
    *paused_ms_ += clock_->NowMs() - t;
  }
  bool AskYesNo(const std::string& text, const std::string& caption, MessageIcon icon) override {
    const std::uint32_t t = clock_->NowMs();
    const bool yes = inner_->AskYesNo(text, caption, icon);
    *paused_ms_ += clock_->NowMs() - t;
    return yes;
  }
  bool AskOkCancel(const std::string& text, const std::string& caption, MessageIcon icon) override {
    const std::uint32_t t = clock_->NowMs();
    const bool ok = inner_->AskOkCancel(text, caption, icon);
    *paused_ms_ += clock_->NowMs() - t;
    return ok;
  }

 private:
  JobPrompts* inner_;
  Clock* clock_;
  std::uint32_t* paused_ms_;
};

}  // namespace vobrisk::jobs
