// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recorder_box.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "jobs/image_choice_burner.h"
#include "ui/job_texts.h"

namespace vobrisk::ui {

CRecorderBox::CRecorderBox(QWidget* parent) : QComboBox(parent) {}

void CRecorderBox::AddImageEntry() {
  addItem(JobText(jobs::kImageFileEntry));
  if (currentIndex() < 0) setCurrentIndex(count() - 1);
}

void CRecorderBox::Refresh() {
  if (!refresh_) return;
  const QString chosen = currentText();
  const bool signals_were_blocked = blockSignals(true);
  refresh_();
  const int again = findText(chosen);
  if (again >= 0) setCurrentIndex(again);
  blockSignals(signals_were_blocked);
  // The settings follow what the box shows now.
  emit activated(currentIndex());
}

std::unique_ptr<QMenu> CRecorderBox::LoadContextMenu() {
  auto menu = std::make_unique<QMenu>();
  menu->addAction(tr("&Refresh recorder list"))->setData(kCmdRefresh);
  return menu;
}

void CRecorderBox::showPopup() {
  Refresh();
  QComboBox::showPopup();
}

void CRecorderBox::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  std::unique_ptr<QMenu> menu = LoadContextMenu();
  QPoint point = event->globalPos();
  if (event->reason() != QContextMenuEvent::Mouse) point = mapToGlobal(rect().bottomLeft());
  int command = 0;
  if (menu_driver_) {
    command = menu_driver_(*menu, point);
  } else if (QAction* chosen = menu->exec(point)) {
    command = chosen->data().toInt();
  }
  if (command == kCmdRefresh) Refresh();
}

}  // namespace vobrisk::ui
