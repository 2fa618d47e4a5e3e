#include "encoder/probe.h"

#include <cstdio>

#include "encoder/media.h"

namespace quillonavs {

int Probe(const EncodeOptions& o) {
  std::string error;
  // The AVI header carries size and length; reading stream info only when the
  // header leaves them out keeps the probe from decoding.
  InputPtr input = OpenInput(o.source, false, &error);
  if (!input) {
    std::fprintf(stderr, "quillonavs: cannot read %s: %s\n", o.source.c_str(), error.c_str());
    return 1;
  }
  int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  auto known = [&](int i) {
    if (i < 0) return false;
    const AVStream* st = input->streams[i];
    bool has_length = st->duration > 0 || input->duration > 0;
    return st->codecpar->width > 0 && st->codecpar->height > 0 && has_length;
  };
  if (!known(index)) {
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
      std::fprintf(stderr, "quillonavs: cannot read %s\n", o.source.c_str());
      return 1;
    }
    index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (!known(index)) {
      std::fprintf(stderr, "quillonavs: %s has no readable video\n", o.source.c_str());
      return 1;
    }
  }
  const AVStream* st = input->streams[index];
  double seconds = st->duration > 0 ? st->duration * av_q2d(st->time_base)
                                    : input->duration / static_cast<double>(AV_TIME_BASE);
  if (!o.callback) return 0;
  o.callback(-1, seconds);
  o.callback(-2, st->codecpar->width);
  o.callback(-3, st->codecpar->height);
  return 0;
}

}  // namespace quillonavs
