// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog layouts are given in dialog units of the dialog's font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace vobrisk::ui {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int base_x, int base_y) : base_x_(base_x), base_y_(base_y) {}

  int base_x() const { return base_x_; }
  int base_y() const { return base_y_; }
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int w, int h) const;
  QSize Size(int w, int h) const;

 private:
  int base_x_;
  int base_y_;
};

// Grows a control to at least its size hint, keeping its vertical centre, so a
// text control sized in dialog units never cuts its own text or mark.
void GrowToSizeHint(QWidget* widget);

// `rect` rounded outward, by at most 3 logical pixels a side, so that its top and
// left edges and the right and bottom edges of the rect inset by `inset` (a
// frame's width) fall on whole device pixels at `device_pixel_ratio`: at
// fractional scales a frame line or image column on half a device pixel is cut
// off. Unchanged at whole ratios and where no such edge is near.
QRect SnapToDevicePixels(const QRect& rect, int inset, double device_pixel_ratio);

// The template fonts of the program's dialogs, mapped onto fonts found here.
QFont MainDialogFont();             // "MS Sans Serif" 8 point
QFont ArialDialogFont(int points);  // "Arial" at the given size

}  // namespace vobrisk::ui
