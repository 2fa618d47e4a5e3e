// SPDX-License-Identifier: GPL-3.0-or-later
// The call into the encoder library (libquillonavs.so): the 26-text argument
// vector, the padding and bitrate choices that go into it, and loading the
// library around every single call.
#pragma once

#include <string>
#include <vector>

namespace vobrisk::jobs {

// The progress callback the library calls: kinds -1/-2/-3 (probe: duration,
// width, height), 1 (position in seconds while encoding). Returning -1 asks
// the library to stop.
using EncoderCallback = int (*)(int kind, double value);

inline constexpr int kEncoderVectorSize = 26;
inline constexpr const char kEncoderLibraryFile[] = "libquillonavs.so";
inline constexpr const char kEncoderEntryName[] = "divx_to_vob";

// Rates in kbit/s. The multiplex of a DVD carries at most 10.08 Mbit/s of packs.
inline constexpr int kDvdMuxKbps = 10080;
inline constexpr int kAudioKbps = 448;
inline constexpr int kMaxAverageVideoKbps = 9800;

// One DVD audio stream of an encode.
struct AudioStreamPlan {
  int stream = -1;   // the source's stream index; -1: silence
  int channels = 2;  // 2 or 6
  int kbps = kAudioKbps;
};

// A subtitle track for the library: a stream of the source, a subtitle file,
// or neither (an empty stream).
struct SubtitlePlan {
  int stream = -1;
  std::string file;
  bool forced = false;  // the whole track is forced
};

// One call of the library.
struct EncodeRequest {
  std::string source;  // the listed file
  std::string output;  // the intermediate file
  int horizontal = 0;  // paddings from ComputePadding; both 0 when probing
  int vertical = 0;
  int probe = 0;                          // 1: report duration/width/height only; 0: encode
  int tv_mode = 0;                        // 1 NTSC, else PAL
  int aspect_ratio = 0;                   // 1 16:9, else 4:3
  int video_kbps = kMaxAverageVideoKbps;  // average video bitrate, see FitVideoBitrate
  EncoderCallback callback = nullptr;
  // The DVD audio streams, in order (a "-audio" pair each, before the probe
  // flag). Empty: the source's best track, and the vector keeps its 26 texts.
  std::vector<AudioStreamPlan> audio;
  int audio_kbps_total = kAudioKbps;  // all audio streams, for the peak video rate
  // Subpicture streams in order ("-subtitle"), and the track drawn into the
  // picture ("-burn-subtitle") when has_burn.
  std::vector<SubtitlePlan> subtitles;
  SubtitlePlan burn;
  bool has_burn = false;
  // PAL: film (23.976/24 fps) plays at 25 ("-film-speed fast"). Probing (any
  // system): the probe also reports the film's speed-up as kind -4.
  bool film_fast = false;
  bool fast = false;  // "-quality fast": the quicker coding (JobSettings::fast_encoding)
};

// Paddings of a w x h source (square pixels assumed) on the 720 x H frame shown
// at 4:3 or 16:9. A positive horizontal padding means pillarbox, a positive
// vertical padding letterbox. Returns -1 (and paddings 0, 0: plain scaling)
// when the width or height is not positive, else 0.
int ComputePadding(int tv_mode, int aspect_ratio, int width, int height, int* horizontal,
                   int* vertical);

// The highest video rate any moment of the stream may reach so that video and
// audio packs stay within the DVD multiplex rate.
int PeakVideoKbps(int audio_kbps_total = kAudioKbps);

// The average video bitrate that makes a list of total_seconds fit a disc of
// `disc_sectors` (0: the disc the meter promises, single layer up to 9720 s, else
// dual layer); never above the ceiling of 9800 kbit/s nor above PeakVideoKbps(),
// never below 1000 kbit/s. The audio streams take audio_kbps_total, the
// subpicture streams kSubtitleAllowanceKbps each.
inline constexpr int kSubtitleAllowanceKbps = 10;
int FitVideoBitrate(double total_seconds, int audio_kbps_total = kAudioKbps,
                    int subtitle_streams = 0, long long disc_sectors = 0);

// Bytes of the program stream the encoder makes of `seconds` at `video_kbps`:
// video, audio, their pack headers and the navigation packs.
long long EstimatedStreamBytes(double seconds, int video_kbps);

// Frame filter chain (vector index 13) and codec options (index 23).
std::string ScalingFilter(int tv_mode, int horizontal, int vertical);
std::string CodecOptions(int tv_mode, int aspect_ratio, int video_kbps,
                         int audio_kbps_total = kAudioKbps);

// The texts of the vector, in order: 26, plus two per planned audio stream,
// subtitle stream and burnt-in subtitle, and two for a PAL film speed-up.
// subtitle stream and burnt-in subtitle, and "-quality" "fast" for a fast
// encoding.
std::vector<std::string> BuildEncoderVector(const EncodeRequest& request);

// Empty when an encoded file of `encoded_seconds` is as long as the probe said
// (`probed_seconds`), within a second; otherwise the message that says so.
std::string ShortOutputProblem(const std::string& source, double encoded_seconds,
                               double probed_seconds);

// Where the library is looked for first: the folder of the running program.
std::string EncoderLibraryPath();

// Loads the library (the program's folder first, then the folder it is
// installed in, then the system's search),
// calls divx_to_vob with the vector, unloads it. Returns the library's result
// (0 success), or -1 without any call when the library or its entry cannot be
// found; then *error names the library and the reason.
int EncodeFile(const EncodeRequest& request, std::string* error = nullptr);

// As EncodeFile, with the library taken from library_path only.
int EncodeFileWithLibrary(const std::string& library_path, const EncodeRequest& request,
                          std::string* error = nullptr);

// What the library's probe reported about one file; `reports` counts the
// kinds it gave (3 when duration, width and height all came).
struct ProbeFacts {
  double duration = 0;
  int width = 0;
  int height = 0;
  int reports = 0;
};

// Probes `source` through the library, which opens only single-file media.
// Returns as EncodeFile (0, a refusal result, or -1 with *error); *facts holds
// what was reported. One call at a time: the callback keeps no context.
int ProbeFile(const std::string& source, ProbeFacts* facts, std::string* error = nullptr);

inline constexpr const char kTrackListEntryName[] = "quillonavs_tracks";
// The library's listing of the audio and subtitle tracks of `source` (see
// ParseTrackListing). 0 with *listing set; -1 when the library, its entry or
// the file cannot be read (*error says which).
int ListTracks(const std::string& source, std::string* listing, std::string* error = nullptr);

}  // namespace vobrisk::jobs
