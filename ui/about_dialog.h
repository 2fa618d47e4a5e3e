// SPDX-License-Identifier: GPL-3.0-or-later
// The about box (dialog 100): icon, "Vobrisk <version>" and the home-page and support links.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

namespace vobrisk::ui {

class CHyperlinkStatic;
class CLabelStatic;

// The version line: "Vobrisk %s" cut to the 63 characters the line holds.
QString AboutVersionLine(const std::string& version);

class CAboutDialog : public QDialog {
  Q_OBJECT

 public:
  // version: JobSettings' version text. The addresses default to HomePageAddress() and
  // SupportAddress().
  explicit CAboutDialog(const std::string& version, QWidget* parent = nullptr,
                        const QString& home_page = QString(), const QString& support = QString());

  CHyperlinkStatic* support_link() const { return support_link_; }
  CHyperlinkStatic* home_page_link() const { return home_page_link_; }
  CLabelStatic* version_label() const { return version_label_; }

 private:
  CHyperlinkStatic* support_link_ = nullptr;    // 1049
  CHyperlinkStatic* home_page_link_ = nullptr;  // 1047
  CLabelStatic* version_label_ = nullptr;       // 1046
};

}  // namespace vobrisk::ui
