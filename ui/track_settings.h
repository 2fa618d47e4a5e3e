// SPDX-License-Identifier: GPL-3.0-or-later
// The window's track choices kept between runs in the program's own profile
// (vobrisk.ini, section "Tracks"): the burned-in first subtitle and the audio and
// subtitle language lists. option.ini is never touched.
#pragma once

#include <QString>

#include "jobs/settings.h"

namespace vobrisk::ui {

// Sets burn_subtitles, audio_languages and subtitle_languages from the profile;
// a missing key keeps the value it had, a language list that does not read as
// one (see jobs::NormalizedLanguageList) keeps every track.
void LoadTrackSettings(const QString& profile, jobs::JobSettings& settings);
// Replaces the section (one write); false when the profile cannot be written.
bool SaveTrackSettings(const QString& profile, const jobs::JobSettings& settings);

}  // namespace vobrisk::ui
