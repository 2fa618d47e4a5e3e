// SPDX-License-Identifier: GPL-3.0-or-later
// The slider that jumps to the pointer and the flat image button.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/window_test_support.h"
#include "ui/controls/image_button.h"
#include "ui/controls/nice_slider_ctrl.h"
#include "ui/resource_ids.h"

namespace vobrisk::test {
namespace {

using ui::CImageButton;
using ui::CNiceSliderCtrl;

TEST(NiceSlider, PointToPositionRounding) {
  struct Case {
    int min, max, left, right;
    double x;
    int current;
    int expected;
  };
  const Case cases[] = {
      {0, 100, 0, 200, 100, 0, 50},   // the middle
      {0, 100, 0, 200, 101, 0, 51},   // 50.5 rounds up
      {0, 100, 0, 200, 0, 7, 0},      // the left end
      {0, 100, 0, 200, 200, 0, 100},  // the right end
      {0, 100, 0, 200, 260, 0, 130},  // beyond the end: clamped by the slider itself
      {10, 20, 50, 150, 100, 0, 15},  // offset channel and range
      {0, 100, 40, 40, 90, 33, 33},   // a channel without width keeps the position
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CNiceSliderCtrl::PositionFromPoint(c.min, c.max, c.left, c.right, c.x, c.current),
              c.expected)
        << c.x;
  }
}

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWindowApp();
    owned_ = std::make_unique<CNiceSliderCtrl>();
    slider_ = owned_.get();
    slider_->setRange(0, 100);
    slider_->resize(240, 24);
    slider_->show();
    ASSERT_TRUE(ActivateWindow(slider_));
    channel_ = slider_->ChannelRect();
    ASSERT_GT(channel_.width(), 50);
  }
  QPoint At(double fraction) {
    return QPoint(
        channel_.left() + static_cast<int>(fraction * (channel_.right() - channel_.left())),
        slider_->height() / 2);
  }
  std::unique_ptr<CNiceSliderCtrl> owned_;
  CNiceSliderCtrl* slider_ = nullptr;
  QRect channel_;
};

TEST_F(SliderTest, PressJumpsDragFollowsReleaseNotifiesAndFlagsStayUntilCleared) {
  QSignalSpy track(slider_, &CNiceSliderCtrl::ThumbTrack);
  QSignalSpy released(slider_, &CNiceSliderCtrl::ReleasedCapture);
  QTest::mousePress(slider_, Qt::LeftButton, {}, At(0.5));
  EXPECT_EQ(slider_->value(), 50);
  EXPECT_EQ(slider_->pressed, 1);
  EXPECT_TRUE(slider_->dragging);
  EXPECT_TRUE(slider_->moved);
  EXPECT_TRUE(slider_->hasFocus());
  QTest::mouseMove(slider_, At(0.25));
  EXPECT_EQ(slider_->value(), 25);
  // Past the right end the thumb stays at the maximum, and every move counts.
  QTest::mouseMove(slider_, QPoint(slider_->width() + 40, 12));
  QTest::mouseMove(slider_, QPoint(slider_->width() + 60, 12));
  EXPECT_EQ(slider_->value(), 100);
  QTest::mouseRelease(slider_, Qt::LeftButton, {}, QPoint(slider_->width() + 60, 12));
  EXPECT_EQ(released.count(), 1);
  // The slider never clears its flags itself.
  EXPECT_EQ(slider_->pressed, 1);
  EXPECT_TRUE(slider_->dragging);
  QCoreApplication::processEvents();  // the queued notifications
  ASSERT_EQ(track.count(), 4);
  EXPECT_EQ(track.at(0).at(0).toInt(), 50);
  EXPECT_EQ(track.at(1).at(0).toInt(), 25);
  EXPECT_EQ(track.at(2).at(0).toInt(), 100);
  EXPECT_EQ(track.at(3).at(0).toInt(), 100);
}

TEST_F(SliderTest, PressOnTheCurrentPositionChangesNothingButSetsTheFlags) {
  slider_->setValue(50);
  QSignalSpy track(slider_, &CNiceSliderCtrl::ThumbTrack);
  QTest::mousePress(slider_, Qt::LeftButton, {}, At(0.5));
  QCoreApplication::processEvents();
  EXPECT_EQ(slider_->value(), 50);
  EXPECT_EQ(track.count(), 0);
  EXPECT_FALSE(slider_->moved);
  EXPECT_EQ(slider_->pressed, 1);
  EXPECT_TRUE(slider_->dragging);
  QTest::mouseRelease(slider_, Qt::LeftButton, {}, At(0.5));
}

TEST_F(SliderTest, MovesWithoutAPressAreThePlatformSliders) {
  QTest::mouseMove(slider_, At(0.8));
  EXPECT_EQ(slider_->value(), 0);
  EXPECT_EQ(slider_->pressed, 0);
}

// ---- Image button ----------------------------------------------------------

class ImageButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWindowApp();
    parent_ = std::make_unique<QWidget>();
    parent_->resize(300, 200);
    button_ = new CImageButton(parent_.get());
    button_->setGeometry(20, 20, 80, 72);
    parent_->show();
    ASSERT_TRUE(ActivateWindow(parent_.get()));
  }
  std::unique_ptr<QWidget> parent_;
  CImageButton* button_ = nullptr;
};

TEST_F(ImageButtonTest, IconAboveCaptionIsCentredAndShiftsWhilePressed) {
  button_->setText("Divx to DVD");
  ASSERT_EQ(button_->SetIconImage(ids::kIconDivxToDvd, 48, 48), 0);
  ASSERT_EQ(button_->SetImageAlignment(1, true), 0);
  const CImageButton::Layout up = button_->ComputeLayout(false);
  EXPECT_EQ(up.image, QRect((80 - 48) / 2, 3, 48, 48));
  EXPECT_EQ(up.caption_area.top(), 48);
  // The caption is centred both ways in the area below the image.
  EXPECT_NEAR(up.caption.center().x(), up.caption_area.center().x(), 1);
  EXPECT_NEAR(up.caption.center().y(), up.caption_area.center().y(), 1);
  const CImageButton::Layout down = button_->ComputeLayout(true);
  EXPECT_EQ(down.image, up.image.translated(1, 1));
  EXPECT_EQ(down.caption, up.caption.translated(1, 1));
  ASSERT_EQ(button_->SetPressedOffset(1), 0);
  EXPECT_EQ(button_->ComputeLayout(true).image, up.image.translated(0, 2));
  EXPECT_EQ(button_->SetPressedOffset(2), CImageButton::kBadPressedStyle);
  EXPECT_EQ(button_->pressed_offset(), QPoint(0, 2));
}

TEST_F(ImageButtonTest, ImageLeftOfCaptionAndCentredWithoutCaption) {
  button_->SetIconImage(ids::kIconAdd);  // default size 16 x 16
  EXPECT_EQ(button_->image_size(), QSize(16, 16));
  EXPECT_EQ(button_->ComputeLayout(false).image, QRect(32, 28, 16, 16));
  button_->setText("Add");
  const CImageButton::Layout layout = button_->ComputeLayout(false);
  EXPECT_EQ(layout.image, QRect(3, 28, 16, 16));
  EXPECT_EQ(layout.caption_area.left(), 3 + 16);
  button_->SetImageAlignment(1, false);
  button_->setText(QString());
  EXPECT_EQ(button_->ComputeLayout(false).image, QRect(32, 28, 16, 16));
}

TEST_F(ImageButtonTest, SetterResultCodes) {
  EXPECT_EQ(button_->SetImageAlignment(5, true), CImageButton::kBadAlignment);
  EXPECT_EQ(button_->alignment(), 0);
  EXPECT_EQ(button_->SetImageAlignment(3, true), 0);
  // Missing resources leave the button without an image but report success.
  EXPECT_EQ(button_->SetIconImage(9999), 0);
  EXPECT_FALSE(button_->has_icon());
  EXPECT_EQ(button_->SetBitmapImage(9999, QColor(255, 0, 255)), 0);
  EXPECT_FALSE(button_->has_bitmap());
  EXPECT_EQ(button_->SetCursorResource(9999, false), CImageButton::kCursorUnloadable);
  EXPECT_FALSE(button_->has_cursor());
  EXPECT_EQ(button_->SetCursorResource(ids::kCursorHand, false), 0);
  EXPECT_TRUE(button_->has_cursor());
  EXPECT_EQ(button_->cursor().hotSpot(), QPoint(6, 1));
  EXPECT_EQ(button_->SetCursorResource(0, false), 0);
  EXPECT_FALSE(button_->has_cursor());
}

TEST_F(ImageButtonTest, IconAndBitmapExcludeEachOther) {
  button_->SetIconImage(ids::kIconHelp);
  EXPECT_TRUE(button_->has_icon());
  EXPECT_EQ(button_->image_size(), QSize(32, 32));
  button_->SetBitmapImage(ids::kBitmapPlay, QColor(255, 0, 255));
  EXPECT_FALSE(button_->has_icon());
  EXPECT_TRUE(button_->has_bitmap());
  EXPECT_EQ(button_->image_size(), QSize(11, 14));
  button_->SetIconImage(ids::kIconHelp);
  EXPECT_FALSE(button_->has_bitmap());
}

TEST_F(ImageButtonTest, BitmapMaskShowsTheBackgroundThroughMagenta) {
  ASSERT_EQ(button_->SetBitmapImage(ids::kBitmapStop, QColor(255, 0, 255)), 0);
  const QImage& mask = button_->bitmap_mask();
  ASSERT_EQ(mask.size(), QSize(12, 11));
  EXPECT_EQ(mask.pixelIndex(0, 0), 1);  // magenta corner
  EXPECT_EQ(mask.pixelIndex(5, 5), 0);  // the square
  // Drawn on a red background, the corner shows red and the square its own colour.
  QPalette pal = button_->palette();
  pal.setColor(QPalette::Window, Qt::red);
  button_->setPalette(pal);
  button_->SetBorderDrawn(false, true);
  const QImage shot = button_->grab().toImage();
  const QRect image = button_->ComputeLayout(false).image;
  EXPECT_EQ(shot.pixel(image.topLeft()), qRgb(255, 0, 0));
  EXPECT_NE(shot.pixel(image.topLeft() + QPoint(5, 5)), qRgb(255, 0, 0));
  EXPECT_NE(shot.pixel(image.topLeft() + QPoint(5, 5)), qRgb(255, 0, 255));
}

// A mouse move delivered at once (QTest's moves go through the window system).
void Move(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(pos), w->mapToGlobal(QPointF(pos)),
                   Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

TEST_F(ImageButtonTest, HoverFrameFollowsTheMouseButNotADragFromElsewhere) {
  const QRgb highlight = button_->palette().color(QPalette::Light).rgb();
  const QRgb shadow = button_->palette().color(QPalette::Dark).rgb();
  auto corner = [&] { return button_->grab().toImage().pixel(0, 0); };
  auto far_corner = [&] {
    return button_->grab().toImage().pixel(button_->width() - 1, button_->height() - 1);
  };
  const QRgb rest = corner();
  Move(button_, QPoint(10, 10));
  EXPECT_TRUE(button_->hover());
  EXPECT_EQ(corner(), highlight);
  EXPECT_EQ(far_corner(), shadow);
  // Leaving removes the frame; so does losing the focus.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button_, &leave);
  EXPECT_FALSE(button_->hover());
  EXPECT_EQ(corner(), rest);
  Move(button_, QPoint(12, 12));
  EXPECT_TRUE(button_->hover());
  button_->setFocus();
  button_->clearFocus();
  EXPECT_FALSE(button_->hover());
  // Without a border no frame is drawn at all.
  button_->SetBorderDrawn(false, true);
  Move(button_, QPoint(14, 14));
  EXPECT_TRUE(button_->hover());
  EXPECT_EQ(corner(), rest);
  QApplication::sendEvent(button_, &leave);
  // A move with the left button already down and no hover does not light it up.
  Move(button_, QPoint(20, 20), Qt::LeftButton);
  EXPECT_FALSE(button_->hover());
  // Moving off the button ends the hover.
  Move(button_, QPoint(14, 14));
  Move(button_, QPoint(-5, 14));
  EXPECT_FALSE(button_->hover());
}

TEST_F(ImageButtonTest, PressedDrawsTheSunkenFrame) {
  const QRgb highlight = button_->palette().color(QPalette::Light).rgb();
  const QRgb shadow = button_->palette().color(QPalette::Dark).rgb();
  button_->setDown(true);
  const QImage shot = button_->grab().toImage();
  EXPECT_EQ(shot.pixel(0, 0), shadow);
  EXPECT_EQ(shot.pixel(button_->width() - 1, button_->height() - 1), highlight);
}

TEST_F(ImageButtonTest, DoubleClickCountsAsTwoClicksAndAClickTakesTheFocus) {
  QSignalSpy clicks(button_, &QPushButton::clicked);
  DoubleClick(button_, QPoint(10, 10));
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_TRUE(button_->hasFocus());
}

TEST_F(ImageButtonTest, DefaultStyleRule) {
  struct Case {
    unsigned style;
    bool is_default;  // afterwards, starting from the previous case
    unsigned passed_on;
  };
  const Case cases[] = {
      {0x1, true, 0xB},          // default push button
      {0x2, true, 0xB | 0x2},    // neither: unchanged
      {0x0, false, 0xB},         // plain push button
      {0x10001, true, 0x1000B},  // high bits kept
      {0x21, true, 0x2B},        // low five bits are 1; bit 0x20 kept
      {0x1F, true, 0xB},         // 0x1F: neither rule, bit 0x10 cleared
  };
  for (const Case& c : cases) {
    EXPECT_EQ(button_->SetButtonStyle(c.style), c.passed_on) << c.style;
    EXPECT_EQ(button_->is_default(), c.is_default) << c.style;
    EXPECT_EQ(button_->DialogCode(0), c.is_default ? 0x10u : 0x20u);
  }
}

TEST_F(ImageButtonTest, PlainPushButtonBecomesOwnerDrawnWithTheFirstStyleChange) {
  auto* plain = new CImageButton(parent_.get(), /*owner_drawn=*/false);
  plain->setText("..");
  plain->show();
  EXPECT_FALSE(plain->owner_drawn());
  plain->setFocus();
  EXPECT_TRUE(plain->owner_drawn());
  EXPECT_TRUE(plain->is_default());
  button_->setFocus();
  EXPECT_FALSE(plain->is_default());
  EXPECT_TRUE(button_->is_default());
}

TEST_F(ImageButtonTest, TooltipCanBeDeactivated) {
  button_->SetTooltip("Add divx files to the list", true);
  EXPECT_EQ(button_->toolTip(), "Add divx files to the list");
  EXPECT_TRUE(button_->tooltip_active());
  button_->SetTooltip("Add divx files to the list", false);
  EXPECT_FALSE(button_->tooltip_active());
}

// Paints a flat colour the test can change without touching the palette.
class ColourWidget : public QWidget {
 public:
  QColor colour = Qt::green;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

TEST(ImageButtonTransparency, KeepsTheFirstBackgroundUntilTheColoursChange) {
  EnsureWindowApp();
  ColourWidget parent;
  parent.resize(200, 100);
  auto* button = new CImageButton(&parent);
  button->setGeometry(10, 10, 40, 30);
  button->SetBorderDrawn(false, false);
  button->SetTransparent(true);
  parent.show();
  EXPECT_EQ(button->grab().toImage().pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_TRUE(button->has_background_copy());
  parent.colour = Qt::blue;
  parent.update();
  EXPECT_EQ(button->grab().toImage().pixel(5, 5), qRgb(0, 255, 0));
  // A change of the system colours discards the copy.
  QEvent change(QEvent::PaletteChange);
  QApplication::sendEvent(button, &change);
  EXPECT_FALSE(button->has_background_copy());
  EXPECT_EQ(button->grab().toImage().pixel(5, 5), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace vobrisk::test
