// SPDX-License-Identifier: GPL-3.0-or-later
// Drops files on the window's list as a file manager does (text/uri-list) and
// times what the user sees: when the drop is handed back to the file manager, when
// the first and the last of the dropped rows are painted, and the longest time the
// window took no input meanwhile. Before that it times the window's probe of each
// file on its own (load the encoder library, probe, unload). Prints key=value lines
// for bench/drop. Usage: vobrisk_drop_bench FILE...
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "jobs/encode_file.h"
#include "jobs/settings.h"
#include "ui/images.h"
#include "ui/main_dialog.h"
#include "ui/qt_job_ui.h"

namespace {

// Notes the paints of the list's rows: when the first and the last wanted row
// were on screen.
class RowPaintWatch : public QObject {
 public:
  RowPaintWatch(vobrisk::ui::CMainDialog* dialog, const QElapsedTimer* clock, int wanted)
      : dialog_(dialog), clock_(clock), wanted_(wanted) {}
  qint64 first_ms = -1;
  qint64 all_ms = -1;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && clock_->isValid()) {
      const int rows = dialog_->RowCount();
      if (rows > 0 && first_ms < 0) first_ms = clock_->elapsed();
      if (rows >= wanted_ && all_ms < 0) all_ms = clock_->elapsed();
    }
    return false;
  }

 private:
  vobrisk::ui::CMainDialog* dialog_;
  const QElapsedTimer* clock_;
  int wanted_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
  vobrisk::jobs::SetProgramPath(argc > 0 ? argv[0] : nullptr);
  QApplication app(argc, argv);
  vobrisk::ui::InitResources();
  if (argc < 2) {
    std::fprintf(stderr, "usage: vobrisk_drop_bench FILE...\n");
    return 2;
  }
  std::vector<std::string> files(argv + 1, argv + argc);

  // The window's probe of one file, as adding it costs.
  std::vector<double> probe_ms;
  for (const std::string& f : files) {
    QElapsedTimer t;
    t.start();
    const vobrisk::jobs::ProbeInfo info =
        vobrisk::jobs::ProbeFileWithLibrary(vobrisk::jobs::EncoderLibraryPath(), f);
    probe_ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (!info.result.done()) {
      std::fprintf(stderr, "probe of %s failed: %s\n", f.c_str(), info.result.message.c_str());
      return 1;
    }
  }

  int boxes = 0;
  vobrisk::ui::SetMessageBoxHook([&](const vobrisk::ui::MessageBoxRequest& box) {
    ++boxes;
    std::fprintf(stderr, "message box: %s\n", box.text.toUtf8().constData());
    return QMessageBox::Ok;
  });

  vobrisk::ui::CMainDialog dialog;
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) {
    std::fprintf(stderr, "the window was never shown\n");
    return 1;
  }
  QTest::qWait(200);
  if (dialog.RowCount() != 0) {
    std::fprintf(stderr, "the list is not empty at start\n");
    return 1;
  }

  QElapsedTimer clock;
  RowPaintWatch watch(&dialog, &clock, static_cast<int>(files.size()));
  dialog.list()->viewport()->installEventFilter(&watch);
  // The longest gap between the turns of a 5 ms timer: how long the window was deaf.
  qint64 last_tick = -1, longest_gap = 0;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (last_tick >= 0) longest_gap = std::max(longest_gap, now - last_tick);
    last_tick = now;
  });

  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
  data.setUrls(urls);
  const QPointF at = dialog.list()->geometry().center();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &enter);
  if (!enter.isAccepted()) {
    std::fprintf(stderr, "the window refused the drag\n");
    return 1;
  }
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  ticker.start();
  clock.start();
  last_tick = 0;
  QApplication::sendEvent(&dialog, &drop);
  const qint64 returned_ms = clock.elapsed();
  if (!drop.isAccepted()) {
    std::fprintf(stderr, "the window refused the drop\n");
    return 1;
  }
  // The last row painted, or two minutes.
  while (watch.all_ms < 0 && clock.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ticker.stop();

  std::vector<double> sorted = probe_ms;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : probe_ms) sum += v;
  std::printf("files=%zu\n", files.size());
  std::printf("probe_mean_ms=%.2f\n", sum / static_cast<double>(probe_ms.size()));
  std::printf("probe_median_ms=%.2f\n", sorted[sorted.size() / 2]);
  std::printf("probe_max_ms=%.2f\n", sorted.back());
  std::printf("probe_total_ms=%.1f\n", sum);
  std::printf("drop_returned_ms=%lld\n", static_cast<long long>(returned_ms));
  std::printf("first_row_shown_ms=%lld\n", static_cast<long long>(watch.first_ms));
  std::printf("all_rows_shown_ms=%lld\n", static_cast<long long>(watch.all_ms));
  std::printf("longest_deaf_ms=%lld\n", static_cast<long long>(longest_gap));
  std::printf("rows=%d\n", dialog.RowCount());
  std::printf("message_boxes=%d\n", boxes);
  std::fflush(stdout);
  // Nothing of this run is kept: the profile folder is the bench's own.
  return watch.all_ms < 0 ? 1 : 0;
}
