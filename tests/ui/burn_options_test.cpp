// SPDX-License-Identifier: GPL-3.0-or-later
// The burn options dialog, the profile it writes, the meter that follows the
// chosen disc, and the offer of a DVD-9 when the list needs one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "jobs/settings.h"
#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/burn_options_dialog.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

TEST(BurnOptionsDialog, ShowsTheOptionsAndTakesOnlyAReadableCustomSize) {
  EnsureWindowApp();
  jobs::BurnOptions start;
  start.write_speed = 5540;
  start.copies = 2;
  // The speed list is one longer than the rates passed in, since "fastest" is put ahead of them.
  // The start speed of 5540 selects the matching entry, and the multiple shown is the rate over
  // 1385 kB/s, single DVD speed: 11080 / 1385 = 8.0.
  ui::BurnOptionsDialog dialog(start, {11080, 5540}, nullptr);
  EXPECT_EQ(dialog.DiscBox()->currentText(), "DVD-5 (4.7 GB)");
  EXPECT_FALSE(dialog.CustomEntry()->isEnabled());
  ASSERT_EQ(dialog.SpeedBox()->count(), 3);
  EXPECT_EQ(dialog.SpeedBox()->itemText(0), "fastest");
  EXPECT_EQ(dialog.SpeedBox()->itemText(1), "8.0\u00d7 (11080 kB/s)");
  EXPECT_EQ(dialog.SpeedBox()->currentText(), "4.0\u00d7 (5540 kB/s)");
  EXPECT_TRUE(dialog.VerifyBox()->isChecked());
  EXPECT_TRUE(dialog.EjectBox()->isChecked());
  EXPECT_EQ(dialog.CopiesBox()->value(), 2);

  dialog.DiscBox()->setCurrentIndex(3);
  EXPECT_TRUE(dialog.CustomEntry()->isEnabled());
  dialog.CustomEntry()->setText("lots");
  // accept() is also the validation step: text that does not read as a size keeps the result away
  // from Accepted and leaves the reason in Problem(), so the same dialog can be corrected and
  // accepted again below.
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Problem().startsWith("The custom size: a disc size is dvd5"))
      << dialog.Problem().toStdString();
  dialog.CustomEntry()->setText("4.3G");
  dialog.VerifyBox()->setChecked(false);
  dialog.EjectBox()->setChecked(false);
  dialog.SimulateBox()->setChecked(true);
  dialog.SpeedBox()->setCurrentIndex(0);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const jobs::BurnOptions got = dialog.Options();
  EXPECT_EQ(got.disc.kind, burning::DiscKind::kCustom);
  // 4.3G is decimal: 4,300,000,000 bytes / 2048 per sector = 2099609.4, and the part sector is
  // dropped.
  EXPECT_EQ(got.disc.sectors, 2099609u);
  EXPECT_FALSE(got.verify);
  EXPECT_FALSE(got.eject);
  EXPECT_TRUE(got.simulate);
  // The "fastest" entry is kept as 0 rather than as a rate. The copies were not touched, so they
  // come through from the start options.
  EXPECT_EQ(got.write_speed, 0);
  EXPECT_EQ(got.copies, 2);
}

TEST(BurnOptionsDialog, WindowKeepsTheChoiceAndTheMeterFollowsIt) {
  WindowHarness h("burn_options");
  ui::CMainDialog& d = h.dialog();
  // 6000 s + 6000 s = 12000 s, the 200 min in the meter's text.
  h.AddFiles({{"/v/a.avi", 6000}, {"/v/b.avi", 6000}});
  auto* meter = ui::FindById<QProgressBar>(&d, ids::kProgressUseSpace);
  EXPECT_EQ(meter->format(), "200 min, needs a dual-layer disc");
  // The dialog opens from the button beside the recorder box; DVD-9 is picked.
  QTimer::singleShot(0, [] {
    // The click further down does not return until the dialog closes, so this lambda has to be
    // queued before it; the dialog's own event loop then runs it while the dialog is the active
    // modal widget.
    auto* dialog = dynamic_cast<ui::BurnOptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->DiscBox()->setCurrentIndex(1);
    dialog->CopiesBox()->setValue(3);
    dialog->accept();
  });
  ui::FindById<QPushButton>(&d, ids::kButtonBurnOptions)->click();
  EXPECT_EQ(meter->format(), "200 min");
  EXPECT_EQ(ui::FindById<QLabel>(&d, ids::kStaticUseSpace)->text(), "Use space 68.2%");
  // Read back from the profile, not from the window, so the check covers the saving as well.
  const jobs::BurnOptions kept = jobs::LoadBurnOptions(h.profile);
  EXPECT_EQ(kept.disc, burning::Dvd9Disc());
  EXPECT_EQ(kept.copies, 3);
}

TEST(BurnOptionsDialog, ALongListOnASingleLayerDiscIsOfferedADvd9) {
  WindowHarness h("offer_dvd9");
  ui::CMainDialog& d = h.dialog();
  // The job that follows works on fakes in a scratch folder.
  ui::FindById<QLineEdit>(&d, ids::kEditTempFolder)
      ->setText(QString::fromStdString(ScratchDir("offer_dvd9_work") + "/"));
  h.AddFiles({{"/v/a.avi", 6000}, {"/v/b.avi", 6000}});
  {
    BoxRecorder boxes(QMessageBox::Yes);
    d.OnCommand(ids::kButtonDivxToDvd);
    EXPECT_TRUE(WaitForJob(d));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(
        "The list plays 200 min, more than a single-layer disc holds at full quality. Make "
        "the movie for a DVD-9 (8.5 GB) dual-layer disc?"))
        << boxes.boxes[0].text.toStdString();
  }
  // Yes to the offer changes the stored disc, not just this job, which is why the second run has
  // nothing to offer.
  EXPECT_EQ(jobs::LoadBurnOptions(h.profile).disc, burning::Dvd9Disc());
  EXPECT_EQ(ui::FindById<QProgressBar>(&d, ids::kProgressUseSpace)->format(), "200 min");
  // Chosen once, it is not asked again.
  BoxRecorder again(QMessageBox::Yes);
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  // Other boxes may appear; the loop rejects just those that mention the DVD-9.
  for (const RecordedBox& b : again.boxes) EXPECT_FALSE(b.text.contains("DVD-9"));
}

}  // namespace
}  // namespace vobrisk::test
