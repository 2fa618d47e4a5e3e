// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the jobs need from windows, as small interfaces. The Qt window
// implements them for real, vobrisk-cli with the console (console_job_ui.h) and
// the tests with fakes that record every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/project.h"

namespace vobrisk::jobs {

// Caption of every box that names none of its own.
inline constexpr const char kAppName[] = "Vobrisk";

enum class MessageIcon { kNone, kInformation, kQuestion, kWarning, kError };

// Message boxes. Each call is modal and returns when the user answered.
class JobPrompts {
 public:
  virtual ~JobPrompts() = default;
  // A box with an OK button.
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;
  // Yes/No buttons; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
  // OK/Cancel buttons; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;
};

// The one modeless progress dialog: the step as its title, a status line, a bar
// and Cancel. Its Cancel, Escape and close box call JobControl::RequestCancel.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void SetCaption(const std::string& text) = 0;  // the step title
  virtual void SetStatusText(const std::string& text) = 0;
  // A second line while encoding: "file 2 of 5", the time left; empty clears it.
  virtual void SetDetailText(const std::string& text) { (void)text; }
  virtual void SetRange(int low, int high) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Repaint() = 0;
};

// Lets the window live while a job runs on the one user-interface thread.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual void PumpOneMessage() = 0;   // dispatch at most one waiting message
  virtual void PumpAllMessages() = 0;  // dispatch until none is waiting
};

// The main window as the jobs see it.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual void EnableMainWindow(bool enable) = 0;
  virtual std::string TemporaryFolderText() = 0;  // the "Temporary folder" box
  virtual void SetTemporaryFolderText(const std::string& text) = 0;
  virtual std::string DvdLabelText() = 0;  // the "DVD label" box
  // The row of the recorder box chosen; -1 when nothing is chosen.
  virtual int RecorderSelection() = 0;
  // The preview stop at the start of a job: stop a playing or paused preview,
  // slider to 0, play glyph; the focus stays where it is.
  virtual void StopPreviewForJob() = 0;
  // "Divx to HD"'s output folder dialog: shows folder_text; on OK writes the
  // edit's text (as typed) into folder_text and returns true; Cancel returns
  // false and leaves it alone.
  virtual bool AskOutputFolder(std::string& folder_text) = 0;
  // "HD to DVD"'s dialog of the movie folder to burn: shows folder_text; on OK
  // writes the edit's text into burn_source_folder and returns true.
  virtual bool AskMovieFolderToBurn(const std::string& folder_text,
                                    std::string& burn_source_folder) = 0;
  // The folder browser with a title; the picked file-system path as the browser
  // gives it (the caller adds the trailing '/'), or nothing when cancelled.
  virtual std::optional<std::string> BrowseForFolder(const std::string& title,
                                                     const std::string& start) = 0;
};

// A view of the project's source list (the window's list: columns number, path,
// duration), its four commands' dialog and the disc-space meter. The rows are the
// model's (project.h); the view keeps only what is its own, the selection.
class SourceListView {
 public:
  virtual ~SourceListView() = default;
  // `sources` changed as `change` says; called on the thread that changed it.
  virtual void SourcesChanged(const SourceList& sources, const SourceListChange& change) = 0;
  virtual int SelectedRow() = 0;  // -1 when none
  // Select the row, scroll it into view and give it the focus mark.
  virtual void SelectRow(int row) = 0;
  virtual void DeselectRow(int row) = 0;
  virtual void FocusList() = 0;  // keyboard focus to the list
  virtual void SetMeter(const std::string& text, int position) = 0;
  // The "Import divx files" dialog (multiple selection; filters "Video files",
  // the extensions of VideoFileExtensions without regard to case, and "All
  // files"). The chosen paths in the dialog's order; empty when cancelled.
  virtual std::vector<std::string> AskFilesToAdd() = 0;
};

// The texts a list view shows of row `row`: "          N", the path, "HH:MM:SS".
struct SourceRowTexts {
  std::string number, path, duration;
};
SourceRowTexts RowTexts(const SourceList& sources, int row);

// A monotonic millisecond clock (wraps after 49.7 days like a tick count).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t NowMs() = 0;
};

// The steady clock of the process.
Clock& SystemClock();

// What a job talks to. Every pointer must be set.
struct JobUi {
  JobPrompts* prompts = nullptr;
  ProgressView* progress = nullptr;
  MessagePump* pump = nullptr;
  MainWindowView* window = nullptr;
  SourceListView* list = nullptr;
  Clock* clock = nullptr;
};

}  // namespace vobrisk::jobs
