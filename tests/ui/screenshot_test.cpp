// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the real window for people to look at: <build>/screenshots/.
// The main window empty, with three files listed and one playing, and the
// progress dialog during a real "Divx to HD" job (encoder library and engine).
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/burn_options_dialog.h"
#include "ui/controls/nice_slider_ctrl.h"
#include "ui/progress_dialog.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {

namespace {

QString ShotPath(const char* name) {
  const QString dir = QStringLiteral(VOBRISK_BUILD_DIR "/screenshots");
  QDir().mkpath(dir);
  return dir + "/" + name;
}

// The window as the screen shows it (the video is a window of its own that a
// widget grab does not see), and optionally the whole screen around it.
void Save(QWidget* widget, const char* name, const char* screen_name = nullptr) {
  QPixmap shot;
  if (QGuiApplication::platformName() == "xcb") {
    const QRect r = widget->geometry();
    shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  }
  if (shot.isNull()) shot = widget->grab();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(ShotPath(name))) << name;
  if (screen_name != nullptr && QGuiApplication::platformName() == "xcb") {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(screen.save(ShotPath(screen_name)));
  }
}

TEST(Screenshots, MainWindowEmpty) {
  EnsureWindowApp(/*real_display=*/true);
  WindowHarness h("shot_empty");
  h.dialog().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.dialog(), kEventWaitMs));
  QTest::qWait(100);
  Save(&h.dialog(), "main_empty.png");
}

TEST(Screenshots, BurnOptionsDialog) {
  EnsureWindowApp(/*real_display=*/true);
  jobs::BurnOptions options;
  options.disc = burning::Dvd9Disc();
  options.copies = 2;
  ui::BurnOptionsDialog dialog(options, {11080, 8310, 5540}, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::qWait(100);
  Save(&dialog, "burn_options.png");
}

TEST(Screenshots, MainWindowWithThreeFilesOnePlaying) {
  const std::vector<std::string> files = {PreviewAvi(8, "640x480"), PreviewAvi(5, "320x240"),
                                          PreviewAvi(7, "480x360")};
  const bool real_probe = HaveEncoderLibrary();
  WindowHarness h("shot_playing", WindowHarness::Real{.player = true, .workers = real_probe});
  ui::CMainDialog& d = h.dialog();
  h.AddFiles({{files[0], 8}, {files[1], 5}, {files[2], 7}});
  ASSERT_EQ(d.RowCount(), 3);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kEventWaitMs));
  d.SelectRow(1);
  d.PlaySelectedInPreview();
  ASSERT_EQ(d.preview_state(), ui::Playing);
  ASSERT_TRUE(WaitWhileProgressing(
      "the slider to reach 2 s", [&] { return d.slider()->value() >= 2; },
      [&] { return h.movie_player().PositionSeconds(); }));
  Save(&d, "main_playing.png", "screen_playing.png");
  d.OnCommand(ids::kButtonStop);
}

TEST(Screenshots, ProgressDialogDuringARealDivxToHdJob) {
  if (!HaveEncoderLibrary()) GTEST_SKIP() << "libquillonavs.so is not built";
  // Long enough that the encoding step outlasts several timer ticks on a fast machine.
  const std::string avi = PreviewAvi(20, "640x480");
  WindowHarness h("shot_progress", WindowHarness::Real{.player = true, .workers = true});
  ui::CMainDialog& d = h.dialog();
  BoxRecorder boxes;
  h.AddFiles({{avi, 0}});
  ASSERT_EQ(d.RowCount(), 1);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kEventWaitMs));
  const std::string out = h.dir + "/movie/";
  ui::SetFolderDialogDriver([&](ui::CFolderDialogBase& dialog) {
    dialog.edit()->setText(QString::fromStdString(out));
    dialog.accept();
    return dialog.result();
  });
  // Timers run on the window's thread while the job works on its own.
  std::vector<std::string> taken;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ui::CProgressDialog* p = d.progress_dialog();
    if (!p->isVisible()) return;
    const QString status = p->status()->text();
    if (taken.empty() && status.contains("Finished") && p->bar()->value() > 0) {
      Save(p, "progress_encoding.png", "screen_encoding.png");
      taken.push_back("encoding");
    } else if (taken.size() == 1 && status.startsWith("Fixing dvd movie")) {
      Save(p, "progress_fixing.png");
      taken.push_back("fixing");
    }
  });
  timer.start();
  d.OnCommand(ids::kButtonDivxToHd);
  EXPECT_TRUE(WaitForJob(d));
  timer.stop();
  ui::SetFolderDialogDriver({});
  ASSERT_FALSE(taken.empty()) << "the progress dialog never showed the encoding; last box: "
                              << (boxes.boxes.empty() ? std::string("none")
                                                      : boxes.boxes.back().text.toStdString());
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_TRUE(boxes.boxes.back().text.startsWith("Mission accomplished!"))
      << boxes.boxes.back().text.toStdString();
  EXPECT_TRUE(std::filesystem::exists(out + "vobrisk/VIDEO_TS/VIDEO_TS.IFO"));
}

}  // namespace
}  // namespace vobrisk::test
