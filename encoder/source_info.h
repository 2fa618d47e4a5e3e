// SPDX-License-Identifier: GPL-3.0-or-later
// What the headers of a source say about its picture, read without decoding.
// Shared by the probe and the encoder, so both see the same shape.
#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace quillonavs {

struct SourceInfo {
  int width = 0;  // coded picture, pixels
  int height = 0;
  int rotation = 0;       // clockwise quarter turns to show it upright: 0, 90, 180 or 270
  int display_width = 0;  // the picture after rotation
  int display_height = 0;
  AVRational sar{0, 1};         // of the coded picture; 0/1 unknown
  AVRational frame_rate{0, 1};  // 0/1 unknown
  bool interlaced = false;      // the header says fields, not frames
  bool top_field_first = true;  // display order of the fields when interlaced
  double duration = 0;          // seconds; 0 unknown
};

// Fills *info from stream `index` of an open input (and the container's
// duration when the stream has none). Never reads packets.
SourceInfo ReadSourceInfo(const AVFormatContext* input, int index);

// The rotation a display matrix asks for, as clockwise degrees 0/90/180/270
// (nearest quarter turn); 0 for a null matrix.
int RotationOfMatrix(const int32_t* matrix);

}  // namespace quillonavs
