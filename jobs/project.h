// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is making: the settings and the list of source files with what
// the probe told of each. The jobs own the one record; the window's list and the
// console are views of it (SourceListView in job_ui.h) and learn every change
// through the list's observer. Plain records; not thread-safe: change the list on
// one thread, and not while a job reads it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jobs/encode_file.h"
#include "jobs/settings.h"
#include "jobs/track_choice.h"

namespace vobrisk::jobs {

// Most files one list holds.
inline constexpr int kMaxSources = 1024;

// A chapter mark inside one source: where it starts and what the menu calls it.
struct Chapter {
  double seconds = 0;  // from the start of the source, >= 0
  std::string name;    // empty: numbered
};

// One listed file.
struct Source {
  std::string path;
  // What the probe found (encode_file.h): duration, width and height > 0 for a
  // listed file; film_speed in (1, 1.1) for film, else at most 1.
  ProbeInfo probe;
  // The file's own track choice ("Tracks" dialog); none: the language lists decide.
  std::optional<FileTrackChoice> tracks;
  std::string title_name;         // the menu's title; empty: derived from the path
  std::vector<Chapter> chapters;  // empty: one every kChapterInterval seconds
  // Listed again from an earlier run without a probe: the file may be gone.
  bool restored = false;
};

// What changed in a SourceList: rows are indexes after the change.
struct SourceListChange {
  enum class Kind {
    kInserted,  // `row` is new
    kRemoved,   // the row that was at `row` is gone; later rows moved up one
    kSwapped,   // `row` and `other` traded places
    kUpdated,   // `row` holds the same file with other details (tracks, title)
  };
  Kind kind = Kind::kUpdated;
  int row = 0;
  int other = -1;
};

// The list in order. Rows are 0-based; calls with a row out of range change nothing.
class SourceList {
 public:
  using Observer = std::function<void(const SourceList&, const SourceListChange&)>;

  int size() const { return static_cast<int>(sources_.size()); }
  bool empty() const { return sources_.empty(); }
  bool full() const { return size() >= kMaxSources; }
  // Row `row` (0 <= row < size()).
  const Source& operator[](int row) const { return sources_[static_cast<size_t>(row)]; }
  const std::vector<Source>& all() const { return sources_; }

  // Adds at the end; false when the list is full.
  bool Append(Source source);
  void Remove(int row);
  void Swap(int row, int other);
  // Every row of `path` gets the choice (a file listed twice is one file).
  void SetTracks(const std::string& path, const std::optional<FileTrackChoice>& tracks);
  void SetTitleName(int row, const std::string& name);
  void SetChapters(int row, std::vector<Chapter> chapters);

  // Sum of the probed durations, seconds.
  double TotalDuration() const;
  std::vector<std::string> Paths() const;
  // The rows' own track choices by path, as the track plan takes them.
  FileTrackChoices TrackChoices() const;
  // The choice of the first row of `path`, if any.
  std::optional<FileTrackChoice> TracksOf(const std::string& path) const;

  // Told after every change; one observer (empty: none). Runs on the changing thread.
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void Tell(SourceListChange::Kind kind, int row, int other = -1);

  std::vector<Source> sources_;
  Observer observer_;
};

// Everything a job is made from.
struct Project {
  JobSettings settings;
  SourceList sources;
};

}  // namespace vobrisk::jobs
