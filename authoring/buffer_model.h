// SPDX-License-Identifier: GPL-3.0-or-later
// Decoder buffer model of a DVD program stream: the system target decoder of
// ISO/IEC 13818-1 (P-STD) for the video stream, the MPEG audio streams, the
// AC-3 sub-streams and the subpicture sub-streams (each unit leaves at its time
// stamp). Packs are fed in the order a player reads them; each pack's
// bytes arrive from its SCR on at the multiplex rate its pack header declares,
// each access unit (picture, audio frame) leaves its buffer at its decoding time,
// and the buffers are as large as the system header declares.
//
// A fault is a pack that starts before the previous one has arrived, an access
// unit whose last byte arrives after its decoding time, or a buffer that holds
// more than its declared size. A clock that moves backwards (a new title, or a
// source whose clock restarts) starts a new time base: the buffers empty first.
//
// Plain data and functions; one model per stream of packs, used from one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vobrisk::authoring {

// Clock values here are 27 MHz ticks (SCR base × 300 + extension; PTS × 300).
constexpr int64_t kTicks27PerTick90 = 300;

enum class buffer_fault_kind { early_pack, late_unit, overflow };

struct buffer_fault {
  buffer_fault_kind kind;
  int stream;      // 0xE0 video, 0xC0-0xC7 MPEG audio, 0x80-0x87 AC-3, 0x20-0x3F subpicture;
                   // -1 for a pack
  int64_t pack;    // index of the pack in the fed order (0 = first)
  int64_t time;    // 27 MHz: when it happened (arrival, decoding time)
  int64_t amount;  // early_pack, late_unit: 27 MHz ticks; overflow: bytes over the size
};

// One access unit in its buffer.
struct buffer_unit {
  int64_t dts;           // 27 MHz; -1 while unknown (a picture whose start code is still to come)
  int64_t bytes;         // arrived so far
  int64_t last_arrival;  // 27 MHz, of its last byte so far
  bool removed;          // its decoding time has passed
};

// One elementary stream's parser and buffer.
struct buffer_stream {
  int id = 0;
  int64_t size = 0;  // declared buffer size in bytes
  // Audio: looking for the next frame (a model started within a stream, or a
  // header that was none), and where the last packet's first frame starts (AC-3's
  // first access unit pointer; -1 none).
  bool hunting = false;
  int64_t next_unit = -1;
  int64_t saved_last_dts = -1;    // before the unit under way took its time stamp
  int taken_stamp = -1;           // which of `stamps` it took
  std::deque<buffer_unit> units;  // in decoding order, the last one still filling
  int64_t held = 0;               // bytes in the buffer (units not removed)
  int64_t last_dts = -1;
  int64_t unit_ticks = 0;  // 27 MHz per unit when a unit carries no time stamp
  // Time stamps of the two last packets (27 MHz, -1 none), the payload bytes
  // [es_start, es_end) they came with, and whether a unit took them already.
  struct stamp {
    int64_t es_start = -1;
    int64_t es_end = -1;
    int64_t dts = -1;
    bool used = true;
  } stamps[2];              // [0] the packet before, [1] the packet under way
  int64_t es_position = 0;  // payload bytes seen
  int64_t over = 0;         // most bytes over the size during the packet under way
  int seq_countdown = 0;    // video: bytes to the frame-rate byte of a sequence header
  // Video: zero bytes just seen, the bytes of a start code prefix just ended (its
  // id comes next; 0 none), and the arrival of the last byte before the zeros.
  int64_t zeros = 0;
  int64_t prefix_bytes = 0;
  int64_t zeros_from = 0;
  int64_t before_prefix = 0;
  bool unit_has_picture = false;
  bool unit_has_slices = false;
  // Audio and subpictures: bytes left of the frame or unit under way (0: a header
  // comes next), and the header bytes gathered so far.
  int64_t frame_left = 0;
  uint8_t header[8] = {};
  int header_fill = 0;
};

struct buffer_model {
  int64_t packs = 0;
  int64_t last_scr = -1;        // 27 MHz
  int64_t last_pack_ticks = 0;  // transfer time of the last pack
  int64_t mux_rate = 0;         // 50 bytes/s units, from the last pack header
  // Declared sizes (bytes) from the system header: video, MPEG audio, private stream 1.
  int64_t video_size = -1;
  int64_t mpeg_audio_size = -1;
  int64_t private1_size = -1;
  std::vector<buffer_stream> streams;
  std::vector<buffer_fault> faults;  // the first kMaxFaults of them
  int64_t fault_count = 0;           // all of them
};

constexpr size_t kMaxFaults = 200;

// Feeds the next 2048-byte pack. Packs without a pack header are counted and
// otherwise passed over.
void buffer_feed(buffer_model* m, const uint8_t* pack);

// Ends the stream: units still filling are closed and checked.
void buffer_finish(buffer_model* m);

// One line per fault ("late picture of stream e0 at pack 123: 12.3 ms" ...).
std::string describe_fault(const buffer_fault& f);

// 27 MHz system clock of a pack header's SCR field (the 6 bytes after the start code).
int64_t read_scr27(const uint8_t* p);
// Writes a 27 MHz value into an SCR field, bit 32 of the base included.
void write_scr27(uint8_t* p, int64_t value);

}  // namespace vobrisk::authoring
