// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog of the "Disc image file (ISO)" recorder entry.
#pragma once

#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace vobrisk::ui {

// Asks where the disc image goes, starting at `suggested` (a folder and a file
// name); the dialog confirms replacing an existing file and adds ".iso" to a name
// typed without it. The absolute path, or nothing when cancelled.
std::optional<std::string> AskImageFilePath(QWidget* parent, const QString& suggested);

// The file the dialog suggests: `folder`/`label`.iso (label "DVD" when empty).
QString SuggestedImagePath(const QString& folder, const QString& label);

}  // namespace vobrisk::ui
