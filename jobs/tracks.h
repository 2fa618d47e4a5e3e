// The audio and subtitle tracks of the listed files and the DVD streams a
// title makes of them: which track of each file feeds which DVD stream, where
// silence fills a stream a file lacks, and each stream's language.
#pragma once

#include <string>
#include <vector>

#include "jobs/encode_file.h"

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

// "EN, ger,fr" -> "en,de,fr"; "none" stays "none"; empty when any entry is
// not a language.
std::string NormalizedLanguageList(const std::string& text);

// The tracks a list keeps (see JobSettings): every track for an empty list,
// none for "none", else those whose language is listed.
std::vector<SourceTrack> KeepTracks(const std::vector<SourceTrack>& tracks, SourceTrack::Kind kind,
                                    const std::string& languages);

struct TitleTracks {
  TitleAudioPlan audio;
  TitleSubtitlePlan subtitles;
};

class EncoderCall;
class MovieBuilder;

// Hands the builder the subpicture streams' languages, the disc palette and
// the stream shown from the start. 0, or the first failing call's result.
int ApplySubtitlePlan(const TitleSubtitlePlan& plan, MovieBuilder& builder);

// Lists every source's tracks through the encoder (and the subtitle files
// beside it) and plans them; the empty plan (each file its best audio track,
// no subtitles) when any listing fails.
struct TrackChoice {
  std::string audio_languages;
  std::string subtitle_languages;
  bool burn_first = false;
};
TitleTracks ListAndPlanTracks(EncoderCall& encoder, const std::vector<std::string>& sources,
                              const TrackChoice& choice);

}  // namespace vobrisk::jobs
