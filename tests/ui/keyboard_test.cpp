// SPDX-License-Identifier: GPL-3.0-or-later
// The main window from the keyboard alone: the tab chain, the radio pairs, the
// accelerators, the list's keys and the focus marks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "tests/ui/window_test_support.h"
#include "ui/controls/image_button.h"
#include "ui/folder_dialogs.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

using ui::FindById;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<WindowHarness>("keyboard");
    ASSERT_TRUE(ActivateWindow(&d()));
  }
  ui::CMainDialog& d() { return harness_->dialog(); }
  QWidget* Focus() { return QApplication::focusWidget(); }
  int FocusId() { return Focus() != nullptr ? Focus()->property("vobriskId").toInt() : -1; }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Focus(), static_cast<Qt::Key>(key), mods);
  }
  void AddThree() {
    harness_->AddFiles({{"/v/a.avi", 60}, {"/v/b.avi", 70}, {"/v/c.avi", 80}});
    ASSERT_EQ(d().RowCount(), 3);
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (int i = 0; i < d().RowCount(); ++i) paths.push_back(d().RowText(i, 1));
    return paths;
  }
  std::unique_ptr<WindowHarness> harness_;
};

TEST_F(KeyboardTest, TabVisitsEveryControlInOrderAndShiftTabGoesBack) {
  FindById<QWidget>(&d(), ids::kButtonDivxToDvd)->setFocus(Qt::TabFocusReason);
  // NTSC and 16:9 (the defaults) are checked: each pair has its one tab stop at the
  // checked button.
  const int expected[] = {ids::kButtonDivxToHd,    ids::kButtonHdToDvd,  ids::kButtonHelp,
                          ids::kListSources,       ids::kButtonAdd,      ids::kButtonRemove,
                          ids::kButtonMoveUp,      ids::kButtonMoveDown, ids::kButtonPlayPause,
                          ids::kButtonStop,        ids::kSliderPosition, ids::kCheckFastEncoding,
                          ids::kRadioNtsc,         ids::kRadio16x9,      ids::kComboRecorder,
                          ids::kButtonBurnOptions, ids::kEditTempFolder, ids::kButtonBrowseTemp,
                          ids::kEditDvdLabel,      ids::kCheckDeleteTmp, ids::kCheckBurnSubtitles,
                          ids::kCheckDvdMenu,      ids::kPlayer,         ids::kCheckFilmSpeed,
                          ids::kButtonDivxToDvd};
  for (int id : expected) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusId(), id);
  }
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusId(), ids::kCheckFilmSpeed);
}

TEST_F(KeyboardTest, ArrowsMoveInsideARadioPairAndTheTabStopFollows) {
  auto* pal = FindById<QRadioButton>(&d(), ids::kRadioPal);
  auto* ntsc = FindById<QRadioButton>(&d(), ids::kRadioNtsc);
  auto* narrow = FindById<QRadioButton>(&d(), ids::kRadio4x3);
  auto* wide = FindById<QRadioButton>(&d(), ids::kRadio16x9);
  ASSERT_TRUE(ntsc->isChecked());
  ASSERT_TRUE(wide->isChecked());
  ntsc->setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Left);
  EXPECT_EQ(Focus(), pal);
  EXPECT_TRUE(pal->isChecked());
  EXPECT_FALSE(ntsc->isChecked());
  EXPECT_EQ(d().settings().tv_mode, 2);
  // The other pair is untouched, and the tab stop moved to PAL.
  EXPECT_TRUE(wide->isChecked());
  EXPECT_TRUE(pal->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(ntsc->focusPolicy() & Qt::TabFocus);
  Key(Qt::Key_Down);
  EXPECT_TRUE(ntsc->isChecked());
  EXPECT_EQ(d().settings().tv_mode, 1);
  wide->setFocus(Qt::TabFocusReason);
  Key(Qt::Key_Up);
  EXPECT_EQ(Focus(), narrow);
  EXPECT_EQ(d().settings().aspect_ratio, 2);
  EXPECT_TRUE(ntsc->isChecked());
}

TEST_F(KeyboardTest, AcceleratorsClickTheirButtonsFromAnywhereInTheWindow) {
  AddThree();
  d().SelectRow(1);
  FindById<QLineEdit>(&d(), ids::kEditDvdLabel)->setFocus();
  struct Case {
    Qt::Key key;
    int button;
  };
  const Case cases[] = {
      {Qt::Key_D, ids::kButtonDivxToDvd}, {Qt::Key_H, ids::kButtonDivxToHd},
      {Qt::Key_V, ids::kButtonHdToDvd},   {Qt::Key_E, ids::kButtonHelp},
      {Qt::Key_A, ids::kButtonAdd},       {Qt::Key_R, ids::kButtonRemove},
      {Qt::Key_U, ids::kButtonMoveUp},    {Qt::Key_N, ids::kButtonMoveDown},
      {Qt::Key_P, ids::kButtonPlayPause}, {Qt::Key_S, ids::kButtonStop},
  };
  for (const Case& c : cases) {
    auto* button = FindById<ui::CImageButton>(&d(), c.button);
    EXPECT_EQ(button->accelerator(), QKeySequence(Qt::ALT | c.key)) << c.button;
  }
  // A few of them, end to end: the command runs and the button takes the focus.
  Key(Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(d().preview_state(), ui::Playing);
  EXPECT_EQ(harness_->player().calls.front(), "file=/v/b.avi");
  Key(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(d().preview_state(), ui::Stopped);
  d().SelectRow(1);
  Key(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/v/b.avi", "/v/a.avi", "/v/c.avi"}));
  Key(Qt::Key_E, Qt::AltModifier);
  ASSERT_EQ(harness_->popups_seen.size(), 1u);
  EXPECT_EQ(harness_->popups_seen[0][0].first, "Content");
  // A disabled window (a job runs) ignores them.
  d().EnableMainWindow(false);
  QTest::keyClick(&d(), Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/v/b.avi", "/v/a.avi", "/v/c.avi"}));
  d().EnableMainWindow(true);
}

TEST_F(KeyboardTest, ListKeysRemovePlayMoveAndOpenTheMenuAtTheSelectedRow) {
  AddThree();
  QTreeWidget* list = d().list();
  list->setFocus();
  d().SelectRow(0);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/v/b.avi", "/v/a.avi", "/v/c.avi"}));
  EXPECT_EQ(d().SelectedRow(), 1);
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/v/a.avi", "/v/b.avi", "/v/c.avi"}));
  EXPECT_EQ(d().SelectedRow(), 0);

  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  ASSERT_EQ(d().SelectedRow(), 2);
  Key(Qt::Key_Return);
  EXPECT_EQ(d().preview_state(), ui::Playing);
  EXPECT_EQ(harness_->player().calls.front(), "file=/v/c.avi");
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(d().preview_state(), ui::Paused);
  d().StopPreview();

  // Shift+F10 and the Menu key: the menu opens just below the selected row.
  const QRect row = list->visualItemRect(list->topLevelItem(2));
  const QPoint below_row = list->viewport()->mapToGlobal(QPoint(row.left() + 5, row.bottom()));
  Key(Qt::Key_F10, Qt::ShiftModifier);
  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0),
                             Qt::NoModifier);
  QApplication::sendEvent(list, &menu_key);
  ASSERT_EQ(harness_->popup_points.size(), 2u);
  EXPECT_EQ(harness_->popup_points[0], below_row);
  EXPECT_EQ(harness_->popup_points[1], below_row);
  EXPECT_EQ(harness_->popups_seen[0][0].first, "Add divx files to list");

  list->setFocus();
  Key(Qt::Key_Delete);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/v/a.avi", "/v/b.avi"}));
  EXPECT_EQ(d().RowText(1, 0), "          2");
}

// What a widget paints, off-screen.
QImage Picture(QWidget* w) { return w->grab().toImage(); }

TEST_F(KeyboardTest, ImageButtonsShowTheFocusAndAreGreyedWhileDisabled) {
  auto* help = FindById<ui::CImageButton>(&d(), ids::kButtonHelp);
  auto* play = FindById<ui::CImageButton>(&d(), ids::kButtonPlayPause);
  FindById<QWidget>(&d(), ids::kEditDvdLabel)->setFocus();
  const QImage help_plain = Picture(help);
  const QImage play_plain = Picture(play);
  // The mark shows once the keyboard moved the focus, as the platform does.
  FindById<QWidget>(&d(), ids::kButtonHdToDvd)->setFocus();
  Key(Qt::Key_Tab);
  ASSERT_EQ(Focus(), help);
  EXPECT_NE(Picture(help), help_plain) << "no focus mark on the Help button";
  FindById<QWidget>(&d(), ids::kButtonMoveDown)->setFocus();
  Key(Qt::Key_Tab);
  ASSERT_EQ(Focus(), play);
  EXPECT_NE(Picture(play), play_plain) << "no focus mark on the Play button";
  EXPECT_EQ(Picture(help), help_plain);

  FindById<QWidget>(&d(), ids::kEditDvdLabel)->setFocus();
  d().EnableMainWindow(false);
  EXPECT_NE(Picture(help), help_plain) << "a disabled Help button looks enabled";
  EXPECT_NE(Picture(play), play_plain) << "a disabled Play button looks enabled";
  d().EnableMainWindow(true);
  EXPECT_EQ(Picture(help), help_plain);
}

TEST_F(KeyboardTest, BrowseButtonKeepsItsFrameAfterHavingTheFocus) {
  auto* browse = FindById<ui::CImageButton>(&d(), ids::kButtonBrowseTemp);
  FindById<QWidget>(&d(), ids::kEditDvdLabel)->setFocus();
  const QImage before = Picture(browse);
  browse->setFocus(Qt::TabFocusReason);
  FindById<QWidget>(&d(), ids::kEditDvdLabel)->setFocus();
  EXPECT_EQ(Picture(browse), before);
  // The frame is there: the edge differs from the window's face.
  const QColor face = d().palette().color(QPalette::Window);
  int edge_pixels = 0;
  for (int x = 0; x < before.width(); ++x) {
    if (before.pixelColor(x, before.height() - 1) != face) ++edge_pixels;
  }
  EXPECT_GT(edge_pixels, before.width() / 2);
}

TEST(FolderDialogKeyboard, DialogsOpenWithTheFocusInTheEditBox) {
  EnsureWindowApp();
  std::string text = "/home/u/";
  std::string burn;
  ui::COutputFolderDialog output(text);
  ui::CBurnFolderDialog burn_dialog(text, burn);
  for (ui::CFolderDialogBase* dialog : std::vector<ui::CFolderDialogBase*>{&output, &burn_dialog}) {
    ASSERT_TRUE(ActivateWindow(dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog->edit());
    // Its text is selected, so typing replaces it.
    EXPECT_EQ(dialog->edit()->selectedText(), "/home/u/");
    QTest::keyClicks(dialog->edit(), "/out");
    EXPECT_EQ(dialog->edit()->text(), "/out");
    dialog->hide();
  }
}

}  // namespace
}  // namespace vobrisk::test
