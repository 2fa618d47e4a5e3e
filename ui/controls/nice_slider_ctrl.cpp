// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/nice_slider_ctrl.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vobrisk::ui {

CNiceSliderCtrl::CNiceSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

int CNiceSliderCtrl::PositionFromPoint(int min, int max, int left, int right, double x,
                                       int current) {
  if (right == left) return current;
  const double d = (x - left) / static_cast<double>(right - left);
  const double value = min + d * (static_cast<double>(max) - min + 1) + 0.5 * (1 - d) - 0.5 * d;
  return static_cast<int>(value);  // truncated toward zero
}

QRect CNiceSliderCtrl::ChannelRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  // The thumb's centre runs from half a thumb inside one end to half a thumb
  // inside the other; the channel is reported horizontally for both orientations.
  if (orientation() == Qt::Horizontal) {
    const int half = handle.width() / 2;
    return QRect(QPoint(groove.left() + half, groove.top()),
                 QPoint(groove.right() - (handle.width() - half) + 1, groove.bottom()));
  }
  const int half = handle.height() / 2;
  return QRect(QPoint(groove.top() + half, groove.left()),
               QPoint(groove.bottom() - (handle.height() - half) + 1, groove.right()));
}

bool CNiceSliderCtrl::MoveToPoint(const QPointF& point) {
  const QRect channel = ChannelRect();
  const double along = orientation() == Qt::Horizontal ? point.x() : point.y();
  const int position =
      PositionFromPoint(minimum(), maximum(), channel.left(), channel.right(), along, value());
  if (position == value()) return false;
  setValue(position);  // kept inside the range
  const int kept = value();
  QMetaObject::invokeMethod(
      this, [this, kept] { emit ThumbTrack(kept); }, Qt::QueuedConnection);
  return true;
}

void CNiceSliderCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QSlider::mousePressEvent(event);
    return;
  }
  // Not passed on: the platform slider would page toward the point instead.
  pressed = 1;
  dragging = true;
  moved = false;
  captured_ = true;  // Qt keeps the mouse with the pressed widget until release
  setFocus(Qt::MouseFocusReason);
  if (MoveToPoint(event->position())) moved = true;
  event->accept();
}

void CNiceSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging) {
    QSlider::mouseMoveEvent(event);
    return;
  }
  if (MoveToPoint(event->position())) moved = true;
  event->accept();
}

void CNiceSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && captured_) {
    captured_ = false;
    event->accept();
    emit ReleasedCapture();
    return;
  }
  QSlider::mouseReleaseEvent(event);
}

}  // namespace vobrisk::ui
