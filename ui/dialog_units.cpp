#include "ui/dialog_units.h"

#include <QFontMetrics>

namespace vobrisk::ui {

namespace {

// Rounded a * b / c, like the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  const long long n = static_cast<long long>(a) * b;
  return static_cast<int>(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

}  // namespace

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
