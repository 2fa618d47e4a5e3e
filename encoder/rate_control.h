// Rate control shared by the encoding lanes. Every group of pictures is coded
// at one constant quality (the encoder's Lagrange factor, "lambda"); this
// object picks that quality group by group so that the bits spent track the
// requested average over the whole file, whatever the number of lanes.
//
// Each lane asks for a group's lambda when it starts the group and reports the
// bits the group took when it is done. Groups still being coded count at what
// the model predicts for them, so many lanes in flight do not run the spend
// away. Thread-safe: every call may come from any lane at any time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace quillonavs {

struct RateSetup {
  double bits_per_frame = 0;    // the requested average, > 0
  int64_t expected_frames = 0;  // frames the file will have; 0 when unknown
  double frames_per_second = 25;
  double min_lambda = 1;  // the encoder's range of lambda
  double max_lambda = 1e9;
  double first_lambda = 400;  // the guess for the opening group
  int lanes = 1;              // groups coded at once
};

class RateControl {
 public:
  explicit RateControl(const RateSetup& setup);

  // Lambda for the first coding of group `gop` of `frames` pictures. Groups
  // after the first wait until the first one is settled (its size teaches the
  // model). Returns a negative value once Abort() was called.
  double Start(int64_t gop, int frames);

  // After a coding of group `gop` at `lambda` took `bits`: true when the group
  // should be coded again at *again. Only the opening group (the lanes waiting
  // on it would copy its miss) and the groups at the end of the file (no group
  // after them can pay back their miss) are, and only when they miss by far.
  bool Retry(int64_t gop, int frames, int64_t bits, double lambda, double* again);

  // The group is done and took `bits`.
  void Finish(int64_t gop, int frames, int64_t bits, double lambda);

  void Abort();

  // Bits per frame the model expects at `lambda` (for tests and logs).
  double Predict(double lambda) const;

 private:
  double PredictLocked(double lambda) const;
  double LambdaFor(double bits_per_frame) const;

  const RateSetup s_;
  mutable std::mutex m_;
  std::condition_variable first_settled_;
  bool settled_ = false;
  bool aborted_ = false;
  struct InFlight {
    int frames;
    double lambda;
    int codings;
  };
  std::map<int64_t, InFlight> in_flight_;
  int64_t frames_started_ = 0;
  double bits_done_ = 0;
  // Recent groups' complexity (bits per frame times lambda^kExponent), log.
  std::vector<double> recent_;
  size_t recent_next_ = 0;
};

}  // namespace quillonavs
