// SPDX-License-Identifier: GPL-3.0-or-later
// Rate control shared by the encoding lanes. Every group of pictures is coded
// at one constant quality (the encoder's Lagrange factor, "lambda"); this
// object picks that quality group by group so that the bits spent track the
// requested average over the whole file, whatever the number of lanes.
//
// With a plan (every group's bits measured by a quick pass before the coding)
// the whole file is coded at one quality: each group gets the lambda at which
// the groups not yet started are predicted to take what is left, so easy
// groups take few bits and hard ones many. Asked for (nearly) the peak, a
// group's quality depends on its own pictures only (it takes what the buffer
// allows, or is at the finest quality), so each is measured just before it
// is coded. Without either, each group aims at its even share of the average.
//
// Each lane asks for a group's lambda when it starts the group and reports the
// bits the group took when it is done. Every choice for group g is made from
// what the groups more than kWindowGroups before it really took (applied in
// file order) and from what the groups in between were thought to take when
// they started, never from which lanes happen to be done: the same file gives
// the same bytes on any number of lanes and any run. Thread-safe: every call
// may come from any lane at any time; a group's Start() waits for the
// earlier groups' starts and for the groups it must know to be done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace quillonavs {

// Groups between the last one whose result a group's choices see and the
// group itself: at most kWindowGroups + 1 groups code at once (each in
// kCodingThreads slice threads). Few, as what the groups take tells the plan
// how the next scenes will code: at 4 a 60 s camera, dark and text source
// came out 11 % short of its rate, at 2 1.4 %.
constexpr int64_t kWindowGroups = 2;
constexpr int64_t kTailGroups = 4;

// A group's bits in the measuring pass at its two lambdas.
struct GopMeasure {
  int frames = 0;
  double fine_bits = 0;    // at the finer lambda, > 0 once measured
  double coarse_bits = 0;  // at the coarser one
};

// Frames of all the measured groups.
int64_t PlanFrames(const std::vector<GopMeasure>& plan);

// True when an average of `bits_per_frame` lets every group take all that the
// buffer, filling at `peak_bits_per_frame` (> 0), allows it: no group's
// quality then depends on the groups after it, and each can be measured as a
// lane reaches it (RateSetup::measure_in_lanes).
bool BufferBound(double bits_per_frame, double peak_bits_per_frame);

struct RateSetup {
  double bits_per_frame = 0;    // the requested average, > 0
  int64_t expected_frames = 0;  // frames the file will have; 0 when unknown
  double frames_per_second = 25;
  double min_lambda = 1;  // the encoder's range of lambda
  double max_lambda = 1e9;
  double first_lambda = 400;  // the guess for the opening group
  int lanes = 1;              // groups coded at once
  int group_frames = 15;      // frames of a whole group, > 0
  // The measuring pass: every group of the file in order, measured at
  // plan_fine_lambda and plan_coarse_lambda (> 0, fine < coarse). Empty: no plan.
  std::vector<GopMeasure> plan;
  double plan_fine_lambda = 0;
  double plan_coarse_lambda = 0;
  // The codings make no rate-distortion decisions (-quality fast): they take
  // more of what the measuring pass saw than the RD coding.
  bool fast_codings = false;
  // Most bits a group may take per frame (the buffer fills at the peak
  // rate); 0: no limit.
  double peak_bits_per_frame = 0;
  // No measuring pass: each lane hands its group's measure over with
  // Measured() before it starts the group; `plan` stays empty. Only where
  // BufferBound() holds (the measure and plan lambdas must be set).
  bool measure_in_lanes = false;
};

class RateControl {
 public:
  explicit RateControl(const RateSetup& setup);

  // Lambda for the first coding of group `gop` of `frames` pictures, and in
  // *slope (when not null) how steeply the group's bits are thought to fall
  // with lambda. Groups after the first wait until the first one is settled
  // (its size teaches the model), until the group before has started and
  // until every group more than kWindowGroups before is done. Returns a
  // negative value once Abort() was called.
  double Start(int64_t gop, int frames, double* slope = nullptr);

  // After a coding of group `gop` took `bits`: true when the group
  // should be coded again to take *wanted bits. The opening group is (the
  // lanes waiting on it would copy its miss) and the groups at the end of the
  // file (no group after them can pay back their miss) when they miss by
  // more than a little, any other group once when it misses its share by far.
  // `lambda`: what that coding was coded at (0: not known).
  bool Retry(int64_t gop, int frames, int64_t bits, double lambda, double* wanted);

  // The group is done and took `bits` at `lambda`; `slope` is how steeply
  // its bits fell with lambda (-d log bits / d log lambda) when it was coded
  // at two, else 0; `held_bits` > 0: a coding of it did not fit the buffer,
  // and a group like it may take about that many bits.
  void Finish(int64_t gop, int frames, int64_t bits, double lambda, double slope,
              double held_bits = 0);

  // With measure_in_lanes (where BufferBound() holds; else ignored): group
  // `gop`'s measure, before its Start(). A group started unmeasured whose
  // coding did not fit may be measured then: its start is taken back, and
  // it is Start()ed again.
  void Measured(int64_t gop, const GopMeasure& measure);
  // With measure_in_lanes: whether group `gop` should be measured before its
  // Start() (waits as Start() does). Not where the last group whose result
  // this one sees sat at the finest quality within the buffer's limit: the
  // group is then started at the finest quality unmeasured, and its coding
  // tells whether it fits (measured and started again if not), which saves
  // the quick codings where the pictures need no more. True for the opening
  // group and without measure_in_lanes.
  bool WantsMeasure(int64_t gop);

  void Abort();

  // Group `gop` starts once every group before Sees(gop) is done: those
  // kWindowGroups before it, and in the file's last kTailGroups every one,
  // so the end of the file knows what the file took and fills it exactly.
  int64_t Sees(int64_t gop) const;

  // Bits per frame the model expects at `lambda` from the groups applied so
  // far (for tests and logs).
  double Predict(double lambda) const;

  // With a plan: what the full coding takes against what the measuring pass
  // predicted at `lambda`, from the groups done so far (a prior for none).
  double PlanRatio(double lambda) const;

 private:
  // Recent groups: log bits per frame at log lambda.
  struct Sample {
    double log_bits;
    double log_lambda;
  };
  // The plan's groups as power laws: bits = exp(log_bits - slope * (log
  // lambda - log fine lambda)), at most Cap().
  struct Planned {
    double log_bits;
    double slope;
    int frames;
    bool measured;  // from a measure, not the average standing in for one
  };
  // The full coding's bits against the plan's, as a function of log lambda
  // x: exp(log_ratio + slope * (x - x_mean)).
  // It also leans with the group's own slope between its two measures
  // (`content` per unit against `slope_mean`): on grain the quick pass keeps
  // what the full coding's trellis drops, and the full coding takes a third
  // of the measure where clean pictures take nearly all of it.
  struct RatioFit {
    double log_ratio = 0;
    double slope = 0;
    double x_mean = 0;
    double content = 0;
    double slope_mean = 0;
    double At(double x) const;
    // Log of the ratio for a group of plan slope `plan_slope`, at x.
    double LogAt(double x, double plan_slope) const;
  };
  // What the groups applied so far tell, as a group saw it when it began.
  struct View {
    int64_t applied = 0;  // groups before this one are applied
    double spent = 0;     // their bits
    int64_t frames = 0;   // their frames
    RatioFit ratio;
    double peak_use = 0;
    double slope = 0;
    std::vector<Sample> recent;
    bool finest = false;  // the last applied group sat at the finest quality
    double finest_bits_per_frame = 0;
  };
  struct Result {
    int frames;
    int64_t bits;
    double lambda;
    double slope;
    double held_bits;
  };
  // A group started and not yet applied.
  struct InFlight {
    int frames;
    int codings;
    double start_x;        // log lambda of its first coding
    double log_lambda;     // then of its last coding
    double expected_bits;  // what it was thought to take when it started
    double share_bits;     // without a plan: what it was given
    double solved_x;       // with a plan: the file's quality solved at its start
    double others_bits;    // the file's spend before it, as it saw it at its start
    double window_frames;  // frames of the groups between those it saw and itself
  };

  // Waits until group `gop` may begin (see Start) and takes its view once;
  // false once aborted.
  bool Begin(std::unique_lock<std::mutex>& lock, int64_t gop);
  void Apply(int64_t gop, const Result& r);
  View CurrentView() const;
  double PredictWith(const View& v, double lambda) const;
  double LambdaFor(const View& v, double bits_per_frame) const;
  double StartPlain(int64_t gop, int frames, const View& v);
  bool RetryPlain(int64_t gop, int frames, int64_t bits, double* wanted);

  void MakePlan();
  Planned MakePlanned(const GopMeasure& m) const;
  void AddToAverage(const Planned& g);
  void FitRatio();
  const Planned& PlannedGroup(int64_t gop) const;
  double PlannedBits(const Planned& g, double log_lambda) const;  // uncapped, before the ratio
  // What the full coding of `g` is expected to take at `log_lambda` (capped).
  double PlannedCoding(const Planned& g, double log_lambda, const View& v) const;
  // What the groups after `gop` take at `log_lambda` (capped).
  double UnstartedBits(int64_t gop, double log_lambda, const View& v) const;
  // Log lambda at which group `gop` and those after it take `left` bits.
  double SolvePlanned(int64_t gop, double left, const View& v) const;
  // `log_lambda`, or coarser where finer would give `mine` no more bits
  // (the buffer's limit).
  double NoFinerThanCap(const Planned& mine, double log_lambda, const View& v) const;
  // What group `gop` and the groups before it may take: in the lanes their
  // share of the average, else the file's budget.
  double Budget(int64_t gop, int frames, const View& v) const;
  // The most the buffer is thought to let `g` take.
  double Cap(const Planned& g, double peak_use) const;
  double StartPlanned(int64_t gop, int frames, const View& v);
  bool RetryPlanned(int64_t gop, int frames, int64_t bits, double lambda, double* wanted);
  bool RetryInLanes(int64_t gop, int frames, int64_t bits, double* wanted);
  // True, with *wanted = target, when a coding of `bits` misses `target` by
  // more than the share `over` above it or `under` below it.
  bool CodeAgain(InFlight* mine, double bits, double target, double over, double under,
                 double* wanted);

  const RateSetup s_;
  mutable std::mutex m_;
  std::condition_variable changed_;  // a group began or finished, or Abort()
  bool settled_ = false;
  bool aborted_ = false;
  int64_t begun_ = 0;    // groups before this one have begun
  int64_t applied_ = 0;  // groups before this one are applied
  std::map<int64_t, View> views_;
  std::map<int64_t, InFlight> in_flight_;
  std::map<int64_t, Result> results_;  // finished, not yet applied
  double bits_done_ = 0;               // of the groups applied
  int64_t frames_done_ = 0;
  std::vector<Sample> recent_;
  double slope_;
  bool slope_measured_ = false;
  size_t recent_next_ = 0;

  std::vector<Planned> planned_;
  Planned average_{};  // for a group the plan does not have
  // Sums over the groups measured, for average_.
  double measured_log_bits_ = 0, measured_slopes_ = 0;
  int measured_groups_ = 0;
  bool planning_ = false;  // with a plan, or measures to come from the lanes
  bool in_lanes_ = false;  // measures from the lanes, each just before its group
  double plan_bits_ = 0;   // the whole file's budget
  double log_fine_ = 0;
  // Applied groups: log lambda (against the fine one), bits taken, and what
  // the plan said at that lambda.
  struct Done {
    double x;
    double bits;
    double planned;
    double plan_slope;  // the group's slope between its measures
  };
  std::vector<Done> done_;
  RatioFit ratio_;
  // Share of the peak rate's bits a group held by the buffer takes, learnt.
  double peak_use_;
  std::deque<double> held_shares_;
  // Measured in the lanes: whether the last group applied sat at the finest
  // quality within the buffer's limit, and what a group there took per frame.
  bool last_finest_ = false;
  double finest_bits_per_frame_ = 0;
};

}  // namespace quillonavs
