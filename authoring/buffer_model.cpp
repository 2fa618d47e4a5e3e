// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/buffer_model.h"

#include <algorithm>
#include <cstdio>

namespace vobrisk::authoring {
namespace {

// Replays a program stream against a player's buffers and records where it would fail. buffer_feed
// checks each pack's clock against the pack before, reads declared sizes and packet time stamps,
// and walks the payload byte by byte: units that are due leave first, then the byte goes to the
// video, audio or subpicture parser, which opens and dates units and adds the byte. State per
// stream carries over between packs, so they must come in playing order. A unit is judged when the
// next one opens, when the clock restarts or in buffer_finish, which has to be the last call.
constexpr int kPackBytes = 2048;
constexpr int64_t kClock27 = 27000000;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The 33 bits lie in five bytes as 3, 8, 7, 8 and 7 bits, with the marker bits shifted out. 21 00
// 05 BF 21 gives 2 << 15 | 191 << 7 | 16 = 90000, returned as 27000000.
int64_t read_pts27(const uint8_t* p) {
  int64_t v = static_cast<int64_t>((p[0] >> 1) & 7) << 30 | static_cast<int64_t>(p[1]) << 22 |
              static_cast<int64_t>(p[2] >> 1) << 15 | static_cast<int64_t>(p[3]) << 7 |
              static_cast<int64_t>(p[4] >> 1);
  return v * kTicks27PerTick90;
}

void add_fault(buffer_model* m, buffer_fault_kind kind, int stream, int64_t time, int64_t amount) {
  // The count goes on past kMaxFaults while the list stops. m->packs is raised at the end of
  // buffer_feed, so there it is still the index of the pack being fed.
  ++m->fault_count;
  if (m->faults.size() < kMaxFaults) m->faults.push_back({kind, stream, m->packs, time, amount});
}

bool is_video(int id) { return id >= 0xE0 && id <= 0xEF; }
bool is_mpeg_audio(int id) { return id >= 0xC0 && id <= 0xDF; }
bool is_subpicture(int id) { return id >= 0x20 && id <= 0x3F; }

int64_t declared_size(const buffer_model* m, int id) {
  if (is_video(id)) return m->video_size;
  if (is_mpeg_audio(id)) return m->mpeg_audio_size;
  return m->private1_size;
}

buffer_stream* stream_of(buffer_model* m, int id) {
  for (buffer_stream& s : m->streams) {
    if (s.id == id) return &s;
  }
  buffer_stream s;
  s.id = id;
  s.size = declared_size(m, id);
  // Growing the vector can move the streams, so a returned pointer holds only until the next new
  // stream; buffer_feed asks again for each packet.
  m->streams.push_back(s);
  return &m->streams.back();
}

// The time stamp of the packet holding payload offset `at`, if no unit took it.
int64_t take_stamp(buffer_stream* s, int64_t at) {
  s->taken_stamp = -1;
  // The packet under way is tried first, then the one before: a picture start code can begin in
  // the last bytes of one packet and be recognised only in the next.
  for (int k = 1; k >= 0; --k) {
    buffer_stream::stamp& st = s->stamps[k];
    if (st.es_start >= 0 && at >= st.es_start && at < st.es_end) {
      // A stamp belongs to the first unit starting in its packet. Later units get -1 and are dated
      // by the caller from the unit before.
      if (st.used || st.dts < 0) return -1;
      st.used = true;
      s->taken_stamp = k;
      return st.dts;
    }
  }
  return -1;
}

// Closes the filling unit: its last byte must have arrived by its decoding time.
void close_unit(buffer_model* m, buffer_stream* s) {
  if (s->units.empty()) return;
  buffer_unit& u = s->units.back();
  if (u.dts >= 0 && u.bytes > 0 && u.last_arrival > u.dts) {
    add_fault(m, buffer_fault_kind::late_unit, s->id, u.dts, u.last_arrival - u.dts);
  }
  // A unit that never learnt its decoding time is not held against the others.
  if (u.dts < 0 && !u.removed) {
    // remove_due stops at an undated unit, so leaving this one in place would block the units
    // behind it and keep its bytes in held.
    u.removed = true;
    s->held -= u.bytes;
  }
}

// A unit starts at payload offset `at`; its time stamp is the packet's, or one
// unit after the one before.
void open_unit(buffer_model* m, buffer_stream* s, int64_t at, bool stamped_now) {
  close_unit(m, s);
  buffer_unit u{-1, 0, 0, false};
  s->saved_last_dts = s->last_dts;
  // Audio and subpictures are dated at their first byte; video passes false and waits for
  // date_picture, since sequence and GOP headers may come before the picture start code.
  if (stamped_now) {
    u.dts = take_stamp(s, at);
    if (u.dts < 0 && s->last_dts >= 0 && s->unit_ticks > 0) u.dts = s->last_dts + s->unit_ticks;
    if (u.dts >= 0) s->last_dts = u.dts;
  }
  s->units.push_back(u);
}

// Video: the unit's decoding time comes with its picture start code.
void date_picture(buffer_stream* s, int64_t at) {
  buffer_unit& u = s->units.back();
  u.dts = take_stamp(s, at);
  // At 25 frames a second a unit lasts 1080000 ticks, so a picture without a stamp after one at
  // 27000000 is dated 28080000.
  if (u.dts < 0 && s->last_dts >= 0 && s->unit_ticks > 0) u.dts = s->last_dts + s->unit_ticks;
  if (u.dts >= 0) s->last_dts = u.dts;
}

// Units whose decoding time is at or before t leave the buffer.
void remove_due(buffer_stream* s, int64_t t) {
  for (buffer_unit& u : s->units) {
    if (u.removed) continue;
    if (u.dts < 0 || u.dts > t) break;
    u.removed = true;
    s->held -= u.bytes;
  }
  while (s->units.size() > 1 && s->units.front().removed) s->units.pop_front();
}

void add_byte(buffer_stream* s, int64_t t) {
  if (s->units.empty()) s->units.push_back({-1, 0, 0, false});
  buffer_unit& u = s->units.back();
  ++u.bytes;
  u.last_arrival = t;
  // A unit whose decoding time passed while it was filling stays last in the queue: its late bytes
  // move last_arrival, which close_unit judges, but take no room in the buffer.
  if (!u.removed) ++s->held;
  if (s->held > s->size && s->held - s->size > s->over) s->over = s->held - s->size;
}

// Numerator and denominator by the frame rate code of the sequence header, 1 to 8; entry 0 is
// never used. Code 4 gives 27000000 * 1001 / 30000 = 900900 ticks a picture.
constexpr int64_t kFrameRates[9][2] = {{0, 1},  {24000, 1001}, {24, 1},
                                       {25, 1}, {30000, 1001}, {30, 1},
                                       {50, 1}, {60000, 1001}, {60, 1}};

void video_byte(buffer_model* m, buffer_stream* s, uint8_t b, int64_t t) {
  int64_t at = s->es_position;
  // The countdown starts at 4 on the header's id: three bytes of width and height pass, and the
  // fourth has the frame rate code in its low half.
  if (s->seq_countdown > 0 && --s->seq_countdown == 0) {
    int code = b & 15;
    if (code >= 1 && code <= 8) {
      s->unit_ticks = kClock27 * kFrameRates[code][1] / kFrameRates[code][0];
    }
  }
  if (s->prefix_bytes > 0) {
    // b is a start code's id; the prefix (its zeros, any zero stuffing before
    // them, and the 01) was counted to the unit before.
    int64_t prefix = s->prefix_bytes;
    int64_t start = at - prefix;
    s->prefix_bytes = -1;  // this byte is the id
    // A sequence header, GOP header or picture start code begins a new unit only once the current
    // one has slices, so the headers before a picture stay in that picture's unit.
    bool header = b == 0xB3 || b == 0xB8 || b == 0x00;
    if (header && (s->units.empty() || s->unit_has_slices)) {
      if (!s->units.empty()) {
        buffer_unit& old = s->units.back();
        // The prefix bytes were added to the old unit as they arrived. They have to be taken back,
        // and last_arrival reset, before open_unit, which closes the old unit and would otherwise
        // judge it by the prefix.
        int64_t moved = std::min<int64_t>(prefix, old.bytes);
        old.bytes -= moved;
        if (!old.removed) s->held -= moved;
        old.last_arrival = s->before_prefix;  // its own last byte came before the prefix
        open_unit(m, s, start, false);
        s->units.back().bytes = moved;
        s->units.back().last_arrival = t;
        s->held += moved;
      } else {
        open_unit(m, s, start, false);
      }
      s->unit_has_picture = false;
      s->unit_has_slices = false;
    }
    if (b == 0x00) {
      date_picture(s, at - 3);  // the picture start code's first byte
      s->unit_has_picture = true;
    } else if (b >= 0x01 && b <= 0xAF) {
      if (s->unit_has_picture) s->unit_has_slices = true;
    } else if (b == 0xB3) {
      s->seq_countdown = 4;
    }
  }
  bool id = s->prefix_bytes < 0;  // set below for the byte after a prefix
  s->prefix_bytes = 0;
  if (!id && b == 0x01 && s->zeros >= 2) {
    s->prefix_bytes = s->zeros + 1;
    s->before_prefix = s->zeros_from;
  }
  // A picture's id is 0x00 itself; it must not count as the first zero of another prefix.
  if (b == 0x00 && !id) {
    ++s->zeros;
  } else {
    s->zeros = 0;
    s->zeros_from = t;
  }
  add_byte(s, t);
}

// MPEG audio frame length in bytes and samples; false for a header that is none.
bool mpeg_audio_frame(const uint8_t* h, int64_t* bytes, int64_t* samples, int64_t* rate) {
  static const int kBitrates[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static const int kRates[3] = {44100, 48000, 32000};
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  int layer = 4 - ((h[1] >> 1) & 3);
  int index = h[2] >> 4;
  int rate_index = (h[2] >> 2) & 3;
  if (version == 1 || layer == 4 || index == 0 || index == 15 || rate_index == 3) return false;
  int lsf = version == 3 ? 0 : 1;
  *rate = kRates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  int64_t bitrate = kBitrates[lsf][layer - 1][index] * 1000LL;
  int padding = (h[2] >> 1) & 1;
  if (layer == 1) {
    *bytes = (12 * bitrate / *rate + padding) * 4;
    *samples = 384;
  } else {
    // Samples per frame divided by 8: 1152 gives 144, 576 gives 72. Layer II at 192 kbit/s and
    // 48000 Hz takes 144 * 192000 / 48000 = 576 bytes.
    int64_t per = layer == 3 && lsf ? 72 : 144;
    *bytes = per * bitrate / *rate + padding;
    *samples = layer == 3 && lsf ? 576 : 1152;
  }
  return *bytes > 4;
}

bool ac3_frame(const uint8_t* h, int64_t* bytes, int64_t* rate) {
  static const int kBitrates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                    192, 224, 256, 320, 384, 448, 512, 576, 640};
  if (h[0] != 0x0B || h[1] != 0x77) return false;
  int fscod = h[4] >> 6;
  int code = h[4] & 0x3F;
  if (fscod == 3 || code >= 38) return false;
  // Two codes share each bit rate and differ only at 44100 Hz, where the odd one adds a word.
  // Sizes are 16-bit words for 1536 samples: 448 kbit/s at 48000 Hz is 896 words, 1792 bytes.
  int64_t br = kBitrates[code >> 1];
  int64_t words = fscod == 0 ? 2 * br : fscod == 1 ? 96000 * br / 44100 + (code & 1) : 3 * br;
  *bytes = 2 * words;
  *rate = fscod == 0 ? 48000 : fscod == 1 ? 44100 : 32000;
  return true;
}

void audio_byte(buffer_model* m, buffer_stream* s, uint8_t b, int64_t t) {
  if (s->frame_left > 0) {
    --s->frame_left;
    add_byte(s, t);
    return;
  }
  bool ac3 = !is_mpeg_audio(s->id);
  int need = ac3 ? 5 : 4;
  if (s->header_fill == 0 && s->hunting) {
    // Bytes of a frame that began before the model did, or after a broken one,
    // are not judged.
    if (ac3 ? s->es_position != s->next_unit : b != 0xFF) return;
    s->hunting = false;
  }
  // The unit opens at the header's first byte, since the header may run on into the next packet
  // and the stamp must be that of the packet where the frame begins.
  if (s->header_fill == 0) open_unit(m, s, s->es_position, true);
  s->header[s->header_fill++] = b;
  add_byte(s, t);
  if (s->header_fill < need) return;
  s->header_fill = 0;
  int64_t bytes = 0;
  int64_t samples = 1536;
  int64_t rate = 0;
  bool ok = ac3 ? ac3_frame(s->header, &bytes, &rate)
                : mpeg_audio_frame(s->header, &bytes, &samples, &rate);
  if (!ok || bytes <= need) {
    // No frame where one should start: the unit was none; look for the next.
    buffer_unit& u = s->units.back();
    if (!u.removed) s->held -= u.bytes;
    s->units.pop_back();
    if (s->taken_stamp >= 0) s->stamps[s->taken_stamp].used = false;
    // Back to the value before open_unit, so the next frame is not counted on from a false start.
    s->last_dts = s->saved_last_dts;
    s->hunting = true;
    return;
  }
  s->frame_left = bytes - need;
  int64_t ticks = kClock27 * samples / rate;
  buffer_unit& u = s->units.back();
  if (u.dts < 0 && s->last_dts >= 0) {
    u.dts = s->last_dts + ticks;
    s->last_dts = u.dts;
  }
  s->unit_ticks = ticks;
}

// A subpicture unit says its size in its first two bytes and starts a packet
// whose time stamp it takes; it leaves the buffer at that time. A unit that
// began before the model did is not judged.
void subpicture_byte(buffer_model* m, buffer_stream* s, uint8_t b, int64_t t) {
  if (s->frame_left == 0 && s->header_fill == 0) {
    const buffer_stream::stamp& packet = s->stamps[1];
    // Between units a byte is dropped unless it is the first of a stamped packet, so a unit joined
    // halfway never enters the buffer.
    if (s->es_position != packet.es_start || packet.dts < 0) return;
    open_unit(m, s, s->es_position, true);
  }
  add_byte(s, t);
  if (s->frame_left > 0) {
    --s->frame_left;
    return;
  }
  s->header[s->header_fill++] = b;
  if (s->header_fill < 2) return;
  // The size includes its own two bytes: 0A 00 leaves 2558 to come. A size below 2 ends the unit
  // here.
  s->frame_left = std::max<int64_t>(0, (s->header[0] << 8 | s->header[1]) - 2);
  s->header_fill = 0;
}

// A new time base: whatever the buffers hold is decoded on the old one.
void restart_clock(buffer_model* m) {
  for (buffer_stream& s : m->streams) {
    close_unit(m, &s);
    int id = s.id;
    int64_t size = s.size;
    // Offsets, stamps, parser state and last_dts all belong to the old clock. The size stays until
    // a system header changes it.
    s = buffer_stream{};
    s.id = id;
    s.size = size;
  }
}

// `header` is the system header's start code, `left` the bytes of the pack from there.
void read_system_header(buffer_model* m, const uint8_t* header, int left) {
  int end = std::min(6 + be16(header + 4), left);
  for (int p = 12; p + 3 <= end && (header[p] & 0x80); p += 3) {
    int id = header[p];
    int64_t bytes = static_cast<int64_t>((header[p + 1] & 0x1F) << 8 | header[p + 2]) *
                    ((header[p + 1] & 0x20) ? 1024 : 128);
    if (id == 0xB9 || is_video(id)) m->video_size = bytes;
    if (id == 0xB8 || is_mpeg_audio(id)) m->mpeg_audio_size = bytes;
    if (id == 0xBD) m->private1_size = bytes;
  }
  for (buffer_stream& s : m->streams) s.size = declared_size(m, s.id);
}

}  // namespace

int64_t read_scr27(const uint8_t* p) {
  int64_t base = static_cast<int64_t>((p[0] >> 3) & 7) << 30 |
                 static_cast<int64_t>(p[0] & 3) << 28 | static_cast<int64_t>(p[1]) << 20 |
                 static_cast<int64_t>(p[2] >> 3) << 15 | static_cast<int64_t>(p[2] & 3) << 13 |
                 static_cast<int64_t>(p[3]) << 5 | static_cast<int64_t>(p[4] >> 3);
  int64_t ext = (p[4] & 3) << 7 | p[5] >> 1;
  return base * kTicks27PerTick90 + ext;
}

// The inverse of read_scr27; value must not be negative. 27000150 splits into base 90000 and
// extension 150 and is written as 44 00 16 FC 85 2D, marker bits included.
void write_scr27(uint8_t* p, int64_t value) {
  uint64_t base = static_cast<uint64_t>(value / kTicks27PerTick90);
  uint32_t ext = static_cast<uint32_t>(value % kTicks27PerTick90);
  p[0] = static_cast<uint8_t>(0x44 | ((base >> 30) & 7) << 3 | ((base >> 28) & 3));
  p[1] = static_cast<uint8_t>(base >> 20);
  p[2] = static_cast<uint8_t>(((base >> 15) & 0x1F) << 3 | 0x04 | ((base >> 13) & 3));
  p[3] = static_cast<uint8_t>(base >> 5);
  p[4] = static_cast<uint8_t>((base & 0x1F) << 3 | 0x04 | ((ext >> 7) & 3));
  p[5] = static_cast<uint8_t>((ext & 0x7F) << 1 | 1);
}

void buffer_feed(buffer_model* m, const uint8_t* pack) {
  if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) {
    ++m->packs;
    return;
  }
  int64_t scr = read_scr27(pack + 4);
  int64_t rate = static_cast<int64_t>(pack[10]) << 14 | pack[11] << 6 | pack[12] >> 2;
  if (m->last_scr >= 0 && scr < m->last_scr) {
    restart_clock(m);
  } else if (m->last_scr >= 0 && m->mux_rate > 0 &&
             (scr - m->last_scr) * m->mux_rate * 50 < kPackBytes * kClock27) {
    // The pack before is still arriving at the rate it declared.
    int64_t need = (kPackBytes * kClock27 + m->mux_rate * 50 - 1) / (m->mux_rate * 50);
    add_fault(m, buffer_fault_kind::early_pack, -1, scr, m->last_scr + need - scr);
  }
  m->last_scr = scr;
  m->mux_rate = rate;
  // Without a rate no arrival time can be computed, and the divisions below would be by zero.
  if (rate <= 0) {
    ++m->packs;
    return;
  }
  int pos = 14 + (pack[13] & 7);  // pack stuffing
  while (pos + 6 <= kPackBytes && pack[pos] == 0 && pack[pos + 1] == 0 && pack[pos + 2] == 1) {
    int id = pack[pos + 3];
    if (id == 0xB9) break;
    int end = std::min(pos + 6 + be16(pack + pos + 4), kPackBytes);
    if (id == 0xBB) read_system_header(m, pack + pos, kPackBytes - pos);
    bool pes = id == 0xBD || is_mpeg_audio(id) || is_video(id);
    if (pes && pos + 9 <= end && (pack[pos + 6] & 0xC0) == 0x80) {
      int flags = pack[pos + 7];
      int payload = pos + 9 + pack[pos + 8];
      int64_t dts = -1;
      if ((flags & 0x80) && pos + 14 <= end) dts = read_pts27(pack + pos + 9);
      if ((flags & 0xC0) == 0xC0 && pos + 19 <= end) dts = read_pts27(pack + pos + 14);
      int stream = id;
      bool ac3 = false;
      if (id == 0xBD) {
        // AC-3 and subpicture sub-streams are modelled; the sub-stream header (4
        // bytes of AC-3's, 1 of a subpicture's) is not theirs.
        stream = payload < end ? pack[payload] : 0;
        ac3 = stream >= 0x80 && stream <= 0x87;
        payload += ac3 ? 4 : 1;
        if (!ac3 && !is_subpicture(stream)) stream = 0;
      }
      int first_unit = ac3 && payload <= end ? pack[payload - 2] << 8 | pack[payload - 1] : 0;
      if (stream != 0 && payload < end) {
        buffer_stream* s = stream_of(m, stream);
        s->stamps[0] = s->stamps[1];
        s->stamps[1] = {s->es_position, s->es_position + (end - payload), dts, dts < 0};
        // The pointer counts from 1 at the first byte after the AC-3 header, so 1 means the
        // packet's first sound byte; 0 means no frame starts here.
        s->next_unit = first_unit > 0 ? s->es_position + first_unit - 1 : -1;
        s->over = 0;
        for (int k = payload; k < end; ++k) {
          // k counts from the start of the pack, headers included, because they take transfer time
          // too; k + 1 since a byte counts once it is whole.
          int64_t t = scr + (k + 1) * kClock27 / (rate * 50);
          // Done before the byte is added, so a unit due at this very moment makes room for it.
          remove_due(s, t);
          if (is_video(stream)) {
            video_byte(m, s, pack[k], t);
          } else if (is_subpicture(stream)) {
            subpicture_byte(m, s, pack[k], t);
          } else {
            audio_byte(m, s, pack[k], t);
          }
          ++s->es_position;
        }
        if (s->over > 0) {
          add_fault(m, buffer_fault_kind::overflow, stream, scr + end * kClock27 / (rate * 50),
                    s->over);
        }
      }
    }
    pos = end;
  }
  ++m->packs;
}

void buffer_finish(buffer_model* m) {
  for (buffer_stream& s : m->streams) close_unit(m, &s);
}

std::string describe_fault(const buffer_fault& f) {
  char line[160];
  double ms = static_cast<double>(f.amount) / 27000.0;
  double at = static_cast<double>(f.time) / kClock27;
  switch (f.kind) {
    case buffer_fault_kind::early_pack:
      std::snprintf(line, sizeof line,
                    "pack %lld at %.4f s starts %.4f ms before the one before it has arrived",
                    static_cast<long long>(f.pack), at, ms);
      break;
    case buffer_fault_kind::late_unit:
      std::snprintf(line, sizeof line,
                    "stream %02x: the unit decoded at %.4f s (pack %lld) arrives %.3f ms late",
                    f.stream, at, static_cast<long long>(f.pack), ms);
      break;
    case buffer_fault_kind::overflow:
      std::snprintf(line, sizeof line,
                    "stream %02x: buffer over its size by %lld bytes at %.4f s (pack %lld)",
                    f.stream, static_cast<long long>(f.amount), at, static_cast<long long>(f.pack));
      break;
  }
  return line;
}

}  // namespace vobrisk::authoring
