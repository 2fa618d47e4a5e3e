// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/image_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/images.h"

namespace vobrisk::ui {

CImageButton::CImageButton(QWidget* parent, bool owner_drawn)
    : QPushButton(parent), owner_drawn_(owner_drawn), keeps_frame_(!owner_drawn) {
  // The default mark follows the style rule below, not Qt's focus rule.
  setAutoDefault(false);
  setMouseTracking(true);
  ResetColors(false);
  // A click first takes the focus; the command then reaches the owner.
  connect(this, &QAbstractButton::clicked, this, [this] { setFocus(Qt::MouseFocusReason); });
}

CImageButton::~CImageButton() = default;

void CImageButton::SetAccelerator(const QKeySequence& key, int underline) {
  if (accelerator_ == nullptr) {
    accelerator_ = new QShortcut(window());
    accelerator_->setContext(Qt::WindowShortcut);
    connect(accelerator_, &QShortcut::activated, this, [this] {
      if (isEnabled() && isVisible()) click();
    });
  }
  accelerator_->setKey(key);
  underline_ = underline;
  update();
}

QKeySequence CImageButton::accelerator() const {
  return accelerator_ != nullptr ? accelerator_->key() : QKeySequence();
}

QString CImageButton::DrawnCaption() const {
  QString caption = text();
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  if (underline_ >= 0 && underline_ < text().size()) {
    // Each '&' before the marked character became two.
    const int doubled = static_cast<int>(text().left(underline_).count(QLatin1Char('&')));
    caption.insert(underline_ + doubled, QLatin1Char('&'));
  }
  return caption;
}

void CImageButton::FreeImages() {
  icon_ = QPixmap();
  bitmap_ = QImage();
  mask_ = QImage();
  image_size_ = QSize();
  image_resource_ = 0;
}

int CImageButton::SetIconImage(int resource_id, int width, int height) {
  FreeImages();
  const QIcon icon = LoadIconResource(resource_id);
  if (icon.isNull()) {
    update();
    return kOk;  // a missing resource leaves the button without an image
  }
  const QSize size =
      (width == 0 && height == 0) ? DefaultIconSize(resource_id) : QSize(width, height);
  const QPixmap pixmap = size.isValid() ? icon.pixmap(size, devicePixelRatioF()) : QPixmap();
  if (pixmap.isNull()) {
    update();
    return kImageInfoUnreadable;
  }
  icon_ = pixmap;
  image_size_ = size;
  image_resource_ = resource_id;
  update();
  return kOk;
}

int CImageButton::SetBitmapImage(int resource_id, QColor transparent) {
  FreeImages();
  QImage image = LoadBitmapResource(resource_id);
  if (image.isNull()) {
    update();
    return kOk;
  }
  if (image.width() <= 0 || image.height() <= 0) {
    update();
    return kImageInfoUnreadable;
  }
  image = image.convertToFormat(QImage::Format_RGB888);
  QImage mask(image.size(), QImage::Format_MonoLSB);
  if (mask.isNull()) {
    update();
    return kMaskFailed;
  }
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  const QRgb key = transparent.rgb();
  QImage shown(image.size(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if ((pixel & 0xFFFFFF) == (key & 0xFFFFFF)) {
        mask.setPixel(x, y, 1);
        shown.setPixel(x, y, qRgba(0, 0, 0, 0));  // blackened, shows the background
      } else {
        shown.setPixel(x, y, pixel | 0xFF000000u);
      }
    }
  }
  bitmap_ = shown;
  mask_ = mask;
  image_size_ = image.size();
  image_resource_ = resource_id;
  update();
  return kOk;
}

int CImageButton::SetImageAlignment(int alignment, bool repaint) {
  if (alignment < 0 || alignment > 3) return kBadAlignment;
  alignment_ = alignment;
  if (repaint) update();
  return kOk;
}

int CImageButton::SetPressedOffset(int style) {
  switch (style) {
    case 0:
      pressed_offset_ = QPoint(1, 1);
      return kOk;
    case 1:
      pressed_offset_ = QPoint(0, 2);
      return kOk;
    default:
      return kBadPressedStyle;
  }
}

int CImageButton::SetBorderDrawn(bool draw, bool repaint) {
  draw_border_ = draw;
  if (repaint) update();
  return kOk;
}

void CImageButton::SetTransparent(bool repaint) {
  transparent_ = true;
  background_ = QPixmap();
  if (repaint) update();
}

int CImageButton::SetCursorResource(int resource_id, bool repaint) {
  unsetCursor();
  has_cursor_ = false;
  int result = kOk;
  if (resource_id != 0) {
    QCursor cursor;
    if (LoadCursorResource(resource_id, &cursor)) {
      setCursor(cursor);
      has_cursor_ = true;
    } else {
      result = kCursorUnloadable;
    }
  }
  if (repaint) update();
  return result;
}

void CImageButton::SetTooltip(const QString& text, bool activate) {
  setToolTip(text);
  tooltip_active_ = activate;
}

int CImageButton::ResetColors(bool repaint) {
  const QPalette& pal = palette();
  // The dialog's face colour, so the flat button blends into its window.
  const QColor face = pal.color(QPalette::Window);
  const QColor text = pal.color(QPalette::ButtonText);
  background_hover_ = background_normal_ = background_focus_ = face;
  text_hover_ = text_normal_ = text_focus_ = text;
  if (repaint) update();
  return kOk;
}

unsigned CImageButton::SetButtonStyle(unsigned style) {
  if ((style & 0x1F) == kStyleDefPushButton) {
    is_default_ = true;
  } else if ((style & 0x1F) == kStylePushButton) {
    is_default_ = false;
  }
  owner_drawn_ = true;
  // Enter in the dialog clicks the button while it holds the default mark.
  setDefault(is_default_);
  update();
  return (style & ~0x14u) | kStyleOwnerDraw;
}

unsigned CImageButton::DialogCode(unsigned base) const {
  return base | (is_default_ ? kDlgCodeDefPushButton : kDlgCodeUndefPushButton);
}

CImageButton::Layout CImageButton::ComputeLayout(bool pressed) const {
  Layout layout;
  const QRect r = rect();
  const QString caption = text();
  const bool has_caption = !caption.isEmpty();
  QRect area = r;
  if (image_size_.isValid() && (has_icon() || has_bitmap())) {
    const int w = image_size_.width();
    const int h = image_size_.height();
    int left = r.left() + (r.width() - w) / 2;
    int top = r.top() + (r.height() - h) / 2;
    if (has_caption) {
      switch (alignment_) {
        case 0:
          left = r.left() + horizontal_gap_;
          area.setLeft(area.left() + horizontal_gap_ + w);
          break;
        case 1:
          top = vertical_gap_;
          area.setTop(area.top() + h);
          break;
        case 2:
          left = r.right() + 1 - horizontal_gap_ - w;
          area.setRight(area.right() - horizontal_gap_ - w);
          break;
        case 3:
          top = r.bottom() + 1 - vertical_gap_ - h;
          area.setBottom(area.bottom() - h);
          break;
      }
    }
    layout.image = QRect(left, top, w, h);
    if (pressed) layout.image.translate(pressed_offset_);
  }
  if (has_caption) {
    if (pressed) area.translate(pressed_offset_);
    const QFontMetrics metrics(font());
    QRect measured = metrics.boundingRect(
        area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
        DrawnCaption());
    measured.moveTo(area.left() + (area.width() - measured.width()) / 2,
                    area.top() + (area.height() - measured.height()) / 2);
    layout.caption = measured;
  }
  layout.caption_area = area;
  return layout;
}

void CImageButton::Draw3dRect(QPainter& painter, const QRect& r, const QColor& top_left,
                              const QColor& bottom_right) {
  const int x = r.left(), y = r.top(), w = r.width(), h = r.height();
  painter.fillRect(x, y, w - 1, 1, top_left);
  painter.fillRect(x, y, 1, h - 1, top_left);
  painter.fillRect(x + w - 1, y, 1, h, bottom_right);
  painter.fillRect(x, y + h - 1, w, 1, bottom_right);
}

void CImageButton::TakeBackgroundCopy() {
  QWidget* parent = parentWidget();
  if (parent == nullptr || size().isEmpty()) return;
  QPixmap copy(size());
  copy.fill(parent->palette().color(QPalette::Window));
  // Only the parent's own drawing: its children (this button among them) stay out.
  parent->render(&copy, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
  background_ = copy;
}

void CImageButton::paintEvent(QPaintEvent* event) {
  if (!owner_drawn_ || keeps_frame_) {
    QPushButton::paintEvent(event);
    return;
  }
  pressed_ = isDown();
  focused_ = hasFocus();
  QPainter painter(this);
  const QRect r = rect();
  if (transparent_) {
    if (background_.isNull()) TakeBackgroundCopy();
    painter.drawPixmap(0, 0, background_);
  } else {
    painter.fillRect(r, (hover_ || pressed_) ? background_hover_
                        : focused_           ? background_focus_
                                             : background_normal_);
  }
  if (draw_border_) {
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    if (pressed_) {
      Draw3dRect(painter, r, shadow, highlight);
    } else if (hover_) {
      Draw3dRect(painter, r, highlight, shadow);
    }
  }
  const Layout layout = ComputeLayout(pressed_);
  const bool enabled = isEnabled();
  if (has_icon()) {
    // Greyed while the window is disabled (a job runs), as the platform draws icons.
    if (enabled) {
      painter.drawPixmap(layout.image.topLeft(), icon_);
    } else {
      QStyleOption option;
      option.initFrom(this);
      painter.drawPixmap(layout.image.topLeft(),
                         style()->generatedIconPixmap(QIcon::Disabled, icon_, &option));
    }
  } else if (has_bitmap()) {
    if (enabled) {
      painter.drawImage(layout.image.topLeft(), bitmap_);
    } else {
      QStyleOption option;
      option.initFrom(this);
      painter.drawPixmap(
          layout.image.topLeft(),
          style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(bitmap_), &option));
    }
  }
  if (!layout.caption.isEmpty()) {
    QColor pen = (hover_ || pressed_) ? text_hover_ : focused_ ? text_focus_ : text_normal_;
    if (!enabled) pen = palette().color(QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(pen);
    painter.setFont(font());
    painter.drawText(layout.caption,
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                     DrawnCaption());
  }
  // The focus mark, so the keyboard user sees where Tab went.
  if (focused_ && enabled) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = r.adjusted(2, 2, -2, -2);
    focus.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

bool CImageButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && !tooltip_active_) {
    event->ignore();
    return true;
  }
  return QPushButton::event(event);
}

void CImageButton::UpdateHover(const QPoint& local, Qt::MouseButtons buttons) {
  // Pressing elsewhere and dragging over the button does not light it up.
  if ((buttons & Qt::LeftButton) && !hover_) return;
  if (!flat_) return;
  if (rect().contains(local)) {
    if (hover_) return;
    hover_ = true;
    update();
  } else {
    EndHover();
  }
}

void CImageButton::EndHover() {
  if (flat_ && hover_) {
    hover_ = false;
    update();
  }
}

void CImageButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  UpdateHover(event->position().toPoint(), QApplication::mouseButtons());
}

void CImageButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  EndHover();
}

void CImageButton::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  UpdateHover(event->position().toPoint(), event->buttons());
}

void CImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press, so two quick clicks are two clicks.
  if (event->button() == Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  QPushButton::mouseDoubleClickEvent(event);
}

void CImageButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  SetButtonStyle(kStyleDefPushButton);
}

void CImageButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  // Switching to another window or opening a popup keeps the default mark.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    SetButtonStyle(kStylePushButton);
  }
  EndHover();
}

void CImageButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    background_ = QPixmap();
    ResetColors(true);
  }
}

}  // namespace vobrisk::ui
