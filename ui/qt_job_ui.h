// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs' message boxes and message pump on Qt. Boxes go through one hook so
// tests can answer them without a user.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

#include "jobs/job_ui.h"

namespace vobrisk::ui {

enum class BoxButtons { kOk, kYesNo, kOkCancel };

struct MessageBoxRequest {
  QWidget* parent = nullptr;
  QString text;
  QString caption;
  BoxButtons buttons = BoxButtons::kOk;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Returns the button pressed (QMessageBox::Ok, Yes, No, Cancel).
using MessageBoxHook = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;

// Replaces how boxes are shown; an empty hook restores the real QMessageBox.
void SetMessageBoxHook(MessageBoxHook hook);
QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);

QMessageBox::Icon ToQtIcon(jobs::MessageIcon icon);

// The icon a box shows: its own, or for a box that names none the one its kind calls
// for (a lone OK reports a failure: warning; a question: question mark).
QMessageBox::Icon IconForBox(BoxButtons buttons, const QString& caption, QMessageBox::Icon icon);

// The text with wrap points (zero-width spaces) after the '/' of long paths and
// inside any very long word, so a box stays as wide as the screen allows.
QString BreakableText(const QString& text);

class QtJobPrompts : public jobs::JobPrompts {
 public:
  explicit QtJobPrompts(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const std::string& text, const std::string& caption,
                   jobs::MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption,
                jobs::MessageIcon icon) override;
  bool AskOkCancel(const std::string& text, const std::string& caption,
                   jobs::MessageIcon icon) override;

 private:
  QWidget* Parent() const;
  QWidget* parent_;
};

// The window's jobs run on a thread of their own (job_thread.h) beside the
// window's event loop: there is nothing to pump from inside them.
class QtMessagePump : public jobs::MessagePump {
 public:
  void PumpOneMessage() override {}
  void PumpAllMessages() override {}
};

}  // namespace vobrisk::ui
