// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace quillonavs {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

bool ParseInt(std::string_view text, int* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

bool ParseDouble(std::string_view text, double* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end && std::isfinite(*value);
}

// "a/b", "a" or a decimal like "1.7778" as a ratio of positive integers.
bool ParseRatio(std::string_view text, int* num, int* den) {
  size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    return ParseInt(text.substr(0, slash), num) && ParseInt(text.substr(slash + 1), den) &&
           *num > 0 && *den > 0;
  }
  if (ParseInt(text, num)) {
    *den = 1;
    return *num > 0;
  }
  double v = 0;
  if (!ParseDouble(text, &v) || v <= 0 || v > 1e6) return false;
  *den = 10000;
  *num = static_cast<int>(std::lround(v * 10000));
  return *num > 0;
}

// "h:m:s", "m:s" or "s", each part possibly with decimals.
bool ParseTime(std::string_view text, double* seconds) {
  std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() > 3) return false;
  double total = 0;
  for (std::string_view p : parts) {
    double v = 0;
    if (!ParseDouble(p, &v) || v < 0) return false;
    total = total * 60 + v;
  }
  *seconds = total;
  return true;
}

bool ParseCallback(std::string_view text, ProgressFn* callback) {
  // The address comes as a decimal number at the full width of a pointer;
  // older callers gave a signed 32-bit number, which may be negative.
  const char* end = text.data() + text.size();
  int64_t signed_value = 0;
  auto [p1, e1] = std::from_chars(text.data(), end, signed_value);
  uintptr_t address = 0;
  if (e1 == std::errc() && p1 == end) {
    address = static_cast<uintptr_t>(static_cast<intptr_t>(signed_value));
  } else {
    uint64_t unsigned_value = 0;
    auto [p2, e2] = std::from_chars(text.data(), end, unsigned_value);
    if (e2 != std::errc() || p2 != end) return false;
    address = static_cast<uintptr_t>(unsigned_value);
  }
  *callback = reinterpret_cast<ProgressFn>(address);
  return true;
}

bool ParseScale(std::string_view args, ScaleSpec* out) {
  std::vector<std::string_view> wh = Split(args, ':');
  if (wh.size() != 2) return false;
  if (!ParseInt(wh[0], &out->width) || !ParseInt(wh[1], &out->height)) return false;
  if (out->width == 0 || out->height == 0) return false;
  if (out->width > 4096 || out->height > 4096) return false;
  return true;
}

bool ParseFilters(std::string_view chain, EncodeOptions* o, std::string* error) {
  for (std::string_view f : Split(chain, ',')) {
    size_t eq = f.find('=');
    std::string_view name = f.substr(0, eq);
    std::string_view args = eq == std::string_view::npos ? std::string_view() : f.substr(eq + 1);
    if (name == "scale") {
      if (!ParseScale(args, &o->scale)) {
        *error = "bad scale filter '" + std::string(f) + "'";
        return false;
      }
      o->has_scale = true;
    } else if (name == "harddup" && eq == std::string_view::npos) {
      o->harddup = true;
    } else if (name == "expand") {
      ScaleSpec e;
      if (!ParseScale(args, &e) || e.width < 0 || e.height < 0) {
        *error = "bad expand filter '" + std::string(f) + "'";
        return false;
      }
      o->expand = true;
      o->expand_width = e.width;
      o->expand_height = e.height;
    } else {
      *error = "unknown video filter '" + std::string(f) + "'";
      return false;
    }
  }
  if (!o->has_scale) {
    *error = "the video filter chain needs a scale filter";
    return false;
  }
  if (!o->expand && (o->scale.width < 0 || o->scale.height < 0)) {
    *error = "a scale with a free dimension needs an expand frame";
    return false;
  }
  return true;
}

bool ParseCodecOptions(std::string_view text, EncodeOptions* o, std::string* error) {
  for (std::string_view item : Split(text, ':')) {
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      *error = "bad codec option '" + std::string(item) + "'";
      return false;
    }
    std::string_view key = item.substr(0, eq);
    std::string_view value = item.substr(eq + 1);
    bool ok = true;
    if (key == "aspect") {
      ok = ParseRatio(value, &o->aspect_num, &o->aspect_den);
    } else if (key == "vcodec") {
      ok = value == "mpeg2video";
    } else if (key == "acodec") {
      ok = value == "ac3";
    } else if (key == "vbitrate") {
      ok = ParseInt(value, &o->video_kbps) && o->video_kbps >= 100 && o->video_kbps <= 15000;
    } else if (key == "vrc_maxrate") {
      ok = ParseInt(value, &o->video_max_kbps) && o->video_max_kbps >= 100 &&
           o->video_max_kbps <= 15000;
    } else if (key == "vrc_buf_size") {
      ok = ParseInt(value, &o->video_buffer_kbit) && o->video_buffer_kbit >= 100 &&
           o->video_buffer_kbit <= 10000;
    } else if (key == "abitrate") {
      ok = ParseInt(value, &o->audio_kbps) && o->audio_kbps >= 32 && o->audio_kbps <= 640;
    } else if (key == "keyint") {
      ok = ParseInt(value, &o->keyint) && o->keyint >= 1 && o->keyint <= 300;
    } else {
      *error = "unknown codec option '" + std::string(key) + "'";
      return false;
    }
    if (!ok) {
      *error = "bad value in codec option '" + std::string(item) + "'";
      return false;
    }
  }
  if (o->video_kbps > o->video_max_kbps) o->video_kbps = o->video_max_kbps;
  return true;
}

// "<stream>,<channels>[,<kbps>]": a source stream index (-1 silence), 2 or 6
// channels, the AC-3 rate.
bool ParseAudioItem(std::string_view text, AudioItem* item) {
  std::vector<std::string_view> parts = Split(text, ',');
  if (parts.size() != 2 && parts.size() != 3) return false;
  if (!ParseInt(parts[0], &item->stream) || item->stream < -1) return false;
  if (!ParseInt(parts[1], &item->channels) || (item->channels != 2 && item->channels != 6)) {
    return false;
  }
  return parts.size() == 2 ||
         (ParseInt(parts[2], &item->kbps) && item->kbps >= 32 && item->kbps <= 640);
}

// "stream=<index>" or "file=<path>" (the path is everything after "=").
bool ParseSubtitleItem(std::string_view text, SubtitleItem* item) {
  if (text.substr(0, 7) == "forced+") {
    item->forced_only = true;
    text = text.substr(7);
  }
  if (text == "none") return true;  // an empty stream keeps the numbering
  if (text.substr(0, 7) == "stream=") {
    return ParseInt(text.substr(7), &item->stream) && item->stream >= 0;
  }
  if (text.substr(0, 5) == "file=" && text.size() > 5) {
    item->file = std::string(text.substr(5));
    return true;
  }
  return false;
}

}  // namespace

bool ParseVector(int count, char** vector, EncodeOptions* o, std::string* error) {
  if (count < 4 || vector == nullptr) {
    *error = "too few arguments";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (vector[i] == nullptr) {
      *error = "argument " + std::to_string(i) + " is missing";
      return false;
    }
  }
  // Index 1 is always the source, whatever it starts with.
  o->source = vector[1];
  std::string_view probe = vector[count - 2];
  if (probe != "0" && probe != "1") {
    *error = "bad probe flag '" + std::string(probe) + "'";
    return false;
  }
  o->probe = probe == "1";
  if (!ParseCallback(vector[count - 1], &o->callback)) {
    *error = "bad callback address '" + std::string(vector[count - 1]) + "'";
    return false;
  }
  if (o->source.empty()) {
    *error = "no source file";
    return false;
  }
  bool have_output = false;
  bool have_filters = false;
  int last = count - 2;  // options end before the probe flag
  for (int i = 2; i < last; ++i) {
    std::string_view opt = vector[i];
    if (i + 1 >= last) {
      *error = "option '" + std::string(opt) + "' needs a value";
      return false;
    }
    std::string_view value = vector[++i];
    bool ok = true;
    if (opt == "-o") {
      o->output = std::string(value);
      ok = !value.empty();
      have_output = ok;
    } else if (opt == "-oac" || opt == "-ovc") {
      ok = value == "lavc";
    } else if (opt == "-of") {
      ok = value == "mpeg";
    } else if (opt == "-mpegopts") {
      ok = value == "format=dvd";
    } else if (opt == "-vf") {
      if (!ParseFilters(value, o, error)) return false;
      have_filters = true;
    } else if (opt == "-ofps") {
      ok = ParseRatio(value, &o->fps_num, &o->fps_den) &&
           o->fps_num <= 120 * static_cast<int64_t>(o->fps_den);
    } else if (opt == "-srate") {
      ok = ParseInt(value, &o->sample_rate) &&
           (o->sample_rate == 48000 || o->sample_rate == 44100 || o->sample_rate == 32000);
    } else if (opt == "-af") {
      int rate = 0;
      ok = value.substr(0, 13) == "lavcresample=" && ParseInt(value.substr(13), &rate) &&
           (rate == 48000 || rate == 44100 || rate == 32000);
      if (ok) o->sample_rate = rate;
    } else if (opt == "-endpos") {
      ok = ParseTime(value, &o->end_seconds);
    } else if (opt == "-audio") {
      AudioItem item;
      ok = o->audio.size() < kMaxAudioStreams && ParseAudioItem(value, &item);
      if (ok) o->audio.push_back(item);
    } else if (opt == "-subtitle") {
      SubtitleItem item;
      ok = o->subtitles.size() < kMaxSubtitleStreams && ParseSubtitleItem(value, &item);
      if (ok) o->subtitles.push_back(item);
    } else if (opt == "-quality") {
      ok = value == "fast" || value == "best";
      o->fast = value == "fast";
    } else if (opt == "-burn-subtitle") {
      ok = !o->has_burn && ParseSubtitleItem(value, &o->burn);
      o->has_burn = ok;
    } else if (opt == "-film-speed") {
      ok = value == "fast" || value == "keep";
      o->film_fast = value == "fast";
    } else if (opt == "-lavcopts") {
      if (!ParseCodecOptions(value, o, error)) return false;
    } else {
      *error = "unknown option '" + std::string(opt) + "'";
      return false;
    }
    if (!ok) {
      *error = "bad value '" + std::string(value) + "' for option '" + std::string(opt) + "'";
      return false;
    }
  }
  if (!have_output && !o->probe) {
    *error = "no output file (-o)";
    return false;
  }
  if (!have_filters) {
    o->has_scale = true;
    o->scale = {720, o->fps_num * 1001 == o->fps_den * 30000 ? 480 : 576};
  }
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
