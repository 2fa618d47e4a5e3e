// SPDX-License-Identifier: GPL-3.0-or-later
// The job thread: the job runs off the window's thread, its calls come back to the
// window's thread in order, and the window can wait for a job that still calls it.
#include "ui/job_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/window_test_support.h"

namespace vobrisk::test {
namespace {

TEST(JobThread, CallsReachTheWindowsThreadInOrderAndDoneComesLast) {
  EnsureWindowApp();
  ui::JobThread thread;
  const std::thread::id window = std::this_thread::get_id();
  std::vector<std::string> seen;  // written on the window's thread only
  std::thread::id job_ran_on;
  std::string answer;
  bool done_on_window = false;
  jobs::JobResult ended = jobs::JobResult::kNotStarted;
  ASSERT_TRUE(thread.Start(
      [&] {
        job_ran_on = std::this_thread::get_id();
        for (int i = 0; i < 50; ++i) {
          thread.Post([&seen, i] { seen.push_back("post " + std::to_string(i)); });
        }
        // An answer waits for everything posted before it.
        answer = thread.Call([&] {
          seen.push_back(std::this_thread::get_id() == window ? "call on window"
                                                              : "call elsewhere");
          return std::to_string(seen.size());
        });
        return jobs::JobResult::kFailed;
      },
      [&](jobs::JobResult result) {
        done_on_window = std::this_thread::get_id() == window;
        ended = result;
        seen.push_back("done");
      }));
  // One job at a time.
  EXPECT_FALSE(thread.Start([] { return jobs::JobResult::kSucceeded; }, {}));
  EXPECT_TRUE(thread.running());
  ASSERT_TRUE(WaitWhileProgressing(
      "the job", [&] { return !thread.running(); }, [&] { return seen.size(); }));

  EXPECT_NE(job_ran_on, window);
  EXPECT_EQ(answer, "51");
  ASSERT_EQ(seen.size(), 52u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], "post " + std::to_string(i));
  EXPECT_EQ(seen[50], "call on window");
  EXPECT_EQ(seen[51], "done");
  EXPECT_TRUE(done_on_window);
  EXPECT_EQ(ended, jobs::JobResult::kFailed);
  // On the window's thread the calls run at once.
  EXPECT_EQ(thread.Call([] { return 7; }), 7);
}

// The window closing while its job waits for an answer: Finish gives the answers
// without the event loop, the job ends, and its done never runs.
TEST(JobThread, FinishCarriesOutTheCallsOfAJobStillRunning) {
  EnsureWindowApp();
  auto thread = std::make_unique<ui::JobThread>();
  std::atomic<bool> stop{false};
  int calls = 0;
  bool done_ran = false;
  ASSERT_TRUE(thread->Start(
      [&] {
        while (!stop) thread->Call([&] { ++calls; });
        thread->Post([&] { ++calls; });
        return jobs::JobResult::kStopped;
      },
      [&](jobs::JobResult) { done_ran = true; }));
  // The window asks the job to stop, then waits for it (no event loop runs here).
  stop = true;
  thread->Finish();
  EXPECT_FALSE(thread->running());
  EXPECT_GE(calls, 1) << "the last post was carried out too";
  const int after = calls;
  thread.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(done_ran);
  EXPECT_EQ(calls, after);

  // A thread that waited for one job takes the next.
  ui::JobThread again;
  ASSERT_TRUE(again.Start([] { return jobs::JobResult::kSucceeded; }, {}));
  again.Finish();
  EXPECT_TRUE(again.Start([] { return jobs::JobResult::kSucceeded; }, {}));
  again.Finish();
}

}  // namespace
}  // namespace vobrisk::test
