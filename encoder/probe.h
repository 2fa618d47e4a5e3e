// Probe and encode, the two things divx_to_vob does.
#pragma once

#include "encoder/options.h"

namespace quillonavs {

// Reports kind -1 duration (seconds), -2 width, -3 height; nothing when the
// file cannot be read. Returns 0 when it reported.
int Probe(const EncodeOptions& options);

// Writes the DVD program stream. Returns 0 on success, 2 when the callback
// asked to stop, 1 on failure.
int Encode(const EncodeOptions& options);

}  // namespace quillonavs
