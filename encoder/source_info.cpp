// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/source_info.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace quillonavs {

int RotationOfMatrix(const int32_t* matrix) {
  if (!matrix) return 0;
  double degrees = av_display_rotation_get(matrix);  // counter-clockwise
  if (std::isnan(degrees)) return 0;
  long quarter = std::lround(-degrees / 90.0);
  return static_cast<int>(((quarter % 4) + 4) % 4) * 90;
}

SourceInfo ReadSourceInfo(const AVFormatContext* input, int index) {
  SourceInfo info;
  if (index < 0 || index >= static_cast<int>(input->nb_streams)) return info;
  const AVStream* st = input->streams[index];
  const AVCodecParameters* par = st->codecpar;
  info.width = par->width;
  info.height = par->height;
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (matrix && size >= 9 * sizeof(int32_t)) {
    info.rotation = RotationOfMatrix(reinterpret_cast<const int32_t*>(matrix));
  }
  bool turned = info.rotation == 90 || info.rotation == 270;
  info.display_width = turned ? info.height : info.width;
  info.display_height = turned ? info.width : info.height;
  info.sar = st->sample_aspect_ratio.num > 0 ? st->sample_aspect_ratio : par->sample_aspect_ratio;
  if (info.sar.num <= 0 || info.sar.den <= 0) info.sar = AVRational{0, 1};
  AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000) info.frame_rate = rate;
  switch (par->field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_BT:  // bottom coded first, top shown first
      info.interlaced = true;
      info.top_field_first = true;
      break;
    case AV_FIELD_BB:
    case AV_FIELD_TB:
      info.interlaced = true;
      info.top_field_first = false;
      break;
    default:
      break;
  }
  if (st->duration > 0 && st->duration != AV_NOPTS_VALUE) {
    info.duration = st->duration * av_q2d(st->time_base);
  } else if (input->duration > 0) {
    info.duration = input->duration / static_cast<double>(AV_TIME_BASE);
  }
  return info;
}

}  // namespace quillonavs
