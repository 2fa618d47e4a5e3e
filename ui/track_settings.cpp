// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/track_settings.h"

#include "jobs/tracks.h"
#include "ui/help_support.h"

namespace vobrisk::ui {
namespace {

constexpr char kSection[] = "Tracks";

std::string LanguageList(const ProfileFile& file, const char* key, const std::string& current) {
  const QString text = file.GetString(kSection, key, QString::fromStdString(current));
  return jobs::NormalizedLanguageList(text.toStdString());
}

}  // namespace

void LoadTrackSettings(const QString& profile, jobs::JobSettings& settings) {
  const ProfileFile file(profile);
  settings.burn_subtitles =
      file.GetInt(kSection, "BurnSubtitles", settings.burn_subtitles) != 0 ? 1 : 0;
  settings.audio_languages = LanguageList(file, "AudioLanguages", settings.audio_languages);
  // A disc keeps at least one audio stream.
  if (settings.audio_languages == "none") settings.audio_languages.clear();
  settings.subtitle_languages =
      LanguageList(file, "SubtitleLanguages", settings.subtitle_languages);
}

bool SaveTrackSettings(const QString& profile, const jobs::JobSettings& settings) {
  return ProfileFile(profile).ReplaceSection(
      kSection, {{"BurnSubtitles", settings.burn_subtitles != 0 ? "1" : "0"},
                 {"AudioLanguages", settings.audio_languages},
                 {"SubtitleLanguages", settings.subtitle_languages}});
}

}  // namespace vobrisk::ui
