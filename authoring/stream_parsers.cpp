// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/stream_parsers.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "authoring/engine_log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vobrisk::authoring {
namespace {

bool is_start_code(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; }

// Of eight bytes at p: bit 8k + 7 is set where bytes k and k + 1 are both zero
// (byte 7 only says that it is zero itself).
uint64_t zero_pairs(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t zero = ~(((v & kLow7) + kLow7) | v) & ~kLow7;
  return zero & ((zero >> 8) | (uint64_t{1} << 63));
}

void sequence_header(vob_set* vs, uint8_t* p, vobu_info* vobu, int32_t sector,
                     video_scan_state* state) {
  close_reference(vobu, state, sector);
  int width = p[4] * 16 + (p[5] >> 4);
  int height = (p[5] & 0x0F) * 256 + p[6];
  int aspect = p[7] >> 4;
  int rate = p[7] & 0x0F;
  set_frame_rate(vs, rate);
  if (rate == 1 || rate == 4 || rate == 7) {
    set_video_attribute(vs, kVideoTvStandard, "ntsc");
  } else if (rate == 3 || rate == 6) {
    set_video_attribute(vs, kVideoTvStandard, "pal");
  } else {
    log_warn("unknown frame rate %d\n", rate);
  }
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", width, height);
  set_video_attribute(vs, kVideoResolution, size);

  const video_attributes& v = vs->video;
  if (v.mpeg_version == kMpeg1) {
    switch (aspect) {
      case 3:
        set_video_attribute(vs, kVideoAspectRatio, "16:9");
        set_video_attribute(vs, kVideoTvStandard, "pal");
        break;
      case 6:
        set_video_attribute(vs, kVideoAspectRatio, "16:9");
        set_video_attribute(vs, kVideoTvStandard, "ntsc");
        break;
      case 8:
        set_video_attribute(vs, kVideoAspectRatio, "4:3");
        set_video_attribute(vs, kVideoTvStandard, "pal");
        break;
      case 12:
        set_video_attribute(vs, kVideoAspectRatio, "4:3");
        set_video_attribute(vs, kVideoTvStandard, "ntsc");
        break;
      default:
        log_warn("unknown mpeg1 aspect ratio %d\n", aspect);
    }
    int a = (v.tv_standard == kNtsc ? 6 : 3) + (v.aspect_ratio == kAspect4x3 ? 5 : 0);
    if (a == 11) a = 12;
    p[7] = static_cast<uint8_t>((a << 4) | (p[7] & 0x0F));
  } else if (v.mpeg_version == kMpeg2) {
    if (aspect == 2) {
      set_video_attribute(vs, kVideoAspectRatio, "4:3");
    } else if (aspect == 3) {
      set_video_attribute(vs, kVideoAspectRatio, "16:9");
    } else {
      log_warn("unknown mpeg2 aspect ratio %d\n", aspect);
    }
    int a = v.aspect_ratio == kAspect4x3 ? 2 : 3;
    p[7] = static_cast<uint8_t>((a << 4) | (p[7] & 0x0F));
  }
}

void scan_pass(vob_set* vs, uint8_t* payload, int n, vobu_info* vobu, int32_t sector,
               int32_t previous_video_sector, video_scan_state* state) {
  std::memcpy(state->carry + 7, payload, 8);
  for (int i = 0; i < 8; ++i) {
    if (is_start_code(state->carry + i)) {
      handle_start_code(vs, state->carry + i, vobu, previous_video_sector, state);
    }
  }
  // Stored back only when a handled header changed it: the scanner may hand over a
  // pack in a copy-on-write page.
  if (std::memcmp(payload, state->carry + 7, 8) != 0) std::memcpy(payload, state->carry + 7, 8);
  // Start codes at positions 1 to n - 8. A start code begins with two zero bytes,
  // which picture data rarely holds: look at many bytes at a time for such a pair.
  // Each candidate is checked on the bytes as they are now (a handled sequence
  // header may have rewritten one since the block was loaded).
  const int last = n - 8;
  int i = 1;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(payload + i));
    unsigned zero =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
    unsigned pairs = zero & (zero >> 1);
    if ((zero & 0x8000) && i + 16 < n && payload[i + 16] == 0) pairs |= 0x8000;
    for (; pairs; pairs &= pairs - 1) {
      int at = i + std::countr_zero(pairs);
      if (at <= last && is_start_code(payload + at)) {
        handle_start_code(vs, payload + at, vobu, sector, state);
      }
    }
  }
#endif
  for (; i <= last; i += 8) {
    uint64_t pairs = zero_pairs(payload + i);
    if ((pairs >> 63) && !(i + 8 < n && payload[i + 8] == 0)) pairs &= ~(uint64_t{1} << 63);
    for (; pairs; pairs &= pairs - 1) {
      int at = i + std::countr_zero(pairs) / 8;
      if (at <= last && is_start_code(payload + at)) {
        handle_start_code(vs, payload + at, vobu, sector, state);
      }
    }
  }
}

}  // namespace

video_scan_state initial_video_scan_state() {
  return video_scan_state{0, 1, -1, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
}

void close_reference(vobu_info* vobu, video_scan_state* state, int32_t sector) {
  if (state->reference_pending && vobu->reference_count < 3) {
    vobu->reference_end[vobu->reference_count++] = sector;
    state->reference_pending = 0;
  }
}

void handle_start_code(vob_set* vs, uint8_t* p, vobu_info* vobu, int32_t sector,
                       video_scan_state* state) {
  switch (p[3]) {
    case 0x00: {  // picture
      int t = p[4] * 4 + (p[5] >> 6);
      int type = (p[5] >> 3) & 7;
      close_reference(vobu, state, sector);
      if (state->first_temporal_reference == -1) state->first_temporal_reference = t;
      state->leading = t < state->first_temporal_reference;
      if (type == 1 || type == 2) state->reference_pending = 1;
      if (vs->video.mpeg_version == kMpeg1) {
        vobu->field_count += 2;
        if (state->leading && state->gop_phase == 2) vobu->first_i_field += 2;
      }
      break;
    }
    case 0xB3:
      sequence_header(vs, p, vobu, sector, state);
      break;
    case 0xB5:
      set_video_attribute(vs, kVideoMpegVersion, "mpeg2");
      switch (p[4] & 0xF0) {
        case 0x10:  // sequence extension
          close_reference(vobu, state, sector);
          break;
        case 0x20:  // sequence display extension
          close_reference(vobu, state, sector);
          if ((p[4] & 0x0E) == 2) {
            set_video_attribute(vs, kVideoTvStandard, "pal");
          } else if ((p[4] & 0x0E) == 4) {
            set_video_attribute(vs, kVideoTvStandard, "ntsc");
          }
          break;
        case 0x80: {  // picture coding extension
          int fields = 1 + ((p[6] & 3) == 3 ? 1 : 0) + ((p[7] & 2) ? 1 : 0);
          vobu->field_count += fields;
          if (state->leading && state->gop_phase == 2) vobu->first_i_field += fields;
          break;
        }
      }
      break;
    case 0xB7:
      vobu->sequence_end = 1;
      break;
    case 0xB8:
      close_reference(vobu, state, sector);
      if (state->gop_phase == 1) {
        state->gop_phase = 2;
        state->first_temporal_reference = -1;
        state->leading = 0;
      } else if (state->gop_phase == 2) {
        state->gop_phase = 0;
      }
      break;
  }
}

void scan_video_payload(vob_set* vs, uint8_t* pack, vobu_info* vobu, int32_t sector,
                        int32_t previous_video_sector, video_scan_state* state) {
  int start = 23 + pack[22];
  int end = 20 + (pack[18] << 8 | pack[19]);
  if (end > 2048) end = 2048;  // a packet never reaches past its pack
  int n = end > start ? end - start : 0;
  uint8_t* payload = pack + start;

  if (n < 8) {
    std::memcpy(state->carry + 7, payload, n);
    for (int i = 0; i < n; ++i) {
      if (is_start_code(state->carry + i)) {
        handle_start_code(vs, state->carry + i, vobu, previous_video_sector, state);
      }
    }
    if (std::memcmp(payload, state->carry + 7, n) != 0) std::memcpy(payload, state->carry + 7, n);
    std::memset(state->carry, 0xFF, 7);
    return;
  }

  for (;;) {
    int32_t version = vs->video.mpeg_version;
    vobu_info saved_vobu = *vobu;
    video_scan_state saved_state = *state;
    scan_pass(vs, payload, n, vobu, sector, previous_video_sector, state);
    if (vs->video.mpeg_version == 0) set_video_attribute(vs, kVideoMpegVersion, "mpeg1");
    if (vs->video.mpeg_version == version) break;
    // The version became known inside this packet: count its pictures again the
    // right way and rewrite its sequence headers for that version (the carry stays
    // as the pass left it).
    *vobu = saved_vobu;
    std::memcpy(saved_state.carry, state->carry, sizeof saved_state.carry);
    *state = saved_state;
  }
  std::memcpy(state->carry, payload + n - 7, 7);
}

void flush_video_vobu(vob_set* vs, vob_file* file, int32_t previous_video_sector,
                      video_scan_state* state) {
  vobu_info* vobu = &file->vobus[file->vobu_count - 1];
  std::memset(state->carry + 7, 0, 7);
  for (int i = 0; i < 7; ++i) {
    if (is_start_code(state->carry + i)) {
      handle_start_code(vs, state->carry + i, vobu, previous_video_sector, state);
    }
  }
  std::memset(state->carry, 0xFF, 7);
  close_reference(vobu, state, previous_video_sector);
}

void read_ac3_header(audio_channel* slot, const uint8_t* data, int offset, int length) {
  if (offset + 8 > length || data[offset] != 0x0B || data[offset + 1] != 0x77) return;
  const uint8_t* b = data + offset + 4;
  uint32_t w = static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  if (w >> 30) log_warn("Unknown AC3 sample rate: %d\n", static_cast<int>(w >> 30));
  set_audio_attribute(&slot->attributes, &slot->warning, kAudioSamplingRate, "48khz");
  uint32_t bsid = (w >> 19) & 0x1F;
  if (bsid != 8 && bsid != 6) return;
  int acmod = (w >> 13) & 7;
  int bit = 12;  // the next bit to read, counted from bit 31
  if ((acmod & 1) && acmod != 1) bit -= 2;
  if (acmod & 4) bit -= 2;
  if (acmod == 2) {
    if (((w >> (bit - 1)) & 3) == 2) {
      set_audio_attribute(&slot->attributes, &slot->warning, kAudioSurround, "surround");
    }
    bit -= 2;
  }
  int lfeon = (w >> bit) & 1;
  static const int kBase[8] = {2, 1, 2, 3, 3, 4, 4, 5};
  char text[8];
  std::snprintf(text, sizeof text, "%dch", kBase[acmod] + lfeon);
  set_audio_attribute(&slot->attributes, &slot->warning, kAudioChannels, text);
}

void read_lpcm_header(audio_channel* slot, const uint8_t* data) {
  int b = data[1];
  static const char* const kQuant[3] = {"16bps", "20bps", "24bps"};
  if ((b >> 6) < 3) {
    set_audio_attribute(&slot->attributes, &slot->warning, kAudioQuantization, kQuant[b >> 6]);
  }
  set_audio_attribute(&slot->attributes, &slot->warning, kAudioSamplingRate,
                      (b & 0x10) ? "96khz" : "48khz");
  char text[8];
  std::snprintf(text, sizeof text, "%dch", (b & 7) + 1);
  set_audio_attribute(&slot->attributes, &slot->warning, kAudioChannels, text);
}

mp2_frame_counts walk_mp2_frames(mp2_frame_state* state, const uint8_t* payload, int length) {
  static const int kBitrate[16] = {0,   32,  48,  56,  64,  80,  96,  112,
                                   128, 160, 192, 224, 256, 320, 384, 0};
  mp2_frame_counts counts{0, 0};
  if (length < 0) length = 0;
  std::memcpy(state->bytes + 3, payload, length < 3 ? length : 3);
  int h = state->header_offset;
  while (h + 4 <= length) {
    const uint8_t* c = h < 0 ? state->bytes + 3 + h : payload + h;
    uint32_t x = static_cast<uint32_t>(c[0]) << 24 | c[1] << 16 | c[2] << 8 | c[3];
    int index = (x >> 12) & 15;
    if ((x & 0xFFFE0C00u) == 0xFFFC0400u && index != 0 && index != 15 && (x & 3) != 2) {
      if (h < 0) {
        ++counts.begun_before;
      } else {
        ++counts.begun_here;
      }
      h += 3 * kBitrate[index] + ((c[2] >> 1) & 1);
    } else {
      h += 1;
    }
  }
  state->header_offset = h - length;
  if (length >= 3) {
    std::memcpy(state->bytes, payload + length - 3, 3);
  } else {
    // Fewer than three bytes: keep the tail of what came before.
    uint8_t tail[6];
    std::memcpy(tail, state->bytes + length, 3);
    std::memcpy(state->bytes, tail, 3);
  }
  return counts;
}

}  // namespace vobrisk::authoring
