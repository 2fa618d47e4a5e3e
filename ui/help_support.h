// SPDX-License-Identifier: GPL-3.0-or-later
// Small services the tip dialog, the about box, the links and the help viewer share: their
// message boxes, the desktop's URL handler, the tip profile file and data-file lookup. The message
// box and the URL handler are replaceable so tests never block or start a browser.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vobrisk::ui {

// Every message box of this code shows through here; caption "Vobrisk", OK button only.
using HelpMessageFn =
    std::function<void(QWidget* parent, const QString& text, QMessageBox::Icon icon)>;
// Installs fn (an empty function restores the real message box); returns the previous one.
HelpMessageFn SetHelpMessageFn(HelpMessageFn fn);
void ShowHelpMessage(QWidget* parent, const QString& text,
                     QMessageBox::Icon icon = QMessageBox::NoIcon);

// Hands an address to the desktop's URL handler (QDesktopServices::openUrl by default: the
// address travels as one argument, never through a shell). Returns whether it was handed over.
using UrlOpenFn = std::function<bool(const QUrl& url)>;
UrlOpenFn SetUrlOpenFn(UrlOpenFn fn);
bool OpenWithDesktop(const QUrl& url);

// A data file shipped with the program (tips.txt, help/): beside the program first, then the
// installed data folder; the program-folder path when neither holds it.
QString ProgramDataFile(const QString& name);

// The per-user profile file that holds the "Tip" section (and the "Links" overrides), in the
// user's configuration folder.
QString ProfilePath();

// Reads and writes one INI file the way the platform's profile calls do: every read loads the
// file, every write rewrites it (created with its folder when missing). A missing file or key
// reads as the default.
class ProfileFile {
 public:
  explicit ProfileFile(QString path) : path_(std::move(path)) {}
  const QString& path() const { return path_; }
  // Leading decimal digits (with an optional sign), stopping at the first other character;
  // a value without digits reads as 0.
  int GetInt(const char* section, const char* key, int default_value) const;
  QString GetString(const char* section, const char* key, const QString& default_value) const;
  bool WriteInt(const char* section, const char* key, int value) const;
  // Every key of a section with its value, in the file's order (one read).
  std::vector<std::pair<std::string, std::string>> ReadSection(const char* section) const;
  // The section holds exactly these keys afterwards (one write); other sections stay.
  bool ReplaceSection(const char* section,
                      const std::vector<std::pair<std::string, std::string>>& keys) const;
  bool WriteString(const char* section, const char* key, const QString& value) const;

 private:
  QString path_;
};

// Puts a resource id on a widget the way the rest of the window code does: property
// "vobriskId" and object name "id<N>".
void TagWithId(QWidget* widget, int id);

}  // namespace vobrisk::ui
