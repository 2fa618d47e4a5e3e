// SPDX-License-Identifier: GPL-3.0-or-later
// The list rows' second line, "Audio: en, de · Subtitles: fr (film.fr.srt)":
// its text, the delegate that draws it under the path, and the queue that lists
// the files' tracks without holding up the window.
#pragma once

#include <QObject>
#include <QString>
#include <QStyledItemDelegate>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/job_services.h"
#include "jobs/settings.h"
#include "jobs/tracks.h"

namespace vobrisk::ui {

// The item data role of the path cell that holds the second line.
inline constexpr int kTracksLineRole = Qt::UserRole + 1;

// "Audio: en, de · Subtitles: en, fr (film.fr.srt)" for the tracks a disc
// gets; "und" for a track without a language, "none" for no track of a kind.
QString TracksLine(const std::vector<jobs::SourceTrack>& kept);

// The tracks of `all` that go onto the disc: the file's own `choice` when it
// has one, else what the language lists of `settings` keep.
std::vector<jobs::SourceTrack> DiscTracks(const std::vector<jobs::SourceTrack>& all,
                                          const std::string& path,
                                          const std::optional<jobs::FileTrackChoice>& choice,
                                          const jobs::JobSettings& settings);

// Draws the path (elided in its middle) and, below it in the placeholder
// colour, the row's kTracksLineRole text. Every row is two lines high.
class SourceRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Lists files' tracks (jobs::ListSourceTracks) one file per turn of the event
// loop, on the window's thread: the encoder library's listing shares its log
// state with an encoding, so it never runs beside one. Paused while a job
// runs. Results are kept by path until listed again.
class TrackListingQueue : public QObject {
 public:
  // Most files waiting; the list itself holds fewer.
  static constexpr size_t kMaxPending = 1024;
  using Listed = std::function<void(const std::string& path)>;

  // `encoder` must outlive the queue; `listed` runs after each listing.
  TrackListingQueue(jobs::EncoderCall& encoder, Listed listed, QObject* parent = nullptr);

  // Lists `path` at a later turn unless it is known or already waiting.
  void Request(const std::string& path);
  // Lists `path` at once (a dialog needs the file as it is now); nothing
  // when the listing failed.
  std::optional<std::vector<jobs::SourceTrack>> ListNow(const std::string& path);
  // The listing of `path`: nullptr while not listed, an empty optional when
  // the listing failed.
  const std::optional<std::vector<jobs::SourceTrack>>* Known(const std::string& path) const;
  void SetPaused(bool paused);
  bool Idle() const { return pending_.empty(); }

 private:
  void ListNext();

  jobs::EncoderCall& encoder_;
  Listed listed_;
  QTimer timer_;
  bool paused_ = false;
  std::deque<std::string> pending_;
  std::map<std::string, std::optional<std::vector<jobs::SourceTrack>>> known_;
};

}  // namespace vobrisk::ui
