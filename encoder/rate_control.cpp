// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/rate_control.h"

#include <algorithm>
#include <cmath>

namespace quillonavs {
namespace {

// Bits per picture fall roughly as lambda^-slope at DVD rates: 1.1 to 2.3 on
// pans and cartoons, up to 5 on grain where the quantiser starts dropping it.
// The model starts at kExponent and learns the slope from the groups coded
// more than once; the feedback corrects the rest.
constexpr double kExponent = 1.5;
constexpr double kMinModelSlope = 0.8;
constexpr double kMaxModelSlope = 5;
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
// tail band, at most kMaxTailCodings times. The end of the file is where the
// overspend is more than kTailRoom of what the groups not yet started get.
constexpr double kFirstGroupTolerance = 0.12;
constexpr double kTailTolerance = 0.06;
constexpr int kMaxTailCodings = 3;
constexpr double kTailRoom = 0.1;
// Without a plan, a group is coded once more when it took more than this
// times its share or less than its inverse: it started on the model of the
// groups kWindowGroups before it, and at a change of scene (or on the
// opening group's model alone) on grain a small error of lambda is a large
// one of bits. Otherwise the payback evens out what the groups take.
constexpr double kFarMiss = 1.25;
constexpr int kMaxFarCodings = 2;
// With a plan: the full coding's bits against the quick pass's before any
// group tells (it trellis-quantises and decides by rate and distortion; 0.45
// on grain, 0.8 on clean pictures).
constexpr double kPlanRatioPrior = 0.65;
// The fast coding (trellis without RD decisions) keeps more of it.
constexpr double kFastRatioPrior = 0.8;
// How the ratio moves with lambda is learnt only from groups whose lambdas
// spread further than this (variance of log lambda), and at most this steeply.
constexpr double kRatioSpread = 0.01;
constexpr double kMaxRatioSlope = 1;
// The same for the groups' plan slopes (variance), and at most this steeply
// per unit of slope (measured: 0.96 on camera footage at 0.97, 0.30 on grain
// at 2.3, -0.9).
constexpr double kContentSpread = 0.02;
constexpr double kMaxContentSlope = 2;
// The opening group is coded again while the quality the file then solves
// to is further than this (log lambda) from the one it was coded at.
constexpr double kOpeningAgreement = 0.08;
// The plan aims this far below the average asked, and the groups at the end
// of the file are coded again once the total would pass the average asked
// (the disc is full) or fall short of the aim by more than kPlanUnder.
constexpr double kPlanHeadroom = 0.005;
constexpr double kPlanUnder = 0.005;
// Measured in the lanes, a group short of what the buffer allows by more
// than this is coded again to take it (measured: at 6 % an eighth more
// codings for 0.02 dB).
constexpr double kShortOfLimit = 0.15;
// Slopes a plan's group may have between its two measures.
constexpr double kMinPlanSlope = 0.2;
constexpr double kMaxPlanSlope = 8;
// A group takes at most this share of what the buffer lets in over its
// frames: its I picture must fit what is in the buffer when it leaves. The
// share the buffer let the groups it held take is learnt (the last
// kHeldGroups of them), within the bounds. The first guess is about where
// the group search leaves a held group: below it the groups before the first
// held one take what the held ones then need, and a file ending in grain
// pays it back in its last seconds (at 0.95: 0.1 dB on a 1 h list).
constexpr double kPeakUse = 0.97;
constexpr double kMinPeakUse = 0.7;
constexpr double kMaxPeakUse = 0.98;
constexpr size_t kHeldGroups = 8;

}  // namespace

int64_t PlanFrames(const std::vector<GopMeasure>& plan) {
  int64_t frames = 0;
  for (const GopMeasure& m : plan) frames += m.frames;
  return frames;
}

bool BufferBound(double bits_per_frame, double peak_bits_per_frame) {
  return peak_bits_per_frame > 0 &&
         (1 - kPlanHeadroom) * bits_per_frame >= kPeakUse * peak_bits_per_frame;
}

RateControl::RateControl(const RateSetup& setup)
    : s_(setup), slope_(kExponent), peak_use_(kPeakUse) {
  bool lambdas = s_.plan_fine_lambda > 0 && s_.plan_coarse_lambda > s_.plan_fine_lambda;
  in_lanes_ = lambdas && s_.plan.empty() && s_.measure_in_lanes &&
              BufferBound(s_.bits_per_frame, s_.peak_bits_per_frame);
  if (lambdas && (!s_.plan.empty() || in_lanes_)) MakePlan();
}

RateControl::Planned RateControl::MakePlanned(const GopMeasure& m) const {
  Planned g{};
  g.frames = std::max(1, m.frames);
  double fine = std::max(m.fine_bits, 1.0);
  double coarse = std::max(m.coarse_bits, 1.0);
  double span = std::log(s_.plan_coarse_lambda) - log_fine_;
  g.log_bits = std::log(fine);
  g.slope = std::clamp(std::log(fine / coarse) / span, kMinPlanSlope, kMaxPlanSlope);
  g.measured = true;
  return g;
}

void RateControl::MakePlan() {
  planning_ = true;
  log_fine_ = std::log(s_.plan_fine_lambda);
  average_.frames = std::max(1, s_.group_frames);
  // Until a group is measured: the average asked, falling as usual.
  average_.log_bits = std::log(std::max(s_.bits_per_frame, 1.0) * average_.frames);
  average_.slope = kExponent;
  for (const GopMeasure& m : s_.plan) {
    planned_.push_back(MakePlanned(m));
    AddToAverage(planned_.back());
  }
  plan_bits_ = (1 - kPlanHeadroom) * s_.bits_per_frame * static_cast<double>(PlanFrames(s_.plan));
  ratio_.log_ratio = std::log(s_.fast_codings ? kFastRatioPrior : kPlanRatioPrior);
}

void RateControl::AddToAverage(const Planned& g) {
  measured_log_bits_ += g.log_bits - std::log(g.frames);
  measured_slopes_ += g.slope;
  measured_groups_++;
  average_.log_bits = measured_log_bits_ / measured_groups_ + std::log(average_.frames);
  average_.slope = measured_slopes_ / measured_groups_;
}

void RateControl::Measured(int64_t gop, const GopMeasure& measure) {
  std::lock_guard<std::mutex> lock(m_);
  if (!in_lanes_ || gop < 0) return;
  // Started unmeasured and found too large for the finest quality: its
  // start is taken back (its view stays).
  in_flight_.erase(gop);
  size_t i = static_cast<size_t>(gop);
  // A gap (a group whose measure has not come) stands at the average asked;
  // measured in the lanes, nothing reads more of it than its frames.
  if (planned_.size() <= i) planned_.resize(i + 1, average_);
  planned_[i] = MakePlanned(measure);
}

bool RateControl::WantsMeasure(int64_t gop) {
  std::unique_lock<std::mutex> lock(m_);
  if (!in_lanes_ || gop <= 0) return true;
  if (!Begin(lock, gop)) return true;
  return !views_.at(gop).finest;
}

double RateControl::Cap(const Planned& g, double peak_use) const {
  return s_.peak_bits_per_frame > 0 ? peak_use * s_.peak_bits_per_frame * g.frames : 1e300;
}

double RateControl::Budget(int64_t gop, int frames, const View& v) const {
  // The file's last groups know what every group before took: they may use
  // the headroom, rather than be coded coarse for a miss of the groups
  // before them.
  if (!in_lanes_)
    return gop > 0 && Sees(gop) == gop ? plan_bits_ / (1 - kPlanHeadroom) : plan_bits_;
  // The groups between the view and this one count at their share.
  int64_t before = v.frames + (gop - v.applied) * std::max(1, s_.group_frames);
  return (1 - kPlanHeadroom) * s_.bits_per_frame * static_cast<double>(before + frames);
}

const RateControl::Planned& RateControl::PlannedGroup(int64_t gop) const {
  if (gop >= 0 && gop < static_cast<int64_t>(planned_.size())) {
    return planned_[static_cast<size_t>(gop)];
  }
  return average_;
}

double RateControl::PlannedBits(const Planned& g, double log_lambda) const {
  return std::exp(g.log_bits - g.slope * (log_lambda - log_fine_));
}

double RateControl::PlannedCoding(const Planned& g, double log_lambda, const View& v) const {
  // The ratio and the power law in one exponential: the plan solves over
  // every group many times per start.
  double x = log_lambda - log_fine_;
  double log_bits = v.ratio.LogAt(x, g.slope) + g.log_bits - g.slope * x;
  return std::min(std::exp(log_bits), Cap(g, v.peak_use));
}

double RateControl::RatioFit::At(double x) const {
  return std::exp(log_ratio + slope * (x - x_mean));
}

double RateControl::RatioFit::LogAt(double x, double plan_slope) const {
  return log_ratio + slope * (x - x_mean) + content * (plan_slope - slope_mean);
}

void RateControl::FitRatio() {
  // A least-squares plane of the log ratios over log lambda and the groups'
  // plan slopes, each held towards level while the groups barely differ in
  // it (lambda and content change together at a change of scene, so one
  // alone would take the other's part); the level so that the sums agree.
  double n = static_cast<double>(done_.size());
  double mx = 0, ms = 0, my = 0;
  for (const Done& d : done_) {
    mx += d.x / n;
    ms += d.plan_slope / n;
    my += std::log(d.bits / d.planned) / n;
  }
  double sxx = kRatioSpread, sss = kContentSpread, sxs = 0, sxy = 0, ssy = 0;
  for (const Done& d : done_) {
    double u = d.x - mx, w = d.plan_slope - ms, y = std::log(d.bits / d.planned) - my;
    sxx += u * u / n;
    sss += w * w / n;
    sxs += u * w / n;
    sxy += u * y / n;
    ssy += w * y / n;
  }
  double det = sxx * sss - sxs * sxs;
  ratio_.x_mean = mx;
  ratio_.slope_mean = ms;
  ratio_.slope = std::clamp((sxy * sss - ssy * sxs) / det, -kMaxRatioSlope, kMaxRatioSlope);
  ratio_.content = std::clamp((ssy * sxx - sxy * sxs) / det, -kMaxContentSlope, kMaxContentSlope);
  double bits = 0, planned = 0;
  for (const Done& d : done_) {
    bits += d.bits;
    planned +=
        d.planned * std::exp(ratio_.slope * (d.x - mx) + ratio_.content * (d.plan_slope - ms));
  }
  ratio_.log_ratio = std::log(bits / planned);
}

double RateControl::PlanRatio(double lambda) const {
  std::lock_guard<std::mutex> lock(m_);
  return !planning_ ? 0 : ratio_.At(std::log(lambda) - log_fine_);
}

double RateControl::UnstartedBits(int64_t gop, double log_lambda, const View& v) const {
  // Measured in the lanes, no group after this one is known yet.
  if (in_lanes_) return 0;
  double sum = 0;
  for (size_t i = static_cast<size_t>(std::max<int64_t>(0, gop + 1)); i < planned_.size(); ++i) {
    sum += PlannedCoding(planned_[i], log_lambda, v);
  }
  return sum;
}

double RateControl::SolvePlanned(int64_t gop, double left, const View& v) const {
  const Planned& mine = PlannedGroup(gop);
  auto total = [&](double x) { return PlannedCoding(mine, x, v) + UnstartedBits(gop, x, v); };
  // Bisection on log lambda: the bits fall as it rises.
  double lo = std::log(s_.min_lambda), hi = std::log(s_.max_lambda);
  if (total(lo) <= left) return lo;
  if (total(hi) >= left) return hi;
  for (int i = 0; i < 40 && hi - lo > 1e-4; ++i) {
    double mid = (lo + hi) / 2;
    (total(mid) > left ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

double RateControl::NoFinerThanCap(const Planned& mine, double x, const View& v) const {
  double limit = v.ratio.slope - mine.slope;
  double cap = Cap(mine, v.peak_use);
  if (cap >= 1e300 || limit >= 0) return x;
  double at_fine = v.ratio.LogAt(0, mine.slope) + mine.log_bits;
  x = std::max(x, log_fine_ + (std::log(cap) - at_fine) / limit);
  return std::min(x, std::log(s_.max_lambda));
}

double RateControl::StartPlanned(int64_t gop, int frames, const View& v) {
  const Planned& mine = PlannedGroup(gop);
  int64_t window = gop - v.applied;
  double window_frames = static_cast<double>(window * std::max(1, s_.group_frames));
  if (in_lanes_ && !mine.measured) {
    // Unmeasured: at the finest quality, thought to take what the last group
    // there took; its coding tells.
    double expected =
        std::min(v.finest_bits_per_frame * frames, Cap(mine, v.peak_use) * frames / mine.frames);
    double x = std::log(s_.min_lambda);
    in_flight_[gop] = {frames, 1, x, x, expected, expected, x, 0, window_frames};
    return s_.min_lambda;
  }
  // What the file has spent before this group: the groups applied, then
  // those between at what they are thought to take (measured in the lanes,
  // their share).
  double spent = v.spent;
  if (in_lanes_) {
    spent += (1 - kPlanHeadroom) * s_.bits_per_frame * window_frames;
  } else {
    for (int64_t k = v.applied; k < gop; ++k) {
      auto it = in_flight_.find(k);
      if (it != in_flight_.end()) spent += PlannedCoding(PlannedGroup(k), it->second.start_x, v);
    }
  }
  // The one quality at which this group and those after it take what is left.
  double solved = SolvePlanned(gop, Budget(gop, frames, v) - spent, v);
  // Finer than where it meets the buffer's limit it would take no more, and
  // would be coded again and again to fit.
  double x = NoFinerThanCap(mine, solved, v);
  double expected = PlannedCoding(mine, x, v);
  in_flight_[gop] = {frames, 1, x, x, expected, expected, solved, spent, window_frames};
  return std::exp(x);
}

bool RateControl::RetryPlanned(int64_t gop, int frames, int64_t bits, double lambda,
                               double* wanted) {
  auto it = in_flight_.find(gop);
  auto seen = views_.find(gop);
  if (it == in_flight_.end() || seen == views_.end()) return false;
  InFlight& mine = it->second;
  const View& v = seen->second;
  if (lambda > 0) mine.log_lambda = std::log(lambda);
  if (mine.codings >= kMaxTailCodings) return false;
  if (!settled_) {
    // The opening group teaches what the full coding takes against the quick
    // pass; coded again at the quality that teaching gives, until they agree.
    const Planned& group = PlannedGroup(gop);
    View taught = v;
    taught.ratio = RatioFit{};
    taught.ratio.log_ratio =
        std::log(static_cast<double>(bits) / PlannedBits(group, mine.log_lambda));
    double x = SolvePlanned(gop, Budget(gop, frames, taught), taught);
    x = NoFinerThanCap(group, x, taught);
    if (std::fabs(x - mine.log_lambda) <= kOpeningAgreement) return false;
    *wanted = std::min(taught.ratio.At(0) * PlannedBits(group, x), Cap(group, v.peak_use));
    mine.codings++;
    return true;
  }
  if (in_lanes_) return RetryInLanes(gop, frames, bits, wanted);
  // What the whole file comes to: what it spent before this group as the
  // group saw it, this group as coded, the rest at the quality solved then.
  double unstarted = UnstartedBits(gop, mine.solved_x, v);
  int64_t unstarted_frames = 0;
  for (size_t i = static_cast<size_t>(gop + 1); i < planned_.size(); ++i) {
    unstarted_frames += planned_[i].frames;
  }
  // Against what the group may take: in the file's last groups the whole
  // average, never more.
  double over = mine.others_bits + static_cast<double>(bits) + unstarted - Budget(gop, frames, v);
  double above = Sees(gop) == gop ? 0 : kPlanHeadroom * plan_bits_;
  // The groups still to start absorb a miss up to a tenth of what they take;
  // past that (near the end of the file) the groups in flight share it.
  if (std::fabs(over) <= kTailRoom * unstarted) return false;
  if (over <= above && over >= -kPlanUnder * plan_bits_) return false;
  // A file short of its budget because its pictures need no more (the
  // finest quality) or may take no more (the buffer) stays short.
  if (over < 0 && mine.solved_x <= std::log(s_.min_lambda) + 1e-6) return false;
  // An overspend is this group's to mend whole: shared out, each group in
  // flight would be asked for less than a re-coding changes, and the file
  // would stay past its share of the disc. In the file's last groups, which
  // know what every group before took, it is shared with those after it, so
  // the last one is not coded coarse for all. A shortfall is shared.
  double in_flight_frames = mine.window_frames + frames;
  double part = frames / std::max(1.0, in_flight_frames + unstarted_frames);
  if (over > 0 && Sees(gop) < gop) part = 1;
  double target = static_cast<double>(bits) - over * part;
  target = std::clamp(target, kMinShare * bits, kMaxShare * bits);
  target = std::min(target, std::max<double>(Cap(PlannedGroup(gop), v.peak_use), bits));
  return CodeAgain(&mine, static_cast<double>(bits), target, kTailTolerance, kTailTolerance,
                   wanted);
}

bool RateControl::RetryInLanes(int64_t gop, int frames, int64_t bits, double* wanted) {
  // Every group may take what the buffer allows and the groups started so
  // far stay within their share: an overspend (groups past their limit) is
  // this group's to mend, and a group short of its limit takes up to it.
  InFlight& mine = in_flight_.at(gop);
  const View& v = views_.at(gop);
  double have = static_cast<double>(bits);
  double over = mine.others_bits + have - Budget(gop, frames, v);
  double target = have - over;
  if (over <= 0) {
    if (mine.log_lambda <= std::log(s_.min_lambda) + 1e-6) return false;
    target = std::min(target, std::max(Cap(PlannedGroup(gop), v.peak_use), have));
  }
  target = std::clamp(target, kMinShare * have, kMaxShare * have);
  return CodeAgain(&mine, have, target, kTailTolerance, kShortOfLimit, wanted);
}

bool RateControl::CodeAgain(InFlight* mine, double bits, double target, double over, double under,
                            double* wanted) {
  double miss = bits / target;
  if (miss <= 1 + over && miss >= 1 / (1 + under)) return false;
  *wanted = target;
  mine->codings++;
  return true;
}

double RateControl::PredictWith(const View& v, double lambda) const {
  if (v.recent.empty()) return s_.bits_per_frame;
  double sum = 0;
  for (const Sample& k : v.recent) sum += k.log_bits - v.slope * (std::log(lambda) - k.log_lambda);
  return std::exp(sum / static_cast<double>(v.recent.size()));
}

double RateControl::Predict(double lambda) const {
  std::lock_guard<std::mutex> lock(m_);
  return PredictWith(CurrentView(), lambda);
}

double RateControl::LambdaFor(const View& v, double bits_per_frame) const {
  if (v.recent.empty()) return s_.first_lambda;
  double sum = 0;
  for (const Sample& k : v.recent) {
    sum += k.log_lambda + (k.log_bits - std::log(bits_per_frame)) / v.slope;
  }
  double lambda = std::exp(sum / static_cast<double>(v.recent.size()));
  return std::clamp(lambda, s_.min_lambda, s_.max_lambda);
}

RateControl::View RateControl::CurrentView() const {
  View v;
  v.applied = applied_;
  v.spent = bits_done_;
  v.frames = frames_done_;
  v.ratio = ratio_;
  v.peak_use = peak_use_;
  v.slope = slope_;
  v.recent = recent_;
  v.finest = last_finest_;
  v.finest_bits_per_frame = finest_bits_per_frame_;
  return v;
}

bool RateControl::Begin(std::unique_lock<std::mutex>& lock, int64_t gop) {
  if (aborted_) return false;
  // Begun before (a start taken back): its view stands.
  if (gop < begun_) return views_.count(gop) > 0;
  int64_t sees = Sees(gop);
  auto ready = [&] {
    if (aborted_) return true;
    if (begun_ != gop || (gop > 0 && !settled_)) return false;
    for (int64_t k = applied_; k < sees; ++k) {
      if (!results_.count(k)) return false;
    }
    return true;
  };
  changed_.wait(lock, ready);
  if (aborted_) return false;
  while (applied_ < sees) {
    auto it = results_.find(applied_);
    Result r = it->second;
    results_.erase(it);
    Apply(applied_, r);
  }
  views_[gop] = CurrentView();
  begun_ = gop + 1;
  changed_.notify_all();
  return true;
}

int64_t RateControl::Sees(int64_t gop) const {
  // Settings and the plan only: no lock.
  if (gop <= 0) return 0;
  int64_t groups = static_cast<int64_t>(s_.plan.size());
  if (groups == 0 && s_.expected_frames > 0) {
    int64_t group_frames = std::max(1, s_.group_frames);
    groups = (s_.expected_frames + group_frames - 1) / group_frames;
  }
  if (groups > 0 && gop >= groups - kTailGroups) return gop;
  // The groups before g - kWindowGroups as they came out, and always the
  // opening one.
  return std::max<int64_t>(1, gop - kWindowGroups);
}

double RateControl::Start(int64_t gop, int frames, double* slope) {
  std::unique_lock<std::mutex> lock(m_);
  if (!Begin(lock, gop)) return -1;
  const View& v = views_.at(gop);
  if (slope) *slope = v.slope;
  if (planning_) return StartPlanned(gop, frames, v);
  return StartPlain(gop, frames, v);
}

double RateControl::StartPlain(int64_t gop, int frames, const View& v) {
  // What has been spent, with the groups between as they were thought to.
  double spent = v.spent;
  double window_frames = 0;
  for (int64_t k = v.applied; k < gop; ++k) {
    auto it = in_flight_.find(k);
    if (it == in_flight_.end()) continue;
    // At least what it was given: at a change of scene the model it started
    // on is far off, and a group that takes more than its share is coded
    // again to it, while one that takes less leaves its saving to later.
    spent += std::max(it->second.expected_bits, it->second.share_bits);
    window_frames += it->second.frames;
  }
  double before = static_cast<double>(v.frames) + window_frames;
  double over = spent - before * s_.bits_per_frame;
  double payback = kPaybackSeconds * s_.frames_per_second;
  if (s_.expected_frames > 0) {
    double left = static_cast<double>(s_.expected_frames) - before;
    payback = std::clamp(left, static_cast<double>(frames), payback);
  }
  double share = s_.bits_per_frame - over / payback;
  share = std::clamp(share, kMinShare * s_.bits_per_frame, kMaxShare * s_.bits_per_frame);
  double lambda = gop == 0 ? s_.first_lambda : LambdaFor(v, share);
  double expected = gop == 0 ? frames * s_.bits_per_frame : frames * PredictWith(v, lambda);
  double x = std::log(lambda);
  in_flight_[gop] = {frames, 1, x, x, expected, frames * share, x, spent, window_frames};
  return lambda;
}

bool RateControl::Retry(int64_t gop, int frames, int64_t bits, double lambda, double* wanted) {
  if (frames <= 0 || bits <= 0) return false;
  std::lock_guard<std::mutex> lock(m_);
  if (planning_) return RetryPlanned(gop, frames, bits, lambda, wanted);
  return RetryPlain(gop, frames, bits, wanted);
}

bool RateControl::RetryPlain(int64_t gop, int frames, int64_t bits, double* wanted) {
  auto it = in_flight_.find(gop);
  auto seen = views_.find(gop);
  if (it == in_flight_.end() || seen == views_.end()) return false;
  InFlight& mine = it->second;
  const View& v = seen->second;
  double target = 0;
  double tolerance = 0;
  // The file's overspend before this group as it saw it, and with it as coded.
  double before = static_cast<double>(v.frames) + mine.window_frames;
  double plain = frames * s_.bits_per_frame;
  double over_without = mine.others_bits - before * s_.bits_per_frame;
  double over = over_without + static_cast<double>(bits) - plain;
  // Near the end of the file the groups still to start cannot pay it back
  // without a large swing of their quality.
  double unstarted = std::max(0.0, static_cast<double>(s_.expected_frames) - before - frames);
  bool tail = s_.expected_frames > 0 && std::fabs(over) > kTailRoom * unstarted * s_.bits_per_frame;
  if (!settled_) {
    target = plain;
    tolerance = kFirstGroupTolerance;
  } else if (tail && mine.codings < kMaxTailCodings) {
    // Its part of what the file is over (or under) without it.
    target = std::clamp(plain - over_without * frames / std::max(1.0, mine.window_frames + frames),
                        kMinShare * plain, kMaxShare * plain);
    tolerance = kTailTolerance;
  } else if (mine.codings < kMaxFarCodings) {
    // Started on what the groups before those in flight showed: at a change
    // of scene far off its share.
    target = mine.share_bits;
    tolerance = kFarMiss - 1;
  } else {
    return false;
  }
  return CodeAgain(&mine, static_cast<double>(bits), target, tolerance, tolerance, wanted);
}

void RateControl::Finish(int64_t gop, int frames, int64_t bits, double lambda, double slope,
                         double held_bits) {
  std::lock_guard<std::mutex> lock(m_);
  if (gop < applied_) return;
  results_[gop] = {frames, bits, lambda, slope, held_bits};
  if (!settled_ && gop == 0) {
    // The opening group teaches every other group: applied at once.
    results_.erase(gop);
    Apply(gop, {frames, bits, lambda, slope, held_bits});
    settled_ = true;
  }
  changed_.notify_all();
}

void RateControl::Apply(int64_t gop, const Result& r) {
  in_flight_.erase(gop);
  views_.erase(gop);
  applied_ = gop + 1;
  bool held = r.held_bits > 0;
  bits_done_ += static_cast<double>(r.bits);
  frames_done_ += r.frames;
  if (planning_ && held && r.frames > 0 && r.bits > 0 && s_.peak_bits_per_frame > 0) {
    // What fitted, for the groups the buffer will hold next.
    held_shares_.push_back(r.held_bits / (s_.peak_bits_per_frame * r.frames));
    if (held_shares_.size() > kHeldGroups) held_shares_.pop_front();
    double sum = 0;
    for (double share : held_shares_) sum += share;
    peak_use_ =
        std::clamp(sum / static_cast<double>(held_shares_.size()), kMinPeakUse, kMaxPeakUse);
  }
  // Only a measured group tells what the full coding takes against its measure.
  if (planning_ && r.bits > 0 && r.lambda > 0 && PlannedGroup(gop).measured) {
    double x = std::log(r.lambda);
    done_.push_back({x - log_fine_, static_cast<double>(r.bits), PlannedBits(PlannedGroup(gop), x),
                     PlannedGroup(gop).slope});
    FitRatio();
  }
  if (in_lanes_ && r.frames > 0 && r.bits > 0 && r.lambda > 0) {
    last_finest_ = !held && r.lambda <= s_.min_lambda * (1 + 1e-9);
    if (last_finest_) finest_bits_per_frame_ = static_cast<double>(r.bits) / r.frames;
  }
  if (r.slope > 0) {
    // The first measure replaces the guess; then halfway to what each group
    // shows, so one odd group moves it little.
    slope_ = std::clamp(slope_measured_ ? std::sqrt(slope_ * r.slope) : r.slope, kMinModelSlope,
                        kMaxModelSlope);
    slope_measured_ = true;
  }
  if (r.frames > 0 && r.bits > 0 && r.lambda > 0) {
    Sample k{std::log(static_cast<double>(r.bits) / r.frames), std::log(r.lambda)};
    if (recent_.size() < kRecentGroups) {
      recent_.push_back(k);
    } else {
      recent_[recent_next_] = k;
      recent_next_ = (recent_next_ + 1) % kRecentGroups;
    }
  }
}

void RateControl::Abort() {
  std::lock_guard<std::mutex> lock(m_);
  aborted_ = true;
  changed_.notify_all();
}

}  // namespace quillonavs
