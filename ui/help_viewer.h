// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages' viewer: a window with a text browser over the HTML pages shipped with the
// program, opened at their overview page.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace vobrisk::ui {

class CHelpViewer : public QWidget {
  Q_OBJECT

 public:
  // start_page: the page "Contents" goes back to.
  explicit CHelpViewer(const QString& start_page, QWidget* parent = nullptr);

  // Shows page; a page that cannot be read shows a note naming it.
  void ShowPage(const QUrl& page);
  QTextBrowser* browser() const { return browser_; }
  QUrl current_page() const;

 private:
  void OnAnchorClicked(const QUrl& link);

  QUrl start_page_;
  QTextBrowser* browser_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
};

// The start page of the shipped help: help/overview/overview.htm beside the program, else in
// the installed data folder.
QString HelpStartPage();

// Opens the single help window at start_page (or brings it to the front, back at that page).
// With an owner it is a window of the owner's top-level window: a modal main dialog then
// does not block it, it stays above the owner and is placed beside it (over it when the
// screen has no room beside it). Esc and the close box close it.
CHelpViewer* OpenHelpViewer(const QString& start_page, QWidget* owner = nullptr);

// Where a window of `size` goes beside `owner` (frame geometry, global) on a screen whose
// available area is `screen`: right of it, else left of it, else over it; always inside
// the screen.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);

}  // namespace vobrisk::ui
