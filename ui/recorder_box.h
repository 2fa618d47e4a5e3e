// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder box: the recorders discovery found, then always the
// "Disc image file (ISO)" entry. Opening the box or its context menu's
// "Refresh recorder list" runs discovery again, so a drive plugged in later shows.
#pragma once

#include <QComboBox>
#include <functional>
#include <memory>

class QMenu;

namespace vobrisk::ui {

class CRecorderBox : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kCmdRefresh = 1;  // the context menu's one command

  explicit CRecorderBox(QWidget* parent);

  // Runs discovery again (the window refills the box with what it found).
  void SetRefreshHandler(std::function<void()> handler) { refresh_ = std::move(handler); }
  // Shows a menu at a global point and returns the chosen command (0: none);
  // QMenu::exec when unset.
  void SetMenuDriver(std::function<int(QMenu&, const QPoint&)> driver) {
    menu_driver_ = std::move(driver);
  }

  // Appends the image entry after the recorders and selects it when nothing else
  // is selected (so always when there is no recorder).
  void AddImageEntry();
  // Discovery again; the entry chosen before stays chosen when it is still offered.
  void Refresh();

  static std::unique_ptr<QMenu> LoadContextMenu();

  void showPopup() override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::function<void()> refresh_;
  std::function<int(QMenu&, const QPoint&)> menu_driver_;
};

}  // namespace vobrisk::ui
