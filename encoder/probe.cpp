// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/probe.h"

#include <cstdio>
#include <cstring>

#include "encoder/media.h"
#include "encoder/source_info.h"
#include "encoder/video_filters.h"

namespace quillonavs {

int FindVideoStream(const AVFormatContext* input, const AVCodec** decoder) {
  int best = -1;
  int64_t best_score = -1;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* st = input->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    // Album art and thumbnails are single still pictures, not the film.
    if (st->disposition & (AV_DISPOSITION_ATTACHED_PIC | AV_DISPOSITION_STILL_IMAGE)) continue;
    int64_t score = static_cast<int64_t>(st->codecpar->width) * st->codecpar->height;
    if (avcodec_find_decoder(st->codecpar->codec_id)) score += int64_t{1} << 40;
    if (st->disposition & AV_DISPOSITION_DEFAULT) score += int64_t{1} << 39;
    if (score > best_score) {
      best_score = score;
      best = static_cast<int>(i);
    }
  }
  if (decoder) {
    *decoder = best >= 0 ? avcodec_find_decoder(input->streams[best]->codecpar->codec_id) : nullptr;
  }
  return best;
}

namespace {

// Seconds of picture an MPEG transport stream really holds. Recordings joined
// into one file start their clocks again, so the header's length (last minus
// first time stamp) can be a fraction of what plays: each run of steadily rising
// time stamps counts on its own. 0 when nothing could be read.
double TransportStreamLength(AVFormatContext* input, int video) {
  AVPacket* packet = av_packet_alloc();
  if (!packet) return 0;
  const AVRational base = input->streams[video]->time_base;
  // Decoding time stamps only rise within a recording: a clock that goes back
  // (more than a little, for broken muxers) or leaps ahead started again.
  const int64_t back = av_rescale_q(1, AVRational{1, 2}, base);
  const int64_t leap = av_rescale_q(10, AVRational{1, 1}, base);
  double total = 0;
  int64_t first = AV_NOPTS_VALUE;
  int64_t last = AV_NOPTS_VALUE;
  int64_t step = 0;  // the last packet's own length
  while (av_read_frame(input, packet) >= 0) {
    const int64_t t = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (packet->stream_index == video && t != AV_NOPTS_VALUE) {
      if (first == AV_NOPTS_VALUE) {
        first = last = t;
      } else if (t < last - back || t > last + leap) {
        // The clock started again: the run before ends with its last picture.
        total += av_q2d(base) * static_cast<double>(last - first + step);
        first = last = t;
      } else if (t > last) {
        last = t;
      }
      if (packet->duration > 0) step = packet->duration;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  if (first != AV_NOPTS_VALUE) total += av_q2d(base) * static_cast<double>(last - first + step);
  return total;
}

}  // namespace

int Probe(const EncodeOptions& o) {
  std::string error;
  // Most containers' headers carry size and length; reading stream info (which
  // decodes a little) only when they leave something out keeps the probe fast.
  InputPtr input = OpenInput(o.source, false, &error);
  if (!input) {
    o.sink.Tell("cannot read %s: %s", o.source.c_str(), error.c_str());
    return QUILLONAVS_FAILED;
  }
  auto known = [&](int i) {
    if (i < 0) return false;
    SourceInfo info = ReadSourceInfo(input.get(), i);
    return info.width > 0 && info.height > 0 && info.duration > 0;
  };
  const AVCodec* decoder = nullptr;
  int index = FindVideoStream(input.get(), &decoder);
  if (!known(index) || !decoder) {
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
      o.sink.Tell("cannot read %s", o.source.c_str());
      return QUILLONAVS_FAILED;
    }
    index = FindVideoStream(input.get(), &decoder);
    if (index < 0) {
      o.sink.Tell("%s holds no video", o.source.c_str());
      return QUILLONAVS_NO_VIDEO;
    }
    if (!decoder) {
      o.sink.Tell("no decoder here reads the %s video of %s",
                  avcodec_get_name(input->streams[index]->codecpar->codec_id), o.source.c_str());
      return QUILLONAVS_UNDECODABLE;
    }
    if (!known(index)) {
      o.sink.Tell("%s has no readable video", o.source.c_str());
      return QUILLONAVS_FAILED;
    }
  }
  SourceInfo info = ReadSourceInfo(input.get(), index);
  if (std::strcmp(input->iformat->name, "mpegts") == 0) {
    const double length = TransportStreamLength(input.get(), index);
    if (length > info.duration + 1) info.duration = length;
  }
  if (!o.sink) return QUILLONAVS_DONE;
  o.sink(QUILLONAVS_PROBE_DURATION, info.duration);
  o.sink(QUILLONAVS_PROBE_WIDTH, info.display_width);
  o.sink(QUILLONAVS_PROBE_HEIGHT, info.display_height);
  if (o.film_fast) {
    // Asked for: how much faster film plays on a PAL disc (> 1).
    EncodeOptions pal = o;
    pal.fps_num = 25;
    pal.fps_den = 1;
    PlanFilm(&pal);
    if (pal.speed != 1) o.sink(QUILLONAVS_PROBE_FILM_SPEED, pal.speed);
  }
  return QUILLONAVS_DONE;
}

}  // namespace quillonavs
