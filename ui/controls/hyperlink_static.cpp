// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/hyperlink_static.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "ui/help_support.h"

namespace vobrisk::ui {
namespace {

// Return values in the shell's convention: above 32 is success.
constexpr int kOpened = 33;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

// A local file is checked before it is handed over, so its failures get their own texts.
int CheckLocalFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return info.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
  if (!info.isReadable()) return kAccessDenied;
  return kOpened;
}

bool HasWhitespace(const QString& text) {
  for (const QChar c : text) {
    if (c.isSpace()) return true;
  }
  return false;
}

}  // namespace

int OpenUrl(const QString& address, int show_mode) {
  (void)show_mode;  // the desktop handler decides how its window appears
  if (address.trimmed().isEmpty()) return kFileNotFound;

  QUrl url;
  if (address.startsWith(QLatin1Char('/'))) {
    const int checked = CheckLocalFile(address);
    if (checked != kOpened) return checked;
    url = QUrl::fromLocalFile(address);
  } else {
    const QUrl parsed(address, QUrl::TolerantMode);
    if (parsed.isValid() && parsed.scheme().size() > 1) {
      if (parsed.isLocalFile()) {
        const int checked = CheckLocalFile(parsed.toLocalFile());
        if (checked != kOpened) return checked;
      }
      url = parsed;
    } else if (QFileInfo::exists(address)) {
      // A name without a scheme that names a file in the current folder.
      const int checked = CheckLocalFile(address);
      if (checked != kOpened) return checked;
      url = QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    } else if (!HasWhitespace(address) && address.contains(QLatin1Char('.'))) {
      // A bare host such as www.example.org.
      url = QUrl::fromUserInput(address);
      if (!url.isValid()) return kFileNotFound;
    } else {
      return kFileNotFound;
    }
  }
  return OpenWithDesktop(url) ? kOpened : kNoAssociation;
}

QString OpenErrorText(int code) {
  switch (code) {
    case 0:
      return QCoreApplication::translate("Hyperlink",
                                         "The operating system is out\nof memory or resources.");
    case 2:
      return QCoreApplication::translate("Hyperlink", "The specified file was not found.");
    case 3:
      return QCoreApplication::translate("Hyperlink", "The specified path was not found.");
    case 5:
      return QCoreApplication::translate(
          "Hyperlink", "The operating system denied\naccess to the specified file.");
    case 8:
      return QCoreApplication::translate("Hyperlink",
                                         "There was not enough memory to complete the operation.");
    case 11:
      return QCoreApplication::translate(
          "Hyperlink", "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26:
      return QCoreApplication::translate("Hyperlink", "A sharing violation occurred. ");
    case 27:
      return QCoreApplication::translate("Hyperlink",
                                         "The filename association is\nincomplete or invalid.");
    case 28:
      return QCoreApplication::translate(
          "Hyperlink",
          "The DDE transaction could not\nbe completed because the request timed out.");
    case 29:
      return QCoreApplication::translate("Hyperlink", "The DDE transaction failed.");
    case 30:
      return QCoreApplication::translate(
          "Hyperlink",
          "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
          "being processed.");
    case 31:
      return QCoreApplication::translate(
          "Hyperlink", "There is no application associated\nwith the given filename extension.");
    case 32:
      return QCoreApplication::translate("Hyperlink",
                                         "The specified dynamic-link library was not found.");
    default:
      return QCoreApplication::translate("Hyperlink", "Unknown Error (%1) occurred.").arg(code);
  }
}

void ReportOpenError(int code, QWidget* parent) {
  ShowHelpMessage(parent,
                  QCoreApplication::translate("Hyperlink", "Unable to open hyperlink:\n\n") +
                      OpenErrorText(code),
                  QMessageBox::Warning);
}

CHyperlinkStatic::CHyperlinkStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Left aligned, no word wrap; the control draws itself without a background.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  setMouseTracking(true);
}

CHyperlinkStatic::~CHyperlinkStatic() { timer_.stop(); }

void CHyperlinkStatic::Attach() {
  if (attached_) return;
  attached_ = true;
  if (url_.isEmpty()) url_ = text();
  if (text().isEmpty()) setText(url_);
  normal_font_ = font();
  underline_font_ = font();
  underline_font_.setUnderline(true);
  ResizeToFit();
  setCursor(link_cursor_);
  SetUnderline(-1);
  setToolTip(url_);
}

void CHyperlinkStatic::SetUrl(const QString& address) {
  url_ = address;
  if (attached_) {
    ResizeToFit();
    setToolTip(url_);
  }
}

void CHyperlinkStatic::SetUnderline(int mode) {
  if (mode != underline_ && attached_) {
    setFont(mode == 1 ? underline_font_ : normal_font_);
    update();
  }
  underline_ = mode;
}

QColor CHyperlinkStatic::CurrentColour() const {
  if (over_) return hover_colour_;
  if (visited_) return visited_colour_;
  return link_colour_;
}

void CHyperlinkStatic::ResizeToFit() {
  if (!adjust_to_fit_ || !attached_) return;
  QRect window = geometry();
  const QRect client = contentsRect();
  const int border_x = window.width() - client.width();
  const int border_y = window.height() - client.height();

  const QFontMetrics metrics(underline_font_);
  const int text_width = metrics.horizontalAdvance(text());
  const int text_height = metrics.height();

  const int height = text_height + border_y;
  if (alignment() & Qt::AlignVCenter) {
    const int half = (window.height() - height) / 2;
    window.setTop(window.top() + half);
    window.setBottom(window.bottom() - half);
  } else {
    window.setHeight(height);
  }

  const int width = text_width + border_x;
  if (alignment() & Qt::AlignHCenter) {
    const int half = (window.width() - width) / 2;
    window.setLeft(window.left() + half);
    window.setRight(window.right() - half);
  } else if (alignment() & Qt::AlignRight) {
    window.setLeft(window.right() + 1 - width);
  } else {
    window.setWidth(width);
  }
  setGeometry(window);
}

void CHyperlinkStatic::OnClicked() {
  over_ = false;
  const int result = OpenUrl(url_, kShowNormal);
  if (result > 32) {
    visited_ = true;
    update();
  } else {
    QApplication::beep();
    ReportOpenError(result, window());
  }
}

void CHyperlinkStatic::OnHoverTick() {
  const QPoint global = pointer_ ? pointer_() : QCursor::pos();
  if (!rect().contains(mapFromGlobal(global))) {
    over_ = false;
    timer_.stop();
    if (underline_ != 1) setFont(normal_font_);
    update();
  }
}

void CHyperlinkStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setFont(font());
  painter.setPen(CurrentColour());
  painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CHyperlinkStatic::mouseMoveEvent(QMouseEvent* event) {
  if (!over_) {
    over_ = true;
    update();
    timer_.start(kTimerInterval, this);
  }
  QLabel::mouseMoveEvent(event);
}

void CHyperlinkStatic::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    OnClicked();
  }
}

void CHyperlinkStatic::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId()) {
    OnHoverTick();
    return;
  }
  QLabel::timerEvent(event);
}

void CHyperlinkStatic::showEvent(QShowEvent* event) {
  Attach();
  QLabel::showEvent(event);
}

}  // namespace vobrisk::ui
