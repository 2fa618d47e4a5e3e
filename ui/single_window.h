// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user: two windows at once would each save the settings and
// the list when they close, the last one silently undoing the other's. The
// first start holds a lock in the configuration folder and listens on a local
// socket; a later start asks it to bring its window to the front and ends.
// User-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace vobrisk::ui {

class SingleWindow : public QObject {
 public:
  // Tries to become the first start for `config_folder` (ending in '/'; made
  // when missing). A folder that cannot hold the lock lets every start run.
  explicit SingleWindow(const std::string& config_folder);
  ~SingleWindow() override;
  SingleWindow(const SingleWindow&) = delete;
  SingleWindow& operator=(const SingleWindow&) = delete;

  // False when another start of this user holds the lock.
  bool first() const { return lock_fd_ >= 0 || !locked_elsewhere_; }

  // The first start: the window a later start brings to the front (not owned;
  // may be destroyed first). Requests wait until it is set.
  void SetWindow(QWidget* window);

  // A later start: asks the first to raise its window, waiting at most
  // `wait_ms` for its answer. True when it answered.
  bool AskFirstToRaise(int wait_ms);

 private:
  void OnRequest();
  void Answer(QLocalSocket* socket);

  QString server_name_;
  int lock_fd_ = -1;
  bool locked_elsewhere_ = false;
  QLocalServer* server_ = nullptr;
  QPointer<QWidget> window_;
};

}  // namespace vobrisk::ui
