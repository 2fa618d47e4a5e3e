// SPDX-License-Identifier: GPL-3.0-or-later
// What a call of the library asks for, read from its request and checked
// before anything is opened or written.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "encoder/quillonavs_call.h"

namespace quillonavs {

// The caller's sink of one call: progress reports and reasons. Copies share
// one lock, so reasons from several threads of a call come one at a time.
class Sink {
 public:
  Sink() = default;
  explicit Sink(const quillonavs_sink* sink);
  // True when progress is listened to.
  explicit operator bool() const { return sink_.progress != nullptr; }
  // The sink's answer (negative: stop); 0 when nobody listens.
  int operator()(int kind, double value) const;
  // One line ("encoder: " + text on standard error, the text to the sink),
  // printf-style; a line end at the end of the format is not part of the text.
  void Tell(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  quillonavs_sink sink_{};
  std::shared_ptr<std::mutex> lock_ = std::make_shared<std::mutex>();
};

struct ScaleSpec {
  int width = 0;  // < 0: follows from the source's display shape
  int height = 0;
};

// A DVD title carries at most 8 audio streams.
inline constexpr size_t kMaxAudioStreams = 8;

// One DVD audio stream of the output: a track of the source, or silence.
struct AudioItem {
  int stream = -1;   // the source's stream index; -1: silence
  int channels = 2;  // 2 (stereo) or 6 (5.1)
  int kbps = 0;      // AC-3 rate, 32-640; 0: the codec options' abitrate
};

// A DVD title carries at most 32 subpicture streams.
inline constexpr size_t kMaxSubtitleStreams = 32;

// A subtitle track: a stream of the source, or a subtitle file (SubRip, ASS,
// WebVTT, VobSub .idx) whose times count from the start of the source; with
// neither ("none") an empty stream that keeps the streams after it in place.
// "forced+" before "stream=" or "file=" marks every entry forced.
struct SubtitleItem {
  int stream = -1;           // the source's stream index, or -1 when `file` is set
  std::string file;          // a subtitle file
  bool forced_only = false;  // every entry is forced (shown even with subtitles off)
};

struct EncodeOptions {
  std::string source;
  std::string output;
  bool probe = false;
  Sink sink;

  // Picture: the source is scaled to `scale`, and when `expand` is set, placed
  // in the centre of an expand_width x expand_height frame.
  ScaleSpec scale;
  bool has_scale = false;
  bool harddup = false;
  bool expand = false;
  int expand_width = 0;
  int expand_height = 0;

  int fps_num = 25;  // output frame rate
  int fps_den = 1;
  // Film to NTSC: fps is the film's 24000/1001, and the stream shows it at
  // 29.97 through 3:2 pull-down flags (set by the encoder, not the vector).
  bool pulldown = false;
  // Film to PAL (-film-speed fast; "keep", the default, repeats a frame each
  // second): played at 25 frames a second, the sound's pitch kept. speed is
  // set by the encoder: source seconds per output second (25 / film rate).
  bool film_fast = false;
  double speed = 1;
  int sample_rate = 48000;
  double end_seconds = -1;  // < 0: to the end of the source

  // Display aspect of the output frame.
  int aspect_num = 4;
  int aspect_den = 3;
  int video_kbps = 9800;
  int video_max_kbps = 9800;
  int video_buffer_kbit = 1835;
  int audio_kbps = 448;
  int keyint = 15;

  // Output audio streams in order (-audio "stream,channels[,kbps]", repeated).
  // Empty: the source's best audio track, or stereo silence when it has none.
  std::vector<AudioItem> audio;

  // Subpicture streams in order (-subtitle "stream=N" or "file=PATH",
  // repeated), and the track drawn into the picture (-burn-subtitle, same form).
  std::vector<SubtitleItem> subtitles;
  SubtitleItem burn;
  bool has_burn = false;
};

// Reads and checks a request (see quillonavs_call.h for the ranges). On
// failure returns false and sets *error to one line naming the field.
bool ReadRequest(const quillonavs_request& request, const quillonavs_sink* sink,
                 EncodeOptions* options, std::string* error);

// Frame size of the output picture (expand frame, else the scale size).
void FrameSize(const EncodeOptions& options, int* width, int* height);

}  // namespace quillonavs
