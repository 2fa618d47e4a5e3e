// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/media_attributes.h"

#include <cstdio>
#include <cstring>

#include "authoring/engine_log.h"
#include "authoring/model.h"

namespace vobrisk::authoring {
namespace {

const char* const kMpegVersion[] = {"", "mpeg1", "mpeg2"};
const char* const kResolution[] = {"", "720xfull", "704xfull", "352xfull", "352xhalf"};
const char* const kTvStandard[] = {"", "ntsc", "pal"};
const char* const kAspectRatio[] = {"", "4:3", "16:9"};
const char* const kDisplayRestriction[] = {"", "noletterbox", "nopanscan"};
const char* const kFrameRate[] = {"",
                                  "24000.0/1001.0 (NTSC 3:2 pulldown converted FILM)",
                                  "24.0 (NATIVE FILM)",
                                  "25.0 (PAL/SECAM VIDEO / converted FILM)",
                                  "30000.0/1001.0 (NTSC VIDEO)",
                                  "30.0",
                                  "50.0 (PAL FIELD RATE)",
                                  "60000.0/1001.0 (NTSC FIELD RATE)",
                                  "60.0"};
const char* const kAudioFormatNames[] = {"", "ac3", "mp2", "pcm", "dts"};
const char* const kQuantization[] = {"", "16bps", "20bps", "24bps", "drc"};
const char* const kSurround[] = {"", "surround"};
const char* const kChannels[] = {"", "1ch", "2ch", "3ch", "4ch", "5ch", "6ch", "7ch", "8ch"};
const char* const kLanguageFlag[] = {"", "nolang", "lang"};
const char* const kSamplingRate[] = {"", "48khz", "96khz"};

template <int N>
constexpr name_table table_of(const char* const (&names)[N]) {
  return name_table{names, N};
}

const char* name_of(const name_table& names, int32_t value) {
  return value >= 0 && value < names.count ? names.names[value] : "?";
}

// Leading decimal digits of a text, saturated so odd input cannot overflow.
int parse_decimal(const char* text) {
  int value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (value < 100000000) value = value * 10 + (*text - '0');
  }
  return value;
}

int set_resolution(vob_set* vs, const char* text) {
  const char* x = std::strchr(text, 'x');
  if (!x) log_fatal("Cannot parse video option '%s'\n", text);
  int width = parse_decimal(text);
  int height;
  const char* rest = x + 1;
  if (*rest >= '0' && *rest <= '9') {
    height = parse_decimal(rest);
  } else {
    height = (std::strcmp(rest, "full") == 0 || std::strcmp(rest, "high") == 0) ? 384 : 383;
  }
  int32_t value = width > 704 ? 1 : width > 352 ? 2 : height < 384 ? 4 : 3;
  int result = update_attribute(&vs->video.resolution, value, &vs->video_warning.resolution,
                                "resolution", resolution_names);
  if (vs->video.tv_standard == 0) {
    if (height % 5 == 0) {
      vs->video.tv_standard = kNtsc;
    } else if (height % 9 == 0) {
      vs->video.tv_standard = kPal;
    }
  }
  return result;
}

bool any_file_has_packets(const vob_set* vs, int slot) {
  for (int i = 0; i < vs->vob_file_count; ++i) {
    if (vs->files[i]->channels[slot].count > 0) return true;
  }
  return false;
}

void add_audio_tracks(vob_set* vs) {
  for (int s = 1; s <= 8; ++s) {
    for (int f = 1; f <= 4; ++f) {
      int slot = (f - 1) * 8 + (s - 1);
      const audio_channel* found = nullptr;
      for (int i = 0; i < vs->vob_file_count && !found; ++i) {
        if (vs->files[i]->channels[slot].count > 0) found = &vs->files[i]->channels[slot];
      }
      if (!found) continue;
      bool known = false;
      for (int t = 0; t < vs->audio_track_count; ++t) {
        if (vs->audio[t].format == f && vs->audio[t].stream_number == s) known = true;
      }
      if (known) continue;
      if (vs->audio_track_count >= 8) {
        // The records (and a DVD) hold eight audio tracks.
        log_warn("More than 8 audio streams; %s stream %d is left out\n", kAudioFormatNames[f], s);
        continue;
      }
      int t = vs->audio_track_count++;
      audio_attributes& a = vs->audio[t];
      audio_attributes& w = vs->audio_warning[t];
      a.format = f;
      a.stream_number = s;
      update_attribute(&a.quantization, found->attributes.quantization, &w.quantization,
                       "audio quantization", quantization_names);
      update_attribute(&a.surround, found->attributes.surround, &w.surround, "surround",
                       surround_names);
      update_attribute(&a.channels, found->attributes.channels, &w.channels, "number of channels",
                       channel_count_names);
      update_attribute(&a.sampling_rate, found->attributes.sampling_rate, &w.sampling_rate,
                       "sampling rate", sampling_rate_names);
    }
  }
}

void default_audio_tracks(vob_set* vs) {
  for (int t = 0; t < vs->audio_track_count; ++t) {
    audio_attributes& a = vs->audio[t];
    if (a.sampling_rate == 0) a.sampling_rate = 1;
    if (a.format == 0) a.format = kFormatMp2;
    switch (a.format) {
      case kFormatAc3:
      case kFormatDts:
        if (a.quantization == 0) a.quantization = 4;
        if (a.channels == 0) a.channels = 6;
        break;
      case kFormatMp2:
        if (a.quantization == 0) a.quantization = 2;
        if (a.channels == 0) a.channels = 2;
        break;
      case kFormatPcm:
        if (a.channels == 0) a.channels = 2;
        if (a.quantization == 0) a.quantization = 1;
        break;
    }
  }
}

void add_subpicture_streams(vob_set* vs) {
  for (int slot = kSlotSubpicture; slot < kChannelSlots; ++slot) {
    if (!any_file_has_packets(vs, slot)) continue;
    int number = slot - 31;
    bool known = false;
    for (int k = 0; k < 32; ++k) {
      if (vs->subpicture[k].stream_number == number) known = true;
    }
    if (known) continue;
    int free_entry = -1;
    for (int k = 0; k < vs->subpicture_track_count && free_entry < 0; ++k) {
      if (vs->subpicture[k].stream_number == 0) free_entry = k;
    }
    if (free_entry < 0) {
      if (vs->subpicture_track_count >= 32) continue;
      free_entry = vs->subpicture_track_count++;
    }
    vs->subpicture[free_entry].stream_number = number;
  }
}

void report(const vob_set* vs, int domain_kind) {
  const video_attributes& v = vs->video;
  const char* kind = domain_kind >= 0 && domain_kind < 3 ? domain_names[domain_kind] : "?";
  log_info("Generating %s with the following video attributes:\n", kind);
  log_info("MPEG version: %s\n", name_of(mpeg_version_names, v.mpeg_version));
  log_info("TV standard: %s\n", name_of(tv_standard_names, v.tv_standard));
  log_info("Aspect ratio: %s\n", name_of(aspect_ratio_names, v.aspect_ratio));
  int width = v.resolution == 1 ? 720 : v.resolution == 2 ? 704 : 352;
  int height = (v.resolution == 4 ? 240 : 480) * (v.tv_standard == kPal ? 6 : 5) / 5;
  log_info("Resolution: %dx%d\n", width, height);
  for (int t = 0; t < vs->audio_track_count; ++t) {
    const audio_attributes& a = vs->audio[t];
    char line[256];
    int n = std::snprintf(
        line, sizeof line, "Audio ch %d format: %s/%s, %s %s", t,
        name_of(audio_format_names, a.format), name_of(channel_count_names, a.channels),
        name_of(sampling_rate_names, a.sampling_rate), name_of(quantization_names, a.quantization));
    if (a.surround == 1) n += std::snprintf(line + n, sizeof line - n, ", surround");
    if (a.language_flag == 2) {
      std::snprintf(line + n, sizeof line - n, ", '%c%c'", a.language[0], a.language[1]);
    }
    log_info("%s\n", line);
  }
}

}  // namespace

const name_table mpeg_version_names = table_of(kMpegVersion);
const name_table resolution_names = table_of(kResolution);
const name_table tv_standard_names = table_of(kTvStandard);
const name_table aspect_ratio_names = table_of(kAspectRatio);
const name_table display_restriction_names = table_of(kDisplayRestriction);
const name_table frame_rate_names = table_of(kFrameRate);
const name_table audio_format_names = table_of(kAudioFormatNames);
const name_table quantization_names = table_of(kQuantization);
const name_table surround_names = table_of(kSurround);
const name_table channel_count_names = table_of(kChannels);
const name_table language_flag_names = table_of(kLanguageFlag);
const name_table sampling_rate_names = table_of(kSamplingRate);

const int32_t kTicksPerPeriod[9] = {0, 90090, 90000, 90000, 90090, 90000, 90000, 90090, 90000};
const int32_t kFramesPerPeriod[9] = {0, 24, 24, 25, 30, 30, 50, 60, 60};
const int32_t kTicksPerFrame[9] = {0, 3753, 3750, 3600, 3003, 3000, 1800, 1501, 1500};

int update_attribute(int32_t* value, int32_t new_value, int32_t* warning, const char* attribute,
                     const name_table& names) {
  if (*value == 0) {
    *value = new_value;
    return 0;
  }
  if (*value == new_value) return 0;
  if (*warning != new_value) {
    log_warn("attempt to update %s from %s to %s; skipping\n", attribute, name_of(names, *value),
             name_of(names, new_value));
    *warning = new_value;
  }
  return 1;
}

int set_attribute_by_name(int32_t* value, const char* text, int32_t* warning, const char* attribute,
                          const name_table& names) {
  for (int i = 1; i < names.count; ++i) {
    if (std::strcmp(text, names.names[i]) == 0) {
      return update_attribute(value, i, warning, attribute, names) ? 2 : 1;
    }
  }
  return 0;
}

int set_video_attribute(vob_set* vs, int kind, const char* text) {
  int32_t* value;
  int32_t* warning;
  const char* attribute;
  const name_table* names;
  switch (kind) {
    case kVideoMpegVersion:
      value = &vs->video.mpeg_version;
      warning = &vs->video_warning.mpeg_version;
      attribute = "mpeg format";
      names = &mpeg_version_names;
      break;
    case kVideoTvStandard:
      value = &vs->video.tv_standard;
      warning = &vs->video_warning.tv_standard;
      attribute = "tv format";
      names = &tv_standard_names;
      break;
    case kVideoAspectRatio:
      value = &vs->video.aspect_ratio;
      warning = &vs->video_warning.aspect_ratio;
      attribute = "aspect ratio";
      names = &aspect_ratio_names;
      break;
    case kVideoResolution:
      return set_resolution(vs, text);
    default:
      log_fatal("Cannot parse video option '%s'\n", text);
  }
  int result = set_attribute_by_name(value, text, warning, attribute, *names);
  if (result == 0) log_fatal("Cannot parse video option '%s'\n", text);
  return result == 2 ? 1 : 0;
}

int set_frame_rate(vob_set* vs, int rate_code) {
  if (rate_code < 1 || rate_code > 8) return 0;
  if (vs->video.frame_rate == 0 && rate_code != 3 && rate_code != 4) {
    log_warn("not a valid DVD frame rate: %s\n", kFrameRate[rate_code]);
  }
  return update_attribute(&vs->video.frame_rate, rate_code, &vs->video_warning.frame_rate,
                          "frame rate", frame_rate_names);
}

int set_audio_attribute(audio_attributes* attributes, audio_attributes* warning, int kind,
                        const char* text) {
  int32_t* value;
  int32_t* warn;
  const char* attribute;
  const name_table* names;
  switch (kind) {
    case kAudioFormat:
      value = &attributes->format;
      warn = &warning->format;
      attribute = "audio format";
      names = &audio_format_names;
      break;
    case kAudioQuantization:
      value = &attributes->quantization;
      warn = &warning->quantization;
      attribute = "audio quantization";
      names = &quantization_names;
      break;
    case kAudioSurround:
      value = &attributes->surround;
      warn = &warning->surround;
      attribute = "surround";
      names = &surround_names;
      break;
    case kAudioLanguage:
      value = &attributes->language_flag;
      warn = &warning->language_flag;
      attribute = "audio language";
      names = &language_flag_names;
      break;
    case kAudioChannels:
      value = &attributes->channels;
      warn = &warning->channels;
      attribute = "number of channels";
      names = &channel_count_names;
      break;
    case kAudioSamplingRate:
      value = &attributes->sampling_rate;
      warn = &warning->sampling_rate;
      attribute = "sampling rate";
      names = &sampling_rate_names;
      break;
    default:
      log_fatal("Cannot parse audio option '%s'\n", text);
  }
  int result = set_attribute_by_name(value, text, warn, attribute, *names);
  if (result == 0) log_fatal("Cannot parse audio option '%s'\n", text);
  return result == 2 ? 1 : 0;
}

void finish_attributes(vob_set* vs, int domain_kind) {
  video_attributes& v = vs->video;
  if (v.mpeg_version == 0) log_warn("video mpeg version was not autodetected\n");
  if (v.resolution == 0) log_warn("video resolution was not autodetected\n");
  if (v.tv_standard == 0) log_warn("video format was not autodetected\n");
  if (v.aspect_ratio == 0) log_warn("aspect ratio was not autodetected\n");
  if (v.mpeg_version == 0) v.mpeg_version = kMpeg2;
  if (v.resolution == 0) v.resolution = 1;
  if (v.tv_standard == 0) v.tv_standard = kNtsc;
  if (v.aspect_ratio == 0) v.aspect_ratio = kAspect4x3;
  if (v.aspect_ratio == kAspect4x3) v.display_restriction = 3;

  add_audio_tracks(vs);
  default_audio_tracks(vs);
  add_subpicture_streams(vs);
  report(vs, domain_kind);
}

int32_t ticks_per_period(const vob_set* vs) {
  int32_t r = vs->video.frame_rate;
  return kTicksPerPeriod[r >= 1 && r <= 8 ? r : 4];
}

int32_t ticks_per_frame(const vob_set* vs) {
  int32_t r = vs->video.frame_rate;
  return kTicksPerFrame[r >= 1 && r <= 8 ? r : 4];
}

int audio_channel_of_track(const vob_set* vs, int track) {
  const audio_attributes& a = vs->audio[track];
  if (a.stream_number == 0) return -1;
  if (a.format < 1 || a.format > 4 || a.stream_number > 8) return -1;
  return (a.format - 1) * 8 + (a.stream_number - 1);
}

}  // namespace vobrisk::authoring
