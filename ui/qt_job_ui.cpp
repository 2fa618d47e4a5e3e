#include "ui/qt_job_ui.h"

#include <QApplication>
#include <QCoreApplication>

namespace vobrisk::ui {

namespace {

MessageBoxHook& CurrentHook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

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
  QMessageBox box(request.icon, request.caption, request.text, buttons, request.parent);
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
  ShowMessageBox({Parent(), QString::fromStdString(text), QString::fromStdString(caption),
                  BoxButtons::kOk, ToQtIcon(icon)});
}

bool QtJobPrompts::AskYesNo(const std::string& text, const std::string& caption,
                            jobs::MessageIcon icon) {
  return ShowMessageBox({Parent(), QString::fromStdString(text), QString::fromStdString(caption),
                         BoxButtons::kYesNo, ToQtIcon(icon)}) == QMessageBox::Yes;
}

bool QtJobPrompts::AskOkCancel(const std::string& text, const std::string& caption,
                               jobs::MessageIcon icon) {
  return ShowMessageBox({Parent(), QString::fromStdString(text), QString::fromStdString(caption),
                         BoxButtons::kOkCancel, ToQtIcon(icon)}) == QMessageBox::Ok;
}

void QtMessagePump::PumpOneMessage() {
  // One pass of the event dispatcher: the nearest Qt has to a single message.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 0);
}

void QtMessagePump::PumpAllMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace vobrisk::ui
