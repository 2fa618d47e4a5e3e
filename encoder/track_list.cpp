// SPDX-License-Identifier: GPL-3.0-or-later
// Second entry point of libquillonavs.so: what audio and subtitle tracks a
// source holds, so a job can plan the DVD's streams before encoding.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "encoder/media.h"

extern "C" {
#include <libavutil/dict.h>
}

namespace {

std::string Language(const AVStream* st) {
  const AVDictionaryEntry* tag = av_dict_get(st->metadata, "language", nullptr, 0);
  if (!tag || !tag->value[0] || std::strcmp(tag->value, "und") == 0) return "-";
  std::string text;
  for (const char* p = tag->value; *p && text.size() < 8; ++p) {
    char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') text += c;
  }
  return text.empty() ? "-" : text;
}

std::string Flags(const AVStream* st) {
  std::string flags;
  if (st->disposition & AV_DISPOSITION_DEFAULT) flags = "default";
  if (st->disposition & AV_DISPOSITION_FORCED) flags += flags.empty() ? "forced" : ",forced";
  return flags.empty() ? "-" : flags;
}

}  // namespace

// Writes one line per audio or subtitle stream of `source` into `out` (at
// most `size` bytes, always terminated when size > 0), tab-separated:
//   audio <stream> <language> <channels> <flags>
//   subtitle <stream> <language> text|bitmap <flags> <codec>
// <language> is the file's tag ("-" when none), <flags> "default", "forced",
// "default,forced" or "-". Returns the length of the whole text (as snprintf
// does), or -1 when the file cannot be read. Safe to call from any thread.
extern "C" __attribute__((visibility("default"))) int quillonavs_tracks(const char* source,
                                                                        char* out, int size) {
  if (!source) return -1;
  quillonavs::LogScope log{quillonavs::Sink()};
  std::string error;
  quillonavs::InputPtr input = quillonavs::OpenInput(source, true, &error);
  if (!input) {
    quillonavs::Tell("cannot read %s: %s\n", source, error.c_str());
    return -1;
  }
  std::string text;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* st = input->streams[i];
    const AVCodecParameters* par = st->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      text += "audio\t" + std::to_string(i) + "\t" + Language(st) + "\t" +
              std::to_string(par->ch_layout.nb_channels) + "\t" + Flags(st) + "\n";
    } else if (par->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id);
      bool bitmap = d && (d->props & AV_CODEC_PROP_BITMAP_SUB);
      text += "subtitle\t" + std::to_string(i) + "\t" + Language(st) + "\t" +
              (bitmap ? "bitmap" : "text") + "\t" + Flags(st) + "\t" + (d ? d->name : "unknown") +
              "\n";
    }
  }
  if (out && size > 0) {
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
  }
  return static_cast<int>(text.size());
}
