// SPDX-License-Identifier: GPL-3.0-or-later
// A failure's reason reaches the window's message box, once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/folder_dialogs.h"
#include "ui/resource_ids.h"

namespace vobrisk::test {
namespace {

TEST(FailureReasons, AFileThatFailsWhileEncodingNamesTheEncodersReason) {
  if (!HaveEncoderLibrary()) GTEST_SKIP() << "libquillonavs.so is not built";
  const std::string avi = UnconvertiblePictures();
  WindowHarness h("failure_reason", WindowHarness::Real{.player = false, .workers = true});
  ui::CMainDialog& d = h.dialog();
  // In place before the file is added, so a box raised by the adding would count against the
  // single one expected.
  BoxRecorder boxes;
  h.AddFiles({{avi, 0}});
  ASSERT_EQ(d.RowCount(), 1) << "its header reads as a film";
  d.SetTemporaryFolderText(h.dir + "/tmp/");
  const std::string out = h.dir + "/out";
  ui::SetFolderDialogDriver([&](ui::CFolderDialogBase& dialog) {
    dialog.edit()->setText(QString::fromStdString(out));
    dialog.accept();
    return dialog.result();
  });
  d.OnCommand(ids::kButtonDivxToHd);
  EXPECT_TRUE(WaitForJob(d));
  // The driver holds references to locals of this test, so it is cleared as soon as the job is
  // done, ahead of the ASSERT that could leave early.
  ui::SetFolderDialogDriver({});
  ASSERT_EQ(boxes.boxes.size(), 1u) << "one box, not one per layer";
  // Zero-width spaces (U+200B) are taken out first, so the text compares with the plain path.
  const std::string text = boxes.boxes[0].text.remove(QChar(0x200B)).toStdString();
  EXPECT_EQ(text, "Fail to convert " + avi + "\nno picture could be converted from " + avi +
                      "; nothing written");
  EXPECT_TRUE(d.main_window_enabled());
  // The failed file's vob must not stay behind in the temporary folder.
  EXPECT_FALSE(std::filesystem::exists(h.dir + "/tmp/damaged_pictures_320x240_2s.vob"));
}

}  // namespace
}  // namespace vobrisk::test
