// SPDX-License-Identifier: GPL-3.0-or-later
// A static text that stands for a web address: blue and underlined, red while the pointer is
// over it, purple once opened; hand cursor, the address as tooltip, a click opens it.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace vobrisk::ui {

// Show mode passed on to the URL handler (the desktop handler has only one).
inline constexpr int kShowNormal = 5;

// Opens address with the desktop's URL handler. Returns a value greater than 32 when the
// address was handed over, otherwise one of ReportOpenError's codes: 2 for an empty address
// or a local file that does not exist, 3 for a missing folder on its path, 5 for a local file
// that cannot be read, 31 when no handler took the address.
int OpenUrl(const QString& address, int show_mode = kShowNormal);

// The text that ReportOpenError shows for code, after "Unable to open hyperlink:\n\n".
QString OpenErrorText(int code);

// A warning box "Unable to open hyperlink:\n\n" followed by the text for code.
void ReportOpenError(int code, QWidget* parent = nullptr);

class CHyperlinkStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CHyperlinkStatic(const QString& text = QString(), QWidget* parent = nullptr);
  ~CHyperlinkStatic() override;

  // Binds the control before it is first shown: takes its text as address (or the address as
  // its text), makes its fonts, fits its size, sets the hand cursor and the tooltip. Called
  // once; showing the control attaches it when nobody did.
  void Attach();
  bool attached() const { return attached_; }

  void SetUrl(const QString& address);
  const QString& url() const { return url_; }
  // 1 underlines the text; any other mode shows it plain.
  void SetUnderline(int mode);
  int underline() const { return underline_; }
  void SetAdjustToFit(bool adjust) { adjust_to_fit_ = adjust; }

  bool over() const { return over_; }
  bool visited() const { return visited_; }
  bool hover_timer_active() const { return timer_.isActive(); }
  // The colour the text is drawn in now: hover, else visited, else link.
  QColor CurrentColour() const;
  const QColor& link_colour() const { return link_colour_; }
  const QColor& visited_colour() const { return visited_colour_; }
  const QColor& hover_colour() const { return hover_colour_; }

  // Sizes the control to its text measured with the underline font (when adjust to fit).
  void ResizeToFit();
  // The click: opens the address, turns visited on success, beeps and reports otherwise.
  void OnClicked();
  // One tick of the hover timer: leaving the control ends the hover.
  void OnHoverTick();

  // Where the pointer is, in global coordinates (replaceable for tests).
  void SetPointerSource(std::function<QPoint()> source) { pointer_ = std::move(source); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QColor link_colour_{0, 0, 238};
  QColor visited_colour_{85, 26, 139};
  QColor hover_colour_{255, 0, 0};
  bool over_ = false;
  bool visited_ = false;
  int underline_ = -1;
  bool adjust_to_fit_ = true;
  QString url_;
  QFont underline_font_;
  QFont normal_font_;
  QCursor link_cursor_{Qt::PointingHandCursor};
  QBasicTimer timer_;
  static constexpr int kTimerInterval = 100;  // milliseconds; the watch for the pointer leaving

  bool attached_ = false;
  std::function<QPoint()> pointer_;
};

}  // namespace vobrisk::ui
