// SPDX-License-Identifier: GPL-3.0-or-later
// The job interfaces on a terminal, for vobrisk-cli: messages and a progress line
// on stderr, questions asked on the terminal when there is one, Ctrl-C as the
// progress dialog's Cancel, and the dialogs answered by what the command line gave.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/console_output.h"
#include "jobs/job_ui.h"

namespace vobrisk::jobs {

class JobControl;

// The source list's view without a window: the rows as the window would show
// them, read from the model, and one selected row.
class MemorySourceList : public SourceListView {
 public:
  void SourcesChanged(const SourceList& sources, const SourceListChange& change) override;
  int SelectedRow() override;
  void SelectRow(int row) override;
  void DeselectRow(int row) override;
  void FocusList() override {}
  void SetMeter(const std::string& text, int position) override;
  std::vector<std::string> AskFilesToAdd() override;

  // The model's rows as shown (0 before the model told anything).
  int RowCount() const;
  // Column 0 number, 1 path, 2 duration; "" out of range.
  std::string RowText(int row, int column) const;

  // What AskFilesToAdd returns (once; then it is emptied).
  std::vector<std::string> files_to_add;
  std::string meter_text;
  int meter_position = 0;

 protected:
  const SourceList* sources_ = nullptr;  // the model last heard from; not owned
  int selected_ = -1;
};

struct ConsoleOptions {
  // Answers OK to the old-file question without asking (never to a disc prompt).
  bool assume_yes = false;
  // Ask questions on the terminal; defaults to whether stdin and stderr are terminals.
  std::optional<bool> interactive;
  std::string temporary_folder;  // the window's "Temporary folder" box
  std::string dvd_label;         // the window's "DVD label" box
  int recorder_selection = 0;    // the recorder chosen
  std::string output_folder;     // the output folder asked for (empty: Cancel)
  std::string burn_folder;       // the movie folder to burn asked for (empty: Cancel)
  // How progress shows; absent: DefaultProgressStyle().
  std::optional<ProgressStyle> progress_style;
};

class ConsoleJobUi : public JobPrompts,
                     public ProgressView,
                     public MessagePump,
                     public MainWindowView,
                     public MemorySourceList {
 public:
  // With out == stderr, whatever the process and its parts write to standard error
  // while the object lives (the encoder's and the engine's lines) passes through it,
  // so those lines go above the progress line and lose their carriage returns off
  // a terminal. Construct and destroy on the main thread.
  explicit ConsoleJobUi(const ConsoleOptions& options, std::FILE* out = stderr);
  ~ConsoleJobUi() override;

  // All interfaces, with the steady clock.
  JobUi Ui();

  // Ctrl-C becomes a cancel request of `control` at the next pump. Without a
  // terminal, "Do you really want to stop?" is answered Yes. SIGTERM and SIGHUP
  // (a closed terminal, kill) become a forced stop: no question, the same clean-up.
  void CatchInterrupt(JobControl* control);
  bool interactive() const { return interactive_; }

  // JobPrompts: without a terminal, Yes/No questions answer Yes, the old-file
  // question answers assume_yes and the disc prompts answer Cancel.
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskOkCancel(const std::string& text, const std::string& caption, MessageIcon icon) override;

  // ProgressView: on a terminal one line on `out` with a bar, rewritten in place;
  // elsewhere plain lines, or JSON lines on stdout, or nothing (ProgressStyle).
  void SetCaption(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  // The second line goes after the status on the same line.
  void SetDetailText(const std::string& text) override;
  void SetRange(int low, int high) override;
  void SetPosition(int position) override;
  void Show() override;
  void Hide() override;
  void Repaint() override {}

  // MessagePump: delivers a pending Ctrl-C.
  void PumpOneMessage() override;
  void PumpAllMessages() override;

  // MainWindowView
  void EnableMainWindow(bool) override {}
  std::string TemporaryFolderText() override { return options_.temporary_folder; }
  void SetTemporaryFolderText(const std::string& text) override {
    options_.temporary_folder = text;
  }
  std::string DvdLabelText() override { return options_.dvd_label; }
  int RecorderSelection() override { return options_.recorder_selection; }
  void StopPreviewForJob() override {}
  bool AskOutputFolder(std::string& folder_text) override;
  bool AskMovieFolderToBurn(const std::string& folder_text,
                            std::string& burn_source_folder) override;
  std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override {
    return std::nullopt;
  }

 private:
  bool Ask(const std::string& text, const char* choices);
  void DrawLine(bool force);
  void EndLine();
  void WriteLocked(const std::string& text);
  void StartCapture();
  void StopCapture();
  void CaptureLoop(int read_fd);
  void ShowPartLines(const std::vector<std::string>& lines);
  int TerminalWidth() const;

  ConsoleOptions options_;
  std::FILE* out_;
  ProgressStyle style_ = ProgressStyle::kPlain;
  // Guards out_ and the line state between the main thread and the capture thread.
  std::recursive_mutex out_mutex_;
  int saved_stderr_ = -1;  // the real standard error while it is captured
  std::FILE* real_out_ = nullptr;
  std::thread capture_;
  std::atomic<bool> capture_stopping_{false};
  int range_low_ = 0;
  int range_high_ = 100;
  int position_ = -1;
  std::uint32_t step_start_ms_ = 0;
  int step_start_percent_ = 0;
  bool interactive_ = false;
  JobControl* control_ = nullptr;
  std::string caption_;
  std::string status_;
  std::string detail_;
  std::string drawn_;  // the line last written
  bool line_open_ = false;
  bool shown_ = false;
  std::uint32_t last_draw_ms_ = 0;
};

}  // namespace vobrisk::jobs
