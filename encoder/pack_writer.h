// SPDX-License-Identifier: GPL-3.0-or-later
// The file side of the DVD multiplexer: FFmpeg's DVD muxer hands over its 2048-byte
// packs through this writer, which sets right two things that muxer gets wrong
// before they reach the file:
// - it spaces packs 146 ticks of 90 kHz apart (10.0997 Mbit/s), faster than the
//   10.08 Mbit/s its pack headers declare: no pack here starts before the one
//   before it has arrived at 10.08 Mbit/s (SCR steps of at least 43,886 at 27 MHz);
// - its system headers declare a buffer of 0 bytes for private stream 1 (AC-3,
//   subpictures): they get the bounds a DVD player has (video 232 KiB, MPEG audio
//   4 KiB, private stream 1 58 KiB, navigation 2 KiB).
// It also writes the subpicture streams itself, which that muxer would model with
// a 16 KiB buffer: each unit (up to the DVD's kMaxSubpictureUnit bytes) goes out
// in packs of its own between the muxer's, early enough to have arrived by its
// time, and never into a stream's subpicture buffer before it has room.
// Used from the one thread that writes the output.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
}

namespace quillonavs {

class PackWriter {
 public:
  PackWriter() = default;
  ~PackWriter();  // closes the file
  PackWriter(const PackWriter&) = delete;
  PackWriter& operator=(const PackWriter&) = delete;

  // Creates (or replaces) the file; false with *error (the system's text).
  bool Open(const std::string& path, std::string* error);
  // An I/O context that writes through this writer (never seeks), or null. The
  // context owns the writer from then on: CloseContext writes what is left (a
  // stream's end code after its last pack), closes the file and frees both.
  AVIOContext* MakeContext();
  // Returns 0, or an AVERROR code when what was left could not be written.
  static int CloseContext(AVIOContext** context);

  // Queues a subpicture unit of sub-stream 0x20 + `stream` (0-31), shown at `pts`
  // (90 kHz, 0 = the stream's first picture). Each stream's units come in time
  // order, each valid and at most kMaxSubpictureUnit bytes (the caller checks).
  // Units are sent from kSubpictureLead before their time, or later when their
  // buffer is still full; those not sent by the last pack go before the end code.
  void AddSubpicture(int stream, int64_t pts, std::vector<uint8_t> unit);
  static constexpr int64_t kSubpictureLead = 63000;  // 0.7 s at 90 kHz

  // Takes the next bytes of the stream; returns size, or an AVERROR code when
  // the file cannot be written.
  int Write(const uint8_t* data, int size);

 private:
  struct Unit {
    int64_t pts = 0;  // 90 kHz, output time
    std::vector<uint8_t> bytes;
  };
  struct SubpictureStream {
    std::deque<Unit> waiting;
    // Units in the player's buffer: when each leaves it (27 MHz) and its size.
    std::deque<std::pair<int64_t, size_t>> held;
    bool declared = false;  // its buffer size went out with its first packet
  };
  int WritePack();
  int WriteBytes(const uint8_t* data, int size);
  // Earliest 27 MHz clock at which the next unit of `s` may start to arrive.
  int64_t EarliestStart(const SubpictureStream& s) const;
  // Writes, in time order, every unit that may start by `clock` (27 MHz).
  int SendSubpictures(int64_t clock);
  int SendUnit(int stream, int64_t start);
  int fd_ = -1;
  uint8_t pack_[2048] = {};
  int fill_ = 0;
  int64_t last_clock_ = -1;                    // 27 MHz SCR of the last pack written
  std::vector<SubpictureStream> subpictures_;  // by sub-stream number
  int64_t origin_ = -1;                        // 90 kHz PTS of the first picture in the packs
  bool after_nav_ = false;                     // the last pack written was a navigation pack
  uint8_t mux_rate_[3] = {0x01, 0x89, 0xC3};   // of the muxer's pack headers (10.08 Mbit/s)
};

}  // namespace quillonavs
