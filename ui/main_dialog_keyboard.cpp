// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's keyboard: the tab chain, the radio pairs, the accelerators
// and the keys of the source list.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/controls/image_button.h"
#include "ui/controls/nice_slider_ctrl.h"
#include "ui/main_dialog.h"
#include "ui/recorder_box.h"
#include "ui/resource_ids.h"

namespace vobrisk::ui {

void CMainDialog::SetUpKeyboard() {
  for (CImageButton* b :
       {button_play_, button_stop_, button_add_, button_remove_, button_up_, button_down_}) {
    b->setFocusPolicy(Qt::StrongFocus);
  }
  // Job, list and player buttons: Alt and the underlined letter (or the letter the
  // tooltip's first word starts with, for the buttons without a caption).
  struct Accelerator {
    CImageButton* button;
    Qt::Key key;
    int underline;
  };
  const Accelerator accelerators[] = {
      {button_divx_to_dvd_, Qt::Key_D, 0},  // &Divx to DVD
      {button_divx_to_hd_, Qt::Key_H, 8},   // Divx to &HD
      {button_hd_to_dvd_, Qt::Key_V, 7},    // HD to D&VD
      {button_help_, Qt::Key_E, 1},         // H&elp
      {button_add_, Qt::Key_A, -1},         // Add
      {button_remove_, Qt::Key_R, -1},      // Remove
      {button_up_, Qt::Key_U, -1},          // Up
      {button_down_, Qt::Key_N, -1},        // dowN
      {button_play_, Qt::Key_P, -1},        // Play
      {button_stop_, Qt::Key_S, -1},        // Stop
  };
  for (const Accelerator& a : accelerators) {
    // A translated caption underlines the key's letter where it has one.
    int underline = a.underline;
    if (underline >= 0) {
      const QChar letter(QLatin1Char(static_cast<char>('A' + (a.key - Qt::Key_A))));
      underline = static_cast<int>(a.button->text().indexOf(letter, 0, Qt::CaseInsensitive));
    }
    a.button->SetAccelerator(QKeySequence(Qt::ALT | a.key), underline);
  }

  // A sensible order: jobs, the list and its buttons, the player, the settings.
  const std::vector<QWidget*> order = {button_divx_to_dvd_,
                                       button_divx_to_hd_,
                                       button_hd_to_dvd_,
                                       button_help_,
                                       list(),
                                       button_add_,
                                       button_remove_,
                                       button_up_,
                                       button_down_,
                                       button_play_,
                                       button_stop_,
                                       slider_,
                                       check_fast_,
                                       radio_pal_,
                                       radio_ntsc_,
                                       radio_4x3_,
                                       radio_16x9_,
                                       combo_recorder_,
                                       button_burn_options_,
                                       edit_temp_folder_,
                                       button_browse_,
                                       edit_label_,
                                       check_delete_,
                                       check_burn_subtitles_,
                                       check_menu_,
                                       player_->Widget()};
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  for (QRadioButton* r : {radio_pal_, radio_ntsc_, radio_4x3_, radio_16x9_}) {
    r->installEventFilter(this);
  }
  list()->installEventFilter(this);
  SetRadioTabStops();
}

void CMainDialog::SetRadioTabStops() {
  // Tab stops at the checked button of each pair; the arrows move inside it.
  for (QRadioButton* r : {radio_pal_, radio_ntsc_, radio_4x3_, radio_16x9_}) {
    r->setFocusPolicy(r->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

QPoint CMainDialog::ListMenuPoint() const {
  const QList<QTreeWidgetItem*> selected = list()->selectedItems();
  QPoint local(5, 5);
  if (!selected.isEmpty()) {
    const QRect row = list()->visualItemRect(selected.first());
    if (row.isValid()) local = QPoint(row.left() + 5, row.bottom());
  }
  return list()->viewport()->mapToGlobal(local);
}

bool CMainDialog::HandleListKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Delete:
      if (mods != Qt::NoModifier) return false;
      OnCommand(ids::kCmdRemoveFile);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods != Qt::NoModifier) return false;
      PlaySelectedInPreview();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (mods != Qt::ControlModifier) return false;
      OnCommand(event->key() == Qt::Key_Up ? ids::kCmdMoveUp : ids::kCmdMoveDown);
      return true;
    case Qt::Key_F2:
      if (mods != Qt::NoModifier) return false;
      EditTitleName(SelectedRow());
      return true;
    case Qt::Key_F10:
      if (mods != Qt::ShiftModifier) return false;
      ShowListContextMenu(ListMenuPoint());
      return true;
    default:
      return false;
  }
}

bool CMainDialog::HandleRadioKey(QRadioButton* radio, QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
    return false;
  }
  QRadioButton* partner = radio == radio_pal_    ? radio_ntsc_
                          : radio == radio_ntsc_ ? radio_pal_
                          : radio == radio_4x3_  ? radio_16x9_
                                                 : radio_4x3_;
  partner->setFocus(Qt::TabFocusReason);
  partner->click();
  return true;
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && main_enabled_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == list() && HandleListKey(key)) return true;
    if (auto* radio = qobject_cast<QRadioButton*>(watched);
        radio != nullptr &&
        (radio == radio_pal_ || radio == radio_ntsc_ || radio == radio_4x3_ ||
         radio == radio_16x9_) &&
        HandleRadioKey(radio, key)) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vobrisk::ui
