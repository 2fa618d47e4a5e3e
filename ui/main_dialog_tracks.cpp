// SPDX-License-Identifier: GPL-3.0-or-later
// The rows' second line (the tracks each file gives the disc) and the "Tracks"
// dialog of the selected row, whose choice is kept in the job settings by path.
#include <QTreeWidget>

#include "ui/main_dialog.h"
#include "ui/track_rows.h"
#include "ui/tracks_dialog.h"

namespace vobrisk::ui {

void CMainDialog::SetUpTracks() {
  list()->setItemDelegateForColumn(1, new SourceRowDelegate(list()));
  jobs::EncoderCall& encoder =
      options_.encoder != nullptr ? *options_.encoder : jobs::LibraryEncoder();
  track_queue_ = new TrackListingQueue(
      encoder, [this](const std::string& path) { OnTracksListed(path); }, this);
}

void CMainDialog::ShowRowTracks(QTreeWidgetItem* item) {
  const std::string path = item->text(1).toStdString();
  const std::optional<std::vector<jobs::SourceTrack>>* known = track_queue_->Known(path);
  QString line;
  if (known == nullptr) {
    track_queue_->Request(path);
    line = tr("Tracks: being read\u2026");
  } else if (!known->has_value()) {
    line = tr("Tracks: not known (the file cannot be read)");
  } else {
    line = TracksLine(DiscTracks(**known, path, project_.sources.TracksOf(path), settings_));
  }
  item->setData(1, kTracksLineRole, line);
}

void CMainDialog::OnTracksListed(const std::string& path) {
  for (QTreeWidgetItem* item :
       list()->findItems(QString::fromStdString(path), Qt::MatchExactly, 1)) {
    ShowRowTracks(item);
  }
}

void CMainDialog::OpenTracksDialog() {
  const int row = SelectedRow();
  if (row < 0) {
    prompts_.ShowMessage("No item was selected!", "Warning", jobs::MessageIcon::kNone);
    return;
  }
  const std::string path = project_.sources[row].path;
  const std::optional<std::vector<jobs::SourceTrack>> tracks = track_queue_->ListNow(path);
  OnTracksListed(path);
  if (!tracks) {
    prompts_.ShowMessage("Cannot read the tracks of " + path, jobs::kAppName,
                         jobs::MessageIcon::kWarning);
    return;
  }
  const jobs::FileTrackChoice from_lists =
      jobs::ChoiceFromLists(*tracks, settings_.audio_languages, settings_.subtitle_languages);
  const std::optional<jobs::FileTrackChoice> chosen = project_.sources.TracksOf(path);
  TracksDialog dialog(QString::fromStdString(path), *tracks, chosen ? *chosen : from_lists, this);
  if (RunTracksDialog(dialog) != QDialog::Accepted) return;
  const jobs::FileTrackChoice choice = dialog.Choice();
  // What the lists give anyway stays theirs: the file follows later changes of them.
  const bool plain = std::all_of(choice.begin(), choice.end(),
                                 [](const jobs::TrackPick& p) { return p.language.empty(); });
  bool same = plain && choice.size() == from_lists.size();
  for (size_t i = 0; same && i < choice.size(); ++i) same = choice[i].keep == from_lists[i].keep;
  // Every row of the file shows its new line (the list tells the window).
  project_.sources.SetTracks(path, same ? std::nullopt : std::optional(choice));
}

void CMainDialog::OpenTrackLanguagesDialog() {
  TrackLanguagesDialog dialog(settings_.audio_languages, settings_.subtitle_languages, this);
  if (RunTracksDialog(dialog) != QDialog::Accepted) return;
  settings_.audio_languages = dialog.Audio();
  settings_.subtitle_languages = dialog.Subtitles();
  for (int i = 0; i < RowCount(); ++i) ShowRowTracks(list()->topLevelItem(i));
}

int CMainDialog::RunTracksDialog(QDialog& dialog) {
  return options_.tracks_dialog ? options_.tracks_dialog(dialog) : dialog.exec();
}

}  // namespace vobrisk::ui
