// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_viewer.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/controls/hyperlink_static.h"
#include "ui/help_support.h"

namespace vobrisk::ui {

CHelpViewer::CHelpViewer(const QString& start_page, QWidget* parent)
    : QWidget(parent, Qt::Window), start_page_(QUrl::fromLocalFile(start_page)) {
  setWindowTitle(tr("Vobrisk Help"));
  setObjectName(QStringLiteral("helpViewer"));
  resize(720, 560);

  auto* contents = new QPushButton(tr("&Contents"), this);
  back_ = new QPushButton(tr("&Back"), this);
  forward_ = new QPushButton(tr("&Forward"), this);
  contents->setObjectName(QStringLiteral("contents"));
  back_->setObjectName(QStringLiteral("back"));
  forward_->setObjectName(QStringLiteral("forward"));
  back_->setEnabled(false);
  forward_->setEnabled(false);
  browser_ = new QTextBrowser(this);
  // Links are followed here: pages of the help inside the viewer, web addresses outside.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);

  connect(contents, &QPushButton::clicked, this, [this] { ShowPage(start_page_); });
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::anchorClicked, this, &CHelpViewer::OnAnchorClicked);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Vobrisk Help") : tr("Vobrisk Help - ") + title);
  });

  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  ShowPage(start_page_);
}

QUrl CHelpViewer::current_page() const { return browser_->source(); }

void CHelpViewer::ShowPage(const QUrl& page) {
  const QString file = page.toLocalFile();
  if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
    browser_->setHtml(
        QStringLiteral("<h2>Help page not found</h2><p>The help page <b>%1</b> could not be "
                       "read. Reinstalling Vobrisk puts the help pages back beside the "
                       "program.</p>")
            .arg(file.toHtmlEscaped()));
    setWindowTitle(tr("Vobrisk Help"));
    return;
  }
  browser_->setSource(page, QTextDocument::HtmlResource);
}

void CHelpViewer::OnAnchorClicked(const QUrl& link) {
  const QUrl target = browser_->source().resolved(link);
  if (target.isLocalFile()) {
    ShowPage(target);
    return;
  }
  const int result = OpenUrl(target.toString(), kShowNormal);
  if (result <= 32) ReportOpenError(result, this);
}

QString HelpStartPage() { return ProgramDataFile(QStringLiteral("help/overview/overview.htm")); }

QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen) {
  constexpr int kGap = 8;
  int x;
  if (owner.right() + kGap + size.width() <= screen.right()) {
    x = owner.right() + kGap;
  } else if (owner.left() - kGap - size.width() >= screen.left()) {
    x = owner.left() - kGap - size.width();
  } else {
    x = owner.left() + 40;  // over the owner, its left part still showing
  }
  int y = owner.top();
  x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
  y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  return {x, y};
}

CHelpViewer* OpenHelpViewer(const QString& start_page, QWidget* owner) {
  static QPointer<CHelpViewer> viewer;
  QWidget* top = owner != nullptr ? owner->window() : nullptr;
  if (viewer != nullptr && viewer->parentWidget() != top) delete viewer;
  if (viewer == nullptr) {
    // A window of the owner: the owner's modal loop lets its own windows take input.
    viewer = new CHelpViewer(start_page, top);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowModality(Qt::NonModal);
    QScreen* screen = top != nullptr ? top->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      const QRect available = screen->availableGeometry();
      viewer->resize(viewer->size().boundedTo(available.size()));
      const QRect anchor = top != nullptr && top->isVisible()
                               ? top->frameGeometry()
                               : QRect(available.center(), QSize(1, 1));
      viewer->move(PlaceBeside(anchor, viewer->size(), available));
    }
  } else {
    viewer->ShowPage(QUrl::fromLocalFile(start_page));
  }
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

}  // namespace vobrisk::ui
