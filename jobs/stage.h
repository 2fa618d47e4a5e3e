// SPDX-License-Identifier: GPL-3.0-or-later
// The shape of every stage a job runs (probe, encode, author, burn): progress
// goes to a sink, a stop comes through a token, and the stage ends with a
// result that carries its reason.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "encoder/quillonavs_call.h"

namespace vobrisk::jobs {

// Progress kinds of every stage (the encoder's and the engine's share one list).
enum ProgressKind : int {
  kProbeFilmSpeed = QUILLONAVS_PROBE_FILM_SPEED,
  kProbeHeight = QUILLONAVS_PROBE_HEIGHT,
  kProbeWidth = QUILLONAVS_PROBE_WIDTH,
  kProbeDuration = QUILLONAVS_PROBE_DURATION,
  kEncodePosition = QUILLONAVS_ENCODE_POSITION,
  kAuthorPercent = QUILLONAVS_AUTHOR_PERCENT,
  kNavFixPercent = QUILLONAVS_NAVFIX_PERCENT,
  // A burn: the bytes to write (or to read back), then the bytes written (or
  // compared) so far; any other event of the burning library by its number.
  kBurnTotal = 20,
  kBurnWritten = 21,
  kBurnVerified = 22,
  kBurnEvent = 23,
};

enum class Outcome { kDone, kFailed, kStopped };

struct StageResult {
  Outcome outcome = Outcome::kDone;
  // Why it failed, one or more lines for the user; empty when done or stopped
  // (and when the worker gave no reason).
  std::string message;
  int code = 0;  // the worker's own result (0 when done), e.g. a probe's refusal

  bool done() const { return outcome == Outcome::kDone; }
  static StageResult Failed(std::string why, int code = QUILLONAVS_FAILED) {
    return {Outcome::kFailed, std::move(why), code};
  }
  static StageResult Stopped() { return {Outcome::kStopped, "", QUILLONAVS_STOPPED}; }
};

// Hears a running stage. Called on the thread that runs the stage, one report
// at a time.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void Progress(int kind, double value) = 0;
};

// A sink that hears nothing.
class NoProgress : public ProgressSink {
 public:
  void Progress(int, double) override {}
};

// Asks a running stage to stop. Copies share one flag; any thread may cancel,
// the stage looks at it between its steps.
class CancelToken {
 public:
  void Cancel() const { flag_->store(true); }
  bool Cancelled() const { return flag_->load(); }
  void Reset() const { flag_->store(false); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace vobrisk::jobs
