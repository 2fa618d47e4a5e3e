// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/termination_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>

#include "ui/main_dialog.h"

namespace vobrisk::ui {
namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP};

extern "C" void OnTerminationSignal(int) {
  const char byte = 1;
  // Async-signal-safe; a full pipe already holds a pending request.
  const ssize_t n = write(g_pipe[1], &byte, 1);
  (void)n;
}

}  // namespace

TerminationWatch::TerminationWatch(CMainDialog* dialog) : dialog_(dialog) {
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSignal(); });
  close_timer_ = new QTimer(this);
  close_timer_->setInterval(20);
  // A running job keeps the window disabled; it closes once the job has cleaned up.
  connect(close_timer_, &QTimer::timeout, this, [this] {
    // An open box, file dialog or menu runs its own loop, which would wait for
    // a click: each is closed as with Esc (No, Cancel), the top one first.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != dialog_) {
      // Esc gives a box its own answer for it (No, Cancel, OK).
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(modal, &escape);
      if (!modal->isVisible()) return;
      if (auto* box = qobject_cast<QDialog*>(modal)) {
        box->reject();
      } else {
        modal->close();
      }
      return;
    }
    if (!dialog_->main_window_enabled() || dialog_->job_running()) return;
    close_timer_->stop();
    dialog_->reject();
  });
  for (int number : kSignals) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
}

TerminationWatch::~TerminationWatch() {
  if (notifier_ == nullptr) return;
  for (int number : kSignals) signal(number, SIG_DFL);
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TerminationWatch::OnSignal() {
  char bytes[16];
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
  dialog_->jobs().ForceStop();
  close_timer_->start();
}

}  // namespace vobrisk::ui
