// SPDX-License-Identifier: GPL-3.0-or-later
// The channel layout a source's sound gets on the disc.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillonavs {

// Five or more channels (5.0, 5.1, 6.1, 7.1 ...) become 5.1, with its
// surrounds at the side when the source has side channels but no back ones;
// anything less (mono, stereo, 2.1, 4.0) becomes stereo. The resampler then
// down-mixes or spreads the channels.
AVChannelLayout DiscLayout(const AVChannelLayout& source);

}  // namespace quillonavs
