// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog's keys and operations; the two folder dialogs and the
// folder browser's trailing '/' rule.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "tests/ui/window_test_support.h"
#include "ui/dialog_units.h"
#include "ui/folder_dialogs.h"
#include "ui/progress_dialog.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

using ui::FindById;

TEST(ProgressDialog, EnterDoesNothingEscapeCloseBoxAndCancelAskToStop) {
  EnsureWindowApp();
  QWidget owner;
  ui::CProgressDialog dialog(&owner);
  int requests = 0;
  dialog.SetCancelHandler([&] { ++requests; });
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), "Vobrisk");
  dialog.Show();
  ASSERT_TRUE(dialog.isVisible());
  dialog.cancel_button()->setFocus();

  QTest::keyClick(&dialog, Qt::Key_Return);
  QTest::keyClick(dialog.cancel_button(), Qt::Key_Enter);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(dialog.isVisible());

  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(dialog.isVisible());  // only the job hides it

  EXPECT_FALSE(dialog.close());  // the close box
  EXPECT_EQ(requests, 2);
  EXPECT_TRUE(dialog.isVisible());

  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_EQ(requests, 3);
  dialog.Hide();
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ProgressDialog, OperationsReachTheControls) {
  EnsureWindowApp();
  QWidget owner;
  ui::CProgressDialog dialog(&owner);
  const ui::DialogUnits du(dialog.font());
  // Ten units taller than the template, for the line under the bar.
  EXPECT_EQ(dialog.size(), du.Size(302, 89));
  EXPECT_EQ(FindById<QLabel>(&dialog, ids::kStaticProgressStatus), dialog.status());
  EXPECT_EQ(FindById<QProgressBar>(&dialog, ids::kProgressBar), dialog.bar());
  EXPECT_EQ(FindById<QPushButton>(&dialog, ids::kButtonProgressCancel), dialog.cancel_button());
  EXPECT_EQ(dialog.status()->size(), du.Size(292, 19));
  EXPECT_EQ(dialog.bar()->size(), du.Size(279, 12));
  dialog.SetCaption("Step 1 of 3, Convert divx files to vob files");
  dialog.SetStatusText("Total time:00:40:00;Elapsed time:00:10:00;Finished 25.0%");
  dialog.SetRange(0, 1000);
  dialog.SetPosition(400);
  EXPECT_EQ(dialog.windowTitle(), "Step 1 of 3, Convert divx files to vob files");
  EXPECT_EQ(dialog.status()->text(), "Total time:00:40:00;Elapsed time:00:10:00;Finished 25.0%");
  EXPECT_EQ(dialog.bar()->value(), 400);
  // A new range keeps the position where it was (40 fits 0-100).
  dialog.SetPosition(40);
  dialog.SetRange(0, 100);
  EXPECT_EQ(dialog.bar()->maximum(), 100);
  EXPECT_EQ(dialog.bar()->value(), 40);
}

TEST(ProgressDialog, CentredOnTheScreen) {
  EnsureWindowApp();
  QWidget owner;
  ui::CProgressDialog dialog(&owner);
  dialog.CentreOnScreen();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_NEAR(dialog.frameGeometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(dialog.frameGeometry().center().y(), screen.center().y(), 2);
}

TEST(FolderBrowser, PickedFoldersEndInOneSlashAndCancelKeepsTheText) {
  EnsureWindowApp();
  QLineEdit edit("/old/");
  struct Case {
    std::optional<QString> picked;
    QString shown;
  };
  const Case cases[] = {
      {QString("/data/movies"), "/data/movies/"},
      {QString("/data/movies/"), "/data/movies/"},
      {QString("/"), "/"},
      {std::nullopt, "/"},  // cancelled: unchanged
  };
  for (const Case& c : cases) {
    FolderPickerStub picker(c.picked);
    ui::BrowseForFolder(nullptr, &edit, "Select a output folder");
    EXPECT_EQ(edit.text(), c.shown);
    ASSERT_EQ(picker.titles.size(), 1u);
    EXPECT_EQ(picker.titles[0], "Select a output folder");
  }
}

TEST(FolderDialogs, OutputDialogTakesTheTextAsTyped) {
  EnsureWindowApp();
  std::string folder_text = "/home/u/my dvd/";
  {
    ui::COutputFolderDialog dialog(folder_text);
    EXPECT_EQ(dialog.windowTitle(), "Convert divx files to DVD movie and save to hard disk");
    EXPECT_EQ(dialog.edit(), FindById<QLineEdit>(&dialog, ids::kEditOutputFolder));
    EXPECT_EQ(dialog.edit()->text(), "/home/u/my dvd/");
    const ui::DialogUnits du(dialog.font());
    EXPECT_EQ(dialog.size(), du.Size(275, 76));
    EXPECT_EQ(dialog.edit()->geometry(), du.Rect(10, 29, 223, 12));
    EXPECT_EQ(dialog.browse_button()->geometry(), du.Rect(245, 29, 16, 12));
    EXPECT_EQ(dialog.ok_button()->geometry(), du.Rect(169, 55, 34, 11));
    dialog.show();
    dialog.edit()->setText("/d/out");
    QTest::keyClick(dialog.edit(), Qt::Key_Return);  // Enter is OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(folder_text, "/d/out");
}

TEST(FolderDialogs, CancelAfterBrowsingKeepsWhatTheJobPutThere) {
  EnsureWindowApp();
  std::string folder_text = "/start/";
  ui::COutputFolderDialog dialog(folder_text);
  FolderPickerStub picker(QString("/picked"));
  QTest::mouseClick(dialog.browse_button(), Qt::LeftButton);
  EXPECT_EQ(picker.titles, (std::vector<QString>{"Select a output folder"}));
  EXPECT_EQ(dialog.edit()->text(), "/picked/");
  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(folder_text, "/start/");
}

TEST(FolderDialogs, BurnDialogWritesTheBurnSourceFolderOnly) {
  EnsureWindowApp();
  const std::string folder_text = "/d/out/vobrisk/VIDEO_TS/";
  std::string burn_source = "unchanged";
  ui::CBurnFolderDialog dialog(folder_text, burn_source);
  EXPECT_EQ(dialog.windowTitle(), "Burn hard disk DVD movie to blank disc");
  EXPECT_EQ(dialog.edit(), FindById<QLineEdit>(&dialog, ids::kEditBurnFolder));
  EXPECT_EQ(dialog.browse_button(), FindById<QPushButton>(&dialog, ids::kButtonBrowseBurn));
  EXPECT_EQ(dialog.edit()->text(), QString::fromStdString(folder_text));
  FolderPickerStub picker(QString("/media/dvd"));
  QTest::mouseClick(dialog.browse_button(), Qt::LeftButton);
  EXPECT_EQ(picker.titles, (std::vector<QString>{"Select a source DVD image folder"}));
  QTest::mouseClick(dialog.ok_button(), Qt::LeftButton);
  EXPECT_EQ(burn_source, "/media/dvd/");
  // Escape cancels.
  ui::CBurnFolderDialog second(folder_text, burn_source);
  second.show();
  QTest::keyClick(&second, Qt::Key_Escape);
  EXPECT_EQ(second.result(), QDialog::Rejected);
  EXPECT_EQ(burn_source, "/media/dvd/");
}

TEST(FolderDialogs, TemporaryFolderBrowseGoesIntoEditAndSetting) {
  WindowHarness h("browse_temp");
  FolderPickerStub picker(QString("/work/tmp"));
  QTest::mouseClick(FindById(&h.dialog(), ids::kButtonBrowseTemp), Qt::LeftButton);
  EXPECT_EQ(picker.titles, (std::vector<QString>{"Select a temporary folder"}));
  EXPECT_EQ(FindById<QLineEdit>(&h.dialog(), ids::kEditTempFolder)->text(), "/work/tmp/");
  EXPECT_EQ(h.dialog().settings().temporary_folder, "/work/tmp/");
  FolderPickerStub cancelled(std::nullopt);
  QTest::mouseClick(FindById(&h.dialog(), ids::kButtonBrowseTemp), Qt::LeftButton);
  EXPECT_EQ(h.dialog().settings().temporary_folder, "/work/tmp/");
}

}  // namespace
}  // namespace vobrisk::test
