// SPDX-License-Identifier: GPL-3.0-or-later
// The window at the scale factor the environment sets (QT_SCALE_FACTOR 1, 1.25, 1.5
// and 2 run as separate tests): no control's text, caption or image runs past its
// control, and screenshots of the main window, the progress dialog, the burn options,
// a message box and the tip of the day go to <build>/screenshots/ for people to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <cmath>

#include "tests/ui/window_test_support.h"
#include "ui/burn_options_dialog.h"
#include "ui/controls/image_button.h"
#include "ui/progress_dialog.h"
#include "ui/qt_job_ui.h"
#include "ui/resource_ids.h"
#include "ui/tip_dialog.h"

namespace vobrisk::test {
namespace {

QString ScaleName() {
  QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
  scale.remove('.');
  // Translated windows keep their own screenshots.
  if (qEnvironmentVariableIsSet("VOBRISK_TEST_TRANSLATED")) scale += "_" + QLocale().name();
  return scale;
}

void Shot(QWidget* window, const QString& name) {
  QTest::qWait(150);
  const QRect r = window->frameGeometry();
  QPixmap shot = window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  if (shot.isNull()) shot = window->grab();
  const QString dir = QStringLiteral(VOBRISK_BUILD_DIR "/screenshots");
  QDir().mkpath(dir);
  ASSERT_TRUE(shot.save(dir + "/" + name + "_scale" + ScaleName() + ".png"));
}

// Every text-carrying control of a window keeps its text inside itself.
void ExpectNothingClipped(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow()) continue;
    const QString where = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
    if (auto* b = qobject_cast<ui::CImageButton*>(w)) {
      const ui::CImageButton::Layout layout = b->ComputeLayout(false);
      if (!layout.image.isEmpty()) {
        EXPECT_TRUE(b->rect().contains(layout.image)) << where.toStdString() << " image";
      }
      if (!layout.caption.isEmpty()) {
        EXPECT_TRUE(b->rect().contains(layout.caption)) << where.toStdString() << " caption";
      }
      continue;
    }
    if (qobject_cast<QRadioButton*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr) {
      EXPECT_LE(w->sizeHint().width(), w->width()) << where.toStdString();
      EXPECT_LE(w->sizeHint().height(), w->height() + 2) << where.toStdString();
      continue;
    }
    if (auto* l = qobject_cast<QLabel*>(w);
        l != nullptr && !l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull()) {
      const QFontMetrics m(l->font());
      int widest = 0;
      for (const QString& line : l->text().split('\n')) {
        widest = std::max(widest, m.horizontalAdvance(line));
      }
      EXPECT_LE(widest, l->contentsRect().width())
          << where.toStdString() << ": " << l->text().toStdString();
      EXPECT_LE(m.height(), l->contentsRect().height() + 1) << where.toStdString();
    }
  }
}

// No two of the window's own controls share pixels, but the player and the black
// frame drawn under it, which share one rectangle by design.
void ExpectNoOverlaps(QWidget* window) {
  std::vector<QWidget*> controls;
  for (QObject* child : window->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || w->isWindow() || !w->isVisible()) continue;
    if (w->property("vobriskId").toInt() == ids::kStaticPlayerFrame) continue;
    controls.push_back(w);
  }
  auto name = [](const QWidget* w) {
    return std::string(w->metaObject()->className()) + " " +
           std::to_string(w->property("vobriskId").toInt());
  };
  for (std::size_t i = 0; i < controls.size(); ++i) {
    EXPECT_TRUE(window->rect().contains(controls[i]->geometry())) << name(controls[i]);
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << name(controls[i]) << " and " << name(controls[j]);
    }
  }
}

// The frame of `framed` shows on all four sides in the window's picture: at a
// fractional scale a line on half a device pixel can vanish under the widget it
// frames. Each side is scanned across its edge halfway along it (three quarters
// down the sides, below any list rows), for a pixel as dark as a frame line.
void ExpectFrameLinesDrawn(QWidget* window, QWidget* framed) {
  const QImage image = window->grab().toImage();
  const double ratio = image.devicePixelRatio();
  const QRect g = framed->geometry();
  const int band = static_cast<int>(std::ceil(ratio)) + 1;
  auto dark_near = [&](int x, int y, int dx, int dy) {
    for (int k = -1; k < band; ++k) {
      const int px = x + k * dx, py = y + k * dy;
      if (image.rect().contains(px, py) && qGray(image.pixel(px, py)) < 225) return true;
    }
    return false;
  };
  const int mid_x = static_cast<int>((g.left() + g.width() / 2) * ratio);
  const int low_y = static_cast<int>((g.top() + g.height() * 3 / 4) * ratio);
  const int left = static_cast<int>(std::floor(g.left() * ratio));
  const int top = static_cast<int>(std::floor(g.top() * ratio));
  const int right = static_cast<int>(std::ceil((g.left() + g.width()) * ratio)) - 1;
  const int bottom = static_cast<int>(std::ceil((g.top() + g.height()) * ratio)) - 1;
  EXPECT_TRUE(dark_near(left, low_y, 1, 0)) << "left edge at " << left;
  EXPECT_TRUE(dark_near(mid_x, top, 0, 1)) << "top edge at " << top;
  EXPECT_TRUE(dark_near(right, low_y, -1, 0)) << "right edge at " << right;
  EXPECT_TRUE(dark_near(mid_x, bottom, 0, -1)) << "bottom edge at " << bottom;
}

TEST(ScaleShots, WindowsAtThisScaleClipNothing) {
  ASSERT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb") << "run through run_with_window_manager";
  EnsureWindowApp(/*real_display=*/true);
  WindowHarness h("scale_" + ScaleName().toStdString());
  ui::CMainDialog& d = h.dialog();
  h.AddFiles({{"/home/user/Videos/holiday 2024/day one at the beach.avi", 1865},
              {"/home/user/Videos/" + std::string(90, 'x') + "/very long name.mkv", 5400},
              {"/home/user/Videos/c.avi", 3000}});
  d.SelectRow(1);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kEventWaitMs));
  ExpectNothingClipped(&d);
  ExpectNoOverlaps(&d);
  ExpectFrameLinesDrawn(&d, d.list());
  Shot(&d, "main");

  // The progress dialog with the longest texts it shows.
  ui::CProgressDialog* progress = d.progress_dialog();
  progress->SetCaption("Step 1 of 4, Convert divx files to vob files");
  progress->SetStatusText("Total time:12:40:00;Elapsed time:02:10:00;Finished 100.0%");
  progress->SetDetailText("file 1000 of 1024, time left 10:30:00");
  progress->SetRange(0, 1000);
  progress->SetPosition(420);
  progress->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress, kEventWaitMs));
  ExpectNothingClipped(progress);
  Shot(progress, "progress");
  // The same while a second copy is checked.
  progress->SetCaption("Verifying DVD...");
  progress->SetStatusText("Verifying data,finished 99% ");
  progress->SetDetailText("copy 2 of 3, 16.0\u00d7 (22.2 MB/s), 10:12:00 left, buffer 100%");
  QApplication::processEvents();
  ExpectNothingClipped(progress);
  Shot(progress, "progress_burn");
  progress->Hide();

  {
    ui::BurnOptionsDialog options(jobs::BurnOptions{}, {11080, 8310, 5540}, &d);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options, kEventWaitMs));
    ExpectNothingClipped(&options);
    Shot(&options, "burn_options");
  }

  // A message box with a long path, as the jobs show them.
  ui::SetMessageBoxHook({});
  // Looked at once the window manager has shown it and its frame has stopped
  // moving, however long a busy machine takes.
  QTimer look;
  look.setInterval(50);
  QRect last_frame;
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr ||
          !box->windowHandle()->isExposed()) {
        continue;
      }
      const QRect frame = box->frameGeometry();
      if (frame != last_frame) {
        last_frame = frame;
        continue;
      }
      look.stop();
      EXPECT_TRUE(box->screen()->availableGeometry().contains(frame));
      Shot(box, "message");
      box->accept();
    }
  });
  look.start();
  ui::ShowMessageBox({&d,
                      ui::BreakableText(QString::fromStdString(
                          "Fail to convert /home/user/Videos/" + std::string(90, 'x') +
                          "/very long name.mkv\nNo vob file was written")),
                      "Vobrisk", ui::BoxButtons::kOk, QMessageBox::Warning});

  ui::CTipDialog tip(&d);
  tip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip, kEventWaitMs));
  ExpectNothingClipped(&tip);
  Shot(&tip, "tip");
}

}  // namespace
}  // namespace vobrisk::test
