// SPDX-License-Identifier: GPL-3.0-or-later
// What a drop from a file manager (text/uri-list) adds to the source list.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

class QMimeData;

namespace vobrisk::ui {

struct DroppedSources {
  // In the order dropped; a folder's video files (by extension) sorted by name in
  // its place. These go through the add button's probe and refusals.
  std::vector<std::string> files;
  std::vector<QString> not_local;      // addresses that name no local file
  std::vector<QString> empty_folders;  // folders without a video file
};

// Order of file names as file managers sort them: case aside, runs of digits by
// their value ("ep2" before "ep10"). Negative, 0 or positive.
int NameOrder(const QString& a, const QString& b);

// Whether a drag carries anything the list could take (one local file or folder).
bool CarriesLocalFiles(const QMimeData* data);

DroppedSources ExpandDroppedUrls(const QList<QUrl>& urls);

}  // namespace vobrisk::ui
