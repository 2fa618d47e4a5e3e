// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/console_job_ui.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jobs/jobs.h"

namespace vobrisk::jobs {
namespace {

volatile sig_atomic_t g_interrupts = 0;
volatile sig_atomic_t g_terminations = 0;

extern "C" void OnInterrupt(int) { g_interrupts = g_interrupts + 1; }
// SIGTERM and SIGHUP: nobody is there to answer a question.
extern "C" void OnTermination(int) { g_terminations = g_terminations + 1; }

// The signals that end a job, and their handlers.
struct CaughtSignal {
  int number;
  void (*handler)(int);
};
constexpr CaughtSignal kCaughtSignals[] = {
    {SIGINT, &OnInterrupt}, {SIGTERM, &OnTermination}, {SIGHUP, &OnTermination}};

std::uint32_t NowMs() { return SystemClock().NowMs(); }

}  // namespace

// ---------------------------------------------------------------------------
// MemorySourceList

void MemorySourceList::SourcesChanged(const SourceList& sources, const SourceListChange& change) {
  sources_ = &sources;
  if (change.kind == SourceListChange::Kind::kInserted && selected_ >= change.row) {
    ++selected_;
  } else if (change.kind == SourceListChange::Kind::kRemoved) {
    if (selected_ == change.row) {
      selected_ = -1;
    } else if (selected_ > change.row) {
      --selected_;
    }
  }
}

int MemorySourceList::RowCount() const { return sources_ != nullptr ? sources_->size() : 0; }

std::string MemorySourceList::RowText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column > 2) return "";
  const SourceRowTexts texts = RowTexts(*sources_, row);
  return column == 0 ? texts.number : column == 1 ? texts.path : texts.duration;
}

int MemorySourceList::SelectedRow() { return selected_; }

void MemorySourceList::SelectRow(int row) {
  if (row >= 0 && row < RowCount()) selected_ = row;
}

void MemorySourceList::DeselectRow(int row) {
  if (selected_ == row) selected_ = -1;
}

void MemorySourceList::SetMeter(const std::string& text, int position) {
  meter_text = text;
  meter_position = position;
}

std::vector<std::string> MemorySourceList::AskFilesToAdd() {
  std::vector<std::string> files;
  files.swap(files_to_add);
  return files;
}

// ---------------------------------------------------------------------------
// ConsoleJobUi

ConsoleJobUi::ConsoleJobUi(const ConsoleOptions& options, std::FILE* out)
    : options_(options), out_(out) {
  interactive_ =
      options.interactive.value_or(isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0);
  style_ = options.progress_style.value_or(DefaultProgressStyle());
  if (style_ == ProgressStyle::kAuto) {
    style_ = isatty(fileno(out)) != 0 ? ProgressStyle::kBar : ProgressStyle::kPlain;
  }
  if (out == stderr) StartCapture();
}

ConsoleJobUi::~ConsoleJobUi() {
  EndLine();
  StopCapture();
  if (control_ != nullptr) {
    for (const CaughtSignal& caught : kCaughtSignals) signal(caught.number, SIG_DFL);
  }
}

void ConsoleJobUi::StartCapture() {
  std::fflush(stderr);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  saved_stderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  real_out_ = saved_stderr_ >= 0 ? fdopen(saved_stderr_, "w") : nullptr;
  if (real_out_ == nullptr || dup2(ends[1], STDERR_FILENO) < 0) {
    if (real_out_ != nullptr)
      std::fclose(real_out_);
    else if (saved_stderr_ >= 0)
      close(saved_stderr_);
    real_out_ = nullptr;
    saved_stderr_ = -1;
    close(ends[0]);
    close(ends[1]);
    return;
  }
  close(ends[1]);
  out_ = real_out_;
  capture_ = std::thread(&ConsoleJobUi::CaptureLoop, this, ends[0]);
}

void ConsoleJobUi::StopCapture() {
  if (real_out_ == nullptr) return;
  std::fflush(stderr);
  // Our write end goes with this; the capture thread reads what is left and ends,
  // even if a process started meanwhile still holds a copy of the pipe.
  dup2(saved_stderr_, STDERR_FILENO);
  capture_stopping_ = true;
  capture_.join();
  {
    std::lock_guard<std::recursive_mutex> lock(out_mutex_);
    out_ = stderr;
  }
  std::fclose(real_out_);
  real_out_ = nullptr;
  saved_stderr_ = -1;
}

void ConsoleJobUi::CaptureLoop(int read_fd) {
  ConsoleLineSplitter splitter;
  std::vector<std::string> lines;
  char buffer[4096];
  for (;;) {
    pollfd ready{read_fd, POLLIN, 0};
    const int polled = poll(&ready, 1, 100);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      if (capture_stopping_) break;
      continue;
    }
    const ssize_t n = read(read_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    splitter.Feed(buffer, static_cast<size_t>(n), lines);
    ShowPartLines(lines);
    lines.clear();
  }
  splitter.Finish(lines);
  ShowPartLines(lines);
  close(read_fd);
}

void ConsoleJobUi::ShowPartLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(out_mutex_);
  for (const std::string& line : lines) {
    if (style_ == ProgressStyle::kQuiet && (line.empty() || IsProgressChatter(line))) continue;
    // Above an open progress line: clear it, write the line, draw it again below.
    if (line_open_) {
      std::fprintf(out_, "\r\033[K%s\n%s", line.c_str(), drawn_.c_str());
    } else {
      std::fprintf(out_, "%s\n", line.c_str());
    }
  }
  std::fflush(out_);
}

void ConsoleJobUi::WriteLocked(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(out_mutex_);
  std::fputs(text.c_str(), out_);
  std::fflush(out_);
}

int ConsoleJobUi::TerminalWidth() const {
  winsize size{};
  if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

JobUi ConsoleJobUi::Ui() {
  JobUi ui;
  ui.prompts = this;
  ui.progress = this;
  ui.pump = this;
  ui.window = this;
  ui.list = this;
  ui.clock = &SystemClock();
  return ui;
}

void ConsoleJobUi::CatchInterrupt(JobControl* control) {
  control_ = control;
  g_interrupts = 0;
  g_terminations = 0;
  for (const CaughtSignal& caught : kCaughtSignals) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = caught.handler;
    sigemptyset(&action.sa_mask);
    // Restart reads and writes; the job notices the request at its next pump.
    action.sa_flags = SA_RESTART;
    sigaction(caught.number, &action, nullptr);
  }
}

bool ConsoleJobUi::Ask(const std::string& text, const char* choices) {
  EndLine();
  for (;;) {
    WriteLocked(text + " [" + choices + "] ");
    char line[64];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
      WriteLocked("\n");
      return false;
    }
    const char c = line[0];
    if (c == 'y' || c == 'Y' || c == 'o' || c == 'O') return true;
    if (c == 'n' || c == 'N' || c == 'c' || c == 'C') return false;
  }
}

void ConsoleJobUi::ShowMessage(const std::string& text, const std::string& caption,
                               MessageIcon /*icon*/) {
  std::lock_guard<std::recursive_mutex> lock(out_mutex_);
  if (shown_) DrawLine(true);  // the status the message follows
  EndLine();
  WriteLocked(caption + ": " + text + "\n");
}

bool ConsoleJobUi::AskYesNo(const std::string& text, const std::string& /*caption*/,
                            MessageIcon /*icon*/) {
  if (!interactive_) {
    return true;
  }
  return Ask(text, "y/n");
}

bool ConsoleJobUi::AskOkCancel(const std::string& text, const std::string& caption,
                               MessageIcon /*icon*/) {
  // --yes answers the old-file question (the one captioned "warning"). A disc prompt
  // answered OK without anybody to change the disc would only come back forever.
  const bool old_files_question = caption == "warning";
  if (options_.assume_yes && old_files_question) {
    // The answer is given, but what it was given to is still said.
    EndLine();
    std::fprintf(out_, "%s (answered OK by --yes)\n", text.c_str());
    std::fflush(out_);
    return true;
  }
  if (!interactive_) {
    EndLine();
    WriteLocked(text + " (answered Cancel" + (old_files_question ? "; --yes answers OK" : "") +
                ")\n");
    return false;
  }
  return Ask(text, "ok/cancel");
}

void ConsoleJobUi::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  // A new step: its time left is measured from here.
  step_start_ms_ = NowMs();
  step_start_percent_ = -1;
  if (shown_) DrawLine(true);
}

void ConsoleJobUi::SetStatusText(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  if (shown_) DrawLine(false);
}

void ConsoleJobUi::SetDetailText(const std::string& text) {
  if (text == detail_) return;
  detail_ = text;
  if (shown_) DrawLine(false);
}

void ConsoleJobUi::SetRange(int low, int high) {
  range_low_ = low;
  range_high_ = high;
  position_ = -1;
}

void ConsoleJobUi::SetPosition(int position) {
  position_ = position;
  if (shown_) DrawLine(false);
}

void ConsoleJobUi::Show() {
  shown_ = true;
  DrawLine(true);
}

void ConsoleJobUi::Hide() {
  // The last status may have been held back by the rate limit.
  if (line_open_ || style_ != ProgressStyle::kBar) DrawLine(true);
  EndLine();
  shown_ = false;
}

void ConsoleJobUi::DrawLine(bool force) {
  if (style_ == ProgressStyle::kQuiet) return;
  ProgressState state;
  state.caption = caption_;
  // The second line goes after the status on the same line.
  state.status = detail_.empty() ? status_ : status_ + " | " + detail_;
  const std::uint32_t now = NowMs();
  if (position_ >= 0 && range_high_ > range_low_) {
    const long long done = static_cast<long long>(position_ - range_low_) * 100 /
                           (static_cast<long long>(range_high_) - range_low_);
    state.percent = static_cast<int>(done < 0 ? 0 : done > 100 ? 100 : done);
    if (step_start_percent_ < 0) {
      step_start_percent_ = state.percent;
      step_start_ms_ = now;
    }
    // Time left once the step has run a while and moved, at its pace so far.
    const std::uint32_t elapsed = now - step_start_ms_;
    const int moved = state.percent - step_start_percent_;
    if (elapsed >= 3000 && moved > 0) {
      state.seconds_left =
          static_cast<int>(static_cast<long long>(elapsed) * (100 - state.percent) / moved / 1000);
    }
  }
  std::lock_guard<std::recursive_mutex> lock(out_mutex_);
  std::string line;
  if (style_ == ProgressStyle::kBar) {
    line = "\r" + FormatProgressBar(state, TerminalWidth()) + "\033[K";
  } else if (style_ == ProgressStyle::kJson) {
    line = FormatProgressJson(state) + "\n";
  } else {
    line = FormatProgressPlain(state) + "\n";
  }
  if (line == drawn_) return;
  // Reports come by the thousand: a terminal line is rewritten at most ten times
  // a second, a log gets a line a second.
  const std::uint32_t interval = style_ == ProgressStyle::kPlain ? 1000 : 100;
  if (!force && !drawn_.empty() && now - last_draw_ms_ < interval) return;
  last_draw_ms_ = now;
  drawn_ = line;
  if (style_ == ProgressStyle::kJson) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
  line_open_ = style_ == ProgressStyle::kBar;
}

void ConsoleJobUi::EndLine() {
  std::lock_guard<std::recursive_mutex> lock(out_mutex_);
  if (line_open_) {
    drawn_.clear();
    std::fprintf(out_, "\n");
    std::fflush(out_);
    line_open_ = false;
  }
}

void ConsoleJobUi::PumpOneMessage() {
  if (g_terminations != 0 && control_ != nullptr) {
    g_terminations = 0;
    control_->ForceStop();
  }
  if (g_interrupts != 0 && control_ != nullptr) {
    g_interrupts = 0;
    control_->RequestCancel();
  }
}

void ConsoleJobUi::PumpAllMessages() { PumpOneMessage(); }

bool ConsoleJobUi::AskOutputFolder(std::string& folder_text) {
  if (options_.output_folder.empty()) return false;
  folder_text = options_.output_folder;
  return true;
}

bool ConsoleJobUi::AskMovieFolderToBurn(const std::string& /*folder_text*/,
                                        std::string& burn_source_folder) {
  if (options_.burn_folder.empty()) return false;
  burn_source_folder = options_.burn_folder;
  return true;
}

}  // namespace vobrisk::jobs
