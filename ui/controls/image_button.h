// SPDX-License-Identifier: GPL-3.0-or-later
// The flat owner-drawn push button of the main window: an icon or a bitmap
// beside or above its caption, a raised frame under the mouse, a sunken frame
// and shifted contents while pressed, a tooltip and its own cursor.
#pragma once

#include <QColor>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>

class QShortcut;

namespace vobrisk::ui {

class CImageButton : public QPushButton {
  Q_OBJECT

 public:
  // Result codes of the setters.
  static constexpr int kOk = 0;
  static constexpr int kImageInfoUnreadable = 1;
  static constexpr int kMaskFailed = 2;
  static constexpr int kBadAlignment = 4;
  static constexpr int kBadPressedStyle = 6;
  static constexpr int kCursorUnloadable = 1;

  // Button styles as the dialog passes them on focus changes.
  static constexpr unsigned kStylePushButton = 0x0;
  static constexpr unsigned kStyleDefPushButton = 0x1;
  static constexpr unsigned kStyleOwnerDraw = 0xB;
  static constexpr unsigned kDlgCodeDefPushButton = 0x10;
  static constexpr unsigned kDlgCodeUndefPushButton = 0x20;

  // owner_drawn false: the platform draws the button until the dialog first
  // changes its default-button style (a button made with the plain push-button style).
  explicit CImageButton(QWidget* parent = nullptr, bool owner_drawn = true);
  ~CImageButton() override;

  // Icon resource at width x height; (0, 0) takes the icon's default size.
  int SetIconImage(int resource_id, int width = 0, int height = 0);
  // Bitmap resource whose pixels of `transparent` show what lies behind it.
  int SetBitmapImage(int resource_id, QColor transparent);
  // 0 image left of the caption, 1 above it (2 right of it, 3 below it).
  int SetImageAlignment(int alignment, bool repaint);
  // Style 0: contents move (1, 1) while pressed; style 1: (0, 2).
  int SetPressedOffset(int style);
  int SetBorderDrawn(bool draw, bool repaint);
  void SetTransparent(bool repaint);
  // 0 removes the cursor.
  int SetCursorResource(int resource_id, bool repaint);
  void SetTooltip(const QString& text, bool activate);
  int ResetColors(bool repaint);
  // A key that clicks the button from anywhere in its window (while it is enabled);
  // `underline` is the caption character drawn underlined (-1: none).
  void SetAccelerator(const QKeySequence& key, int underline = -1);
  QKeySequence accelerator() const;

  // A default-button style change: returns the style the button keeps
  // (always owner-drawn) and updates the default mark.
  unsigned SetButtonStyle(unsigned style);
  // What the button answers the dialog's keyboard query with.
  unsigned DialogCode(unsigned base) const;

  struct Layout {
    QRect image;         // where the image is drawn (empty without an image)
    QRect caption;       // the caption's measured rectangle (empty without a caption)
    QRect caption_area;  // the area the caption is centred in
  };
  // Where image and caption go at the button's current size.
  Layout ComputeLayout(bool pressed) const;
  // The caption as drawn: the accelerator's character marked for underlining.
  QString DrawnCaption() const;

  bool hover() const { return hover_; }
  bool flat_look() const { return flat_; }
  bool is_default() const { return is_default_; }
  bool owner_drawn() const { return owner_drawn_; }
  bool transparent() const { return transparent_; }
  bool draw_border() const { return draw_border_; }
  int alignment() const { return alignment_; }
  QPoint pressed_offset() const { return pressed_offset_; }
  bool has_icon() const { return !icon_.isNull(); }
  bool has_bitmap() const { return !bitmap_.isNull(); }
  int image_resource() const { return image_resource_; }
  QSize image_size() const { return image_size_; }
  // 1 where the bitmap shows the background.
  const QImage& bitmap_mask() const { return mask_; }
  bool has_cursor() const { return has_cursor_; }
  bool tooltip_active() const { return tooltip_active_; }
  bool has_background_copy() const { return !background_.isNull(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FreeImages();
  void UpdateHover(const QPoint& local, Qt::MouseButtons buttons);
  void EndHover();
  void TakeBackgroundCopy();
  void Draw3dRect(QPainter& painter, const QRect& r, const QColor& top_left,
                  const QColor& bottom_right);

  bool flat_ = true;
  bool hover_ = false;
  bool transparent_ = false;
  bool pressed_ = false;
  bool focused_ = false;
  bool is_default_ = false;
  bool owner_drawn_ = true;
  int alignment_ = 0;
  bool draw_border_ = true;
  int horizontal_gap_ = 3;
  int vertical_gap_ = 3;
  QPoint pressed_offset_{1, 1};
  QColor background_hover_, text_hover_, background_normal_, text_normal_, background_focus_,
      text_focus_;
  QPixmap icon_;
  QImage bitmap_;  // with the transparent pixels cleared to alpha 0
  QImage mask_;
  QSize image_size_;
  int image_resource_ = 0;
  bool has_cursor_ = false;
  bool tooltip_active_ = false;
  QPixmap background_;
  // Made with the plain push-button style: keeps the platform's frame after it
  // turned owner-drawn, so it never looks like a bare caption.
  bool keeps_frame_ = false;
  QShortcut* accelerator_ = nullptr;
  int underline_ = -1;
};

}  // namespace vobrisk::ui
