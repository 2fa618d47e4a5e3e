#include "encoder/probe.h"

#include <cstdio>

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

int Probe(const EncodeOptions& o) {
  std::string error;
  // Most containers' headers carry size and length; reading stream info (which
  // decodes a little) only when they leave something out keeps the probe fast.
  InputPtr input = OpenInput(o.source, false, &error);
  if (!input) {
    std::fprintf(stderr, "quillonavs: cannot read %s: %s\n", o.source.c_str(), error.c_str());
    return kResultFailed;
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
      std::fprintf(stderr, "quillonavs: cannot read %s\n", o.source.c_str());
      return kResultFailed;
    }
    index = FindVideoStream(input.get(), &decoder);
    if (index < 0) {
      std::fprintf(stderr, "quillonavs: %s holds no video\n", o.source.c_str());
      return kResultNoVideo;
    }
    if (!decoder) {
      std::fprintf(stderr, "quillonavs: no decoder here reads the %s video of %s\n",
                   avcodec_get_name(input->streams[index]->codecpar->codec_id), o.source.c_str());
      return kResultUndecodable;
    }
    if (!known(index)) {
      std::fprintf(stderr, "quillonavs: %s has no readable video\n", o.source.c_str());
      return kResultFailed;
    }
  }
  SourceInfo info = ReadSourceInfo(input.get(), index);
  if (!o.callback) return 0;
  o.callback(-1, info.duration);
  o.callback(-2, info.display_width);
  o.callback(-3, info.display_height);
  if (o.film_fast) {
    // Asked for: how much faster film plays on a PAL disc (kind -4, > 1).
    EncodeOptions pal = o;
    pal.fps_num = 25;
    pal.fps_den = 1;
    PlanFilm(&pal);
    if (pal.speed != 1) o.callback(-4, pal.speed);
  }
  return 0;
}

}  // namespace quillonavs
