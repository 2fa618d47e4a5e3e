// SPDX-License-Identifier: GPL-3.0-or-later
// The disc meter's minutes and warnings, and the message boxes' icons and widths.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>

#include "tests/ui/window_test_support.h"
#include "ui/disc_meter.h"
#include "ui/qt_job_ui.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

TEST(DiscMeter, MinutesAndTheDiscTheyNeed) {
  struct Case {
    double seconds;
    const char* text;
    ui::MeterLevel level;
  };
  const Case cases[] = {
      {0, "0 min", ui::MeterLevel::kFits},
      {-5, "0 min", ui::MeterLevel::kFits},
      {4439.9, "73 min", ui::MeterLevel::kFits},
      {9720, "162 min", ui::MeterLevel::kFits},  // exactly one disc
      {9721, "162 min, needs a dual-layer disc", ui::MeterLevel::kDualLayer},
      {17676, "294 min, needs a dual-layer disc", ui::MeterLevel::kDualLayer},
      {17678, "294 min, too long for one disc", ui::MeterLevel::kTooLong},
  };
  for (const Case& c : cases) {
    const ui::MeterNote note = ui::DiscMeterNote(c.seconds);
    EXPECT_EQ(note.text, c.text) << c.seconds;
    EXPECT_EQ(note.level, c.level) << c.seconds;
  }
}

TEST(DiscMeter, FollowsTheChosenDisc) {
  struct Case {
    double seconds;
    burning::DiscSize disc;
    const char* text;
    ui::MeterLevel level;
  };
  const Case cases[] = {
      {9721, burning::Dvd9Disc(), "162 min", ui::MeterLevel::kFits},
      {17578, burning::Dvd9Disc(), "292 min", ui::MeterLevel::kFits},
      {17600, burning::Dvd9Disc(), "293 min, too long for the disc chosen",
       ui::MeterLevel::kTooLong},
      {2895, burning::MiniDisc(), "48 min", ui::MeterLevel::kFits},
      {2900, burning::MiniDisc(), "48 min, needs a larger disc", ui::MeterLevel::kDualLayer},
      {9721, burning::MiniDisc(), "162 min, needs a dual-layer disc", ui::MeterLevel::kDualLayer},
  };
  for (const Case& c : cases) {
    const ui::MeterNote note = ui::DiscMeterNote(c.seconds, c.disc);
    EXPECT_EQ(note.text, c.text) << c.seconds;
    EXPECT_EQ(note.level, c.level) << c.seconds;
  }
}

TEST(DiscMeter, TheWindowShowsTheMinutesAndTurnsToAWarningColour) {
  WindowHarness h("meter");
  ui::CMainDialog& d = h.dialog();
  auto* meter = ui::FindById<QProgressBar>(&d, ids::kProgressUseSpace);
  EXPECT_EQ(meter->format(), "0 min");
  EXPECT_TRUE(meter->isTextVisible());
  const QColor normal = meter->palette().color(QPalette::Highlight);
  h.AddFiles({{"/v/a.avi", 6000}});
  EXPECT_EQ(meter->format(), "100 min");
  EXPECT_EQ(meter->palette().color(QPalette::Highlight), normal);
  h.AddFiles({{"/v/b.avi", 6000}});
  EXPECT_EQ(meter->format(), "200 min, needs a dual-layer disc");
  EXPECT_EQ(ui::FindById<QLabel>(&d, ids::kStaticUseSpace)->text(), "Use space 123.4%");
  const QColor dual = meter->palette().color(QPalette::Highlight);
  EXPECT_NE(dual, normal);
  h.AddFiles({{"/v/c.avi", 6000}});
  EXPECT_EQ(meter->format(), "300 min, too long for one disc");
  EXPECT_NE(meter->palette().color(QPalette::Highlight), dual);
  d.SelectRow(0);
  d.OnCommand(ids::kButtonRemove);
  d.SelectRow(0);
  d.OnCommand(ids::kButtonRemove);
  EXPECT_EQ(meter->format(), "100 min");
  EXPECT_EQ(meter->palette().color(QPalette::Highlight), normal);
}

TEST(MessageBoxes, BoxesWithoutAnIconGetTheOneTheirKindCallsFor) {
  using ui::BoxButtons;
  EXPECT_EQ(ui::IconForBox(BoxButtons::kOk, "Vobrisk", QMessageBox::NoIcon), QMessageBox::Warning);
  EXPECT_EQ(ui::IconForBox(BoxButtons::kOkCancel, "Vobrisk", QMessageBox::NoIcon),
            QMessageBox::Question);
  EXPECT_EQ(ui::IconForBox(BoxButtons::kOkCancel, "warning", QMessageBox::NoIcon),
            QMessageBox::Warning);
  EXPECT_EQ(ui::IconForBox(BoxButtons::kOk, "Vobrisk", QMessageBox::Information),
            QMessageBox::Information);
  // Through the window's prompts, as the jobs show them.
  WindowHarness h("box_icons");
  BoxRecorder boxes;
  h.dialog().OnCommand(ids::kButtonDivxToHd);  // an empty list
  EXPECT_TRUE(WaitForJob(h.dialog()));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "No file in the list");
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
}

TEST(MessageBoxes, ALongPathWrapsInsideTheScreen) {
  EnsureWindowApp();
  const QString path =
      "/media/" + QString(30, 'a') + "/" + QString(60, 'b') + "/" + QString(150, 'c') + ".avi";
  const QString text = "Fail to convert " + path;
  const QString breakable = ui::BreakableText(text);
  EXPECT_EQ(QString(breakable).remove(QChar(0x200B)), text);
  EXPECT_EQ(ui::BreakableText("No file in the list"), "No file in the list");
  QMessageBox box(QMessageBox::Warning, "Vobrisk", breakable);
  box.show();
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  EXPECT_LE(box.width(), screen);
  // Without the wrap points the same box would run past the screen's edge.
  QMessageBox plain(QMessageBox::Warning, "Vobrisk", text);
  EXPECT_GT(plain.sizeHint().width(), box.sizeHint().width());
}

}  // namespace
}  // namespace vobrisk::test
