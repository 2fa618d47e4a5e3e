// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's position slider: a press jumps the thumb straight to the
// pointer and the thumb follows while the button is held. The owner reads the
// pressed and dragging flags and clears them when the slider lets go.
#pragma once

#include <QSlider>

namespace vobrisk::ui {

class CNiceSliderCtrl : public QSlider {
  Q_OBJECT

 public:
  explicit CNiceSliderCtrl(QWidget* parent = nullptr);

  // The position a point at `x` maps to on a channel from `left` to `right`
  // (min + d * (max - min) rounded half up inside the range). Returns `current`
  // when the channel has no width.
  static int PositionFromPoint(int min, int max, int left, int right, double x, int current);

  // The channel the thumb's centre travels along, in the slider's coordinates.
  QRect ChannelRect() const;

  int pressed = 0;        // 1 from a left-button press until the owner clears it
  bool dragging = false;  // true from the press until the owner clears it
  bool moved = false;     // the current press or drag changed the position

 signals:
  // After each position change made with the mouse (queued to the owner).
  void ThumbTrack(int position);
  // The slider released the mouse: the owner clears pressed and dragging.
  void ReleasedCapture();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool MoveToPoint(const QPointF& point);
  bool captured_ = false;
};

}  // namespace vobrisk::ui
