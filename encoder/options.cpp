// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/options.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quillonavs {

Sink::Sink(const quillonavs_sink* sink) {
  if (sink) sink_ = *sink;
}

int Sink::operator()(int kind, double value) const {
  return sink_.progress ? sink_.progress(sink_.context, kind, value) : 0;
}

void Sink::Tell(const char* format, ...) const {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  size_t length = std::strlen(text);
  const bool line_end = length > 0 && text[length - 1] == '\n';
  if (line_end) text[--length] = '\0';
  std::lock_guard<std::mutex> hold(*lock_);
  std::fprintf(stderr, "encoder: %s\n", text);
  if (sink_.reason) sink_.reason(sink_.context, text);
}

namespace {

bool Rate(int value, int low, int high) { return value >= low && value <= high; }

bool SampleRate(int rate) { return rate == 48000 || rate == 44100 || rate == 32000; }

bool ReadSubtitle(const quillonavs_subtitle& in, SubtitleItem* out) {
  out->forced_only = in.forced != 0;
  const bool has_file = in.file != nullptr && in.file[0] != '\0';
  if (has_file) {
    if (in.stream != -1) return false;
    out->file = in.file;
    return true;
  }
  if (in.stream < -1) return false;
  out->stream = in.stream;  // -1: an empty stream that keeps the numbering
  return true;
}

}  // namespace

bool ReadRequest(const quillonavs_request& r, const quillonavs_sink* sink, EncodeOptions* o,
                 std::string* error) {
  auto refuse = [&](const std::string& why) {
    *error = why;
    return false;
  };
  if (r.version != QUILLONAVS_CALL_VERSION || r.size < sizeof(quillonavs_request)) {
    return refuse("request version " + std::to_string(r.version) + " (size " +
                  std::to_string(r.size) + ") is not the library's version " +
                  std::to_string(QUILLONAVS_CALL_VERSION));
  }
  o->sink = Sink(sink);
  o->probe = r.probe != 0;
  if (r.probe != 0 && r.probe != 1) return refuse("bad probe flag " + std::to_string(r.probe));
  if (!r.source || !r.source[0]) return refuse("no source file");
  o->source = r.source;
  if (r.output) o->output = r.output;
  if (o->output.empty() && !o->probe) return refuse("no output file");

  if (r.scale_width == 0 || r.scale_height == 0 || r.scale_width > 4096 || r.scale_height > 4096 ||
      r.scale_width < -3 || r.scale_height < -3) {
    return refuse("bad scale " + std::to_string(r.scale_width) + "x" +
                  std::to_string(r.scale_height));
  }
  o->has_scale = true;
  o->scale = {r.scale_width, r.scale_height};
  o->harddup = r.harddup != 0;
  o->expand = r.expand != 0;
  if (o->expand) {
    if (!Rate(r.frame_width, 1, 4096) || !Rate(r.frame_height, 1, 4096)) {
      return refuse("bad expand frame " + std::to_string(r.frame_width) + "x" +
                    std::to_string(r.frame_height));
    }
    o->expand_width = r.frame_width;
    o->expand_height = r.frame_height;
  } else if (o->scale.width < 0 || o->scale.height < 0) {
    return refuse("a scale with a free dimension needs an expand frame");
  }

  if (r.fps_num <= 0 || r.fps_den <= 0 || r.fps_num > 120 * static_cast<int64_t>(r.fps_den)) {
    return refuse("bad frame rate " + std::to_string(r.fps_num) + "/" + std::to_string(r.fps_den));
  }
  o->fps_num = r.fps_num;
  o->fps_den = r.fps_den;
  if (!SampleRate(r.sample_rate)) return refuse("bad sample rate " + std::to_string(r.sample_rate));
  o->sample_rate = r.sample_rate;
  if (!std::isfinite(r.end_seconds)) return refuse("bad end position");
  o->end_seconds = r.end_seconds < 0 ? -1 : r.end_seconds;

  if (r.aspect_num <= 0 || r.aspect_den <= 0) {
    return refuse("bad aspect " + std::to_string(r.aspect_num) + "/" +
                  std::to_string(r.aspect_den));
  }
  o->aspect_num = r.aspect_num;
  o->aspect_den = r.aspect_den;
  struct Range {
    const char* name;
    int value, low, high;
    int* field;
  };
  for (const Range& f :
       {Range{"video_kbps", r.video_kbps, 100, 15000, &o->video_kbps},
        Range{"video_max_kbps", r.video_max_kbps, 100, 15000, &o->video_max_kbps},
        Range{"video_buffer_kbit", r.video_buffer_kbit, 100, 10000, &o->video_buffer_kbit},
        Range{"audio_kbps", r.audio_kbps, 32, 640, &o->audio_kbps},
        Range{"keyint", r.keyint, 1, 300, &o->keyint}}) {
    if (!Rate(f.value, f.low, f.high)) {
      return refuse("bad " + std::string(f.name) + " " + std::to_string(f.value));
    }
    *f.field = f.value;
  }
  if (o->video_kbps > o->video_max_kbps) o->video_kbps = o->video_max_kbps;

  if (r.audio_count < 0 || static_cast<size_t>(r.audio_count) > kMaxAudioStreams ||
      (r.audio_count > 0 && !r.audio)) {
    return refuse("bad audio stream count " + std::to_string(r.audio_count));
  }
  for (int i = 0; i < r.audio_count; ++i) {
    const quillonavs_audio& a = r.audio[i];
    if (a.stream < -1 || (a.channels != 2 && a.channels != 6) ||
        (a.kbps != 0 && !Rate(a.kbps, 32, 640))) {
      return refuse("bad audio stream " + std::to_string(i) + " (" + std::to_string(a.stream) +
                    "," + std::to_string(a.channels) + "," + std::to_string(a.kbps) + ")");
    }
    o->audio.push_back({a.stream, a.channels, a.kbps});
  }
  if (r.subtitle_count < 0 || static_cast<size_t>(r.subtitle_count) > kMaxSubtitleStreams ||
      (r.subtitle_count > 0 && !r.subtitles)) {
    return refuse("bad subtitle stream count " + std::to_string(r.subtitle_count));
  }
  for (int i = 0; i < r.subtitle_count; ++i) {
    SubtitleItem item;
    if (!ReadSubtitle(r.subtitles[i], &item)) {
      return refuse("bad subtitle stream " + std::to_string(i));
    }
    o->subtitles.push_back(item);
  }
  o->has_burn = r.burn != nullptr;
  if (o->has_burn && !ReadSubtitle(*r.burn, &o->burn)) return refuse("bad burnt-in subtitle");
  o->film_fast = r.film_fast != 0;
  return true;
}

void FrameSize(const EncodeOptions& o, int* width, int* height) {
  if (o.expand) {
    *width = o.expand_width;
    *height = o.expand_height;
  } else {
    *width = o.scale.width;
    *height = o.scale.height;
  }
}

}  // namespace quillonavs
