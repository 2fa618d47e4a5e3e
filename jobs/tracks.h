// SPDX-License-Identifier: GPL-3.0-or-later
// The audio and subtitle tracks of the listed files and the DVD streams a
// title makes of them: which track of each file feeds which DVD stream, where
// silence fills a stream a file lacks, and each stream's language.
#pragma once

#include <string>
#include <vector>

#include "jobs/encode_file.h"
#include "jobs/track_choice.h"

namespace vobrisk::jobs {

// A DVD title holds at most 8 audio and 32 subpicture streams.
inline constexpr int kMaxAudioStreams = 8;
inline constexpr int kMaxSubpictureStreams = 32;
// AC-3 rate of a stereo stream after the first.
inline constexpr int kExtraStereoKbps = 192;

struct SourceTrack {
  enum class Kind { kAudio, kSubtitle };
  Kind kind = Kind::kAudio;
  int stream = -1;       // the file's stream index
  std::string language;  // two lower-case letters (ISO 639-1), empty when unknown
  int channels = 0;      // audio
  bool bitmap = false;   // subtitle: a picture format (else text)
  bool is_default = false;
  bool forced = false;
  std::string codec;  // subtitle codec name
  std::string file;   // subtitle: a file beside the source; empty for its own streams
};

// Parses the encoder library's track listing (see quillonavs_tracks); lines
// it does not understand are skipped.
std::vector<SourceTrack> ParseTrackListing(const std::string& listing);

// A chapter mark of a source: where it starts (seconds of the source) and its
// name (empty when it has none).
struct ChapterMark {
  double start = 0;
  std::string name;
};
// What a source says of itself as a title: its title tag (empty when none)
// and its chapter marks, in order.
struct SourceTitle {
  std::string name;
  std::vector<ChapterMark> chapters;
};
// The title and chapter lines of a listing; chapters out of order or before 0
// are left out.
SourceTitle ParseSourceTitle(const std::string& listing);

// "eng", "ger", "deu", "en", "en-US", "pt_BR" ... to two lower-case letters;
// empty for "und", unknown codes and anything else.
std::string TwoLetterLanguage(const std::string& tag);

// The audio streams of one title.
struct TitleAudioPlan {
  // For each file, its DVD streams in order (all the same length); empty
  // when the files' tracks are unknown: each file then gets its best track.
  std::vector<std::vector<AudioStreamPlan>> per_file;
  std::vector<std::string> languages;  // per DVD stream; empty text when unknown
  std::vector<std::string> notes;      // one line per stream filled with silence
  int total_kbps = kAudioKbps;         // all audio streams together
};

// Stream k of the title is track k of each file (in the file's order), up to
// 8; a file with fewer tracks gets silence in the layout of the first file
// that has stream k. Stream k is 5.1 when that file's track has 6 channels,
// else stereo; the first stream and 5.1 streams at kAudioKbps, further stereo
// streams at kExtraStereoKbps. A stream's language is the first one the files
// give for it. `names` names the files in the notes.
TitleAudioPlan PlanTitleAudio(const std::vector<std::vector<SourceTrack>>& tracks,
                              const std::vector<std::string>& names);

// Subtitle files beside `source` with its base name: film.srt, film.en.srt,
// film.eng.ass, film.vtt, film.idx (with film.sub) ... in name order; the
// language from the name when it carries one.
std::vector<SourceTrack> SubtitleFilesBeside(const std::string& source);

// The subpicture streams of one title.
struct TitleSubtitlePlan {
  // For each file, its subpicture streams in order (all the same length).
  std::vector<std::vector<SubtitlePlan>> per_file;
  std::vector<std::string> languages;  // per stream; empty text when unknown
  int shown = -1;  // the stream shown from the start (marked default or forced), or -1
  // With burning: each file's first subtitle, drawn into the picture
  // instead of becoming a stream.
  std::vector<SubtitlePlan> burn;
};

// Stream k of the title is subtitle k of each file: its own subtitle
// streams in order, then the files beside it; up to 32. A file with fewer
// gets an empty stream. `burn_first` takes each file's first subtitle into
// the picture instead.
TitleSubtitlePlan PlanTitleSubtitles(const std::vector<std::vector<SourceTrack>>& tracks,
                                     bool burn_first);

// The ISO 639-1 code of a language typed as two letters ("DE") or as its
// ISO 639-2 code ("ger", "deu"); empty when it names no language.
std::string LanguageCode(const std::string& text);

// "EN, ger,fr" -> "en,de,fr"; "none" stays "none"; empty when any entry is
// not a language.
std::string NormalizedLanguageList(const std::string& text);

// The tracks a list keeps (see JobSettings): every track for an empty list,
// none for "none", else those whose language is listed; when none is, the
// tracks that name no language.
std::vector<SourceTrack> KeepTracks(const std::vector<SourceTrack>& tracks, SourceTrack::Kind kind,
                                    const std::string& languages);

// Whether `pick` names `track` (same kind and stream, or the same file beside it).
bool PickNames(const TrackPick& pick, const SourceTrack& track);

// The tracks `choice` keeps, in the file's order, each with the language the
// choice sets where it sets one. Tracks the choice does not name are left out.
std::vector<SourceTrack> ChosenTracks(const std::vector<SourceTrack>& tracks,
                                      const FileTrackChoice& choice);

// A choice naming every track of `tracks`, keeping those the language lists
// keep (see KeepTracks), no language set: what a file without a choice gets.
FileTrackChoice ChoiceFromLists(const std::vector<SourceTrack>& tracks,
                                const std::string& audio_languages,
                                const std::string& subtitle_languages);

struct TitleTracks {
  TitleAudioPlan audio;
  TitleSubtitlePlan subtitles;
};

class EncoderCall;
class MovieBuilder;

// Hands the builder the subpicture streams' languages, the disc palette and
// the stream shown from the start. 0, or the first failing call's result.
int ApplySubtitlePlan(const TitleSubtitlePlan& plan, MovieBuilder& builder);

// Every track of `source`: its own streams as the encoder lists them, then
// the subtitle files beside it; with `title` also its title tag and chapter
// marks. False (outputs untouched) when the listing fails.
bool ListSourceTracks(EncoderCall& encoder, const std::string& source,
                      std::vector<SourceTrack>* tracks, SourceTitle* title = nullptr);

// What the user chose for a job's tracks. A source with an entry in
// `file_tracks` keeps exactly its chosen tracks; the others what the language
// lists keep.
struct TrackChoice {
  std::string audio_languages;
  std::string subtitle_languages;
  bool burn_first = false;
  const FileTrackChoices* file_tracks = nullptr;  // not owned; may be null
};

// The tracks of `all` (one source's listing) that go onto the disc, in the
// file's order.
std::vector<SourceTrack> TracksForDisc(const std::vector<SourceTrack>& all,
                                       const std::string& source, const TrackChoice& choice);

// The files of a disc grouped by the DVD streams they make: files whose audio
// streams (how many, 5.1 or stereo, language) or subtitle streams (how many,
// language) differ go into groups of their own, each a title set, so no title
// lists a stream its file lacks. A group's plan covers its own files only.
struct DiscTracks {
  std::vector<TitleTracks> groups;  // in the order of their first file
  std::vector<int> group_of;        // per file
  std::vector<int> place;           // per file: its index in its group's per_file lists
  int max_audio_kbps = kAudioKbps;  // the most audio one title carries
  std::vector<SourceTitle> titles;  // per file; empty entries when the listing failed
};

// `tracks` per file, as TracksForDisc gives them; `names` name the files in notes.
DiscTracks GroupDiscTracks(const std::vector<std::vector<SourceTrack>>& tracks,
                           const std::vector<std::string>& names, bool burn_first);

// Lists every source's tracks through the encoder (and the subtitle files
// beside it) and groups and plans what `choice` keeps of them; one group of
// every file with the empty plan (each file its best audio track, no
// subtitles) when any listing fails.
DiscTracks ListAndGroupTracks(EncoderCall& encoder, const std::vector<std::string>& sources,
                              const TrackChoice& choice);

}  // namespace vobrisk::jobs
