// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, the settings behind them, the list commands,
// the popups, closing and the jobs' view of the window.
#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>

#include "tests/ui/window_test_support.h"
#include "ui/controls/image_button.h"
#include "ui/dialog_units.h"
#include "ui/progress_dialog.h"
#include "ui/resource_ids.h"
#include "ui/termination_watch.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

using ui::FindById;

// Walks one table of expected places in dialog units and converts each through DialogUnits with
// the window's own font, so the expected pixels follow the font in use. The list columns, the
// use-space meter and the hidden progress dialog are checked after the table.
TEST(MainWindow, ControlsSitAtTheirDialogUnitPlacesWithTheirTexts) {
  WindowHarness h("layout");
  ui::CMainDialog& d = h.dialog();
  const ui::DialogUnits du(d.font());
  EXPECT_EQ(d.size(), du.Size(429, 304));
  EXPECT_EQ(d.windowTitle(), "Vobrisk");
  struct Place {
    int id, x, y, w, h;
    const char* text;
  };
  // A null text skips the text check, as for edits, the slider and the player. An empty text is a
  // check of its own: the image buttons must carry no caption.
  const Place places[] = {
      {ids::kButtonDivxToDvd, 15, 3, 49, 44, "Divx to DVD"},
      {ids::kButtonDivxToHd, 78, 3, 49, 44, "Divx to HD"},
      {ids::kButtonHdToDvd, 141, 3, 49, 44, "HD to DVD"},
      {ids::kButtonHelp, 219, 3, 49, 44, "Help"},
      {ids::kListSources, 15, 55, 384, 113, nullptr},
      {ids::kStaticUseSpace, 15, 176, 67, 8, "Use space 0.0%"},
      {ids::kProgressUseSpace, 90, 175, 309, 10, nullptr},  // taller: it carries the minutes
      {ids::kButtonPlayPause, 14, 268, 11, 10, ""},
      {ids::kButtonStop, 29, 268, 11, 10, ""},
      {ids::kSliderPosition, 43, 270, 95, 8, nullptr},
      {ids::kEditTempFolder, 218, 248, 156, 12, nullptr},
      {ids::kButtonBrowseTemp, 389, 248, 20, 13, ".."},
      {ids::kEditDvdLabel, 218, 266, 79, 12, nullptr},
      {ids::kRadioPal, 218, 192, 29, 10, "PAL"},
      {ids::kRadioNtsc, 313, 192, 34, 10, "NTSC"},
      {ids::kRadio4x3, 218, 207, 26, 10, "4:3"},
      {ids::kRadio16x9, 313, 207, 30, 10, "16:9"},
      {ids::kButtonAdd, 405, 68, 18, 17, ""},
      {ids::kButtonRemove, 405, 95, 18, 17, ""},
      {ids::kButtonMoveUp, 405, 122, 18, 17, ""},
      {ids::kButtonMoveDown, 405, 149, 18, 17, ""},
      {ids::kCheckDeleteTmp, 313, 267, 85, 8, "Delete tmp files"},
      // The row added below the template's last one.
      {ids::kCheckBurnSubtitles, 150, 285, 155, 8, "Burn the first subtitle into the picture"},
      {ids::kCheckDvdMenu, 313, 285, 49, 8, "DVD menu"},
      // Beside NTSC: "Film speed on PAL discs".
      {ids::kCheckFilmSpeed, 350, 193, 59, 8, "Film 4 % faster"},
      {ids::kCheckFastEncoding, 15, 285, 120, 8, "Fast encoding"},
      {ids::kPlayer, 15, 190, 120, 73, nullptr},
      {ids::kStaticPlayerFrame, 15, 190, 120, 73, nullptr},
  };
  for (const Place& p : places) {
    QWidget* w = FindById(&d, p.id);
    ASSERT_NE(w, nullptr) << p.id;
    const QRect place = du.Rect(p.x, p.y, p.w, p.h);
    if (qobject_cast<QRadioButton*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr) {
      // A radio button or check box grows round its place to its size hint, never shrinks.
      EXPECT_TRUE(w->geometry().contains(place)) << p.id;
      // expandedTo takes the larger value for width and height separately: a place of 90 by 20
      // with a hint of 110 by 18 gives 110 by 20. The contains check before it catches a control
      // that grew away from its place.
      EXPECT_EQ(w->size(), place.size().expandedTo(w->sizeHint())) << p.id;
    } else {
      EXPECT_EQ(w->geometry(), place) << p.id;
    }
    if (p.text == nullptr) continue;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    EXPECT_EQ(text, p.text) << p.id;
  }
  auto* list = FindById<QTreeWidget>(&d, ids::kListSources);
  ASSERT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->headerItem()->text(0), " Number");
  EXPECT_EQ(list->headerItem()->text(1), "  File path");
  EXPECT_EQ(list->headerItem()->text(2), "   Duration");
  // These widths are plain numbers, not converted through dialog units like the places above, so
  // they do not change with the font.
  EXPECT_EQ(list->columnWidth(0), 90);
  EXPECT_EQ(list->columnWidth(1), 360);
  EXPECT_EQ(list->columnWidth(2), 122);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  auto* meter = FindById<QProgressBar>(&d, ids::kProgressUseSpace);
  EXPECT_EQ(meter->minimum(), 0);
  // The meter counts in tenths of a percent, so that it can follow the label's one decimal: a
  // label of 83.3% goes with a value of 833.
  EXPECT_EQ(meter->maximum(), 1000);
  EXPECT_EQ(meter->value(), 0);
  // The progress dialog exists from the start, hidden.
  ASSERT_NE(d.progress_dialog(), nullptr);
  EXPECT_FALSE(d.progress_dialog()->isVisible());
}

// Checks each image button against a row of its image, image size and tooltip. The style flags are
// not in the table; they depend on whether the button belongs to the preview.
TEST(MainWindow, ImageButtonsCarryTheirImagesAndTooltips) {
  WindowHarness h("buttons");
  struct Setup {
    int id;
    int image;
    QSize size;
    const char* tooltip;
  };
  const Setup setups[] = {
      {ids::kButtonDivxToDvd,
       ids::kIconDivxToDvd,
       {48, 48},
       "Convert divx files to DVD movie,and burn it to disc"},
      {ids::kButtonDivxToHd,
       ids::kIconDivxToHd,
       {48, 48},
       "Convert divx files to DVD movie,and save it to hard disk"},
      {ids::kButtonHdToDvd, ids::kIconHdToDvd, {48, 48}, "Burn hard disk DVD movie to blank disc"},
      {ids::kButtonHelp, ids::kIconHelp, {32, 32}, "About,help,home page,tip of the day."},
      {ids::kButtonAdd, ids::kIconAdd, {16, 16}, "Add divx files to the list"},
      {ids::kButtonRemove, ids::kIconRemove, {16, 16}, "Remove the selected divx file"},
      {ids::kButtonMoveUp, ids::kIconMoveUp, {16, 16}, "Move the selected divx file up"},
      {ids::kButtonMoveDown, ids::kIconMoveDown, {16, 16}, "Move the selected divx file down"},
      {ids::kButtonPlayPause, ids::kBitmapPlay, {11, 14}, "Play the selected divx file"},
      {ids::kButtonStop, ids::kBitmapStop, {12, 11}, "Stop playing"},
  };
  for (const Setup& s : setups) {
    auto* b = FindById<ui::CImageButton>(&h.dialog(), s.id);
    ASSERT_NE(b, nullptr) << s.id;
    EXPECT_EQ(b->image_resource(), s.image) << s.id;
    EXPECT_EQ(b->image_size(), s.size) << s.id;
    EXPECT_EQ(b->toolTip(), s.tooltip) << s.id;
    EXPECT_TRUE(b->tooltip_active()) << s.id;
    EXPECT_TRUE(b->transparent()) << s.id;
    // Play and stop are the exceptions in style: alignment 0, no border and a cursor of their own,
    // where the other eight have alignment 1, a border and no cursor. A new button in the table is
    // held to the style of the eight unless it is added to this condition.
    const bool preview = s.id == ids::kButtonPlayPause || s.id == ids::kButtonStop;
    EXPECT_EQ(b->alignment(), preview ? 0 : 1) << s.id;
    EXPECT_EQ(b->draw_border(), !preview) << s.id;
    EXPECT_EQ(b->has_cursor(), preview) << s.id;
  }
  // The browse button is of the same class but shows its ".." text, so it must hold neither icon
  // nor bitmap, and no tooltip either.
  auto* browse = FindById<ui::CImageButton>(&h.dialog(), ids::kButtonBrowseTemp);
  EXPECT_FALSE(browse->has_icon() || browse->has_bitmap());
  EXPECT_TRUE(browse->toolTip().isEmpty());
}

TEST(MainWindow, RadioButtonsKeepTheTwoPairsApart) {
  // Qt makes radio buttons under one parent exclude each other unless they are grouped, so without
  // two separate groups a click on PAL could also clear 16:9. Each click below is checked against
  // all four marks for that reason.
  WindowHarness h("radios");  // defaults: NTSC, 16:9
  ui::CMainDialog& d = h.dialog();
  // Gives the four marks as one string in the order PAL, NTSC, 4:3, 16:9. The start value "0101"
  // thus reads as NTSC and 16:9 checked.
  auto checks = [&] {
    std::string s;
    for (int id : {ids::kRadioPal, ids::kRadioNtsc, ids::kRadio4x3, ids::kRadio16x9}) {
      s += FindById<QRadioButton>(&d, id)->isChecked() ? '1' : '0';
    }
    return s;
  };
  EXPECT_EQ(checks(), "0101");
  struct Click {
    int id;
    const char* marks;
    int tv_mode, aspect;
  };
  const Click clicks[] = {
      {ids::kRadioPal, "1001", 2, 1},  {ids::kRadio4x3, "1010", 2, 2},
      {ids::kRadio4x3, "1010", 2, 2},  // clicking a checked one keeps it checked
      {ids::kRadioNtsc, "0110", 1, 2}, {ids::kRadio16x9, "0101", 1, 1},
  };
  for (const Click& c : clicks) {
    auto* r = FindById<QRadioButton>(&d, c.id);
    // Four pixels from the left edge and at half height the click lands on the indicator. A radio
    // button reacts to clicks on its indicator and label, not on the blank area that a wide widget
    // may have after its text.
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, r->height() / 2));
    EXPECT_EQ(checks(), c.marks) << c.id;
    // The settings change with the click itself, before any saving. PAL is stored as 2 and NTSC as
    // 1, 16:9 as 1 and 4:3 as 2.
    EXPECT_EQ(d.settings().tv_mode, c.tv_mode);
    EXPECT_EQ(d.settings().aspect_ratio, c.aspect);
  }
}

// Starts from a file with an unreadable number and an index out of range, changes some controls,
// then leaves through Esc, first refused and then confirmed. The file written at the end shows
// which changes count as settings.
TEST(MainWindow, SettingsShownAtStartAndSavedOnEscapeOnceConfirmed) {
  WindowHarness h("settings",
                  /*recorders=*/2,
                  "[Source]\nTV mode=abc\nAspect ratio=1\n[Destinate]\nRecorder index=5\n"
                  "Delete temporary files=1\nTemporary folder=/data/work/\nDVD label=holiday\n");
  ui::CMainDialog& d = h.dialog();
  EXPECT_TRUE(FindById<QRadioButton>(&d, ids::kRadioPal)->isChecked());  // "abc" reads as 0: PAL
  EXPECT_TRUE(FindById<QRadioButton>(&d, ids::kRadio16x9)->isChecked());
  EXPECT_TRUE(FindById<QCheckBox>(&d, ids::kCheckDeleteTmp)->isChecked());
  EXPECT_EQ(FindById<QLineEdit>(&d, ids::kEditTempFolder)->text(), "/data/work/");
  EXPECT_EQ(FindById<QLineEdit>(&d, ids::kEditDvdLabel)->text(), "holiday");
  // Index 5 with two recorders selects the first one.
  auto* combo = FindById<QComboBox>(&d, ids::kComboRecorder);
  // Two recorders give three entries, because the disc image entry comes after the real ones.
  // Valid indexes here are 0 to 2, and the 5 from the file falls outside them.
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(combo->itemText(1), "Test Writer 1");
  EXPECT_EQ(combo->itemText(2), "Disc image file (ISO)");

  // The user picks the second recorder, unticks the check box and types a label
  // that no job takes.
  combo->setCurrentIndex(1);
  // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user.
  // The signal is emitted by hand so that the window takes this as the user's pick.
  emit combo->activated(1);
  QTest::mouseClick(FindById<QCheckBox>(&d, ids::kCheckDeleteTmp), Qt::LeftButton, {},
                    QPoint(4, 4));
  // The text changes in the edit only. The file checked at the end still has "holiday", since a
  // typed label becomes a setting when a job takes it.
  FindById<QLineEdit>(&d, ids::kEditDvdLabel)->setText("typed");

  d.show();
  QSignalSpy finished(&d, &QDialog::finished);
  {
    // Esc asks first; No keeps the window.
    BoxRecorder no(QMessageBox::No);
    QTest::keyClick(&d, Qt::Key_Escape);
    ASSERT_EQ(no.boxes.size(), 1u);
    EXPECT_EQ(no.boxes[0].text, "Do you want to quit Vobrisk?");
    EXPECT_EQ(no.boxes[0].caption, "Vobrisk");
    EXPECT_EQ(no.boxes[0].buttons, ui::BoxButtons::kYesNo);
    // finished is the sign that the dialog ended. Both it and the visibility are checked, since a
    // dialog can be hidden without ending and the other way round.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(d.isVisible());
  }
  // Created after the block above has ended, so the recorder that answers No is gone before this
  // one starts to answer Yes.
  BoxRecorder yes(QMessageBox::Yes);
  QTest::keyClick(&d, Qt::Key_Escape);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(d.isVisible());
  h.Close();
  // Compares the whole file, so an extra key or a changed order fails too. "abc" comes back as the
  // 0 it was read as, the index is the picked 1 and the box is 0, while the folder and the label
  // are as they were loaded.
  EXPECT_EQ(ReadText(h.option_ini),
            "[Source]\nTV mode=0\nAspect ratio=1\n\n\n[Destinate]\nRecorder index=1\n"
            "Delete temporary files=0\nTemporary folder=/data/work/\nDVD label=holiday\n");
}

// A configuration folder that cannot be written: the window says so, for the
// "DVD menu" box at once and for the rest when it closes.
TEST(MainWindow, SettingsThatCannotBeSavedAreReported) {
  // Makes saving fail by swapping the configuration folder for a plain file while the window is
  // open, then puts the folder back at the end.
  WindowHarness h("unsaved");
  ui::CMainDialog& d = h.dialog();
  d.show();
  const std::string away = h.dir + ".away";
  // A folder left here by an earlier run that was broken off would make the rename below fail,
  // because a folder cannot be renamed onto one that is not empty.
  std::filesystem::remove_all(away);
  std::filesystem::rename(h.dir, away);
  // With a regular file at this path nothing below it can be opened, not even by root, whom
  // missing write permission would not stop.
  WriteText(h.dir, "a file where the folder was");
  BoxRecorder boxes;
  QTest::mouseClick(FindById<QCheckBox>(&d, ids::kCheckDvdMenu), Qt::LeftButton, {}, QPoint(4, 4));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const QString said = QString::fromStdString("The settings could not be saved in " + h.dir +
                                              "/; the changes made in this session are lost.");
  EXPECT_EQ(boxes.boxes[0].text, said);
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
  h.Close();
  // The second box comes from closing: the failure at the check box did not silence later reports,
  // and the same text is used for both.
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text, said);
  // The plain file has to go first, since a folder cannot be renamed onto a file.
  std::filesystem::remove(h.dir);
  std::filesystem::rename(away, h.dir);
}

TEST(MainWindow, FastEncodingIsKeptInTheProfileAcrossARestart) {
  WindowHarness h("fast_encoding");
  // Looks the box up on each call, so that the checks after a restart read the dialog the harness
  // holds then and not a pointer taken from the earlier one.
  auto box = [&] { return FindById<QCheckBox>(&h.dialog(), ids::kCheckFastEncoding); };
  ASSERT_FALSE(box()->isChecked());  // nothing saved yet: the best quality
  // The order matters: the box starts unchecked, so the first click switches it on and the second,
  // after a restart, switches it off again. Both values are therefore written and read back.
  for (bool on : {true, false}) {
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(box()->isChecked(), on);
    // Read before the restart, so the choice must reach the profile at the click and not first
    // when the window closes.
    EXPECT_NE(
        ReadText(h.profile).find(std::string("[Encoding]\nQuality=") + (on ? "fast" : "best")),
        std::string::npos);
    h.Restart();
    EXPECT_EQ(box()->isChecked(), on);
    EXPECT_EQ(h.dialog().settings().fast_encoding, on);
  }
  EXPECT_EQ(ReadText(h.option_ini).find("Quality"), std::string::npos);
}

// With no recorder the combo box can show entry 0 alone, but the stored index 3 must not be
// overwritten by that. It is checked in the settings and again in the file written at closing.
TEST(MainWindow, NoRecorderOffersTheImageEntryAndLeavesTheIndexAlone) {
  WindowHarness h("no_recorder", /*recorders=*/0, "[Destinate]\nRecorder index=3\n");
  auto* combo = FindById<QComboBox>(&h.dialog(), ids::kComboRecorder);
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->itemText(0), "Disc image file (ISO)");
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(h.dialog().settings().recorder_index, 3);
  // The close box ends the window too; the settings are written on the way out.
  h.dialog().show();
  QSignalSpy finished(&h.dialog(), &QDialog::finished);
  EXPECT_TRUE(h.dialog().close());
  // Closing has to end the dialog exactly once: a count of 0 would mean it was merely hidden, 2
  // that it ended twice.
  EXPECT_EQ(finished.count(), 1);
  h.Close();
  EXPECT_NE(ReadText(h.option_ini).find("Recorder index=3\n"), std::string::npos);
}

// Runs the same operations from buttons and from the context menu, and follows the row order, the
// numbering and the selection after each. The steps build on each other, so the expected rows
// depend on all the moves and removals before them.
TEST(MainWindow, ListButtonsAndMenuCommandsRunTheListOperations) {
  WindowHarness h("list_commands");
  BoxRecorder boxes;
  ui::CMainDialog& d = h.dialog();
  h.AddFiles({{"/m/one.avi", 1800}, {"/m/two.avi", 3600}, {"/m/three.avi", 2700.5}});
  ASSERT_EQ(d.RowCount(), 3);
  EXPECT_EQ(d.RowText(0, 0), "          1");
  // 2700.5 seconds are 45 minutes and half a second; the fraction is dropped, not rounded up.
  EXPECT_EQ(d.RowText(2, 2), "00:45:00");
  EXPECT_EQ(FindById<QLabel>(&d, ids::kStaticUseSpace)->text(), "Use space 83.3%");
  EXPECT_EQ(FindById<QProgressBar>(&d, ids::kProgressUseSpace)->value(), 833);

  // Move up through the context menu, move down with the button.
  d.SelectRow(2);
  // Set before the menu is opened, because the harness answers the popup with this command in
  // place of a user's click.
  h.popup_commands = {ids::kCmdMoveUp};
  d.ShowListContextMenu(QPoint(-1, -1));
  EXPECT_EQ(d.RowText(1, 1), "/m/three.avi");
  // The number belongs to the place and not to the file: three.avi had number 3 and shows 2 after
  // moving up. The selection moves along with the file, as the next check shows.
  EXPECT_EQ(d.RowText(1, 0), "          2");
  EXPECT_EQ(d.SelectedRow(), 1);
  QTest::mouseClick(FindById(&d, ids::kButtonMoveDown), Qt::LeftButton);
  EXPECT_EQ(d.RowText(2, 1), "/m/three.avi");
  EXPECT_EQ(d.SelectedRow(), 2);

  // Remove with the menu: the last row goes and nothing stays selected.
  h.popup_commands = {ids::kCmdRemoveFile};
  d.ShowListContextMenu(QPoint(20, 20));
  EXPECT_EQ(d.RowCount(), 2);
  EXPECT_EQ(d.SelectedRow(), -1);
  // Move with nothing selected warns.
  QTest::mouseClick(FindById(&d, ids::kButtonMoveUp), Qt::LeftButton);
  // One box in total also proves that the moves and the removal before this raised none.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "No item was selected!");
  EXPECT_EQ(boxes.boxes[0].caption, "Warning");
  // Remove with the button, add through the menu.
  d.SelectRow(0);
  QTest::mouseClick(FindById(&d, ids::kButtonRemove), Qt::LeftButton);
  EXPECT_EQ(d.RowCount(), 1);
  EXPECT_EQ(d.RowText(0, 1), "/m/two.avi");
  EXPECT_EQ(d.RowText(0, 0), "          1");
  // Removing row 0 leaves the selection on row 0, where the next file has moved in. This differs
  // from removing the last row above, where no file takes the place and the selection becomes -1.
  EXPECT_EQ(d.SelectedRow(), 0);
  // The scripted encoder must know the file before it is added: duration, width and height. A file
  // it does not know is refused as unreadable.
  h.encoder.media["/m/four.avi"] = {100, 720, 576};
  h.files_to_add = {"/m/four.avi"};
  h.popup_commands = {ids::kCmdAddFiles};
  d.ShowListContextMenu(QPoint(20, 20));
  EXPECT_EQ(d.RowCount(), 2);
  EXPECT_EQ(d.RowText(1, 1), "/m/four.avi");
}

// The menus are opened in the order help, list, window, and the harness records them in that
// order. A "-" with id 0 stands for a separator. Ids are written as numbers, so a changed constant
// fails here even if the program still agrees with itself.
TEST(MainWindow, MenusHoldTheirItemsInOrder) {
  using Items = std::vector<std::pair<QString, int>>;
  WindowHarness h("menus");
  h.dialog().ShowHelpPopup(QPoint(-1, -1));
  h.dialog().ShowListContextMenu(QPoint(-1, -1));
  h.dialog().ShowWindowMenu(QPoint(-1, -1));
  ASSERT_EQ(h.popups_seen.size(), 3u);
  EXPECT_EQ(h.popups_seen[0], (Items{{"Content", 32771},
                                     {"-", 0},
                                     {"About", 32772},
                                     {"Home page", 32773},
                                     {"Tip of the Day...", 32774}}));
  EXPECT_EQ(h.popups_seen[1], (Items{{"Add divx files to list", 32775},
                                     {"Remove divx file from list", 32776},
                                     {"Move up", 32777},
                                     {"Move down", 32778},
                                     {"-", 0},
                                     {"Play/Pause", 32779},
                                     {"Stop playing", 32780},
                                     {"-", 0},
                                     {"Tracks...", 32790},
                                     {"Track languages...", 32791}}));
  EXPECT_EQ(h.popups_seen[2], (Items{{"-", 0}, {"&About Vobrisk...", 16}}));
}

TEST(MainWindow, HelpPopupAndWindowMenuCommandsReachTheHelpActions) {
  WindowHarness h("help_commands");
  h.popup_commands = {ids::kCmdHelpContent, ids::kCmdAbout, ids::kCmdHomePage,
                      ids::kCmdTipOfTheDay};
  // Each opened popup takes the next command from the queue, so four clicks on the same button run
  // the four help actions in order.
  for (int i = 0; i < 4; ++i)
    QTest::mouseClick(FindById(&h.dialog(), ids::kButtonHelp), Qt::LeftButton);
  h.popup_commands = {ids::kSysCmdAbout};
  h.dialog().ShowWindowMenu(QPoint(-1, -1));
  h.dialog().OnSysCommand(0xF060);  // another system command: default handling
  h.dialog().OnSysCommand(0x0013);  // the low four bits are masked off
  // Six entries from seven steps: 0xF060 adds none. 0x0013 without its low four bits is 0x0010,
  // which is 16, the id of the About item in the window menu, hence the last entry.
  EXPECT_EQ(h.help_calls, (std::vector<std::string>{"contents", "about 1.00", "home page", "tip",
                                                    "about 1.00", "about 1.00"}));
}

TEST(MainWindow, ImportFiltersOfferVideoFilesInAnyCaseAndAllFiles) {
  const QStringList filters = ui::ImportFilesFilters();
  ASSERT_EQ(filters.size(), 2);
  ASSERT_TRUE(filters[0].startsWith("Video files ("));
  EXPECT_EQ(filters[1], "All files (*)");
  // Takes the patterns between the brackets, so "All files (*)" gives "*", and tries them one at a
  // time. The expressions are case-sensitive and must match the whole name, so the filter's own
  // patterns have to cover upper and lower case.
  auto matches = [&](const QString& filter, const QString& name) {
    const QString patterns = filter.mid(filter.indexOf('(') + 1).chopped(1);
    for (const QString& p : patterns.split(' ', Qt::SkipEmptyParts)) {
      // The file dialog turns each pattern into a regular expression like this.
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
              .match(name)
              .hasMatch()) {
        return true;
      }
    }
    return false;
  };
  for (const char* name :
       {"a.avi", "B.AVI",  "c.DivX", "d.divx", "e.DIV", "f.Xvid", "g.mkv",  "h.MP4",
        "i.Mov", "j.m2ts", "k.MTS",  "l.ts",   "m.mpg", "n.VOB",  "o.webm", "p.wmv",
        "q.flv", "r.3gp",  "s.ogv",  "t.m4v",  "u.asf", "v.Ogg"}) {
    EXPECT_TRUE(matches(filters[0], name)) << name;
    EXPECT_TRUE(matches(filters[1], name)) << name;
  }
  // "b.avi.txt" shows that a pattern must match the end of the name, "avi" that the dot is
  // required, and "c.m3u8" that a name merely starting like a video type is not taken.
  for (const char* name : {"a.txt", "b.avi.txt", "c.m3u8", "avi", "d.mp3"}) {
    EXPECT_FALSE(matches(filters[0], name)) << name;
    EXPECT_TRUE(matches(filters[1], name)) << name;
  }
}

TEST(MainWindow, AJobOnAnEmptyListIsRefused) {
  WindowHarness h("empty_job");
  BoxRecorder boxes;
  QTest::mouseClick(FindById(&h.dialog(), ids::kButtonDivxToDvd), Qt::LeftButton);
  // The job does not end within the click, so the test waits for it here. Otherwise the second
  // button would be pressed while the first job may still hold the window disabled.
  EXPECT_TRUE(WaitForJob(h.dialog()));
  QTest::mouseClick(FindById(&h.dialog(), ids::kButtonDivxToHd), Qt::LeftButton);
  EXPECT_TRUE(WaitForJob(h.dialog()));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  for (const RecordedBox& b : boxes.boxes) {
    EXPECT_EQ(b.text, "No file in the list");
    EXPECT_EQ(b.caption, "Vobrisk");
    EXPECT_EQ(b.buttons, ui::BoxButtons::kOk);
  }
  // A refused job must also give the window back; a refusal that returned early without enabling
  // it would leave the user locked out.
  EXPECT_TRUE(h.dialog().main_window_enabled());
  EXPECT_FALSE(h.dialog().progress_dialog()->isVisible());
}

// While a job runs the main window must not close, but Cancel must still work. The three ways of
// closing are tried in turn on the disabled window, then the Cancel button of the progress dialog
// is clicked.
TEST(MainWindow, ADisabledWindowTakesNoEscapeWhileTheProgressDialogStaysLive) {
  WindowHarness h("disabled");
  ui::CMainDialog& d = h.dialog();
  int cancels = 0;
  d.progress_dialog()->SetCancelHandler([&] { ++cancels; });
  d.show();
  d.EnableMainWindow(false);
  EXPECT_FALSE(d.main_window_enabled());
  for (int id :
       {ids::kButtonDivxToDvd, ids::kListSources, ids::kEditDvdLabel, ids::kSliderPosition}) {
    EXPECT_FALSE(FindById(&d, id)->isEnabled()) << id;
  }
  d.progress_dialog()->Show();
  EXPECT_TRUE(d.progress_dialog()->isEnabled());
  QSignalSpy finished(&d, &QDialog::finished);
  d.reject();
  d.close();
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(finished.count(), 0);
  QTest::mouseClick(d.progress_dialog()->cancel_button(), Qt::LeftButton);
  // Exactly 1: the click reached the handler, and none of the three attempts to close the main
  // window was taken for a cancel.
  EXPECT_EQ(cancels, 1);
  d.EnableMainWindow(true);
  d.progress_dialog()->Hide();
  EXPECT_TRUE(FindById(&d, ids::kButtonDivxToDvd)->isEnabled());
}

// Stands in for the authoring engine: reports progress like it and records what
// the window looked like meanwhile.
class RecordingBuilder : public jobs::MovieBuilder {
 public:
  // One snapshot of the main window and the progress dialog, copied as plain values so that the
  // test can check it after the job has ended and the dialog is hidden again.
  struct Seen {
    bool enabled;
    bool progress_visible;
    QString caption;
    QString status;
  };
  explicit RecordingBuilder(ui::CMainDialog* d, std::vector<Seen>* seen) : d_(d), seen_(seen) {}
  // 0 is the answer that lets the job go on, here and in the other calls that return int. Any of
  // them giving something else would change how the job ends.
  int SetOutputFolder(const std::string& f) override {
    folder_ = f;
    return 0;
  }
  int AddTitleSet() override { return 0; }
  int AddTitleProgramChain(int, int) override { return 0; }
  int AddSource(const std::string&, int, int, int) override { return 0; }
  int MenuLanguage() override { return 0; }
  int SetAudioLanguage(int, const std::string&) override { return 0; }
  int SetSubpictureLanguage(int, const std::string&) override { return 0; }
  int SetSubpicturePalette(const std::vector<uint32_t>&) override { return 0; }
  int ShowSubpicture(int) override { return 0; }
  // Sends one report for each of the two authoring stages and looks at the window after each, so a
  // run leaves exactly two snapshots. The empty result counts as success.
  jobs::StageResult Run(jobs::ProgressSink& progress, const jobs::CancelToken&) override {
    progress.Progress(jobs::kAuthorPercent, 50);
    Look();
    progress.Progress(jobs::kNavFixPercent, 10);
    Look();
    return {};
  }
  std::string LastError() override { return {}; }

 private:
  void Look() {
    // Widgets may be touched on the window's thread only, while the job works on another, so the
    // reading is handed over.
    OnWindowThread(*d_, [this] {
      ui::CProgressDialog* p = d_->progress_dialog();
      seen_->push_back(
          {d_->main_window_enabled(), p->isVisible(), p->windowTitle(), p->status()->text()});
    });
  }
  // Neither pointer is owned; the window and the vector must outlive the builder.
  ui::CMainDialog* d_;
  std::vector<Seen>* seen_;
  std::string folder_;
};

TEST(MainWindow, DivxToHdRunsWithTheWindowDisabledAndEndsWithTheSuccessMessage) {
  EnsureWindowApp();
  std::vector<RecordingBuilder::Seen> seen;
  // Null until the harness exists, because the harness makes the dialog. The factory below
  // captures this variable by reference, so a builder made when the job starts gets the real
  // pointer. Copying it into the lambda would hand over the null.
  ui::CMainDialog* dialog = nullptr;
  WindowHarness h("divx_to_hd", 1, "",
                  [&] { return std::make_unique<RecordingBuilder>(dialog, &seen); });
  dialog = &h.dialog();
  BoxRecorder boxes;
  const std::string out = h.dir + "/out";
  h.AddFiles({{h.dir + "/a.avi", 60}, {h.dir + "/b.avi", 30}});
  h.player().calls.clear();
  // Starts a preview so that there is something for the job to stop.
  h.dialog().OnCommand(ids::kButtonPlayPause);
  // Takes the user's part in the folder dialog and must be set before the click that opens it. It
  // types the output folder and accepts.
  ui::SetFolderDialogDriver([&](ui::CFolderDialogBase& dialog_133) {
    EXPECT_EQ(dialog_133.windowTitle(), "Convert divx files to DVD movie and save to hard disk");
    dialog_133.edit()->setText(QString::fromStdString(out));
    dialog_133.accept();
    return dialog_133.result();
  });
  QTest::mouseClick(FindById(dialog, ids::kButtonDivxToHd), Qt::LeftButton);
  EXPECT_TRUE(WaitForJob(*dialog));
  // The driver holds references to this test's local variables, so it is taken out before they go.
  ui::SetFolderDialogDriver({});
  // The preview was stopped after the folder dialog closed with OK.
  EXPECT_EQ(dialog->preview_state(), ui::Stopped);
  EXPECT_EQ(h.encoder.encodes, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].enabled);
  EXPECT_TRUE(seen[0].progress_visible);
  EXPECT_EQ(seen[0].caption, "Step 2 of 3, Generate dvd movie");
  EXPECT_EQ(seen[0].status, "Generate dvd movie...50%");
  EXPECT_EQ(seen[1].caption, "Step 3 of 3, Fixing dvd movie");
  EXPECT_EQ(seen[1].status, "Fixing dvd movie...10%");
  // Afterwards: enabled, hidden, the temporary folder as it was.
  EXPECT_TRUE(dialog->main_window_enabled());
  EXPECT_FALSE(dialog->progress_dialog()->isVisible());
  EXPECT_EQ(FindById<QLineEdit>(dialog, ids::kEditTempFolder)->text().toStdString(),
            jobs::DefaultTemporaryFolder());
  // The folder chosen for the output belongs to this job alone and must not have replaced the
  // stored temporary folder, neither in the edit nor in the settings.
  EXPECT_EQ(dialog->settings().temporary_folder, jobs::DefaultTemporaryFolder());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The text is cut before the last digit of the seconds, so any run under ten seconds passes.
  EXPECT_TRUE(boxes.boxes[0].text.startsWith("Mission accomplished! Total Time:00:00:0"));
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
}

TEST(MainWindow, CancelDuringEncodingAsksAndAYesStopsTheJob) {
  // The factory yields no movie builder, so this job has to end while it is still encoding and
  // cannot go on to the authoring stage.
  WindowHarness h("cancel_job", 1, "", [] { return std::unique_ptr<jobs::MovieBuilder>(); });
  ui::CMainDialog& d = h.dialog();
  BoxRecorder boxes(QMessageBox::Yes);
  h.AddFiles({{h.dir + "/a.avi", 100}, {h.dir + "/b.avi", 100}});
  std::vector<int> answers;
  h.encoder.during_encode = [&](const ScriptedEncoder::Call& call) {
    // A report is answered with 0 to go on or -1 to stop. This first one comes before the click
    // and must be 0, which shows that the -1 later is caused by the cancel.
    answers.push_back(call.Report(10.0));
    // The user presses Cancel in the progress dialog while the file encodes.
    OnWindowThread(d, [&] {
      QTest::mouseClick(d.progress_dialog()->cancel_button(), Qt::LeftButton);
      // Checked right after the click: the question has been answered with Yes by then, and the
      // dialog already shows that the job is stopping.
      EXPECT_EQ(d.progress_dialog()->status()->text(), "Cancel processing...");
    });
    // The expected answers 0 and -1 depend on the click having been handled before this report is
    // sent.
    answers.push_back(call.Report(20.0));
    return answers.back() == -1 ? jobs::StageResult::Stopped() : jobs::StageResult{};
  };
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  // A job that never started says why in its first box.
  const std::string first_box = boxes.boxes.empty() ? "" : boxes.boxes[0].text.toStdString();
  EXPECT_EQ(answers, (std::vector<int>{0, -1})) << first_box;
  EXPECT_EQ(h.encoder.encodes, 1);  // the job ended after the first file
  ASSERT_EQ(boxes.boxes.size(), 2u) << first_box;
  EXPECT_EQ(boxes.boxes[0].text, "Do you really want to stop?");
  EXPECT_EQ(boxes.boxes[0].caption, "Vobrisk");
  EXPECT_EQ(boxes.boxes[0].buttons, ui::BoxButtons::kYesNo);
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Question);
  // The outcome is said.
  EXPECT_EQ(boxes.boxes[1].text, "Stopped");
  EXPECT_EQ(boxes.boxes[1].icon, QMessageBox::Information);
  EXPECT_TRUE(d.main_window_enabled());
  EXPECT_FALSE(d.progress_dialog()->isVisible());
  EXPECT_TRUE(h.burner.burned.empty());
}

// A step that reports nothing for a while (a slow file, the engine's long pass):
// the window's own timers and its Cancel button still work meanwhile, and nothing
// in the job pumps the window's events.
TEST(MainWindow, TheWindowLivesAndCancelWorksWhileAStepReportsNothing) {
  WindowHarness h("live_job", 1, "", [] { return std::unique_ptr<jobs::MovieBuilder>(); });
  ui::CMainDialog& d = h.dialog();
  BoxRecorder boxes(QMessageBox::Yes);
  h.AddFiles({{h.dir + "/a.avi", 100}});
  // Both are shared between two threads: the step sets in_step and reads ticks on the job's
  // thread, the timer does the reverse on the window's. Hence atomics.
  std::atomic<bool> in_step{false};
  std::atomic<int> ticks{0};
  QTimer timer;  // on the window's thread
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Ticks before the step has begun prove nothing and are not counted. Stopping at 3 keeps
    // Cancel from being pressed twice.
    if (!in_step || ticks >= 3) return;
    // The user presses Cancel once the window has shown it lives.
    if (ticks == 2) QTest::mouseClick(d.progress_dialog()->cancel_button(), Qt::LeftButton);
    ++ticks;
  });
  timer.start();
  bool lived = false;
  int answer = 0;
  h.encoder.during_encode = [&](const ScriptedEncoder::Call& call) {
    in_step = true;
    QElapsedTimer waited;
    waited.start();
    while (ticks < 3 && waited.elapsed() < kStallMs) QThread::msleep(2);
    // The wait ends either at 3 ticks or after kStallMs; this tells the two apart, so a blocked
    // window fails the test and does not hang it. No report is sent while waiting, so the window
    // gets no help from the job.
    lived = ticks >= 3;
    answer = call.Report(10.0);
    return answer == -1 ? jobs::StageResult::Stopped() : jobs::StageResult{};
  };
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  timer.stop();
  EXPECT_TRUE(lived) << "the window's timers did not run while the step ran";
  EXPECT_EQ(answer, -1);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Do you really want to stop?");
  EXPECT_EQ(boxes.boxes[1].text, "Stopped");
  EXPECT_TRUE(d.main_window_enabled());
  EXPECT_TRUE(h.burner.burned.empty());
}

// kill (SIGTERM) while a file encodes: the job stops without a question, removes
// its files, and the window closes.
TEST(MainWindow, TerminationStopsTheJobWithoutAQuestionAndClosesTheWindow) {
  WindowHarness h("terminate_job", 1, "", [] { return std::unique_ptr<jobs::MovieBuilder>(); });
  ui::CMainDialog& d = h.dialog();
  ui::TerminationWatch watch(&d);
  // Answers No on purpose: if the job did ask whether to stop, it would be told to go on, and both
  // the count of reports and the list of boxes would show it.
  BoxRecorder boxes(QMessageBox::No);
  h.AddFiles({{h.dir + "/a.avi", 100}, {h.dir + "/b.avi", 100}});
  std::string intermediate;
  int reports = 0;
  h.encoder.during_encode = [&](const ScriptedEncoder::Call& call) {
    intermediate = call.request.output;
    // raise delivers the signal to the calling thread, here the job's and not the window's. The
    // window can learn of it only through the watch.
    raise(SIGTERM);
    // The window's thread hears of it while the job goes on.
    QElapsedTimer waited;
    waited.start();
    // Holds the step until the request to stop has arrived, so the reports below are not sent too
    // early. The time limit lets the test fail and not hang if it never arrives.
    while (d.jobs().state().cancel_requested == 0 && waited.elapsed() < kStallMs) {
      QThread::msleep(2);
    }
    // Goes on until a report is answered with -1, at most ten times. When the request is seen at
    // once, reports ends at 1; if nobody asks the encoder to stop, it ends at 10 and the check
    // after the job fails.
    while (reports < 10 && call.Report(++reports) != -1) {
    }
    return jobs::StageResult::Stopped();
  };
  d.OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(d));
  EXPECT_LT(reports, 10) << "the encoder was asked to stop";
  EXPECT_EQ(h.encoder.encodes, 1);
  EXPECT_TRUE(boxes.boxes.empty()) << "no question, no message";
  // Without this an encoder that was never called would pass the next check, since an empty path
  // does not exist either.
  EXPECT_FALSE(intermediate.empty());
  EXPECT_FALSE(std::filesystem::exists(intermediate));
  QTRY_VERIFY_WITH_TIMEOUT(d.isHidden(), 2000);
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

// kill (SIGTERM) or a hang-up while a message box or a file dialog waits for a
// click: each closes as with Esc, and so does the window.
TEST(MainWindow, TerminationClosesOpenBoxesAndDialogsAndTheWindow) {
  for (int number : {SIGTERM, SIGHUP}) {
    // The signal's number is part of the harness name, so the two rounds do not share one name.
    WindowHarness h("terminate_modal_" + std::to_string(number), 1, "");
    ui::CMainDialog& d = h.dialog();
    ui::TerminationWatch watch(&d);
    d.show();
    bool left_waiting = false;
    // Should the signal go unheard, the boxes are closed here so the test ends.
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
      left_waiting = true;
      // Boxes can lie on top of each other, so it closes the active one until none is left. It
      // stops at the main window, which the signal itself is expected to close.
      while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == &d) break;
        modal->close();
      }
    });
    rescue.start(15000);
    // The box below blocks until it is answered, so the signal is set up beforehand and comes 50
    // ms later, when the box's own event loop is running. No recorder is in place here: the box is
    // a real one.
    QTimer::singleShot(50, [number] { raise(number); });
    const QMessageBox::StandardButton answer =
        ui::ShowMessageBox({&d, "Replace it?", "Vobrisk", ui::BoxButtons::kYesNo});
    EXPECT_EQ(answer, QMessageBox::No);
    // A box closed by the rescue timer would also answer No, so the answer alone does not prove
    // that the signal closed it.
    EXPECT_FALSE(left_waiting) << number;
    QTRY_VERIFY_WITH_TIMEOUT(d.isHidden(), 5000);
    EXPECT_EQ(d.result(), QDialog::Rejected);

    // The first signal closed the window, so it is shown again. The same watch has to react to a
    // second signal.
    d.show();
    QTimer::singleShot(50, [number] { raise(number); });
    QFileDialog files(&d, "Disc image file");
    // Asks for Qt's own dialog. A native one belongs to the desktop and is not among the widgets
    // that Qt knows as modal.
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.exec(), QDialog::Rejected);
    EXPECT_FALSE(left_waiting) << number;
    QTRY_VERIFY_WITH_TIMEOUT(d.isHidden(), 5000);
  }
}

// The proposed folder is built from the temporary folder and the label, but the burner must get
// what the user leaves in the dialog. The test therefore changes the proposal to a different path
// before accepting.
TEST(MainWindow, HdToDvdOpensTheBurnFolderDialogOnTheMovieFolder) {
  WindowHarness h("hd_to_dvd", 1, "");
  ui::CMainDialog& d = h.dialog();
  BoxRecorder boxes;
  FindById<QLineEdit>(&d, ids::kEditTempFolder)->setText("/d/out/");
  FindById<QLineEdit>(&d, ids::kEditDvdLabel)->setText("holiday");
  QString shown;
  ui::SetFolderDialogDriver([&](ui::CFolderDialogBase& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Burn hard disk DVD movie to blank disc");
    shown = dialog.edit()->text();
    dialog.edit()->setText("/media/movie/");
    dialog.accept();
    return dialog.result();
  });
  QTest::mouseClick(FindById(&d, ids::kButtonHdToDvd), Qt::LeftButton);
  EXPECT_TRUE(WaitForJob(d));
  ui::SetFolderDialogDriver({});
  // "/d/out/" and "holiday" from the edits, followed by VIDEO_TS. The edits are read as they
  // stand, though neither text has been saved.
  EXPECT_EQ(shown, "/d/out/holiday/VIDEO_TS/");
  EXPECT_EQ(h.burner.burned, (std::vector<std::string>{"/media/movie/"}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(boxes.boxes[0].text.startsWith("Mission accomplished! Total Time:"));
  EXPECT_TRUE(d.main_window_enabled());
  EXPECT_FALSE(d.progress_dialog()->isVisible());
  // Cancel in the dialog ends the job without burning.
  ui::SetFolderDialogDriver([](ui::CFolderDialogBase& dialog) {
    // This driver captures nothing and just cancels, for the second run on the same window.
    dialog.reject();
    return dialog.result();
  });
  QTest::mouseClick(FindById(&d, ids::kButtonHdToDvd), Qt::LeftButton);
  EXPECT_TRUE(WaitForJob(d));
  ui::SetFolderDialogDriver({});
  // Still the one burn from the first run; the cancelled one added none.
  EXPECT_EQ(h.burner.burned.size(), 1u);
}

}  // namespace
}  // namespace vobrisk::test
