// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/single_window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <cerrno>

namespace vobrisk::ui {
namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";

}  // namespace

SingleWindow::SingleWindow(const std::string& config_folder) {
  // The socket's name stands for the folder (a socket path may not be long).
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(config_folder), QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  server_name_ = QStringLiteral("vobrisk-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
  for (size_t i = 1; i < config_folder.size(); ++i) {
    if (config_folder[i] == '/') mkdir(config_folder.substr(0, i).c_str(), 0755);
  }
  const std::string lock = config_folder + "window.lock";
  lock_fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock_fd_ < 0) return;
  if (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    locked_elsewhere_ = errno == EWOULDBLOCK;
    close(lock_fd_);
    lock_fd_ = -1;
    return;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a start that died: the lock says nobody uses it.
  QLocalServer::removeServer(server_name_);
  server_->listen(server_name_);
  connect(server_, &QLocalServer::newConnection, this, [this] { OnRequest(); });
}

SingleWindow::~SingleWindow() {
  if (server_ != nullptr) server_->close();
  if (lock_fd_ >= 0) close(lock_fd_);  // releases the lock
}

void SingleWindow::SetWindow(QWidget* window) {
  window_ = window;
  for (QLocalSocket* socket :
       server_ ? server_->findChildren<QLocalSocket*>() : QList<QLocalSocket*>{}) {
    Answer(socket);
  }
}

void SingleWindow::OnRequest() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Answer(socket); });
    Answer(socket);
  }
}

void SingleWindow::Answer(QLocalSocket* socket) {
  // A box or dialog (the tip of the day before the window) is what the user
  // must see first; else the window, once it is there (the program is then
  // ready for a stop request too). Until then the request waits.
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr) window = window_.data();
  if (window == nullptr || !socket->canReadLine()) return;
  if (socket->readLine() != kRaise) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  socket->write(kRaised);
  socket->flush();
}

bool SingleWindow::AskFirstToRaise(int wait_ms) {
  // The first start may still be starting up: its socket comes soon after its lock.
  const QDeadlineTimer deadline(wait_ms);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(server_name_);
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
      socket.write(kRaise);
      socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
      while (!socket.canReadLine() &&
             socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      }
      return socket.canReadLine() && socket.readLine() == kRaised;
    }
    QThread::msleep(50);
  }
  return false;
}

}  // namespace vobrisk::ui
