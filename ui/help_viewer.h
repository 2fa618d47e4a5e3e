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
CHelpViewer* OpenHelpViewer(const QString& start_page);

}  // namespace vobrisk::ui
