// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/audio_layout.h"

namespace quillonavs {

AVChannelLayout DiscLayout(const AVChannelLayout& source) {
  if (source.nb_channels < 5) return AV_CHANNEL_LAYOUT_STEREO;
  bool side = av_channel_layout_index_from_channel(&source, AV_CHAN_SIDE_LEFT) >= 0;
  bool back = av_channel_layout_index_from_channel(&source, AV_CHAN_BACK_LEFT) >= 0;
  if (side && !back) return AV_CHANNEL_LAYOUT_5POINT1;
  return AV_CHANNEL_LAYOUT_5POINT1_BACK;
}

}  // namespace quillonavs
