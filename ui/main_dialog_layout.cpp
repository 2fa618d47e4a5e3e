// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at any size: the list and its path column take the room the
// window gains; what lies right of the list moves right, what lies below it moves
// down. The size and the list are kept in the program's profile between runs.
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeWidget>

#include "ui/dialog_units.h"
#include "ui/help_support.h"
#include "ui/main_dialog.h"
#include "ui/source_list_store.h"
#include "ui/track_settings.h"

namespace vobrisk::ui {

void CMainDialog::SetUpResizing() {
  profile_path_ = options_.profile_path ? *options_.profile_path : ProfilePath();
  list()->setTextElideMode(Qt::ElideMiddle);
  base_path_column_ = list()->columnWidth(1);
  const QRect list_rect = list()->geometry();
  layout_.clear();
  for (QObject* child : children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || w->isWindow()) continue;
    const QRect r = w->geometry();
    LayoutEntry e{w, r, false, false, false, false};
    if (w == list()) {
      e.grow_width = e.grow_height = true;
    } else {
      // A control as wide as the list (the line above it, the meter) grows with it.
      e.grow_width = r.left() >= list_rect.left() - 2 && r.right() >= list_rect.right() - 2 &&
                     r.left() < list_rect.right() && r.width() > list_rect.width() / 2;
      e.move_x = !e.grow_width && r.left() > list_rect.right();
      e.move_y = r.top() > list_rect.bottom();
    }
    layout_.push_back(e);
  }
}

void CMainDialog::ApplyLayout() {
  const int dw = std::max(0, width() - base_size_.width());
  const int dh = std::max(0, height() - base_size_.height());
  for (const LayoutEntry& e : layout_) {
    QRect r = e.base;
    if (e.grow_width) r.setWidth(r.width() + dw);
    if (e.grow_height) r.setHeight(r.height() + dh);
    if (e.move_x) r.translate(dw, 0);
    if (e.move_y) r.translate(0, dh);
    const auto* frame = qobject_cast<const QFrame*>(e.widget);
    // A separator line stays put: grown outward it would reach into the buttons
    // beside it, and a line has no edge to cut.
    if (frame != nullptr &&
        (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)) {
      e.widget->setGeometry(r);
      continue;
    }
    e.widget->setGeometry(SnapToDevicePixels(r, frame != nullptr ? frame->frameWidth() : 0,
                                             e.widget->devicePixelRatioF()));
  }
  if (base_path_column_ > 0) list()->setColumnWidth(1, base_path_column_ + dw);
}

void CMainDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ApplyLayout();
}

void CMainDialog::MarkPathCell(QTreeWidgetItem* item) {
  const QString path = item->text(1);
  const bool found = QFileInfo(path).isFile();
  item->setToolTip(1, found ? path : path + CMainDialog::tr("\n(file not found)"));
  item->setForeground(1, found ? palette().brush(QPalette::Text)
                               : palette().brush(QPalette::Disabled, QPalette::Text));
}

void CMainDialog::RestoreKeptState() {
  if (const std::optional<QSize> size = LoadWindowSize(profile_path_)) {
    QSize wanted = size->expandedTo(base_size_);
    if (const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen()) {
      wanted = wanted.boundedTo(s->availableGeometry().size()).expandedTo(base_size_);
    }
    resize(wanted);
    ApplyLayout();  // a hidden window gets its resize event only when shown
  }
  LoadTrackSettings(profile_path_, settings_);
  check_burn_subtitles_->setChecked(settings_.burn_subtitles != 0);
  for (jobs::Source& source : LoadSourceList(profile_path_))
    jobs_->RestoreSource(std::move(source));
}

bool CMainDialog::SaveKeptState() {
  if (!jobs_) return true;
  bool saved = SaveSourceList(profile_path_, project_.sources.all());
  saved = SaveWindowSize(profile_path_, size()) && saved;
  return SaveTrackSettings(profile_path_, settings_) && saved;
}

}  // namespace vobrisk::ui
