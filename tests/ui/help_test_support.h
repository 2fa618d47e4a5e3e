// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the tip, about, help and link tests: the Qt application, recorders for the
// message boxes and the URL handler (so nothing blocks and no browser starts), small files.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"
#include "ui/help_support.h"

namespace vobrisk::test {

// One QApplication for the test program, off-screen: the dialogs need no real
// display, and many test processes connecting to one X server at once can fail.
inline QApplication* EnsureQtApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  static int argc = 1;
  static char name[] = "vobrisk_ui_tests";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

struct RecordedMessage {
  QString text;
  QMessageBox::Icon icon;
};

// Catches every message box of the help code while it lives.
class MessageRecorder {
 public:
  MessageRecorder() {
    previous_ = ui::SetHelpMessageFn([this](QWidget*, const QString& text, QMessageBox::Icon icon) {
      messages.push_back({text, icon});
    });
  }
  ~MessageRecorder() { ui::SetHelpMessageFn(previous_); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  std::vector<RecordedMessage> messages;

 private:
  ui::HelpMessageFn previous_;
};

// Stands in for the desktop's URL handler: records each address and answers `result`.
class UrlRecorder {
 public:
  explicit UrlRecorder(bool answer = true) : result(answer) {
    previous_ = ui::SetUrlOpenFn([this](const QUrl& url) {
      urls.push_back(url);
      return result;
    });
  }
  ~UrlRecorder() { ui::SetUrlOpenFn(previous_); }
  UrlRecorder(const UrlRecorder&) = delete;
  UrlRecorder& operator=(const UrlRecorder&) = delete;

  bool result;
  std::vector<QUrl> urls;

 private:
  ui::UrlOpenFn previous_;
};

inline void WriteTextFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// A scratch folder for the running test, also used as the user's configuration folder so no
// test reads or writes the real profile.
inline QString ScratchWithConfig(const std::string& name) {
  const QString dir = QString::fromStdString(ScratchDir(name));
  setenv("XDG_CONFIG_HOME", (dir + "/config").toLocal8Bit().constData(), 1);
  return dir;
}

// <build>/screenshots/<name>
inline QString ScreenshotPath(const QString& name) {
  const QString dir = QStringLiteral(VOBRISK_BUILD_DIR "/screenshots");
  QDir().mkpath(dir);
  return dir + "/" + name;
}

}  // namespace vobrisk::test
