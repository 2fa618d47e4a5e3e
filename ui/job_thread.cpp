// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/job_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QMetaObject>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

namespace vobrisk::ui {
namespace {

// Runs a job on a worker thread while its calls to the user interface are carried out on the
// window's thread. Wrap gives the job proxies whose calls go through JobThread; those made on the
// worker enter a queue, and Wake makes the event loop enter OnWake, which empties it and, once the
// job has ended, joins the worker and reports the result. Finish does the same work without the
// event loop. The mutex guards the queue, the end flag, the result and each entry's done flag;
// Start, OnWake and Finish share other state without it and belong on the window's thread.
class PromptsProxy : public jobs::JobPrompts {
 public:
  PromptsProxy(JobThread& thread, jobs::JobPrompts& real) : thread_(thread), real_(real) {}
  void ShowMessage(const std::string& text, const std::string& caption,
                   jobs::MessageIcon icon) override {
    thread_.Call([&] { real_.ShowMessage(text, caption, icon); });
  }
  bool AskYesNo(const std::string& text, const std::string& caption,
                jobs::MessageIcon icon) override {
    return thread_.Call([&] { return real_.AskYesNo(text, caption, icon); });
  }
  bool AskOkCancel(const std::string& text, const std::string& caption,
                   jobs::MessageIcon icon) override {
    return thread_.Call([&] { return real_.AskOkCancel(text, caption, icon); });
  }

 private:
  JobThread& thread_;
  jobs::JobPrompts& real_;
};

// Progress only shows: the job need not wait for it.
class ProgressProxy : public jobs::ProgressView {
 public:
  ProgressProxy(JobThread& thread, jobs::ProgressView& real) : thread_(thread), real_(real) {}
  void SetCaption(const std::string& text) override {
    // The text is captured by value because Post, called from the worker, returns before the call
    // has run, when the job's string may be gone.
    thread_.Post([this, text] { real_.SetCaption(text); });
  }
  void SetStatusText(const std::string& text) override {
    thread_.Post([this, text] { real_.SetStatusText(text); });
  }
  void SetDetailText(const std::string& text) override {
    thread_.Post([this, text] { real_.SetDetailText(text); });
  }
  void SetRange(int low, int high) override {
    thread_.Post([this, low, high] { real_.SetRange(low, high); });
  }
  void SetPosition(int position) override {
    thread_.Post([this, position] { real_.SetPosition(position); });
  }
  void Show() override {
    thread_.Post([this] { real_.Show(); });
  }
  void Hide() override {
    thread_.Post([this] { real_.Hide(); });
  }
  void Repaint() override {
    thread_.Post([this] { real_.Repaint(); });
  }

 private:
  JobThread& thread_;
  jobs::ProgressView& real_;
};

// These calls capture the caller's arguments by reference, and some write back through them, as
// AskOutputFolder does with folder_text. They rely on Call not returning until the window's thread
// has finished with them, so do not turn them into Post.
class WindowProxy : public jobs::MainWindowView {
 public:
  WindowProxy(JobThread& thread, jobs::MainWindowView& real) : thread_(thread), real_(real) {}
  void EnableMainWindow(bool enable) override {
    thread_.Call([&] { real_.EnableMainWindow(enable); });
  }
  std::string TemporaryFolderText() override {
    return thread_.Call([&] { return real_.TemporaryFolderText(); });
  }
  void SetTemporaryFolderText(const std::string& text) override {
    thread_.Call([&] { real_.SetTemporaryFolderText(text); });
  }
  std::string DvdLabelText() override {
    return thread_.Call([&] { return real_.DvdLabelText(); });
  }
  int RecorderSelection() override {
    return thread_.Call([&] { return real_.RecorderSelection(); });
  }
  void StopPreviewForJob() override {
    thread_.Call([&] { real_.StopPreviewForJob(); });
  }
  bool AskOutputFolder(std::string& folder_text) override {
    return thread_.Call([&] { return real_.AskOutputFolder(folder_text); });
  }
  bool AskMovieFolderToBurn(const std::string& folder_text,
                            std::string& burn_source_folder) override {
    return thread_.Call(
        [&] { return real_.AskMovieFolderToBurn(folder_text, burn_source_folder); });
  }
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& start) override {
    return thread_.Call([&] { return real_.BrowseForFolder(title, start); });
  }

 private:
  JobThread& thread_;
  jobs::MainWindowView& real_;
};

// The source list is handed over by reference without a copy; the job must stay blocked in Call
// while the window reads it.
class ListProxy : public jobs::SourceListView {
 public:
  ListProxy(JobThread& thread, jobs::SourceListView& real) : thread_(thread), real_(real) {}
  void SourcesChanged(const jobs::SourceList& sources,
                      const jobs::SourceListChange& change) override {
    thread_.Call([&] { real_.SourcesChanged(sources, change); });
  }
  int SelectedRow() override {
    return thread_.Call([&] { return real_.SelectedRow(); });
  }
  void SelectRow(int row) override {
    thread_.Call([&] { real_.SelectRow(row); });
  }
  void DeselectRow(int row) override {
    thread_.Call([&] { real_.DeselectRow(row); });
  }
  void FocusList() override {
    thread_.Call([&] { real_.FocusList(); });
  }
  void SetMeter(const std::string& text, int position) override {
    thread_.Call([&] { real_.SetMeter(text, position); });
  }
  std::vector<std::string> AskFilesToAdd() override {
    return thread_.Call([&] { return real_.AskFilesToAdd(); });
  }

 private:
  JobThread& thread_;
  jobs::SourceListView& real_;
};

}  // namespace

struct JobThread::Proxies {
  std::unique_ptr<PromptsProxy> prompts;
  std::unique_ptr<ProgressProxy> progress;
  std::unique_ptr<WindowProxy> window;
  std::unique_ptr<ListProxy> list;
};

// The constructing thread is recorded as the window's thread, so create the object there.
JobThread::JobThread(QObject* parent)
    : QObject(parent),
      window_thread_(std::this_thread::get_id()),
      proxies_(std::make_unique<Proxies>()) {
  // Non-blocking, so that a read with nothing to fetch returns at once instead of freezing the
  // window.
  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ >= 0) {
    auto* notifier = new QSocketNotifier(wake_fd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { OnWake(); });
  }
}

JobThread::~JobThread() {
  // Must come first: the worker still uses the descriptor, the queue and the proxies until it is
  // joined.
  Finish();
  if (wake_fd_ >= 0) close(wake_fd_);
}

void JobThread::Wake() {
  // Without an eventfd, a queued call to OnWake does the same job through Qt's event queue.
  if (wake_fd_ < 0) {
    QMetaObject::invokeMethod(
        this, [this] { OnWake(); }, Qt::QueuedConnection);
    return;
  }
  const std::uint64_t one = 1;
  while (write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// The proxies keep references to the real views, so all four pointers must be set and outlive the
// job. Wrapping again destroys the previous proxies, which queued progress calls still point to;
// do it only between jobs.
jobs::JobUi JobThread::Wrap(const jobs::JobUi& ui) {
  proxies_->prompts = std::make_unique<PromptsProxy>(*this, *ui.prompts);
  proxies_->progress = std::make_unique<ProgressProxy>(*this, *ui.progress);
  proxies_->window = std::make_unique<WindowProxy>(*this, *ui.window);
  proxies_->list = std::make_unique<ListProxy>(*this, *ui.list);
  jobs::JobUi wrapped = ui;
  wrapped.prompts = proxies_->prompts.get();
  wrapped.progress = proxies_->progress.get();
  wrapped.window = proxies_->window.get();
  wrapped.list = proxies_->list.get();
  return wrapped;
}

bool JobThread::Start(std::function<jobs::JobResult()> job,
                      std::function<void(jobs::JobResult)> done) {
  // A job that has ended still counts as running until OnWake or Finish has joined it.
  if (running_) return false;
  if (worker_.joinable()) worker_.join();  // a job Finish waited for
  {
    // Cleared before the new worker exists; otherwise a late wake-up could take the old job's end
    // for the new one's and block in join.
    std::lock_guard lock(mutex_);
    ended_ = false;
  }
  running_ = true;
  done_ = std::move(done);
  worker_ = std::thread([this, job = std::move(job)] {
    const jobs::JobResult result = job();
    {
      std::lock_guard lock(mutex_);
      result_ = result;
      ended_ = true;
    }
    // Both signals are needed: the condition variable reaches Finish, Wake reaches the event loop.
    changed_.notify_all();
    Wake();
  });
  return true;
}

void JobThread::OnWake() {
  if (wake_fd_ >= 0) {
    // Read before emptying the queue. One read resets the counter however many wake-ups it holds,
    // and a call queued afterwards raises it again, so none is left waiting.
    std::uint64_t count = 0;
    while (read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
  }
  RunPending();
  bool ended = false;
  jobs::JobResult result = jobs::JobResult::kNotStarted;
  {
    std::lock_guard lock(mutex_);
    ended = ended_;
    result = result_;
  }
  // Finish takes the job it waits for; a word from a job Finish took finds none.
  if (!ended || !running_ || finishing_ || !worker_.joinable()) return;
  worker_.join();
  running_ = false;
  // Moved out and cleared before it is called, so that the callback can itself start another job.
  std::function<void(jobs::JobResult)> done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

void JobThread::Finish() {
  if (!worker_.joinable()) return;
  // A call run below may spin the event loop and enter OnWake; this flag leaves the join to
  // Finish.
  finishing_ = true;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Calls are still served while waiting, since the job may be blocked on an answer. The
      // callback given to Start is not called on this path.
      changed_.wait(lock, [this] { return ended_ || !queue_.empty(); });
      if (ended_ && queue_.empty()) break;
    }
    RunPending();
  }
  worker_.join();
  finishing_ = false;
  running_ = false;
  done_ = nullptr;
}

void JobThread::Post(std::function<void()> call) {
  if (OnWindowThread()) {
    call();
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->run = std::move(call);
  Enqueue(pending);
}

// Not for the window's thread, which would wait for a queue that it has to empty itself.
void JobThread::Wait(std::function<void()> run) {
  auto pending = std::make_shared<Pending>();
  pending->run = std::move(run);
  Enqueue(pending);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending->done; });
}

void JobThread::Enqueue(const std::shared_ptr<Pending>& pending) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(pending);
  }
  changed_.notify_all();
  Wake();
}

void JobThread::RunPending() {
  for (;;) {
    std::shared_ptr<Pending> pending;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      pending = queue_.front();
      // Removed before it runs, so a nested RunPending cannot run it twice. The lock is free
      // meanwhile, as a dialog may stay open for long.
      queue_.pop_front();
    }
    pending->run();
    {
      std::lock_guard lock(mutex_);
      pending->done = true;
    }
    changed_.notify_all();
  }
}

}  // namespace vobrisk::ui
