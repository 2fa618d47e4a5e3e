// SPDX-License-Identifier: GPL-3.0-or-later
// Probe and encode, the two things divx_to_vob does.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include "encoder/options.h"

namespace quillonavs {

// Results of divx_to_vob besides 0 (done) and 2 (stopped by the callback). The
// job names the reason from them when it refuses a file.
inline constexpr int kResultFailed = 1;       // not a media file this library reads
inline constexpr int kResultNoVideo = 3;      // a media file without any picture
inline constexpr int kResultUndecodable = 4;  // a picture in a form no decoder here reads

// Reports kind -1 duration (seconds), -2 width, -3 height (of the picture as
// shown, after its rotation); nothing when the file cannot be read. Returns 0
// when it reported, else one of the results above.
int Probe(const EncodeOptions& options);

// Writes the DVD program stream. Returns 0 on success, 2 when the callback
// asked to stop, 1 on failure.
int Encode(const EncodeOptions& options);

// The main picture stream: the largest video stream that is not a cover image,
// the default one first. -1 when there is none; *decoder is null when no
// decoder here reads it.
int FindVideoStream(const AVFormatContext* input, const AVCodec** decoder);

}  // namespace quillonavs
