// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/image_file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vobrisk::ui {

std::optional<std::string> AskImageFilePath(QWidget* parent, const QString& suggested) {
  QFileDialog dialog(parent, QCoreApplication::translate("ImageFile", "Disc image file (ISO)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QCoreApplication::translate("ImageFile", "Disc image files (*.iso *.ISO)"));
  dialog.setDefaultSuffix(QStringLiteral("iso"));
  const QFileInfo start(suggested);
  if (start.dir().exists()) dialog.setDirectory(start.dir());
  dialog.selectFile(start.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
}

QString SuggestedImagePath(const QString& folder, const QString& label) {
  QString name = label.trimmed();
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (name.isEmpty()) name = QStringLiteral("DVD");
  QString dir = folder.isEmpty() ? QDir::homePath() : folder;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir + name + QStringLiteral(".iso");
}

}  // namespace vobrisk::ui
