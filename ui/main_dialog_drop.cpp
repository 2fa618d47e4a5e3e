// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders dropped on the list or the window from a file manager.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>

#include "ui/main_dialog.h"
#include "ui/source_drop.h"

namespace vobrisk::ui {

namespace {

// While a job runs the window takes nothing; otherwise any local file or folder.
bool TakeDrag(QDropEvent* event, bool enabled) {
  if (enabled && CarriesLocalFiles(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
  }
  event->ignore();
  return false;
}

// How long waiting files wait for a job or a dialog to end before they try again.
constexpr int kBusyRetryMs = 100;
// Files are added for at most this long before the window takes input and paints
// again (always one file at least, however long its probe).
constexpr qint64 kDropSliceMs = 50;

}  // namespace

void CMainDialog::dragEnterEvent(QDragEnterEvent* event) { TakeDrag(event, main_enabled_); }

void CMainDialog::dragMoveEvent(QDragMoveEvent* event) { TakeDrag(event, main_enabled_); }

void CMainDialog::dropEvent(QDropEvent* event) {
  if (!TakeDrag(event, main_enabled_)) return;
  // The file manager waits until the drop returns: the probing comes after.
  const QList<QUrl> urls = event->mimeData()->urls();
  QTimer::singleShot(0, this, [this, urls] { AddDroppedUrls(urls); });
}

void CMainDialog::OpenFiles(const QStringList& arguments) {
  QList<QUrl> urls;
  for (const QString& argument : arguments) {
    const QUrl url(argument);
    urls << (url.scheme().size() > 1 ? url
                                     : QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
  }
  if (!urls.isEmpty()) QTimer::singleShot(0, this, [this, urls] { AddDroppedUrls(urls); });
}

void CMainDialog::AddDroppedUrls(const QList<QUrl>& urls) {
  const DroppedSources dropped = ExpandDroppedUrls(urls);
  if (!dropped.not_local.empty() || !dropped.empty_folders.empty()) {
    std::string text;
    for (const QString& address : dropped.not_local) {
      text += (text.empty() ? "" : "\n") + address.toStdString() +
              " is not a file on this computer and was not added";
    }
    for (const QString& folder : dropped.empty_folders) {
      text += (text.empty() ? "" : "\n") + folder.toStdString() +
              " holds no video file and was not added";
    }
    prompts_.ShowMessage(text, jobs::kAppName, jobs::MessageIcon::kWarning);
  }
  dropped_waiting_.insert(dropped_waiting_.end(), dropped.files.begin(), dropped.files.end());
  AddNextDropped();
}

void CMainDialog::AddNextDropped() {
  if (adding_dropped_ || dropped_waiting_.empty()) return;
  // A job, or a dialog or message box of its own (this window may run modal itself):
  // the list is not to change under it.
  const QWidget* modal = QApplication::activeModalWidget();
  if (!main_enabled_ || job_running() || (modal != nullptr && modal != this)) {
    QTimer::singleShot(kBusyRetryMs, this, [this] { AddNextDropped(); });
    return;
  }
  QElapsedTimer slice;
  slice.start();
  adding_dropped_ = true;
  bool library_works = true;
  do {
    std::vector<std::string> batch;
    if (project_.sources.full()) {
      // A full list refuses all the rest in one message.
      batch.assign(dropped_waiting_.begin(), dropped_waiting_.end());
      dropped_waiting_.clear();
    } else {
      batch.push_back(dropped_waiting_.front());
      dropped_waiting_.pop_front();
    }
    library_works = jobs_->AddFiles(batch);
  } while (library_works && !dropped_waiting_.empty() && slice.elapsed() < kDropSliceMs);
  adding_dropped_ = false;
  // The encoder library failing fails every file alike: its one message is enough.
  if (!library_works) dropped_waiting_.clear();
  if (dropped_waiting_.empty()) return;
  // The rows so far on screen now: a zero timer can come round before a paint would.
  list()->viewport()->repaint();
  QTimer::singleShot(0, this, [this] { AddNextDropped(); });
}

void CMainDialog::FinishDroppedFiles() {
  if (adding_dropped_ || dropped_waiting_.empty()) return;
  const std::vector<std::string> rest(dropped_waiting_.begin(), dropped_waiting_.end());
  dropped_waiting_.clear();
  adding_dropped_ = true;
  jobs_->AddFiles(rest);
  adding_dropped_ = false;
}

}  // namespace vobrisk::ui
