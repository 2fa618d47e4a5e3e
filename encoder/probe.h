// SPDX-License-Identifier: GPL-3.0-or-later
// Probe and encode, the two things quillonavs_call does.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include "encoder/options.h"

namespace quillonavs {

// Reports the source's duration, width and height (of the picture as shown,
// after its rotation), and the film speed when asked; nothing when the file
// cannot be read. Returns QUILLONAVS_DONE when it reported, else
// QUILLONAVS_FAILED, _NO_VIDEO or _UNDECODABLE with the reason told.
int Probe(const EncodeOptions& options);

// Writes the DVD program stream. Returns a quillonavs_result: DONE, STOPPED
// when the sink asked to stop, FAILED (the reason told).
int Encode(const EncodeOptions& options);

// The main picture stream: the largest video stream that is not a cover image,
// the default one first. -1 when there is none; *decoder is null when no
// decoder here reads it.
int FindVideoStream(const AVFormatContext* input, const AVCodec** decoder);

}  // namespace quillonavs
