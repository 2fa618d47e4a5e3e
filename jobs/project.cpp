// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/project.h"

#include <utility>

namespace vobrisk::jobs {

// Edits the ordered list of source files and reports each change made to a single observer. Edits
// alter sources_ first and call Tell afterwards, so the observer sees the list in its new state
// and hears nothing of a refused edit. The reading methods walk the same rows for totals, paths
// and track choices, where the path rather than the row identifies a file.
void SourceList::Tell(SourceListChange::Kind kind, int row, int other) {
  if (observer_) observer_(*this, {kind, row, other});
}

bool SourceList::Append(Source source) {
  if (full()) return false;
  sources_.push_back(std::move(source));
  Tell(SourceListChange::Kind::kInserted, size() - 1);
  return true;
}

void SourceList::Remove(int row) {
  if (row < 0 || row >= size()) return;
  sources_.erase(sources_.begin() + row);
  Tell(SourceListChange::Kind::kRemoved, row);
}

void SourceList::Swap(int row, int other) {
  // Swapping a row with itself is dropped too, so the observer gets no notice for a list that
  // stayed the same.
  if (row < 0 || row >= size() || other < 0 || other >= size() || row == other) return;
  std::swap(sources_[static_cast<size_t>(row)], sources_[static_cast<size_t>(other)]);
  Tell(SourceListChange::Kind::kSwapped, row, other);
}

// The loop does not stop at the first match: a path listed in rows 1 and 4 gives two updates, one
// for each row.
void SourceList::SetTracks(const std::string& path, const std::optional<FileTrackChoice>& tracks) {
  for (int row = 0; row < size(); ++row) {
    if (sources_[static_cast<size_t>(row)].path != path) continue;
    sources_[static_cast<size_t>(row)].tracks = tracks;
    Tell(SourceListChange::Kind::kUpdated, row);
  }
}

void SourceList::SetTitleName(int row, const std::string& name) {
  if (row < 0 || row >= size()) return;
  sources_[static_cast<size_t>(row)].title_name = name;
  Tell(SourceListChange::Kind::kUpdated, row);
}

void SourceList::SetChapters(int row, std::vector<Chapter> chapters) {
  if (row < 0 || row >= size()) return;
  sources_[static_cast<size_t>(row)].chapters = std::move(chapters);
  Tell(SourceListChange::Kind::kUpdated, row);
}

double SourceList::TotalDuration() const {
  double total = 0;
  for (const Source& source : sources_) total += source.probe.duration;
  return total;
}

std::vector<std::string> SourceList::Paths() const {
  std::vector<std::string> paths;
  paths.reserve(sources_.size());
  for (const Source& source : sources_) paths.push_back(source.path);
  return paths;
}

FileTrackChoices SourceList::TrackChoices() const {
  FileTrackChoices choices;
  for (const Source& source : sources_) {
    if (source.tracks) choices.emplace(source.path, *source.tracks);
  }
  return choices;
}

// An empty result has two meanings: the path is not listed, or its first row has no choice of its
// own.
std::optional<FileTrackChoice> SourceList::TracksOf(const std::string& path) const {
  for (const Source& source : sources_) {
    if (source.path == path) return source.tracks;
  }
  return std::nullopt;
}

}  // namespace vobrisk::jobs
