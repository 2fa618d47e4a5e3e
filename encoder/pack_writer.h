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
// Used from the one thread that writes the output.
#pragma once

#include <cstdint>
#include <string>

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
  static void CloseContext(AVIOContext** context);

  // Takes the next bytes of the stream; returns size, or an AVERROR code when
  // the file cannot be written.
  int Write(const uint8_t* data, int size);

 private:
  int WritePack();
  int WriteBytes(const uint8_t* data, int size);
  int fd_ = -1;
  uint8_t pack_[2048] = {};
  int fill_ = 0;
  int64_t last_clock_ = -1;  // 27 MHz SCR of the last pack written
};

}  // namespace quillonavs
