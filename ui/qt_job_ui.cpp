// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_job_ui.h"

#include <QApplication>

#include "ui/job_texts.h"

namespace vobrisk::ui {

namespace {

MessageBoxHook& CurrentHook() {
  static MessageBoxHook hook;
  return hook;
}

// A message the window does not know as a whole may join known ones, a line each.
QString MessageText(const std::string& text) { return JobTextList(text, "\n"); }

}  // namespace

QString BreakableText(const QString& text) {
  // A word longer than this (a path) may break after each '/', or anywhere past the limit.
  constexpr int kLongWord = 40;
  const QChar kBreak(0x200B);  // zero-width space: a place to wrap, nothing to see
  QString out;
  out.reserve(text.size() + text.size() / 8);
  int run = 0;
  for (const QChar c : text) {
    out += c;
    run = c.isSpace() ? 0 : run + 1;
    if (run > 0 && ((c == QLatin1Char('/') && run > 1) || run >= kLongWord)) {
      out += kBreak;
      if (run >= kLongWord) run = 0;
    }
  }
  return out;
}

QMessageBox::Icon IconForBox(BoxButtons buttons, const QString& caption, QMessageBox::Icon icon) {
  if (icon != QMessageBox::NoIcon) return icon;
  // Boxes that name no icon: a lone OK reports a failure or refusal; a question asks.
  if (caption.compare(QStringLiteral("warning"), Qt::CaseInsensitive) == 0) {
    return QMessageBox::Warning;
  }
  return buttons == BoxButtons::kOk ? QMessageBox::Warning : QMessageBox::Question;
}

void SetMessageBoxHook(MessageBoxHook hook) { CurrentHook() = std::move(hook); }

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
  if (CurrentHook()) return CurrentHook()(request);
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton default_button = QMessageBox::Ok;
  switch (request.buttons) {
    case BoxButtons::kOk:
      break;
    case BoxButtons::kYesNo:
      buttons = QMessageBox::Yes | QMessageBox::No;
      default_button = QMessageBox::Yes;
      break;
    case BoxButtons::kOkCancel:
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      break;
  }
  QMessageBox box(request.icon, request.caption, BreakableText(request.text), buttons,
                  request.parent);
  box.setDefaultButton(default_button);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::Icon ToQtIcon(jobs::MessageIcon icon) {
  switch (icon) {
    case jobs::MessageIcon::kInformation:
      return QMessageBox::Information;
    case jobs::MessageIcon::kQuestion:
      return QMessageBox::Question;
    case jobs::MessageIcon::kWarning:
      return QMessageBox::Warning;
    case jobs::MessageIcon::kError:
      return QMessageBox::Critical;
    case jobs::MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QWidget* QtJobPrompts::Parent() const {
  // During a job the progress dialog is the live window; boxes sit on top of it.
  QWidget* active = QApplication::activeWindow();
  return active != nullptr ? active : parent_;
}

void QtJobPrompts::ShowMessage(const std::string& text, const std::string& caption,
                               jobs::MessageIcon icon) {
  ShowMessageBox({Parent(), MessageText(text), JobText(caption), BoxButtons::kOk,
                  IconForBox(BoxButtons::kOk, QString::fromStdString(caption), ToQtIcon(icon))});
}

bool QtJobPrompts::AskYesNo(const std::string& text, const std::string& caption,
                            jobs::MessageIcon icon) {
  return ShowMessageBox({Parent(), MessageText(text), JobText(caption), BoxButtons::kYesNo,
                         IconForBox(BoxButtons::kYesNo, QString::fromStdString(caption),
                                    ToQtIcon(icon))}) == QMessageBox::Yes;
}

bool QtJobPrompts::AskOkCancel(const std::string& text, const std::string& caption,
                               jobs::MessageIcon icon) {
  return ShowMessageBox({Parent(), MessageText(text), JobText(caption), BoxButtons::kOkCancel,
                         IconForBox(BoxButtons::kOkCancel, QString::fromStdString(caption),
                                    ToQtIcon(icon))}) == QMessageBox::Ok;
}

}  // namespace vobrisk::ui
