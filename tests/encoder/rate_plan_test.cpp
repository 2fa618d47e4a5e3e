// SPDX-License-Identifier: GPL-3.0-or-later
// The rate control with a measured plan, against simulated codings: one
// quality for the whole file wherever the bits go, and the average it was
// asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "encoder/rate_control.h"

namespace vobrisk::test {
namespace {

using quillonavs::GopMeasure;
using quillonavs::RateControl;
using quillonavs::RateSetup;

constexpr double kFine = 2 * 118;  // the measuring lambdas
constexpr double kCoarse = 8 * 118;
constexpr int kFrames = 15;
// Groups in flight at most: a start waits for the groups kWindowGroups before.
constexpr int kMostLanes = static_cast<int>(quillonavs::kWindowGroups) + 1;

// A simulated group: its bits under the full coding follow a power law of
// lambda, `ratio` times what the quick pass saw, with the pass's measures
// off by `noise` (a fraction, the same at both lambdas).
struct Group {
  double fine_bits;  // full coding at kFine
  double slope;
  double noise;
  double ratio = 0;  // its own against the quick pass; 0: the run's
};

double FullBits(const Group& g, double ratio, double lambda) {
  return (g.ratio > 0 ? g.ratio : ratio) * g.fine_bits * std::pow(lambda / kFine, -g.slope);
}

struct Content {
  const char* name;
  std::vector<Group> groups;
};

// Easy stills, ordinary pans and heavy grain; `hard_end`: the last quarter is
// all grain (the plan must see it coming and save for it).
Content MakeContent(const char* name, bool hard_end) {
  Content c{name, {}};
  const int count = 240;
  for (int i = 0; i < count; ++i) {
    double noise = 0.08 * std::sin(i * 2.3);
    int kind = (i / 7) % 3;
    if (hard_end && i >= count * 3 / 4) kind = 2;
    if (kind == 0) c.groups.push_back({60e3, 1.1, noise});   // a still photograph
    if (kind == 1) c.groups.push_back({400e3, 1.6, noise});  // a pan
    if (kind == 2) c.groups.push_back({1.6e6, 3.5, noise});  // grain
  }
  return c;
}

struct Outcome {
  double delivered = 0;  // bits
  double asked = 0;
  double lambda_spread;  // finest against coarsest lambda, before the tail
  int codings = 0;
  int measures = 0;             // in the lanes
  int misfits = 0;              // groups started unmeasured that the buffer could not take
  std::vector<double> lambdas;  // each group's last coding
  std::vector<double> bits;
};

// The quick pass's view of a group: its own ratio to the full coding, and its error.
GopMeasure Measure(const Group& g) {
  GopMeasure m;
  m.frames = kFrames;
  m.fine_bits = g.fine_bits * (1 + g.noise);
  m.coarse_bits = g.fine_bits * std::pow(kCoarse / kFine, -g.slope) * (1 + g.noise);
  return m;
}

struct SimRun {
  int lanes = kMostLanes;
  double ratio = 0.8;  // the full coding against the quick pass
  double bits_per_frame = 30e3;
  double peak_bits_per_frame = 0;  // 0: no buffer
  // Share of what the peak rate brings in over a group that fits the buffer.
  double fit_share = 1;
  bool in_lanes = false;  // no plan: each group measured just before it starts
  bool plain = false;     // neither plan nor measures: the feedback alone
  // Lanes finish out of their start order (as far as the rate control lets
  // a group start before those it learns from are done).
  bool scrambled = false;
};

// Codes the content through the rate control with `lanes` groups in flight,
// each finished in order of its start.
Outcome Simulate(const Content& c, const SimRun& run) {
  RateSetup setup;
  setup.bits_per_frame = run.bits_per_frame;
  setup.expected_frames = static_cast<int64_t>(c.groups.size()) * kFrames;
  setup.min_lambda = 118;
  setup.max_lambda = 31 * 118;
  setup.lanes = run.lanes;
  setup.group_frames = kFrames;
  if (!run.plain) {
    setup.plan_fine_lambda = kFine;
    setup.plan_coarse_lambda = kCoarse;
  }
  setup.peak_bits_per_frame = run.peak_bits_per_frame;
  setup.measure_in_lanes = run.in_lanes;
  if (!run.in_lanes && !run.plain) {
    for (const Group& g : c.groups) setup.plan.push_back(Measure(g));
  }
  RateControl rate(setup);
  Outcome out;
  out.lambdas.resize(c.groups.size());
  out.bits.resize(c.groups.size());
  out.asked = run.bits_per_frame * static_cast<double>(setup.expected_frames);
  double finest = 1e9, coarsest = 0;
  struct Flight {
    int64_t gop;
    double lambda;
    bool measured;
  };
  auto measure = [&](int64_t gop) {
    rate.Measured(gop, Measure(c.groups[static_cast<size_t>(gop)]));
    out.measures++;
  };
  std::deque<Flight> flights;
  int64_t started = 0;
  auto finish = [&] {
    // Scrambled: any group in flight, but never one a start would wait for.
    size_t pick = 0;
    if (run.scrambled && flights.front().gop >= rate.Sees(started)) {
      pick = static_cast<size_t>(flights.back().gop * 7919 % 13) % flights.size();
    }
    Flight f = flights[pick];
    flights.erase(flights.begin() + static_cast<std::ptrdiff_t>(pick));
    const Group& g = c.groups[static_cast<size_t>(f.gop)];
    double lambda = f.lambda;
    double cap =
        run.peak_bits_per_frame > 0 ? run.fit_share * run.peak_bits_per_frame * kFrames : 1e300;
    if (!f.measured && FullBits(g, run.ratio, lambda) > cap) {
      // Too large for the finest quality: measured and started again.
      out.misfits++;
      measure(f.gop);
      lambda = rate.Start(f.gop, kFrames);
    }
    // Past the buffer the coder goes coarser until the group fits.
    bool held = false;
    auto fit = [&] {
      if (FullBits(g, run.ratio, lambda) > cap) {
        lambda *= std::pow(FullBits(g, run.ratio, lambda) / cap, 1 / g.slope);
        held = true;
      }
      return FullBits(g, run.ratio, lambda);
    };
    double bits = fit();
    out.codings++;
    double wanted = 0;
    // As the encoder, at most six codings of a group.
    for (int coding = 1;
         coding < 6 && rate.Retry(f.gop, kFrames, static_cast<int64_t>(bits), lambda, &wanted);
         ++coding) {
      lambda = std::clamp(lambda * std::pow(bits / wanted, 1 / g.slope), 118.0, 31 * 118.0);
      bits = fit();
      out.codings++;
    }
    rate.Finish(f.gop, kFrames, static_cast<int64_t>(bits), lambda, 0, held ? cap : 0);
    out.delivered += bits;
    out.lambdas[static_cast<size_t>(f.gop)] = lambda;
    out.bits[static_cast<size_t>(f.gop)] = bits;
  };
  for (size_t i = 0; i < c.groups.size(); ++i) {
    auto gop = static_cast<int64_t>(i);
    // The groups this one waits for (all of them at the end of the file).
    while (!flights.empty() && flights.front().gop < rate.Sees(gop)) finish();
    bool measured = !run.in_lanes || rate.WantsMeasure(gop);
    if (run.in_lanes && measured) measure(gop);
    double lambda = rate.Start(gop, kFrames);
    EXPECT_GT(lambda, 0);
    if (!measured) {
      EXPECT_EQ(lambda, setup.min_lambda);
    }
    if (i < c.groups.size() * 9 / 10) {
      finest = std::min(finest, lambda);
      coarsest = std::max(coarsest, lambda);
    }
    flights.push_back({gop, lambda, measured});
    started = gop + 1;
    // The opening group is settled before any other starts.
    while (!flights.empty() && (i == 0 || static_cast<int>(flights.size()) >= run.lanes)) finish();
  }
  while (!flights.empty()) finish();
  out.lambda_spread = coarsest / finest;
  return out;
}

TEST(RatePlan, OneQualityForTheFileAndTheAverageAsked) {
  struct Case {
    const char* content;
    bool hard_end;
    int lanes;
    double ratio;  // the full coding against the quick pass
  };
  const Case cases[] = {
      {"mixed", false, 1, 0.8},
      {"mixed", false, 2, 0.8},
      {"mixed", false, kMostLanes, 0.8},
      {"mixed", false, kMostLanes, 0.5},
      {"mixed", false, kMostLanes, 1.3},
      {"hard end", true, 1, 0.8},
      {"hard end", true, kMostLanes, 0.8},
      {"hard end", true, kMostLanes, 1.2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.content << ", " << k.lanes << " lanes, ratio " << k.ratio);
    Content content = MakeContent(k.content, k.hard_end);
    SimRun run;
    run.lanes = k.lanes;
    run.ratio = k.ratio;
    Outcome o = Simulate(content, run);
    EXPECT_NEAR(o.delivered / o.asked, 1.0, 0.01);
    // The quick pass's errors and the learnt ratio move the quality a little;
    // an even share per group would spread it past a factor of 10 here.
    EXPECT_LT(o.lambda_spread, 1.35);
    EXPECT_LT(o.codings, static_cast<int>(content.groups.size()) * 11 / 10);
  }
}

// As a camera clip, a dark forest under grain and scrolling text came out at
// 1.8 Mbit/s: the full coding takes nearly all of the quick pass's bits on
// the footage, a third on grain (its trellis drops what the pass keeps) and
// nine tenths on the text. Learnt as one ratio, the grain's pulled the file's
// quality finer until the grain took four times its share, and the text at
// the end was coded at the coarsest quality to pay for it.
TEST(RatePlan, ContentWhoseFullCodingTakesLessOfItsMeasureKeepsTheQuality) {
  Content content{"camera, dark grain, text", {}};
  for (int i = 0; i < 240; ++i) {
    double noise = 0.05 * std::sin(i * 2.3);
    if (i < 120) content.groups.push_back({800e3, 1.0, noise, 0.96});
    if (i >= 120 && i < 180) content.groups.push_back({4.5e6, 2.3, noise, 0.3});
    if (i >= 180) content.groups.push_back({460e3, 0.6, noise, 0.9});
  }
  for (int lanes : {1, kMostLanes}) {
    SCOPED_TRACE(testing::Message() << lanes << " lanes");
    SimRun run;
    run.lanes = lanes;
    Outcome o = Simulate(content, run);
    EXPECT_NEAR(o.delivered / o.asked, 1.0, 0.01);
    // The footage saves for grain that turns out cheaper than its measure
    // says, and the text after it is cheaper still: the quality drifts finer
    // by a factor of about 2.7 (was 31, from the finest to the coarsest).
    EXPECT_LT(o.lambda_spread, 3);
    // No stretch pays for another at the coarsest quality.
    EXPECT_LT(*std::max_element(o.lambdas.begin(), o.lambdas.end()), 2 * o.lambdas[100]);
  }
}

TEST(RatePlan, GroupsHeldByTheBufferLeaveTheirBitsToTheOthers) {
  // Grain at a high rate takes what the buffer lets in; the stills and pans
  // take the rest, and the average still arrives, also where the buffer
  // lets a group take less than the plan first thinks.
  Content content = MakeContent("mixed", false);
  for (double fit_share : {1.0, 0.75}) {
    SCOPED_TRACE(testing::Message() << "a group fits " << fit_share << " of the peak");
    SimRun run;
    // Per frame: grain is held to it at any lambda below about 230, and the
    // average asked needs about 180.
    run.peak_bits_per_frame = 100e3;
    run.bits_per_frame = 45e3;
    run.fit_share = fit_share;
    Outcome o = Simulate(content, run);
    EXPECT_NEAR(o.delivered / o.asked, 1.0, 0.02);
  }
}

TEST(RatePlan, AnAverageTheContentCannotTakeEndsAtTheFinestQuality) {
  Content content = MakeContent("mixed", false);
  SimRun run;
  run.bits_per_frame = 5e6;
  Outcome o = Simulate(content, run);
  EXPECT_LT(o.delivered, o.asked);
  EXPECT_EQ(o.lambda_spread, 1.0);
}

TEST(RatePlan, AtThePeakEachLaneMeasuresItsOwnGroup) {
  // Asked for the peak, every group takes what the buffer lets it or is at
  // the finest quality: measured just before its coding (or not at all
  // where its pictures need no more), each gets the quality the whole
  // file's plan gives it, and the file stays within its share.
  Content content = MakeContent("mixed", false);
  const double peak = 100e3;
  for (int lanes : {1, kMostLanes}) {
    SCOPED_TRACE(testing::Message() << lanes << " lanes");
    SimRun run;
    run.lanes = lanes;
    run.bits_per_frame = peak;
    run.peak_bits_per_frame = peak;
    Outcome planned = Simulate(content, run);
    run.in_lanes = true;
    Outcome in_lanes = Simulate(content, run);
    EXPECT_LE(in_lanes.delivered, in_lanes.asked);
    EXPECT_LT(in_lanes.codings, static_cast<int>(content.groups.size()) * 11 / 10);
    // Groups after one at the finest quality start there unmeasured; only a
    // group the buffer cannot take there is measured after all. A group
    // learns of a change of scene kWindowGroups late, on any lane count.
    int grain = 0;
    for (const Group& g : content.groups) grain += g.slope > 3;
    const int groups = static_cast<int>(content.groups.size());
    EXPECT_LE(in_lanes.misfits, grain);
    EXPECT_LE(in_lanes.measures, groups * 6 / 10);
    for (size_t i = 0; i < content.groups.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "group " << i);
      EXPECT_NEAR(std::log(in_lanes.lambdas[i] / planned.lambdas[i]), 0, 0.1);
      // Grain is held by the buffer alone: it takes most of what comes in.
      if (content.groups[i].slope > 3) {
        EXPECT_GT(in_lanes.bits[i], 0.75 * peak * kFrames);
      }
    }
  }
}

TEST(RatePlan, TheSameChoicesOnAnyLanesInAnyOrder) {
  // Every group's quality and size are the same whether one lane codes the
  // file or sixteen do, finishing in their order or out of it: the bytes
  // never depend on the machine or the run.
  Content content = MakeContent("hard end", true);
  struct Case {
    const char* mode;
    SimRun run;
  };
  SimRun plan;
  SimRun held;
  held.peak_bits_per_frame = 100e3;
  held.bits_per_frame = 45e3;
  held.fit_share = 0.75;
  SimRun peak;
  peak.peak_bits_per_frame = peak.bits_per_frame = 100e3;
  peak.in_lanes = true;
  SimRun plain;
  plain.plain = true;
  const Case cases[] = {{"plan", plan}, {"held", held}, {"peak", peak}, {"plain", plain}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    SimRun one = k.run;
    one.lanes = 1;
    Outcome reference = Simulate(content, one);
    // At the peak the stills need less than their share.
    if (k.run.in_lanes) {
      EXPECT_LE(reference.delivered, reference.asked);
    } else {
      EXPECT_NEAR(reference.delivered / reference.asked, 1.0, 0.03);
    }
    for (int lanes : {2, kMostLanes}) {
      for (bool scrambled : {false, true}) {
        SCOPED_TRACE(testing::Message() << lanes << " lanes, scrambled " << scrambled);
        SimRun many = k.run;
        many.lanes = lanes;
        many.scrambled = scrambled;
        Outcome o = Simulate(content, many);
        EXPECT_EQ(o.lambdas, reference.lambdas);
        EXPECT_EQ(o.bits, reference.bits);
        EXPECT_EQ(o.codings, reference.codings);
      }
    }
  }
}

}  // namespace
}  // namespace vobrisk::test
