// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGHUP for the window program: a running job stops as after a
// confirmed Cancel, without a question, and cleans up what it made; then the
// main window closes, which saves the settings. The signal handler only writes
// a byte into a pipe; everything else runs on the user-interface thread when the
// pipe's notifier fires, which a job's message pump also lets through.
#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace vobrisk::ui {

class CMainDialog;

class TerminationWatch : public QObject {
 public:
  // At most one at a time; installs the two handlers, and puts the default
  // handlers back when destroyed. `dialog` must outlive the watch.
  explicit TerminationWatch(CMainDialog* dialog);
  ~TerminationWatch() override;
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  void OnSignal();

  CMainDialog* dialog_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* close_timer_ = nullptr;  // closes the window once no job holds it
};

}  // namespace vobrisk::ui
