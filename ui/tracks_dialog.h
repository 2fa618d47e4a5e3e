// SPDX-License-Identifier: GPL-3.0-or-later
// The "Tracks" dialog of one listed file: a line per audio track and per
// subtitle track (its own and the files beside it), each with a keep check box
// and its language, typed in where the file gives none. OK/Cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "jobs/track_choice.h"
#include "jobs/tracks.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vobrisk::ui {

class TracksDialog : public QDialog {
 public:
  // `tracks` as jobs::ListSourceTracks gives them; `start` the choice shown
  // (e.g. jobs::ChoiceFromLists): a track it does not name starts unchecked.
  TracksDialog(const QString& file, const std::vector<jobs::SourceTrack>& tracks,
               const jobs::FileTrackChoice& start, QWidget* parent = nullptr);

  // The choice as the controls show it: every track named, in the file's order.
  // Meaningful after OK (the languages are checked then).
  jobs::FileTrackChoice Choice() const;

  // Line `row` (the tracks' order): its check box, and its language entry
  // (nullptr where the file gives the language).
  QCheckBox* KeepBox(int row) const { return lines_[static_cast<size_t>(row)].keep; }
  QLineEdit* LanguageEntry(int row) const { return lines_[static_cast<size_t>(row)].entry; }
  // What OK refused last, empty when nothing.
  QString Problem() const;

 public slots:
  // Takes the choice when every typed language is an ISO 639 code and an audio
  // track is kept (when the file has one); otherwise says why and stays open.
  void accept() override;

 private:
  struct Line {
    jobs::SourceTrack track;
    QCheckBox* keep = nullptr;
    QLineEdit* entry = nullptr;
  };
  std::vector<Line> lines_;
  QLabel* problem_ = nullptr;
};

// "Track languages": the two language lists (see jobs::JobSettings) every file
// without a choice of its own follows. OK takes them only when each reads as a
// list of language codes (subtitles may also be "none"); empty keeps every track.
class TrackLanguagesDialog : public QDialog {
 public:
  TrackLanguagesDialog(const std::string& audio, const std::string& subtitles,
                       QWidget* parent = nullptr);
  QLineEdit* AudioEntry() const { return audio_; }
  QLineEdit* SubtitleEntry() const { return subtitles_; }
  // The lists as the jobs take them ("en,de", "none", ""); meaningful after OK.
  std::string Audio() const;
  std::string Subtitles() const;
  QString Problem() const;

 public slots:
  void accept() override;

 private:
  QLineEdit* audio_ = nullptr;
  QLineEdit* subtitles_ = nullptr;
  QLabel* problem_ = nullptr;
};

// The label of a track's line, e.g. "Audio 2: 5.1 (stream 2)" or
// "Subtitle 3: film.fr.srt".
QString TrackTitle(const jobs::SourceTrack& track, int number);

}  // namespace vobrisk::ui
