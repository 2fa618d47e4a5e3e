// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "jobs/jobs.h"
#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs {
namespace {

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ListSeconds(4000);
    rig_.control->state().start_tick = 1000;
    rig_.clock.now = 1000;
  }
  JobState& state() { return rig_.control->state(); }
  // The list holds one file of `seconds` (none for 0): what encoding reports measure against.
  void ListSeconds(double seconds) {
    SourceList& list = rig_.project.sources;
    while (!list.empty()) list.Remove(0);
    if (seconds <= 0) return;
    Source source;
    source.path = "/listed.avi";
    source.probe.duration = seconds;
    source.probe.width = 640;
    source.probe.height = 480;
    list.Append(source);
  }
  test::JobRig rig_;
};

TEST_F(ProgressTest, ProbeReportsLandInTheNextPlace) {
  rig_.AddMedia("/a.avi", 10);
  rig_.AddMedia("/b.avi", 20);
  const int pumps = rig_.ui.pumps;
  state().cancel_requested = 1;  // probes are never asked about
  // Stray probe kinds are no progress: nothing is pumped or asked.
  EXPECT_EQ(rig_.control->ProgressReport(kProbeDuration, 1), 0);
  rig_.encoder.media["/c.avi"] = {12.5, 704, 396};
  rig_.ui.files_to_add = {"/c.avi"};
  rig_.control->AddChosenFiles();
  const SourceList& t = rig_.control->sources();
  ASSERT_EQ(t.size(), 4);
  EXPECT_EQ(t[3].probe.duration, 12.5);
  EXPECT_EQ(t[3].probe.width, 704);
  EXPECT_EQ(t[3].probe.height, 396);
  EXPECT_EQ(t[2].probe.duration, 20);
  EXPECT_EQ(rig_.ui.pumps, pumps);
  EXPECT_TRUE(rig_.Lines("yesno").empty());
}

TEST_F(ProgressTest, EncodingTextsAndPerMille) {
  struct Case {
    double encoded, position;
    std::uint32_t start, elapsed_ms;
    const char* text;
    int bar;
  };
  const Case cases[] = {
      {1000, 600, 1000, 600000, "Total time:00:25:00;Elapsed time:00:10:00;Finished 40.0%", 400},
      {0, 1000, 1000, 600000, "Total time:00:40:00;Elapsed time:00:10:00;Finished 25.0%", 250},
      {0, 0, 1000, 5000, "Total time:01:06:40;Elapsed time:00:00:05;Finished 0.0%", 0},
      {3000, 999.9, 1000, 7200000, "Total time:02:00:00;Elapsed time:02:00:00;Finished 99.9%", 999},
      // The tick count wraps between start and now: the difference still counts.
      {0, 40, 0xFFFF0000u, 60000, "Total time:01:40:00;Elapsed time:00:01:00;Finished 1.0%", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    state().seconds_encoded = c.encoded;
    state().start_tick = c.start;
    rig_.clock.now = c.start + c.elapsed_ms;
    EXPECT_EQ(rig_.control->ProgressReport(1, c.position), 0);
    EXPECT_EQ(rig_.ui.status, c.text);
    EXPECT_EQ(rig_.ui.position, c.bar);
  }
}

TEST_F(ProgressTest, LongJobsDoNotOverflowTheEstimate) {
  ListSeconds(9 * 3600);
  rig_.clock.now = 1000 + 3 * 3600 * 1000;  // three hours: elapsed x 1000 needs 64 bits
  rig_.control->ProgressReport(1, 3 * 3600);
  EXPECT_EQ(rig_.ui.status, "Total time:09:00:00;Elapsed time:03:00:00;Finished 33.3%");
}

TEST_F(ProgressTest, RepeatedAndOutOfRangeValuesChangeNothingButStillPump) {
  rig_.control->ProgressReport(1, 3.5);
  const std::string status = rig_.ui.status;
  const size_t lines = rig_.log.size();
  int pumps = rig_.ui.pumps;
  rig_.control->ProgressReport(1, 3.5);
  EXPECT_EQ(rig_.ui.pumps, pumps + 1);
  EXPECT_EQ(rig_.log.size(), lines);

  pumps = rig_.ui.pumps;
  rig_.control->ProgressReport(1, 5000);  // beyond 1000 per mille
  EXPECT_EQ(rig_.ui.status, status);
  EXPECT_EQ(rig_.log.size(), lines);
  EXPECT_EQ(rig_.ui.pumps, pumps + 1);

  // The last value is shared by all kinds: a kind-2 report repeating the last
  // kind-1 value is dropped too.
  rig_.control->ProgressReport(2, 5000);
  EXPECT_EQ(rig_.log.size(), lines);
}

TEST_F(ProgressTest, NoDurationAtAllShowsZero) {
  ListSeconds(0);
  rig_.control->ProgressReport(1, 12);
  EXPECT_EQ(rig_.ui.status, "Total time:00:00:00;Elapsed time:00:00:00;Finished 0.0%");
}

TEST_F(ProgressTest, EveryHundredthReportPumpsOnce) {
  for (int i = 0; i < 99; ++i) rig_.control->ProgressReport(7, i);
  EXPECT_EQ(rig_.ui.pumps, 0);
  rig_.control->ProgressReport(7, 0);
  EXPECT_EQ(rig_.ui.pumps, 1);
  EXPECT_EQ(state().pump_counter, 0);
}

TEST_F(ProgressTest, AuthoringTextsAndTheStepThreeCaption) {
  for (int steps : {4, 3}) {
    SCOPED_TRACE(steps);
    rig_.log.clear();
    state().step_count = steps;
    state().last_progress_kind = 0;
    state().last_progress_value = 999;
    rig_.control->ProgressReport(2, 37.8);
    EXPECT_EQ(rig_.ui.status, "Generate dvd movie...37%");
    EXPECT_EQ(rig_.ui.position, 37);
    rig_.control->ProgressReport(2, 100);
    const std::string title = "Step 3 of " + std::to_string(steps) + ", Fixing dvd movie";
    rig_.control->ProgressReport(3, 0);
    EXPECT_EQ(rig_.ui.caption, title);
    EXPECT_EQ(rig_.ui.status, "Fixing dvd movie...0%");
    EXPECT_EQ(rig_.Lines("caption"), std::vector<std::string>{"caption " + title});
    EXPECT_TRUE(rig_.HasLine("status " + title));
    rig_.control->ProgressReport(3, 1);
    EXPECT_EQ(rig_.Lines("caption").size(), 1u) << "only the first kind-3 report sets it";
  }
}

TEST_F(ProgressTest, StopQuestion) {
  state().cancel_requested = 1;
  rig_.ui.yes_no_answers = {true};
  EXPECT_EQ(rig_.control->ProgressReport(1, 10), -1);
  EXPECT_EQ(state().cancel_requested, 1) << "a confirmed stop stays requested";
  EXPECT_EQ(rig_.Lines("yesno"),
            std::vector<std::string>{"yesno[Vobrisk|question] Do you really want to stop? -> yes"});

  rig_.ui.yes_no_answers = {false};
  EXPECT_EQ(rig_.control->ProgressReport(1, 20), 0);
  EXPECT_EQ(state().cancel_requested, 0);
  EXPECT_EQ(rig_.ui.status, "Total time:00:00:00;Elapsed time:00:00:00;Finished 0.5%");
  EXPECT_EQ(rig_.control->ProgressReport(1, 30), 0);
  EXPECT_EQ(rig_.Lines("yesno").size(), 2u);
}

TEST_F(ProgressTest, CancelRequestAndBurnProgress) {
  rig_.control->RequestCancel();
  EXPECT_EQ(state().cancel_requested, 1);
  EXPECT_EQ(rig_.ui.status, "Cancel processing...");
  EXPECT_TRUE(rig_.HasLine("burner-cancel"));

  rig_.ui.position = 77;
  long long total = 200, done = 0;
  state().burn_percent = -1;
  EXPECT_EQ(rig_.control->BurnProgressReport(12, total, done), 0);
  EXPECT_EQ(rig_.ui.status, "Writing data,finished 0% ");
  EXPECT_EQ(rig_.ui.position, 77) << "0 % leaves the bar where it was";
  done = 101;
  rig_.control->BurnProgressReport(12, total, done);
  EXPECT_EQ(rig_.ui.status, "Writing data,finished 50% ");
  EXPECT_EQ(rig_.ui.position, 50);
  const size_t lines = rig_.log.size();
  rig_.control->BurnProgressReport(12, total, done);
  rig_.control->BurnProgressReport(5, total, done);
  rig_.control->BurnProgressReport(6, total, done);
  EXPECT_EQ(rig_.log.size(), lines + 3) << "only the three pumps";
  EXPECT_EQ(rig_.Lines("pump-all").size(), 5u);
  total = 1LL << 40;  // bigger than 32 bits
  done = total;
  rig_.control->BurnProgressReport(12, total, done);
  EXPECT_EQ(rig_.ui.status, "Writing data,finished 100% ");
}

TEST_F(ProgressTest, BurnLineShowsCopySpeedTimeLeftAndBufferThenTheCheck) {
  rig_.burner.live = {2, 3, 80};
  state().step_count = 4;
  state().burn_percent = -1;
  const long long total = 100 * 1000 * 1000;
  struct Case {
    int event;
    std::uint32_t at_ms;
    long long done;
    const char* status;
    const char* detail;
  };
  // 4x is 5.54 MB/s: 11.08 MB in two seconds; 88.92 MB are left for 16 s.
  const Case cases[] = {
      {12, 1000, 0, "Writing data,finished 0% ", "copy 2 of 3, buffer 80%"},
      {12, 3000, 11080000, "Writing data,finished 11% ",
       "copy 2 of 3, 4.0\u00d7 (5.5 MB/s), 00:00:16 left, buffer 80%"},
      // The check reads back at its own speed and has no buffer to tell.
      {13, 4000, 0, "Verifying data,finished 0% ", "copy 2 of 3"},
      {13, 6000, 50000000, "Verifying data,finished 50% ",
       "copy 2 of 3, 18.1\u00d7 (25.0 MB/s), 00:00:02 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    rig_.clock.now = c.at_ms;
    long long t = total, d = c.done;
    rig_.control->BurnProgressReport(c.event, t, d);
    EXPECT_EQ(rig_.ui.status, c.status);
    EXPECT_EQ(rig_.ui.detail, c.detail);
  }
  EXPECT_EQ(rig_.ui.caption, "Verifying DVD...");
  EXPECT_EQ(rig_.ui.position, 50);
}

TEST_F(ProgressTest, SecondLineNamesTheFileAndTheTimeLeftFromTheMeasuredRate) {
  ListSeconds(0);
  rig_.AddMedia("/a.avi", 1000);
  rig_.AddMedia("/b.avi", 3000);
  struct Case {
    int file;
    double encoded, position;
    std::uint32_t elapsed_ms;
    const char* detail;
  };
  const Case cases[] = {
      {1, 0, 40, 1000, "file 1 of 2"},                      // 1.0 %: too early for a rate
      {1, 0, 80, 8000, "file 1 of 2, time left 00:06:32"},  // 2.0 %: 8 s for 2 %
      {2, 1000, 1000, 600000, "file 2 of 2, time left 00:10:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    state().file_number = c.file;
    state().seconds_encoded = c.encoded;
    rig_.clock.now = state().start_tick + c.elapsed_ms;
    rig_.control->ProgressReport(1, c.position);
    EXPECT_EQ(rig_.ui.detail, c.detail);
  }
}

TEST_F(ProgressTest, TimeInTheStopQuestionIsNotCountedAsWork) {
  rig_.ui.clock = &rig_.clock;
  rig_.ui.question_open_ms = 300000;  // five minutes reading the question
  rig_.ui.yes_no_answers = {false};
  state().cancel_requested = 1;
  rig_.clock.now = state().start_tick + 600000;
  rig_.control->ProgressReport(1, 1000);
  // 15 minutes passed, 5 of them in the box: 10 minutes of work for 25 %.
  EXPECT_EQ(rig_.ui.status, "Total time:00:40:00;Elapsed time:00:10:00;Finished 25.0%");
  EXPECT_EQ(state().paused_ms, 300000u);
}

}  // namespace
}  // namespace vobrisk::jobs
