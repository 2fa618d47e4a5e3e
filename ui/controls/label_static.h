// SPDX-License-Identifier: GPL-3.0-or-later
// A static text drawn in its own heavy font and colour on a button-face background (the about
// box's version line).
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLabel>

namespace vobrisk::ui {

class CLabelStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CLabelStatic(const QString& text = QString(), QWidget* parent = nullptr);

  const QColor& text_colour() const { return text_colour_; }
  const QBrush& background() const { return background_; }
  const QFont& label_font() const { return font_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor text_colour_;  // the system window-text colour
  QBrush background_;   // the system button-face colour
  QFont font_;          // "Arial", 14 pixels high, weight 956 of 1000
};

}  // namespace vobrisk::ui
