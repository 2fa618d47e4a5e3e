// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/label_static.h"

#include <QPainter>
#include <QPalette>

namespace vobrisk::ui {

CLabelStatic::CLabelStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {
  const QPalette system = palette();
  text_colour_ = system.color(QPalette::Active, QPalette::WindowText);
  background_ = QBrush(system.color(QPalette::Active, QPalette::Button));
  font_ = QFont(QStringLiteral("Arial"));
  font_.setStyleHint(QFont::SansSerif);
  font_.setPixelSize(14);
  // 956 on the 0-1000 scale: heavier than bold (700) and heavy (900).
  font_.setWeight(static_cast<QFont::Weight>(956));
  setFont(font_);
  setTextFormat(Qt::PlainText);  // no "&" or markup processing
}

void CLabelStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setFont(font_);
  painter.setPen(text_colour_);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}

}  // namespace vobrisk::ui
