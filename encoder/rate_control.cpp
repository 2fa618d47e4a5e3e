#include "encoder/rate_control.h"

#include <algorithm>
#include <cmath>

namespace quillonavs {
namespace {

// Bits per picture fall roughly as lambda^-kExponent at DVD rates (measured
// on pans, noise and cartoons: 1.1 to 2.3); the feedback corrects the rest.
constexpr double kExponent = 1.5;
// Groups whose complexity makes up the model: enough to smooth one odd group,
// few enough to follow a change of scene within a second or two.
constexpr size_t kRecentGroups = 6;
// The overspend (or saving) so far is paid back over this much of the file.
constexpr double kPaybackSeconds = 20;
// A group's share may swing this far from the plain average to pay back.
constexpr double kMinShare = 0.5;
constexpr double kMaxShare = 2.0;
// The opening group is coded again when it lands outside this band, a group
// at the end of the file when it misses what it must spend by more than the
// tail band, at most kMaxTailCodings times.
constexpr double kFirstGroupTolerance = 0.12;
constexpr double kTailTolerance = 0.06;
constexpr int kMaxTailCodings = 3;

}  // namespace

RateControl::RateControl(const RateSetup& setup) : s_(setup) {}

double RateControl::PredictLocked(double lambda) const {
  if (recent_.empty()) return s_.bits_per_frame;
  double sum = 0;
  for (double k : recent_) sum += k;
  double log_k = sum / static_cast<double>(recent_.size());
  return std::exp(log_k - kExponent * std::log(lambda));
}

double RateControl::Predict(double lambda) const {
  std::lock_guard<std::mutex> lock(m_);
  return PredictLocked(lambda);
}

double RateControl::LambdaFor(double bits_per_frame) const {
  if (recent_.empty()) return s_.first_lambda;
  double sum = 0;
  for (double k : recent_) sum += k;
  double log_k = sum / static_cast<double>(recent_.size());
  double lambda = std::exp((log_k - std::log(bits_per_frame)) / kExponent);
  return std::clamp(lambda, s_.min_lambda, s_.max_lambda);
}

double RateControl::Start(int64_t gop, int frames) {
  std::unique_lock<std::mutex> lock(m_);
  if (gop > 0) first_settled_.wait(lock, [&] { return settled_ || aborted_; });
  if (aborted_) return -1;
  // What has been spent, with the groups in flight at their prediction.
  double spent = bits_done_;
  for (const auto& [id, f] : in_flight_) spent += f.frames * PredictLocked(f.lambda);
  double over = spent - frames_started_ * s_.bits_per_frame;
  double payback = kPaybackSeconds * s_.frames_per_second;
  if (s_.expected_frames > 0) {
    double left = static_cast<double>(s_.expected_frames - frames_started_);
    payback = std::clamp(left, static_cast<double>(frames), payback);
  }
  double share = s_.bits_per_frame - over / payback;
  share = std::clamp(share, kMinShare * s_.bits_per_frame, kMaxShare * s_.bits_per_frame);
  double lambda = gop == 0 ? s_.first_lambda : LambdaFor(share);
  in_flight_[gop] = {frames, lambda, 1};
  frames_started_ += frames;
  return lambda;
}

bool RateControl::Retry(int64_t gop, int frames, int64_t bits, double lambda, double* again) {
  if (frames <= 0 || bits <= 0) return false;
  std::lock_guard<std::mutex> lock(m_);
  auto it = in_flight_.find(gop);
  if (it == in_flight_.end()) return false;
  double wanted = 0;
  double tolerance = 0;
  if (!settled_) {
    wanted = frames * s_.bits_per_frame;
    tolerance = kFirstGroupTolerance;
  } else {
    int64_t unstarted = s_.expected_frames - frames_started_;
    if (s_.expected_frames <= 0 || unstarted > static_cast<int64_t>(s_.lanes) * frames ||
        it->second.codings >= kMaxTailCodings) {
      return false;
    }
    // Its part of what the file is over (or under) without it.
    double spent = bits_done_;
    double in_flight_frames = 0;
    for (const auto& [id, f] : in_flight_) {
      in_flight_frames += f.frames;
      if (id != gop) spent += f.frames * PredictLocked(f.lambda);
    }
    double over = spent - (frames_started_ - frames) * s_.bits_per_frame;
    double mine = frames * s_.bits_per_frame;
    wanted = std::clamp(mine - over * frames / std::max(1.0, in_flight_frames), kMinShare * mine,
                        kMaxShare * mine);
    tolerance = kTailTolerance;
  }
  double miss = static_cast<double>(bits) / wanted;
  if (std::fabs(miss - 1) <= tolerance) return false;
  double next = std::clamp(lambda * std::pow(miss, 1 / kExponent), s_.min_lambda, s_.max_lambda);
  if (next == lambda) return false;
  *again = next;
  it->second.lambda = next;
  it->second.codings++;
  return true;
}

void RateControl::Finish(int64_t gop, int frames, int64_t bits, double lambda) {
  std::lock_guard<std::mutex> lock(m_);
  in_flight_.erase(gop);
  bits_done_ += static_cast<double>(bits);
  if (frames > 0 && bits > 0) {
    double k = std::log(static_cast<double>(bits) / frames) + kExponent * std::log(lambda);
    if (recent_.size() < kRecentGroups) {
      recent_.push_back(k);
    } else {
      recent_[recent_next_] = k;
      recent_next_ = (recent_next_ + 1) % kRecentGroups;
    }
  }
  if (!settled_) {
    settled_ = true;
    first_settled_.notify_all();
  }
}

void RateControl::Abort() {
  std::lock_guard<std::mutex> lock(m_);
  aborted_ = true;
  first_settled_.notify_all();
}

}  // namespace quillonavs
