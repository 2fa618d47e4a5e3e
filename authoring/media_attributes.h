// SPDX-License-Identifier: GPL-3.0-or-later
// Media attributes of a VOB space: small enumerated values learned from the
// streams. The first value found for an attribute wins; a different value met
// later is refused with a warning.
#pragma once

#include <cstdint>

namespace vobrisk::authoring {

struct vob_set;

// A name table: entry 0 is always "" (unset).
struct name_table {
  const char* const* names;
  int count;  // entries including entry 0
};

extern const name_table mpeg_version_names;         // "mpeg1", "mpeg2"
extern const name_table resolution_names;           // "720xfull" ... "352xhalf"
extern const name_table tv_standard_names;          // "ntsc", "pal"
extern const name_table aspect_ratio_names;         // "4:3", "16:9"
extern const name_table display_restriction_names;  // "noletterbox", "nopanscan"
extern const name_table frame_rate_names;           // index = MPEG frame_rate_code
extern const name_table audio_format_names;         // "ac3", "mp2", "pcm", "dts"
extern const name_table quantization_names;         // "16bps", "20bps", "24bps", "drc"
extern const name_table surround_names;             // "surround"
extern const name_table channel_count_names;        // "1ch" ... "8ch"
extern const name_table language_flag_names;        // "nolang", "lang"
extern const name_table sampling_rate_names;        // "48khz", "96khz"

// Value constants (indexes into the tables above).
enum : int32_t {
  kMpeg1 = 1,
  kMpeg2 = 2,
  kNtsc = 1,
  kPal = 2,
  kAspect4x3 = 1,
  kAspect16x9 = 2,
  kFormatAc3 = 1,
  kFormatMp2 = 2,
  kFormatPcm = 3,
  kFormatDts = 4,
};

struct video_attributes {
  int32_t mpeg_version;
  int32_t resolution;
  int32_t tv_standard;
  int32_t aspect_ratio;
  int32_t display_restriction;  // bit 1 noletterbox, bit 2 nopanscan
  int32_t frame_rate;           // MPEG frame_rate_code 1-8
  int32_t caption;              // always 0
};

struct audio_attributes {
  int32_t format;
  int32_t quantization;
  int32_t surround;
  int32_t channels;
  int32_t language_flag;
  int32_t stream_number;  // stream number within its format + 1; 0 = none
  int32_t sampling_rate;
  char language[4];  // two letters, then filler
};

struct subpicture_stream {
  int32_t language_flag;  // 2 = letters given
  int32_t stream_number;  // stream number + 1 (1-32); 0 = free
  char language[4];
};

// Video attribute kinds for set_video_attribute.
enum : int {
  kVideoMpegVersion = 1,
  kVideoTvStandard = 2,
  kVideoAspectRatio = 3,
  kVideoResolution = 4,
};

// Audio attribute kinds for set_audio_attribute.
enum : int {
  kAudioFormat = 1,
  kAudioQuantization = 2,
  kAudioSurround = 3,
  kAudioLanguage = 4,
  kAudioChannels = 5,
  kAudioSamplingRate = 6,
};

// Frame-rate tables, indexed by frame-rate index 0-8 (entry 0 unused).
extern const int32_t kTicksPerPeriod[9];
extern const int32_t kFramesPerPeriod[9];
extern const int32_t kTicksPerFrame[9];

// The conflict rule. Returns 0 stored or equal, 1 refused.
int update_attribute(int32_t* value, int32_t new_value, int32_t* warning, const char* attribute,
                     const name_table& names);
// Returns 0 text not in the table, 1 stored or equal, 2 refused.
int set_attribute_by_name(int32_t* value, const char* text, int32_t* warning, const char* attribute,
                          const name_table& names);
// Returns 0 stored or equal, 1 refused. Unknown texts are fatal.
int set_video_attribute(vob_set* vs, int kind, const char* text);
// Returns 0 stored or equal (codes outside 1-8 change nothing), 1 refused.
int set_frame_rate(vob_set* vs, int rate_code);
// Returns 0 stored or equal, 1 refused. Unknown texts are fatal.
int set_audio_attribute(audio_attributes* attributes, audio_attributes* warning, int kind,
                        const char* text);

// After a VOB space was scanned and laid out: defaults, audio tracks and subpicture
// streams from the VOB files, and the report. Domain kind only names the report.
void finish_attributes(vob_set* vs, int domain_kind);

// From the frame-rate tables; index 4 when the frame rate is unset.
int32_t ticks_per_period(const vob_set* vs);
int32_t ticks_per_frame(const vob_set* vs);

// Channel slot of audio track k: -1 when unbound, else (format-1)*8 + stream-1.
int audio_channel_of_track(const vob_set* vs, int track);

}  // namespace vobrisk::authoring
