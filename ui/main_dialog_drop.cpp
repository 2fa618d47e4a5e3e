// Files and folders dropped on the list or the window from a file manager.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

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

}  // namespace

void CMainDialog::dragEnterEvent(QDragEnterEvent* event) { TakeDrag(event, main_enabled_); }

void CMainDialog::dragMoveEvent(QDragMoveEvent* event) { TakeDrag(event, main_enabled_); }

void CMainDialog::dropEvent(QDropEvent* event) {
  if (TakeDrag(event, main_enabled_)) AddDroppedUrls(event->mimeData()->urls());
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
  jobs_->AddFiles(dropped.files);
}

}  // namespace vobrisk::ui
