#include "jobs/console_job_ui.h"

#include <signal.h>
#include <unistd.h>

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

int MemorySourceList::RowCount() { return static_cast<int>(rows_.size()); }

void MemorySourceList::InsertRow(int row, const std::string& number, const std::string& path,
                                 const std::string& duration) {
  if (row < 0 || row > RowCount()) row = RowCount();
  rows_.insert(rows_.begin() + row, Row{{number, path, duration}});
  if (selected_ >= row) ++selected_;
}

void MemorySourceList::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  rows_.erase(rows_.begin() + row);
  if (selected_ == row) {
    selected_ = -1;
  } else if (selected_ > row) {
    --selected_;
  }
}

std::string MemorySourceList::RowText(int row, int column) {
  if (row < 0 || row >= RowCount() || column < 0 || column > 2) return "";
  return rows_[row].text[column];
}

void MemorySourceList::SetRowText(int row, int column, const std::string& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column > 2) return;
  rows_[row].text[column] = text;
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
}

ConsoleJobUi::~ConsoleJobUi() {
  EndLine();
  if (control_ != nullptr) {
    for (const CaughtSignal& caught : kCaughtSignals) signal(caught.number, SIG_DFL);
  }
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
    std::fprintf(out_, "%s [%s] ", text.c_str(), choices);
    std::fflush(out_);
    char line[64];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
      std::fprintf(out_, "\n");
      return false;
    }
    const char c = line[0];
    if (c == 'y' || c == 'Y' || c == 'o' || c == 'O') return true;
    if (c == 'n' || c == 'N' || c == 'c' || c == 'C') return false;
  }
}

void ConsoleJobUi::ShowMessage(const std::string& text, const std::string& caption,
                               MessageIcon /*icon*/) {
  if (shown_) DrawLine(true);  // the status the message follows
  EndLine();
  std::fprintf(out_, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(out_);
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
    return true;
  }
  if (!interactive_) {
    EndLine();
    std::fprintf(out_, "%s (answered Cancel%s)\n", text.c_str(),
                 old_files_question ? "; --yes answers OK" : "");
    return false;
  }
  return Ask(text, "ok/cancel");
}

void ConsoleJobUi::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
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

void ConsoleJobUi::Show() {
  shown_ = true;
  DrawLine(true);
}

void ConsoleJobUi::Hide() {
  // The last status may have been held back by the rate limit.
  if (line_open_ || !interactive_) DrawLine(true);
  EndLine();
  shown_ = false;
}

void ConsoleJobUi::DrawLine(bool force) {
  std::string line = caption_;
  if (!status_.empty()) line += (line.empty() ? "" : " | ") + status_;
  if (!detail_.empty()) line += " | " + detail_;
  if (line == drawn_) return;
  const std::uint32_t now = NowMs();
  // Reports come by the thousand: a terminal line is rewritten at most ten times
  // a second, a log gets a line a second.
  const std::uint32_t interval = interactive_ ? 100 : 1000;
  if (!force && !drawn_.empty() && now - last_draw_ms_ < interval) return;
  last_draw_ms_ = now;
  drawn_ = line;
  if (interactive_) {
    std::fprintf(out_, "\r%s\033[K", line.c_str());
    line_open_ = true;
  } else {
    std::fprintf(out_, "%s\n", line.c_str());
  }
  std::fflush(out_);
}

void ConsoleJobUi::EndLine() {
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
    control_->OnForcedStop();
  }
  if (g_interrupts != 0 && control_ != nullptr) {
    g_interrupts = 0;
    control_->OnCancelRequest();
  }
}

void ConsoleJobUi::PumpAllMessages() { PumpOneMessage(); }

bool ConsoleJobUi::RunOutputFolderDialog(std::string& folder_text) {
  if (options_.output_folder.empty()) return false;
  folder_text = options_.output_folder;
  return true;
}

bool ConsoleJobUi::RunBurnFolderDialog(const std::string& /*folder_text*/,
                                       std::string& burn_source_folder) {
  if (options_.burn_folder.empty()) return false;
  burn_source_folder = options_.burn_folder;
  return true;
}

}  // namespace vobrisk::jobs
