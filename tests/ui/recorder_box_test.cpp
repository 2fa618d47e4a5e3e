// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder box: the "Disc image file (ISO)" entry after the recorders, the
// refresh when the box opens or from its context menu, and the jobs onto the
// image entry, up to a real "Divx to DVD" whose image lsdvd reads.
#include "ui/recorder_box.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/progress_dialog.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {

namespace {

using ui::FindById;

std::vector<QString> Entries(QComboBox* box) {
  std::vector<QString> entries;
  for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i));
  return entries;
}

TEST(RecorderBox, ImageEntryComesAfterTheRecordersAndAppearsOnRefresh) {
  WindowHarness h("recorder_refresh", /*recorders=*/0);
  auto* box = FindById<ui::CRecorderBox>(&h.dialog(), ids::kComboRecorder);
  EXPECT_EQ(Entries(box), (std::vector<QString>{"Disc image file (ISO)"}));
  EXPECT_EQ(box->currentIndex(), 0);

  // A drive plugged in later shows when the box opens; the image stays chosen.
  h.burner.recorders = 1;
  box->showPopup();
  box->hidePopup();
  EXPECT_EQ(h.discoveries, 2);
  EXPECT_EQ(Entries(box), (std::vector<QString>{"Test Writer 0", "Disc image file (ISO)"}));
  EXPECT_EQ(box->currentText(), "Disc image file (ISO)");
  EXPECT_EQ(h.dialog().settings().recorder_index, 1);

  // And from the context menu's one item.
  h.burner.recorders = 2;
  std::vector<QString> items;
  box->SetMenuDriver([&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions()) items.push_back(a->text());
    return ui::CRecorderBox::kCmdRefresh;
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), box->mapToGlobal(QPoint(3, 3)),
                          Qt::NoModifier);
  QApplication::sendEvent(box, &click);
  EXPECT_EQ(items, (std::vector<QString>{"&Refresh recorder list"}));
  EXPECT_EQ(Entries(box),
            (std::vector<QString>{"Test Writer 0", "Test Writer 1", "Disc image file (ISO)"}));
  EXPECT_EQ(box->currentIndex(), 2);
}

// An empty movie folder under `dir`, and the burn folder dialog answering it (until
// the driver is reset).
std::string MovieFolderChosenForBurning(const std::string& dir) {
  const std::string movie = dir + "/movie/";
  std::filesystem::create_directories(movie + "VIDEO_TS");
  ui::SetFolderDialogDriver([movie](ui::CFolderDialogBase& dialog) {
    dialog.edit()->setText(QString::fromStdString(movie));
    dialog.accept();
    return dialog.result();
  });
  return movie;
}

// "HD to DVD" onto each entry: the recorder goes to its burner, the image entry asks
// for its file first and a cancelled save dialog writes nothing.
TEST(RecorderBox, TheImageEntryAsksForItsFileAndACancelWritesNothing) {
  WindowHarness h("recorder_jobs", /*recorders=*/1);
  ui::CMainDialog& d = h.dialog();
  auto* box = FindById<ui::CRecorderBox>(&d, ids::kComboRecorder);
  const std::string movie = MovieFolderChosenForBurning(h.dir);
  d.SetTemporaryFolderText(h.dir + "/tmp/");
  FindById<QLineEdit>(&d, ids::kEditDvdLabel)->setText("holiday");
  BoxRecorder boxes;

  box->setCurrentIndex(0);
  d.OnCommand(ids::kButtonHdToDvd);
  EXPECT_TRUE(WaitForJob(d));
  EXPECT_EQ(h.burner.burned, (std::vector<std::string>{movie}));
  EXPECT_TRUE(h.image_suggestions.empty());

  box->setCurrentIndex(1);
  h.image_path.reset();
  boxes.boxes.clear();
  d.OnCommand(ids::kButtonHdToDvd);
  EXPECT_TRUE(WaitForJob(d));
  ui::SetFolderDialogDriver({});
  ASSERT_EQ(h.image_suggestions.size(), 1u);
  EXPECT_EQ(h.image_suggestions[0], QString::fromStdString(h.dir + "/tmp/holiday.iso"));
  EXPECT_EQ(h.burner.burned.size(), 1u);
  for (const RecordedBox& b : boxes.boxes) EXPECT_FALSE(b.text.startsWith("Mission"));
  EXPECT_TRUE(d.main_window_enabled());
  EXPECT_FALSE(d.progress_dialog()->isVisible());
}

// The window asks before an existing image file is replaced, and never writes the
// image into the folder it burns.
TEST(RecorderBox, TheImageEntryNeverOverwritesWithoutAskingNorInsideTheFolder) {
  WindowHarness h("recorder_image_safety", /*recorders=*/0);
  ui::CMainDialog& d = h.dialog();
  const std::string movie = MovieFolderChosenForBurning(h.dir);
  BoxRecorder boxes(QMessageBox::Cancel);
  const std::string existing = h.dir + "/old.iso";
  std::ofstream(existing) << "an older image";
  h.image_path = existing;
  d.OnCommand(ids::kButtonHdToDvd);
  EXPECT_TRUE(WaitForJob(d));
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.boxes[0].text.toStdString(),
            "The file " + existing + " already exists. Replace it?");
  EXPECT_EQ(boxes.boxes[0].buttons, ui::BoxButtons::kOkCancel);
  std::ifstream in(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older image");

  boxes.boxes.clear();
  h.image_path = movie + "VIDEO_TS/disc.iso";
  d.OnCommand(ids::kButtonHdToDvd);
  EXPECT_TRUE(WaitForJob(d));
  ui::SetFolderDialogDriver({});
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(boxes.boxes[0].text.contains("lies inside " + QString::fromStdString(movie)))
      << boxes.boxes[0].text.toStdString();
  EXPECT_FALSE(std::filesystem::exists(movie + "VIDEO_TS/disc.iso"));
  EXPECT_TRUE(d.main_window_enabled());
}

// "Divx to DVD" onto the image entry asks for the file before anything is
// converted: a cancel converts nothing, and an answer is not waited on later.
TEST(RecorderBox, DivxToDvdAsksForTheImageFileBeforeConverting) {
  WindowHarness h("recorder_image_first", /*recorders=*/0);
  ui::CMainDialog& d = h.dialog();
  h.AddFiles({{h.dir + "/a.avi", 60}});
  d.SetTemporaryFolderText(h.dir + "/tmp/");
  BoxRecorder boxes;
  size_t asked_before_encoding = 99;
  h.encoder.during_encode = [&](const ScriptedEncoder::Call&) {
    if (asked_before_encoding == 99) asked_before_encoding = h.image_suggestions.size();
    return jobs::StageResult{};
  };
  h.image_path.reset();
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  EXPECT_EQ(h.image_suggestions.size(), 1u);
  EXPECT_EQ(h.encoder.encodes, 0) << "cancelled before the job";
  for (const RecordedBox& b : boxes.boxes) EXPECT_FALSE(b.text.startsWith("Mission"));
  EXPECT_TRUE(d.main_window_enabled());

  h.image_path = h.dir + "/out.iso";
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  EXPECT_EQ(asked_before_encoding, 2u);
  EXPECT_EQ(h.image_suggestions.size(), 2u) << "asked once per job";
}

TEST(RecorderBox, DivxToDvdOntoTheImageEntryWritesAnImageLsdvdReads) {
  if (!HaveEncoderLibrary()) GTEST_SKIP() << "libquillonavs.so is not built";
  const std::string avi = PreviewAvi(6, "320x240");
  WindowHarness h("recorder_image_job",
                  WindowHarness::Real{.player = false, .workers = true, .burner = true});
  ui::CMainDialog& d = h.dialog();
  auto* box = FindById<ui::CRecorderBox>(&d, ids::kComboRecorder);
  ASSERT_EQ(Entries(box), (std::vector<QString>{"Disc image file (ISO)"}));
  BoxRecorder boxes;
  h.AddFiles({{avi, 0}});
  ASSERT_EQ(d.RowCount(), 1);
  d.SetTemporaryFolderText(h.dir + "/tmp/");
  const std::string iso = h.dir + "/out/holiday.iso";
  std::filesystem::create_directories(h.dir + "/out");
  h.image_path = iso;
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_TRUE(boxes.boxes.back().text.startsWith("Mission accomplished!"))
      << boxes.boxes.back().text.toStdString();
  ASSERT_TRUE(std::filesystem::exists(iso));
  int status = -1;
  const std::string listing = CaptureProgram({"lsdvd", iso}, &status);
  EXPECT_EQ(status, 0) << listing;
  EXPECT_NE(listing.find("Title: 01"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Longest track: 01"), std::string::npos) << listing;
}

}  // namespace
}  // namespace vobrisk::test
