// SPDX-License-Identifier: GPL-3.0-or-later
// The window's jobs run on a thread of their own, so the window's event loop goes
// on (repaints, the Cancel button) without pumping from inside the job. The job's
// calls to the window (boxes, the progress dialog, the window's fields) are carried
// over to the window's thread: those that answer wait for their answer, progress
// updates go ahead in order without waiting.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "jobs/job_ui.h"
#include "jobs/jobs.h"

namespace vobrisk::ui {

class JobThread : public QObject {
 public:
  // Lives on, and carries calls over to, the thread that makes it (the window's).
  explicit JobThread(QObject* parent = nullptr);
  // Waits for a running job as Finish does.
  ~JobThread() override;
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Runs `job` on a new thread; `done` runs afterwards on the window's thread with
  // its result, from the event loop. False, and nothing started, while a job runs.
  // Window's thread only.
  bool Start(std::function<jobs::JobResult()> job, std::function<void(jobs::JobResult)> done);
  // Whether a job was started and its `done` has not run yet. Window's thread only.
  bool running() const { return running_; }
  // Waits until the running job has ended, carrying out its calls meanwhile (the
  // caller makes it stop first); its `done` then never runs. Window's thread only.
  void Finish();

  // Runs `call` on the window's thread and returns its result; at once when called
  // there. Any thread.
  template <class F>
  auto Call(F call) -> decltype(call()) {
    using Result = decltype(call());
    if (OnWindowThread()) return call();
    if constexpr (std::is_void_v<Result>) {
      Wait([&] { call(); });
    } else {
      std::optional<Result> result;
      Wait([&] { result.emplace(call()); });
      return std::move(*result);
    }
  }
  // Runs `call` on the window's thread without waiting, after every call carried
  // over before it; at once when called there. `call` must own what it uses.
  void Post(std::function<void()> call);

  // `ui` as a job on this thread may use it: prompts, progress, window and list
  // are carried over; pump and clock are used as they are. The returned
  // interfaces live as long as this object; `ui`'s must too.
  jobs::JobUi Wrap(const jobs::JobUi& ui);

 private:
  struct Pending {
    std::function<void()> run;
    bool done = false;  // guarded by mutex_
  };
  bool OnWindowThread() const { return std::this_thread::get_id() == window_thread_; }
  void Wait(std::function<void()> run);
  void Enqueue(const std::shared_ptr<Pending>& pending);
  // From the job thread: the window's thread has calls to carry out or a job that
  // ended. Through an event counter that the window's event loop watches, so no
  // object made on the job thread is used or freed on the window's thread.
  void Wake();
  void OnWake();
  void RunPending();

  const std::thread::id window_thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Pending>> queue_;             // guarded by mutex_
  bool ended_ = false;                                     // guarded by mutex_: the job returned
  jobs::JobResult result_ = jobs::JobResult::kNotStarted;  // guarded by mutex_
  std::thread worker_;
  bool running_ = false;
  bool finishing_ = false;  // Finish waits: the job's `done` is not to run
  int wake_fd_ = -1;        // an eventfd, read by the window's thread
  std::function<void(jobs::JobResult)> done_;
  struct Proxies;
  std::unique_ptr<Proxies> proxies_;
};

}  // namespace vobrisk::ui
