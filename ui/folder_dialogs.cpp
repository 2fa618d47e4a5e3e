// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/folder_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "jobs/settings.h"
#include "ui/dialog_units.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::ui {

namespace {

FolderPicker& CurrentPicker() {
  static FolderPicker picker;
  return picker;
}

FolderDialogDriver& CurrentDriver() {
  static FolderDialogDriver driver;
  return driver;
}

}  // namespace

void SetFolderPicker(FolderPicker picker) { CurrentPicker() = std::move(picker); }

std::optional<QString> PickFolder(QWidget* owner, const QString& title) {
  if (CurrentPicker()) return CurrentPicker()(owner, title);
  // Only file-system folders can be picked; nothing is preselected.
  const QString folder = QFileDialog::getExistingDirectory(
      owner, title, QDir::homePath(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> BrowseForFolder(QWidget* owner, QLineEdit* edit, const QString& title) {
  const std::optional<QString> picked = PickFolder(owner, title);
  if (!picked || picked->isEmpty()) return std::nullopt;
  const QString folder = QString::fromStdString(jobs::WithTrailingSlash(picked->toStdString()));
  edit->setText(folder);
  return folder;
}

CFolderDialogBase::CFolderDialogBase(int dialog_id, const QString& caption, const QString& label,
                                     int label_width, int edit_id, int browse_id,
                                     const QString& browse_title, const std::string& initial_text)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  SetWidgetId(this, dialog_id);
  setWindowTitle(caption);
  setModal(true);
  setFont(ArialDialogFont(8));
  const DialogUnits du(font());
  setFixedSize(du.Size(275, 76));

  // Created in tab order.
  ok_ = new QPushButton(tr("OK"), this);
  SetWidgetId(ok_, ids::kIdOk);
  ok_->setGeometry(du.Rect(169, 55, 34, 11));
  ok_->setDefault(true);
  cancel_ = new QPushButton(tr("Cancel"), this);
  SetWidgetId(cancel_, ids::kIdCancel);
  cancel_->setGeometry(du.Rect(219, 55, 34, 11));
  auto* text = new QLabel(label, this);
  text->setGeometry(du.Rect(9, 13, label_width, 8));
  edit_ = new QLineEdit(this);
  SetWidgetId(edit_, edit_id);
  edit_->setGeometry(du.Rect(10, 29, 223, 12));
  browse_ = new QPushButton(QStringLiteral(".."), this);
  SetWidgetId(browse_, browse_id);
  browse_->setGeometry(du.Rect(245, 29, 16, 12));
  browse_->setAutoDefault(false);
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, edit_);
  setTabOrder(edit_, browse_);

  edit_->setText(QString::fromStdString(initial_text));
  // The dialog opens ready for typing the folder.
  edit_->setFocus(Qt::OtherFocusReason);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(browse_, &QPushButton::clicked, this,
          [this, browse_title] { BrowseForFolder(this, edit_, browse_title); });
}

COutputFolderDialog::COutputFolderDialog(std::string& folder_dialog_text)
    : CFolderDialogBase(
          ids::kDialogOutputFolder,
          CFolderDialogBase::tr("Convert divx files to DVD movie and save to hard disk"),
          CFolderDialogBase::tr("DVD movie output folder"), 79, ids::kEditOutputFolder,
          ids::kButtonBrowseOutput, CFolderDialogBase::tr("Select a output folder"),
          folder_dialog_text),
      folder_dialog_text_(folder_dialog_text) {}

void COutputFolderDialog::accept() {
  // Taken as typed: no check and no '/' added.
  folder_dialog_text_ = edit()->text().toStdString();
  QDialog::accept();
}

CBurnFolderDialog::CBurnFolderDialog(const std::string& folder_dialog_text,
                                     std::string& burn_source_folder)
    : CFolderDialogBase(
          ids::kDialogBurnFolder, CFolderDialogBase::tr("Burn hard disk DVD movie to blank disc"),
          CFolderDialogBase::tr("hard disk DVD movie folder"), 108, ids::kEditBurnFolder,
          ids::kButtonBrowseBurn, CFolderDialogBase::tr("Select a source DVD image folder"),
          folder_dialog_text),
      burn_source_folder_(burn_source_folder) {}

void CBurnFolderDialog::accept() {
  burn_source_folder_ = edit()->text().toStdString();
  QDialog::accept();
}

void SetFolderDialogDriver(FolderDialogDriver driver) { CurrentDriver() = std::move(driver); }

int RunFolderDialog(CFolderDialogBase& dialog) {
  if (CurrentDriver()) {
    dialog.show();
    const int result = CurrentDriver()(dialog);
    dialog.hide();
    return result;
  }
  return dialog.exec();
}

}  // namespace vobrisk::ui
