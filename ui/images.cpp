// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/images.h"

#include <QBitmap>
#include <QFile>
#include <QPainter>
#include <QPolygon>

#include "ui/resource_ids.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitVobriskQrc() { Q_INIT_RESOURCE(vobrisk); }

namespace vobrisk::ui {

namespace {

const QColor kMagenta(255, 0, 255);
const QColor kGlyph(32, 40, 64);

QImage BlankBitmap(int w, int h, const QColor& background) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(background);
  return image;
}

// Glyphs are drawn without antialiasing so that every pixel is either the
// glyph colour or pure magenta: a blended edge would not be masked out.
QImage DrawPlay() {
  QImage image = BlankBitmap(11, 14, kMagenta);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(kGlyph);
  p.setBrush(kGlyph);
  p.drawPolygon(QPolygon({QPoint(1, 0), QPoint(10, 6), QPoint(10, 7), QPoint(1, 13)}));
  return image;
}

QImage DrawPause() {
  QImage image = BlankBitmap(10, 12, kMagenta);
  QPainter p(&image);
  p.fillRect(1, 0, 3, 12, kGlyph);
  p.fillRect(6, 0, 3, 12, kGlyph);
  return image;
}

QImage DrawStop() {
  QImage image = BlankBitmap(12, 11, kMagenta);
  QPainter p(&image);
  p.fillRect(1, 1, 9, 9, kGlyph);
  return image;
}

QImage DrawLightBulb() {
  QImage image = BlankBitmap(40, 53, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Rays.
  p.setPen(QPen(QColor(255, 200, 0), 2));
  p.drawLine(20, 1, 20, 5);
  p.drawLine(3, 8, 7, 11);
  p.drawLine(37, 8, 33, 11);
  p.drawLine(1, 22, 5, 22);
  p.drawLine(39, 22, 35, 22);
  // Glass.
  p.setPen(QPen(QColor(128, 96, 0), 1.5));
  p.setBrush(QColor(255, 238, 80));
  p.drawEllipse(QRectF(8, 8, 24, 24));
  p.drawRect(QRectF(14, 29, 12, 7));
  p.setPen(QPen(QColor(200, 120, 0), 1.2));
  p.drawLine(QPointF(17, 30), QPointF(20, 22));
  p.drawLine(QPointF(20, 22), QPointF(23, 30));
  // Screw base.
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.setBrush(QColor(160, 160, 168));
  for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(13, 36 + i * 3.5, 14, 3.5), 1, 1);
  p.setBrush(QColor(64, 64, 64));
  p.drawEllipse(QRectF(17, 49, 6, 3.5));
  return image;
}

// 'X' black outline, 'o' white inside, anything else transparent.
const char* const kHandCursor[] = {
    "",
    "      XX",
    "     XooX",
    "     XooX",
    "     XooX",
    "     XooX",
    "     XooXXX",
    "     XooXooXXX",
    "     XooXooXooXX",
    "  XX XooXooXooXoX",
    "  XoXXooXooXooXoX",
    "  XooXooooooooooX",
    "   XooooooooooooX",
    "   XooooooooooooX",
    "    XoooooooooooX",
    "    XoooooooooooX",
    "     XooooooooooX",
    "     XoooooooooX",
    "      XooooooooX",
    "      XooooooooX",
    "      XXXXXXXXXX",
};

}  // namespace

void InitResources() {
  static const bool done = [] {
    InitVobriskQrc();
    return true;
  }();
  (void)done;
}

QIcon LoadIconResource(int id) {
  InitResources();
  const QString path = QStringLiteral(":/vobrisk/icon/%1.svg").arg(id);
  if (!QFile::exists(path)) return QIcon();
  return QIcon(path);
}

QSize DefaultIconSize(int id) {
  switch (id) {
    case ids::kIconDivxToDvd:
    case ids::kIconDivxToHd:
    case ids::kIconHdToDvd:
      return QSize(48, 48);
    case ids::kIconMain:
    case ids::kIconHelp:
      return QSize(32, 32);
    case ids::kIconAdd:
    case ids::kIconRemove:
    case ids::kIconMoveUp:
    case ids::kIconMoveDown:
      return QSize(16, 16);
    default:
      return QSize();
  }
}

QImage LoadBitmapResource(int id) {
  switch (id) {
    case ids::kBitmapPlay:
      return DrawPlay();
    case ids::kBitmapPause:
      return DrawPause();
    case ids::kBitmapStop:
      return DrawStop();
    case ids::kBitmapLightBulb:
      return DrawLightBulb();
    default:
      return QImage();
  }
}

bool LoadCursorResource(int id, QCursor* cursor) {
  if (id != ids::kCursorHand) return false;
  QImage shape(32, 32, QImage::Format_MonoLSB);
  QImage mask(32, 32, QImage::Format_MonoLSB);
  // Index 1 is black: a set bit is an opaque (mask) or black (shape) pixel.
  const QList<QRgb> table = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
  shape.setColorTable(table);
  mask.setColorTable(table);
  shape.fill(0);
  mask.fill(0);
  int row = 0;
  for (const char* line : kHandCursor) {
    for (int x = 0; line[x] != '\0' && x < 32; ++x) {
      if (line[x] == 'X') {
        shape.setPixel(x, row, 1);
        mask.setPixel(x, row, 1);
      } else if (line[x] == 'o') {
        mask.setPixel(x, row, 1);
      }
    }
    ++row;
  }
  *cursor = QCursor(QBitmap::fromImage(shape), QBitmap::fromImage(mask), 6, 1);
  return true;
}

}  // namespace vobrisk::ui
