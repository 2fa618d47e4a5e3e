// SPDX-License-Identifier: GPL-3.0-or-later
// The call into the encoder library (libquillonavs.so): the request it reads
// (quillonavs_call.h), the padding and bitrate choices that go into it, and
// loading the library around every single call.
#pragma once

#include <string>
#include <vector>

#include "encoder/quillonavs_call.h"
#include "jobs/stage.h"

namespace vobrisk::jobs {

inline constexpr const char kEncoderLibraryFile[] = "libquillonavs.so";
inline constexpr const char kEncoderEntryName[] = QUILLONAVS_CALL_ENTRY;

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

// One encoding of a listed file. New options go here and into LibraryRequest.
struct EncodeRequest {
  std::string source;  // the listed file
  std::string output;  // the intermediate file
  int horizontal = 0;  // paddings from ComputePadding
  int vertical = 0;
  int tv_mode = 0;                        // 1 NTSC, else PAL
  int aspect_ratio = 0;                   // 1 16:9, else 4:3
  int video_kbps = kMaxAverageVideoKbps;  // average video bitrate, see FitVideoBitrate
  // The DVD audio streams, in order. Empty: the source's best track.
  std::vector<AudioStreamPlan> audio;
  int audio_kbps_total = kAudioKbps;  // all audio streams, for the peak video rate
  // Subpicture streams in order, and the track drawn into the picture when has_burn.
  std::vector<SubtitlePlan> subtitles;
  SubtitlePlan burn;
  bool has_burn = false;
  // PAL: film (23.976/24 fps) plays at 25.
  bool film_fast = false;
};

// What a probe found. result.code is QUILLONAVS_DONE, a refusal
// (QUILLONAVS_FAILED, _NO_VIDEO, _UNDECODABLE; result.message says why), or -1
// when the library could not be called. `reports` counts the facts reported
// (3 when duration, width and height all came).
struct ProbeInfo {
  StageResult result;
  double duration = 0;  // seconds
  int width = 0;        // of the picture as shown
  int height = 0;
  double film_speed = 0;  // film's PAL speed-up (> 1) when asked for and film; else 0
  int reports = 0;
};

// The library's request for one call, with the storage its pointers use.
// Neither copied nor moved: the request points into the object itself.
class LibraryRequest {
 public:
  // An encoding of `request`.
  explicit LibraryRequest(const EncodeRequest& request);
  // A probe of `source`; film_speed: also report film's PAL speed-up.
  LibraryRequest(const std::string& source, bool film_speed);
  LibraryRequest(const LibraryRequest&) = delete;
  LibraryRequest& operator=(const LibraryRequest&) = delete;

  const quillonavs_request& request() const { return request_; }

 private:
  void Fill(const EncodeRequest& request);
  std::string source_, output_;
  std::vector<quillonavs_audio> audio_;
  std::vector<std::string> files_;  // subtitle files, the burnt-in one last
  std::vector<quillonavs_subtitle> subtitles_;
  quillonavs_subtitle burn_{};
  quillonavs_request request_{};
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

// The picture plan as FFmpeg-style filter text, for people to read (the
// console tool prints it).
std::string ScalingFilter(int tv_mode, int horizontal, int vertical);

// Pictures per group: the aspect picks the interval as it always has; the TV
// system caps it at what a DVD allows (15 pictures for PAL, 18 for NTSC).
int KeyInterval(int tv_mode, int aspect_ratio);

// Empty when an encoded file of `encoded_seconds` is as long as the probe said
// (`probed_seconds`), within a second; otherwise the message that says so.
std::string ShortOutputProblem(const std::string& source, double encoded_seconds,
                               double probed_seconds);

// Where the library is looked for first: the folder of the running program.
std::string EncoderLibraryPath();

// Loads the library (the program's folder first, then the folder it is
// installed in, then the system's search), encodes, unloads it. Progress
// (kEncodePosition) goes to `progress` on the calling thread or the library's;
// a cancelled token stops the encoding at its next report (kStopped). A failure
// carries the library's reason, or, with code -1 and no call made, why the
// library or its entry could not be found. Any thread; calls may run side by side.
StageResult EncodeFile(const EncodeRequest& request, ProgressSink& progress,
                       const CancelToken& cancel);

// As EncodeFile, with the library taken from library_path only.
StageResult EncodeFileWithLibrary(const std::string& library_path, const EncodeRequest& request,
                                  ProgressSink& progress, const CancelToken& cancel);

// Probes `source` through the library, which opens only single-file media.
// Any thread.
ProbeInfo ProbeFile(const std::string& source, bool film_speed = false);
ProbeInfo ProbeFileWithLibrary(const std::string& library_path, const std::string& source,
                               bool film_speed = false);

inline constexpr const char kTrackListEntryName[] = QUILLONAVS_TRACKS_ENTRY;
// The library's listing of the audio and subtitle tracks of `source` (see
// ParseTrackListing). 0 with *listing set; -1 when the library, its entry or
// the file cannot be read (*error says which).
int ListTracks(const std::string& source, std::string* listing, std::string* error = nullptr);

}  // namespace vobrisk::jobs
