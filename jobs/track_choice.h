// SPDX-License-Identifier: GPL-3.0-or-later
// The user's choice of one listed file's tracks (the window's "Tracks"
// dialog): which audio and subtitle tracks go onto the disc and the language
// of a track the file leaves without one. Plain records, kept with the list.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vobrisk::jobs {

struct TrackPick {
  bool audio = true;  // else a subtitle
  int stream = -1;    // the file's stream index; -1 for a subtitle file beside it
  std::string file;   // that subtitle file's path; empty for the file's own streams
  bool keep = true;
  std::string language;  // two lower-case letters set by the user; empty: the file's own
};

// One file's tracks in the file's order. A track of the file that is not
// named here (a subtitle file put beside it later) is left out.
using FileTrackChoice = std::vector<TrackPick>;

// By the listed file's path; a file without an entry keeps the tracks the
// language lists give.
using FileTrackChoices = std::map<std::string, FileTrackChoice>;

}  // namespace vobrisk::jobs
