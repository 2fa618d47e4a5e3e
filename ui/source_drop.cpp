// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/source_drop.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <algorithm>

#include "jobs/source_files.h"

namespace vobrisk::ui {

int NameOrder(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      // Whole numbers compare by value: leading zeros aside, the longer is larger.
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
      while (x.size() > 1 && x[0] == QLatin1Char('0')) x = x.mid(1);
      while (y.size() > 1 && y[0] == QLatin1Char('0')) y = y.mid(1);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  // Names equal but for case or leading zeros keep a fixed order.
  return a.compare(b);
}

bool CarriesLocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

DroppedSources ExpandDroppedUrls(const QList<QUrl>& urls) {
  DroppedSources out;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) {
      out.not_local.push_back(url.toDisplayString());
      continue;
    }
    const QFileInfo info(url.toLocalFile());
    if (!info.isDir()) {
      out.files.push_back(info.absoluteFilePath().toStdString());
      continue;
    }
    QStringList names;
    for (const QFileInfo& entry :
         QDir(info.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Readable)) {
      if (jobs::HasVideoFileExtension(entry.fileName().toStdString())) {
        names.push_back(entry.absoluteFilePath());
      }
    }
    if (names.isEmpty()) {
      out.empty_folders.push_back(info.absoluteFilePath());
      continue;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return NameOrder(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    for (const QString& name : names) out.files.push_back(name.toStdString());
  }
  return out;
}

}  // namespace vobrisk::ui
