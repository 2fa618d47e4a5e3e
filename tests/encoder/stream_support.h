// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of our own for the MPEG-2 program streams the encoder writes: the
// packs with their SCR, the video pictures with their decoding times and
// sizes, what the sequence headers declare; and the decoder's video buffer
// run over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vobrisk::test {

struct PsPack {
  double scr = 0;           // seconds
  int64_t video_bytes = 0;  // video elementary-stream bytes the pack carries
};
struct PsPicture {
  double dts = 0;              // seconds
  int64_t bytes = 0;           // its headers, picture header and slices
  char type = '?';             // 'I', 'P' or 'B' (picture_coding_type)
  int quantiser = 0;           // quantiser_scale_code of its first slice, 1..31
  int fields = 2;              // it is shown for: 2, or 3 with repeat_first_field
  int temporal_reference = 0;  // its place in its group's display order
};
struct ProgramStream {
  std::vector<PsPack> packs;
  std::vector<PsPicture> pictures;    // decoding order
  std::vector<int> vbv_buffer_sizes;  // of every sequence header, in 16384-bit units
  int64_t mux_rate = 0;               // bytes per second, of the pack headers
  double frame_seconds = 0;           // from the sequence header
  std::string error;                  // empty when the file parsed
};
ProgramStream ReadProgramStream(const std::string& path);

struct BufferRun {
  int64_t peak = 0;             // most bytes held at any moment
  int64_t worst_shortfall = 0;  // most bytes of a picture missing at its decoding time
  int overflows = 0;            // arrivals above the buffer size
  int underflows = 0;           // pictures not wholly there at their decoding time
};
// Bytes arrive at each pack's SCR (for overflow) or by the end of the pack
// at the multiplex rate (for underflow); pictures leave whole at their DTS.
BufferRun RunVideoBuffer(const ProgramStream& stream, int64_t buffer_bytes);

}  // namespace vobrisk::test
