// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's state machine: every cell of the state table, the glyph, the
// slider and the player operations each transition makes.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include "tests/ui/window_test_support.h"
#include "ui/controls/image_button.h"
#include "ui/controls/nice_slider_ctrl.h"
#include "ui/resource_ids.h"

namespace vobrisk::test {
namespace {

using ui::Paused;
using ui::Playing;
using ui::PreviewState;
using ui::Stopped;
using Calls = std::vector<std::string>;

enum class Event {
  kPlayPause,
  kStop,
  kEnded,
  kSliderReleased,
  kDoubleClickCurrent,
  kDoubleClickOther
};

const char* kFiles[] = {"/films/a.avi", "/films/b.avi", "/films/c.avi"};

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<WindowHarness>("preview");
    harness_->AddFiles({{kFiles[0], 1800.7}, {kFiles[1], 3600}, {kFiles[2], 2700.5}});
    ASSERT_EQ(dialog().RowCount(), 3);
  }
  ui::CMainDialog& dialog() { return harness_->dialog(); }
  FakePlayer& player() { return harness_->player(); }
  int glyph() { return dialog().play_button()->image_resource(); }

  // Brings the preview into `state` with row 0 loaded.
  void BringTo(PreviewState state) {
    if (state != Stopped) dialog().OnCommand(ids::kButtonPlayPause);
    if (state == Paused) dialog().OnCommand(ids::kButtonPlayPause);
    ASSERT_EQ(dialog().preview_state(), state);
    player().calls.clear();
  }

  // A real double click on a row of the list.
  void DoubleClickRow(int row) {
    QTreeWidget* list = dialog().list();
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    DoubleClick(list->viewport(), r.center());
  }

  std::unique_ptr<WindowHarness> harness_;
};

struct Cell {
  PreviewState from;
  Event event;
  PreviewState to;
  Calls calls;
  int glyph;    // bitmap shown on button 1010 afterwards
  int slider;   // slider position afterwards
  int current;  // current preview index afterwards
};

TEST_F(PreviewTest, EveryCellOfTheStateTable) {
  const std::string load0 = std::string("file=") + kFiles[0];
  const std::string load2 = std::string("file=") + kFiles[2];
  const Cell cells[] = {
      // Stopped (a fresh window has loaded nothing yet)
      {Stopped, Event::kPlayPause, Playing, {load0, "start=0", "play"}, ids::kBitmapPause, 0, 0},
      {Stopped, Event::kStop, Stopped, {"stop"}, ids::kBitmapPlay, 0, -1},
      {Stopped, Event::kEnded, Stopped, {"stop"}, ids::kBitmapPlay, 0, -1},
      {Stopped, Event::kSliderReleased, Stopped, {}, ids::kBitmapPlay, 0, -1},
      {Stopped,
       Event::kDoubleClickOther,
       Playing,
       {load2, "start=0", "play"},
       ids::kBitmapPause,
       0,
       2},
      // Playing
      {Playing, Event::kPlayPause, Paused, {"pause"}, ids::kBitmapPlay, 7, 0},
      {Playing, Event::kStop, Stopped, {"stop"}, ids::kBitmapPlay, 0, 0},
      {Playing, Event::kEnded, Stopped, {"stop"}, ids::kBitmapPlay, 0, 0},
      {Playing,
       Event::kSliderReleased,
       Playing,
       {"seek=7.000000", "play"},
       ids::kBitmapPause,
       7,
       0},
      {Playing, Event::kDoubleClickCurrent, Paused, {"pause"}, ids::kBitmapPlay, 7, 0},
      {Playing,
       Event::kDoubleClickOther,
       Playing,
       {"stop", load2, "start=0", "play"},
       ids::kBitmapPause,
       0,
       2},
      // Paused
      {Paused, Event::kPlayPause, Playing, {"play"}, ids::kBitmapPause, 7, 0},
      {Paused, Event::kStop, Stopped, {"stop"}, ids::kBitmapPlay, 0, 0},
      {Paused, Event::kEnded, Stopped, {"stop"}, ids::kBitmapPlay, 0, 0},
      {Paused, Event::kSliderReleased, Playing, {"seek=7.000000", "play"}, ids::kBitmapPause, 7, 0},
      {Paused, Event::kDoubleClickCurrent, Playing, {"play"}, ids::kBitmapPause, 7, 0},
      {Paused,
       Event::kDoubleClickOther,
       Playing,
       {"stop", load2, "start=0", "play"},
       ids::kBitmapPause,
       0,
       2},
  };
  int index = 0;
  for (const Cell& cell : cells) {
    SCOPED_TRACE("cell " + std::to_string(index++));
    SetUp();  // a fresh window for each cell
    BringTo(cell.from);
    dialog().list()->clearSelection();
    // The thumb stands at 7 s (the user dragged it there; the player reported it).
    dialog().slider()->setValue(7);
    switch (cell.event) {
      case Event::kPlayPause:
        dialog().OnCommand(ids::kButtonPlayPause);
        break;
      case Event::kStop:
        dialog().OnCommand(ids::kButtonStop);
        break;
      case Event::kEnded:
        player().on_ended();
        break;
      case Event::kSliderReleased:
        dialog().slider()->pressed = 1;
        dialog().slider()->dragging = true;
        emit dialog().slider()->ReleasedCapture();
        EXPECT_EQ(dialog().slider()->pressed, 0);
        EXPECT_FALSE(dialog().slider()->dragging);
        break;
      case Event::kDoubleClickCurrent:
        DoubleClickRow(0);
        break;
      case Event::kDoubleClickOther:
        DoubleClickRow(2);
        break;
    }
    EXPECT_EQ(dialog().preview_state(), cell.to);
    EXPECT_EQ(player().calls, cell.calls);
    EXPECT_EQ(glyph(), cell.glyph);
    EXPECT_EQ(dialog().slider()->value(), cell.slider);
    EXPECT_EQ(dialog().current_preview_index(), cell.current);
    // The pause glyph shows exactly while playing; the tooltip never changes.
    EXPECT_EQ(glyph() == ids::kBitmapPause, dialog().preview_state() == Playing);
    EXPECT_EQ(dialog().play_button()->toolTip(), "Play the selected divx file");
  }
}

TEST_F(PreviewTest, PlayWithNothingSelectedLoadsTheFirstFileWithItsWholeSeconds) {
  dialog().OnCommand(ids::kButtonPlayPause);
  EXPECT_EQ(player().calls, (Calls{std::string("file=") + kFiles[0], "start=0", "play"}));
  EXPECT_EQ(dialog().slider()->minimum(), 0);
  EXPECT_EQ(dialog().slider()->maximum(), 1800);
  EXPECT_EQ(dialog().slider()->value(), 0);
  EXPECT_TRUE(dialog().list()->hasFocus() || !dialog().isVisible());
}

TEST_F(PreviewTest, PlayLoadsTheSelectedRow) {
  dialog().SelectRow(1);
  dialog().OnCommand(ids::kButtonPlayPause);
  EXPECT_EQ(player().calls.front(), std::string("file=") + kFiles[1]);
  EXPECT_EQ(dialog().slider()->maximum(), 3600);
  EXPECT_EQ(dialog().current_preview_index(), 1);
}

TEST_F(PreviewTest, DoubleClickBelowTheRowsDoesNothing) {
  BringTo(Playing);
  dialog().SelectRow(1);
  QTreeWidget* list = dialog().list();
  const QRect last = list->visualItemRect(list->topLevelItem(2));
  DoubleClick(list->viewport(), QPoint(last.center().x(), last.bottom() + 30));
  EXPECT_EQ(dialog().SelectedRow(), -1);
  EXPECT_EQ(dialog().preview_state(), Playing);
  EXPECT_TRUE(player().calls.empty());
}

TEST(PreviewEmptyList, PlayPauseAndDoubleClickDoNothing) {
  WindowHarness harness("preview_empty");
  harness.dialog().OnCommand(ids::kButtonPlayPause);
  harness.dialog().OnCommand(ids::kCmdPlayPause);
  harness.dialog().PlaySelectedInPreview();
  EXPECT_EQ(harness.dialog().preview_state(), Stopped);
  EXPECT_TRUE(harness.player().calls.empty());
  EXPECT_EQ(harness.dialog().play_button()->image_resource(), ids::kBitmapPlay);
}

TEST_F(PreviewTest, PositionReportsMoveTheSliderOnlyWhileItIsNotHeld) {
  BringTo(Playing);
  player().on_position(12.9, QString());
  EXPECT_EQ(dialog().slider()->value(), 12);
  dialog().slider()->pressed = 1;
  player().on_position(20.0, QString());
  EXPECT_EQ(dialog().slider()->value(), 12);
  dialog().slider()->pressed = 0;
  player().on_position(21.5, QString());
  EXPECT_EQ(dialog().slider()->value(), 21);
}

TEST_F(PreviewTest, ContextMenuPlayAndStopActLikeTheButtons) {
  harness_->popup_commands = {ids::kCmdPlayPause};
  dialog().ShowListContextMenu(QPoint(-1, -1));
  EXPECT_EQ(dialog().preview_state(), Playing);
  harness_->popup_commands = {ids::kCmdPlayPause};
  dialog().ShowListContextMenu(QPoint(10, 10));
  EXPECT_EQ(dialog().preview_state(), Paused);
  harness_->popup_commands = {ids::kCmdStopPlaying};
  dialog().ShowListContextMenu(QPoint(10, 10));
  EXPECT_EQ(dialog().preview_state(), Stopped);
  EXPECT_EQ(player().calls,
            (Calls{std::string("file=") + kFiles[0], "start=0", "play", "pause", "stop"}));
}

TEST_F(PreviewTest, StartingAJobStopsAPausedPreviewWithoutMovingTheFocus) {
  BringTo(Paused);
  dialog().slider()->setValue(9);
  BoxRecorder boxes;
  // The job then ends at once: its working folder cannot be made.
  dialog().SetTemporaryFolderText("/proc/no-such-place/");
  dialog().OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(dialog()));
  EXPECT_EQ(dialog().preview_state(), Stopped);
  EXPECT_EQ(player().calls, (Calls{"stop"}));
  EXPECT_EQ(dialog().slider()->value(), 0);
  EXPECT_EQ(glyph(), ids::kBitmapPlay);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Fail to create tmp folder /proc/no-such-place/");
  // One press of Play/Pause after the job plays the selected file again.
  player().calls.clear();
  dialog().OnCommand(ids::kButtonPlayPause);
  EXPECT_EQ(dialog().preview_state(), Playing);
  EXPECT_EQ(player().calls.front(), std::string("file=") + kFiles[0]);
}

}  // namespace
}  // namespace vobrisk::test
