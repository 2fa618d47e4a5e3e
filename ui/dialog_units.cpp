// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>
#include <cmath>

namespace vobrisk::ui {

namespace {

// Rounded a * b / c, like the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  const long long n = static_cast<long long>(a) * b;
  return static_cast<int>(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

bool OnDevicePixel(int logical, double ratio) {
  const double device = logical * ratio;
  return std::abs(device - std::round(device)) < 1e-6;
}

// The nearest logical coordinate at or beyond `edge` (in the direction `step`) that
// falls on a device pixel; `edge` itself when none lies within 3 pixels.
int SnapEdge(int edge, int step, double ratio) {
  for (int k = 0; k <= 3; ++k) {
    if (OnDevicePixel(edge + k * step, ratio)) return edge + k * step;
  }
  return edge;
}

}  // namespace

void GrowToSizeHint(QWidget* widget) {
  const QSize hint = widget->sizeHint();
  QRect r = widget->geometry();
  if (hint.width() > r.width()) r.setWidth(hint.width());
  if (hint.height() > r.height()) {
    const int extra = hint.height() - r.height();
    r.setTop(r.top() - extra / 2);
    r.setHeight(hint.height());
  }
  widget->setGeometry(r);
}

QRect SnapToDevicePixels(const QRect& rect, int inset, double device_pixel_ratio) {
  if (device_pixel_ratio <= 0 || OnDevicePixel(1, device_pixel_ratio)) return rect;
  // A frame line on half a device pixel is drawn into the pixel that the child
  // widget inside it (a list's viewport) then covers. Whole pixels at the outer top
  // and left edges and at the inner right and bottom edges keep all four lines.
  const int left = SnapEdge(rect.left(), -1, device_pixel_ratio);
  const int top = SnapEdge(rect.top(), -1, device_pixel_ratio);
  const int right = SnapEdge(rect.left() + rect.width() - inset, 1, device_pixel_ratio) + inset;
  const int bottom = SnapEdge(rect.top() + rect.height() - inset, 1, device_pixel_ratio) + inset;
  return QRect(left, top, right - left, bottom - top);
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width is taken over the 52 Latin letters, rounded half up.
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  base_x_ = (letters / 26 + 1) / 2;
  base_y_ = metrics.height();
  if (base_x_ < 1) base_x_ = 1;
  if (base_y_ < 1) base_y_ = 1;
}

int DialogUnits::X(int units) const { return MulDiv(units, base_x_, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, base_y_, 8); }

QRect DialogUnits::Rect(int x, int y, int w, int h) const {
  // Position and size are converted separately, as the platform's dialog manager does.
  return QRect(X(x), Y(y), X(w), Y(h));
}

QSize DialogUnits::Size(int w, int h) const { return QSize(X(w), Y(h)); }

QFont MainDialogFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

QFont ArialDialogFont(int points) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(points);
  return font;
}

}  // namespace vobrisk::ui
