// SPDX-License-Identifier: GPL-3.0-or-later
// The source list and the window size kept between runs, in the program's own profile
// (vobrisk.ini, ProfilePath()): section "List" holds the rows with their probe numbers
// and the tracks chosen for them, section "Window" the window's size. option.ini is never touched.
#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "jobs/project.h"
#include "jobs/track_choice.h"

namespace vobrisk::ui {

// The rows as saved (path, probe numbers, track choice, title name); rows with unusable numbers
// or an empty path are left out. A track choice that does not read back whole is
// dropped (the row stays).
std::vector<jobs::Source> LoadSourceList(const QString& profile);
// Replaces the saved rows (one write); false when the profile cannot be written.
bool SaveSourceList(const QString& profile, const std::vector<jobs::Source>& rows);

// The saved window size (logical pixels), if any.
std::optional<QSize> LoadWindowSize(const QString& profile);
bool SaveWindowSize(const QString& profile, QSize size);

}  // namespace vobrisk::ui

namespace vobrisk::ui {

// A choice as one profile value, e.g. "a1=1;a2=0:de;f%2Fx%2Ffilm.srt=1:fr", and back;
// nothing when the text is not one.
std::string EncodeTrackChoice(const jobs::FileTrackChoice& choice);
std::optional<jobs::FileTrackChoice> DecodeTrackChoice(const std::string& text);

}  // namespace vobrisk::ui
