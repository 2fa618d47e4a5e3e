// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the main-window tests: the Qt application, a recording
// player, a scripted encoder probe, a burner stand-in, answered message boxes
// and folder dialogs, and a main window built on them with its own settings files.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jobs/job_services.h"
#include "ui/folder_dialogs.h"
#include "ui/main_dialog.h"
#include "ui/movie_player.h"
#include "ui/qt_job_ui.h"
#include "ui/tracks_dialog.h"

namespace vobrisk::test {

// The test program's QApplication with GStreamer media. Tests run off-screen, so
// parallel test processes do not fight over one display's focus; with
// `real_display` (playback, screenshots) they use the display when there is one.
QApplication* EnsureWindowApp(bool real_display = false);

// How long a window test waits for an event that shows no progress until it comes
// (a probe's answer, a box): only a stuck program takes this long, a busy
// machine never does.
constexpr int kEventWaitMs = 120000;
// How long a player or a job may show no progress at all before a test calls it
// stalled.
constexpr int kStallMs = 60000;

// Pumps events until `done` holds. A busy machine may be slow, so the wait ends
// in failure only when `progress` (a position, a count) has not changed for
// `stall_ms`; the failure names `what` it waited for and the last progress seen.
testing::AssertionResult WaitWhileProgressing(const std::string& what,
                                              const std::function<bool()>& done,
                                              const std::function<double()>& progress,
                                              int stall_ms = kStallMs);

// Pumps events while the window's job runs (on a thread of its own), as long as
// its progress dialog keeps changing (see WaitWhileProgressing).
testing::AssertionResult WaitForJob(ui::CMainDialog& dialog);

// Runs `call` on the window's thread and waits for it: what a scripted worker
// does to the window from inside a job (a press on Cancel) goes through here,
// the way the job's own calls to the window go.
void OnWindowThread(ui::CMainDialog& dialog, const std::function<void()>& call);

// Pumps events until the real player reports a position of at least `seconds`,
// as long as its position keeps moving (see WaitWhileProgressing).
testing::AssertionResult WaitForPlayerPosition(ui::CMoviePlayer& player, double seconds);

// Shows and activates a top-level widget, so it takes the keyboard focus.
bool ActivateWindow(QWidget* window);

// The events of a real double click: press, release, double click, release
// (QTest's double click sends the double-click event alone).
void DoubleClick(QWidget* widget, QPoint pos);

// The player's operations as the window made them, in order.
class FakePlayer : public QWidget, public ui::PreviewPlayer {
 public:
  explicit FakePlayer(QWidget* parent) : QWidget(parent) {}
  QWidget* Widget() override { return this; }
  void SetStartProperty(int seconds) override {
    calls.push_back("start=" + std::to_string(seconds));
  }
  void SetFileName(const QString& path) override { calls.push_back("file=" + path.toStdString()); }
  void Play() override { calls.push_back("play"); }
  void Stop() override { calls.push_back("stop"); }
  void Pause() override { calls.push_back("pause"); }
  void Seek(double seconds) override { calls.push_back("seek=" + std::to_string(seconds)); }

  std::vector<std::string> calls;
};

// Probes report the scripted numbers through the request's callback; encoding
// writes an empty intermediate file.
class ScriptedEncoder : public jobs::EncoderCall {
 public:
  struct Media {
    double duration = 0;
    int width = 640;
    int height = 480;
    double film_speed = 0;  // > 0: film, reported as its speed-up when the probe asks
  };
  jobs::StageResult Encode(const jobs::EncodeRequest& request, jobs::ProgressSink& progress,
                           const jobs::CancelToken& cancel) override;
  jobs::ProbeInfo Probe(const std::string& source, bool film_speed) override;
  // Answers from `listings` (by path); a missing path cannot be listed.
  int ListTracks(const std::string& source, std::string* listing, std::string* error) override;

  std::map<std::string, Media> media;
  std::map<std::string, std::string> listings;
  int track_listings = 0;
  int encodes = 0;
  // One encoding as during_encode sees it: Report passes a position on and
  // answers -1 once the job cancelled, as the library does.
  struct Call {
    const jobs::EncodeRequest& request;
    jobs::ProgressSink& progress;
    const jobs::CancelToken& cancel;
    int Report(double position) const {
      progress.Progress(jobs::kEncodePosition, position);
      return cancel.Cancelled() ? -1 : 0;
    }
  };
  // Runs inside each encoding, before the intermediate file is written; a
  // result other than done is what the encoder returns.
  std::function<jobs::StageResult(const Call&)> during_encode;
  // Runs at the start of each probe (a slow disk, say).
  std::function<void(const std::string& source)> during_probe;
};

class FakeBurner : public jobs::DiscBurner {
 public:
  int UsableRecorderCount() override { return recorders; }
  jobs::StageResult BurnFolder(const std::string& folder, int, const std::string&, long long*,
                               jobs::ProgressSink&, const jobs::CancelToken&) override {
    burned.push_back(folder);
    return {};
  }
  void CancelLiveRecorder() override {}

  int recorders = 0;
  std::vector<std::string> burned;
};

struct RecordedBox {
  QString text;
  QString caption;
  ui::BoxButtons buttons;
  QMessageBox::Icon icon;
};

// Answers every message box while it lives and keeps what was shown.
class BoxRecorder {
 public:
  explicit BoxRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok);
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<RecordedBox> boxes;
  QMessageBox::StandardButton answer;
};

// Picks `folder` in every folder browser while it lives (nothing: cancelled).
class FolderPickerStub {
 public:
  explicit FolderPickerStub(std::optional<QString> folder);
  ~FolderPickerStub();
  std::vector<QString> titles;
  std::optional<QString> folder;
};

// A main window on fakes, with option.ini in a scratch folder.
class WindowHarness {
 public:
  explicit WindowHarness(const std::string& name, int recorders = 1,
                         const std::string& option_ini_text = "",
                         jobs::MovieBuilderFactory make_builder = {});

  struct Real {
    bool player = false;   // the Qt Multimedia player instead of the recording fake
    bool workers = false;  // the encoder library and the authoring engine
    bool burner = false;   // libburn's recorders (discovery stays scripted: none)
  };
  WindowHarness(const std::string& name, Real real);
  ~WindowHarness();

  ui::CMainDialog& dialog() { return *dialog_; }
  FakePlayer& player() { return *player_; }
  ui::CMoviePlayer& movie_player() { return *movie_player_; }
  // Adds the files through the Add button; each gets the given duration.
  void AddFiles(const std::vector<std::pair<std::string, double>>& files);
  // Destroys the window (which saves the settings).
  void Close();
  // Closes the window and builds a new one on the same files, as a restart does.
  void Restart();

  std::string dir;
  std::string option_ini;
  std::string profile;  // vobrisk.ini of this window
  ScriptedEncoder encoder;
  FakeBurner burner;
  std::vector<int> popup_commands;  // what the next popups answer, in order
  std::vector<std::vector<std::pair<QString, int>>> popups_seen;
  std::vector<QPoint> popup_points;  // where each popup was asked for, global
  // The "Disc image file (ISO)" save dialog: answers with image_path (nothing:
  // cancelled) and keeps the suggested paths.
  std::optional<std::string> image_path;
  std::vector<QString> image_suggestions;
  int discoveries = 0;
  std::vector<std::string> help_calls;
  std::vector<std::string> files_to_add;
  // Runs each "Tracks" or "Track languages" dialog in place of exec(); unset: Cancel.
  std::function<int(QDialog&)> tracks_dialog;

 private:
  std::unique_ptr<ui::CMainDialog> dialog_;
  void Build(int recorders, const std::string& option_ini_text,
             jobs::MovieBuilderFactory make_builder, Real real);

  Real real_;
  jobs::MovieBuilderFactory make_builder_;
  FakePlayer* player_ = nullptr;
  ui::CMoviePlayer* movie_player_ = nullptr;
};

// An Xvid/MP3 AVI of a test picture and a tone (made once, cached; playback_test.cpp).
std::string PreviewAvi(double seconds, const std::string& size = "320x240");

// Whether the encoder library was built beside the programs (real jobs need it).
bool HaveEncoderLibrary();

// Reads a whole file ("" when missing).
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

}  // namespace vobrisk::test
