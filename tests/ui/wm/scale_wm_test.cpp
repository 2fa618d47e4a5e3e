// The window at the scale factor the environment sets (QT_SCALE_FACTOR 1, 1.25, 1.5
// and 2 run as separate tests): no control's text, caption or image runs past its
// control, and screenshots of the main window, the progress dialog, a message box
// and the tip of the day go to <build>/screenshots/ for people to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "tests/ui/window_test_support.h"
#include "ui/controls/image_button.h"
#include "ui/progress_dialog.h"
#include "ui/qt_job_ui.h"
#include "ui/tip_dialog.h"

namespace vobrisk::test {
namespace {

QString ScaleName() {
  QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
  scale.remove('.');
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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  ExpectNothingClipped(&d);
  Shot(&d, "main");

  // The progress dialog with the longest texts it shows.
  ui::CProgressDialog* progress = d.progress_dialog();
  progress->SetCaption("Step 1 of 4, Convert divx files to vob files");
  progress->SetStatusText("Total time:12:40:00;Elapsed time:02:10:00;Finished 100.0%");
  progress->SetDetailText("file 1000 of 1024, time left 10:30:00");
  progress->SetRange(0, 1000);
  progress->SetPosition(420);
  progress->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
  ExpectNothingClipped(progress);
  Shot(progress, "progress");
  progress->Hide();

  // A message box with a long path, as the jobs show them.
  ui::SetMessageBoxHook({});
  QTimer::singleShot(300, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
        Shot(box, "message");
        box->accept();
      }
    }
  });
  ui::ShowMessageBox({&d,
                      ui::BreakableText(QString::fromStdString(
                          "Fail to convert /home/user/Videos/" + std::string(90, 'x') +
                          "/very long name.mkv\nNo vob file was written")),
                      "Vobrisk", ui::BoxButtons::kOk, QMessageBox::Warning});

  ui::CTipDialog tip(&d);
  tip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
  ExpectNothingClipped(&tip);
  Shot(&tip, "tip");
}

}  // namespace
}  // namespace vobrisk::test
