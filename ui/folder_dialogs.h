// SPDX-License-Identifier: GPL-3.0-or-later
// The two folder questions of the jobs ("Divx to HD" output, "HD to DVD"
// source) and the folder browser their ".." buttons and the main window's
// temporary-folder ".." share.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace vobrisk::ui {

// Shows the folder browser and returns the picked file-system path, or nothing
// when the user cancelled. Tests replace it.
using FolderPicker = std::function<std::optional<QString>(QWidget* owner, const QString& title)>;

// The picker in use (by default QFileDialog::getExistingDirectory, starting with
// nothing preselected); SetFolderPicker({}) restores the default.
void SetFolderPicker(FolderPicker picker);
std::optional<QString> PickFolder(QWidget* owner, const QString& title);

// Runs the folder browser for `edit`: a picked folder, ending in '/', replaces the
// edit's text and is returned; a cancelled browse leaves the edit as it was.
std::optional<QString> BrowseForFolder(QWidget* owner, QLineEdit* edit, const QString& title);

// Dialog 133 and dialog 135: one edit box and a ".." button.
class CFolderDialogBase : public QDialog {
  Q_OBJECT

 public:
  QLineEdit* edit() const { return edit_; }
  QPushButton* browse_button() const { return browse_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  CFolderDialogBase(int dialog_id, const QString& caption, const QString& label, int label_width,
                    int edit_id, int browse_id, const QString& browse_title,
                    const std::string& initial_text);

 private:
  QLineEdit* edit_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// "Convert divx files to DVD movie and save to hard disk": OK writes the edit's
// text, as typed, into the folder-dialog text.
class COutputFolderDialog : public CFolderDialogBase {
  Q_OBJECT

 public:
  explicit COutputFolderDialog(std::string& folder_dialog_text);
  void accept() override;

 private:
  std::string& folder_dialog_text_;
};

// "Burn hard disk DVD movie to blank disc": OK writes the edit's text into the
// burn source folder; the folder-dialog text stays as it is.
class CBurnFolderDialog : public CFolderDialogBase {
  Q_OBJECT

 public:
  CBurnFolderDialog(const std::string& folder_dialog_text, std::string& burn_source_folder);
  void accept() override;

 private:
  std::string& burn_source_folder_;
};

// Lets a test answer the two folder dialogs: called right after the dialog is
// shown, instead of waiting for the user; returns the dialog's result.
using FolderDialogDriver = std::function<int(CFolderDialogBase& dialog)>;
void SetFolderDialogDriver(FolderDialogDriver driver);
int RunFolderDialog(CFolderDialogBase& dialog);

}  // namespace vobrisk::ui
