// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real window manager (run_with_window_manager): the help window opened from
// the running main dialog takes clicks, wheel turns and keys sent through the X
// server, the way a user's hands reach it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include "tests/ui/window_test_support.h"
#include "ui/help_menu.h"
#include "ui/help_viewer.h"

namespace vobrisk::test {
namespace {

bool Xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

bool ClickAt(QPoint global, int button = 1) {
  return Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())}) &&
         Xdotool({"click", QString::number(button)});
}

// What the screen shows of a widget.
QImage ScreenPixels(QWidget* w) {
  const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
      .toImage();
}

// The middle of the first link of the page, in global coordinates.
std::optional<QPoint> FirstLink(QTextBrowser* browser) {
  for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.charFormat().isAnchor() || f.length() < 2) continue;
      QTextCursor cursor(browser->document());
      cursor.setPosition(f.position() + f.length() / 2);
      const QRect r = browser->cursorRect(cursor);
      return browser->viewport()->mapToGlobal(r.center());
    }
  }
  return std::nullopt;
}

TEST(HelpViewerWithAWindowManager, TakesClicksScrollingAndEscWhileTheMainDialogRuns) {
  ASSERT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb") << "run through run_with_window_manager";
  EnsureWindowApp(/*real_display=*/true);
  WindowHarness h("help_wm");
  ui::CMainDialog& d = h.dialog();

  QPointer<ui::CHelpViewer> viewer;
  bool ran = false;
  QTimer::singleShot(0, &d, [&] {
    ran = true;
    // Inside the main dialog's modal loop, as the Help popup's "Content" runs.
    EXPECT_TRUE(d.isModal());
    ui::ShowHelpContents(&d);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* v = qobject_cast<ui::CHelpViewer*>(w)) viewer = v;
    }
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer, kEventWaitMs))
        << "the help window never came up";
    QTest::qWait(200);

    // Placed on the screen, beside the main window (or over it).
    const QRect screen = viewer->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(viewer->frameGeometry())) << "help window off the screen";
    EXPECT_TRUE(viewer->frameGeometry().left() >= d.frameGeometry().right() ||
                viewer->frameGeometry().right() <= d.frameGeometry().left() ||
                viewer->frameGeometry().intersects(d.frameGeometry()));

    // The wheel scrolls the page.
    QTextBrowser* browser = viewer->browser();
    const QImage before_scroll = ScreenPixels(browser->viewport());
    const QPoint middle = browser->viewport()->mapToGlobal(browser->viewport()->rect().center());
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(middle.x()), QString::number(middle.y())}));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Xdotool({"click", "5"}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return browser->verticalScrollBar()->value() > 0; }, kEventWaitMs))
        << "the wheel did not scroll the help page";
    QTest::qWait(100);
    EXPECT_NE(ScreenPixels(browser->viewport()), before_scroll);

    // A click on a link follows it; Back returns.
    browser->verticalScrollBar()->setValue(0);
    QTest::qWait(100);
    const QUrl start = viewer->current_page();
    const std::optional<QPoint> link = FirstLink(browser);
    ASSERT_TRUE(link.has_value());
    const QImage before_click = ScreenPixels(browser->viewport());
    ASSERT_TRUE(ClickAt(*link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->current_page() != start; }, kEventWaitMs))
        << "the click on the link was not taken";
    QTest::qWait(100);
    EXPECT_NE(ScreenPixels(browser->viewport()), before_click);
    auto* back = viewer->findChild<QPushButton*>("back");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(ClickAt(back->mapToGlobal(back->rect().center())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->current_page() == start; }, kEventWaitMs));

    // Esc closes it; the main dialog runs on.
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }, kEventWaitMs))
        << "Esc did not close the help window";
    EXPECT_TRUE(d.isVisible());
    d.reject();
  });
  d.exec();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vobrisk::test
