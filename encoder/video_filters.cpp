// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/video_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include "encoder/probe.h"

namespace quillonavs {

namespace {

bool NearRate(double a, double b) { return a > 0 && b > 0 && std::fabs(a / b - 1) < 0.005; }

// The phase that takes every n-th frame of a source n times the output's rate.
double SamplePhase(double source_rate, double output_rate) {
  if (source_rate <= 0 || output_rate <= 0) return 0.5;
  double ratio = source_rate / output_rate;
  double whole = std::round(ratio);
  if (whole < 2 || std::fabs(ratio / whole - 1) > 0.005) return 0.5;
  return 0.5 / whole;
}

std::string RateText(AVRational r) { return std::to_string(r.num) + "/" + std::to_string(r.den); }

}  // namespace

bool IsFilmRate(AVRational rate) {
  double r = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  return NearRate(r, 24000.0 / 1001) || NearRate(r, 24);
}

void PlanFilm(EncodeOptions* o) {
  bool ntsc = static_cast<int64_t>(o->fps_num) * 1001 == static_cast<int64_t>(o->fps_den) * 30000;
  bool pal = o->fps_num == 25 * o->fps_den;
  if (!ntsc && !pal) return;
  std::string error;
  InputPtr input = OpenInput(o->source, true, &error);
  if (!input) return;
  const AVCodec* codec = nullptr;
  int index = FindVideoStream(input.get(), &codec);
  if (index < 0) return;
  SourceInfo info = ReadSourceInfo(input.get(), index);
  AVRational film_rate = info.frame_rate;
  if (info.interlaced) {
    // Film telecined to 29.97 fields is film again once its fields are paired.
    double rate = info.frame_rate.num > 0 ? av_q2d(info.frame_rate) : 0;
    if (!NearRate(rate, 30000.0 / 1001) || info.rotation != 0) return;
    o->telecined = LooksTelecined(o->source, index);
    if (!o->telecined) return;
    film_rate = AVRational{24000, 1001};
  } else if (!IsFilmRate(info.frame_rate)) {
    return;
  }
  if (ntsc) {
    o->fps_num = 24000;
    o->fps_den = 1001;
    o->pulldown = true;
  } else if (o->film_fast) {
    o->speed = 25 / av_q2d(film_rate);
  }
}

VideoPlan PlanVideo(const SourceInfo& info, AVRational fps, bool telecined) {
  VideoPlan plan;
  plan.mode.rotation = info.rotation;
  double rate = info.frame_rate.num > 0 ? av_q2d(info.frame_rate) : 0;
  double out = av_q2d(fps);
  bool upright = info.rotation == 0;
  // Fields of their own time at the output's field rate, woven top first.
  AVRational field_rate = av_mul_q(fps, AVRational{2, 1});
  std::string to_fields = "fps=fps=" + RateText(field_rate) + ",interlace=scan=tff";
  auto weave = [&](const std::string& chain) {
    plan.filters = chain;
    plan.mode.interlaced = true;
    plan.mode.top_field_first = true;
  };
  if (!info.interlaced) {
    // 50p and 59.94p to either system: a frame rate near the field rate; 25p
    // to 29.97: each frame two or three fields, as film is pulled down.
    bool slower =
        rate > out / 1.5 && rate < out && !NearRate(rate, out) && !IsFilmRate(info.frame_rate);
    if (upright && (rate >= 1.5 * out || slower)) {
      weave(to_fields);
    } else {
      plan.sample_phase = SamplePhase(rate, out);
    }
    return plan;
  }
  if (telecined && upright) {
    // Pairs the fields of each film frame again and drops the repeated frame
    // of every five; the odd frame left combed is deinterlaced on its own.
    plan.filters = "fieldmatch=order=auto:combmatch=full,yadif=deint=interlaced,decimate";
    plan.sample_phase = SamplePhase(rate * 4 / 5, out);
    return plan;
  }
  if (NearRate(rate, out) && upright) {
    plan.mode.interlaced = true;
    plan.mode.top_field_first = info.top_field_first;
    return plan;
  }
  // Motion-adaptive, one picture per field.
  const std::string fields = std::string("bwdif=mode=send_field:parity=") +
                             (info.top_field_first ? "tff" : "bff") + ":deint=all";
  if (upright) {
    weave(fields + "," + to_fields);
  } else {
    plan.filters = fields;
    plan.sample_phase = SamplePhase(2 * rate, out);
  }
  return plan;
}

namespace {

// Decodes the opening frames of video stream `index` of `path` (at most
// `limit`) through ffmpeg's interlace detector. `decoded` sees each decoded
// frame and `judged` each frame the detector gives; either returns false to
// stop. False when the stream could not be read at all.
bool WatchFields(const std::string& path, int index, int limit,
                 const std::function<bool(const AVFrame*)>& decoded,
                 const std::function<bool(const AVFrame*)>& judged) {
  std::string error;
  InputPtr input = OpenInput(path, true, &error);
  if (!input || index < 0 || index >= static_cast<int>(input->nb_streams)) return false;
  const AVStream* st = input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return false;
  CodecPtr decoder(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(decoder.get(), st->codecpar);
  decoder->thread_count = std::min(CoreCount(), 8);
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return false;
  FrameFilter detector;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  FramePtr out(av_frame_alloc());
  int frames = 0;
  bool more = true;
  auto take = [&] {
    while (more && frames < limit && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      frames++;
      more = decoded(frame.get());
      if (!more) break;
      if (!detector.is_open() &&
          !detector.Open("idet", frame.get(), st->time_base, st->avg_frame_rate)) {
        return false;
      }
      if (!detector.Send(frame.get())) return false;
      av_frame_unref(frame.get());
      while (more && detector.Receive(out.get())) {
        more = judged(out.get());
        av_frame_unref(out.get());
      }
    }
    return true;
  };
  while (more && frames < limit && av_read_frame(input.get(), packet.get()) >= 0) {
    bool ours = packet->stream_index == index;
    if (ours) avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    if (ours && !take()) return false;
  }
  return true;
}

int MetadataCount(const AVFrame* frame, const char* key) {
  const AVDictionaryEntry* e = av_dict_get(frame->metadata, key, nullptr, 0);
  return e ? std::atoi(e->value) : 0;
}

}  // namespace

bool LooksTelecined(const std::string& path, int index) {
  int repeated = 0;
  int judged = 0;
  bool read = WatchFields(
      path, index, kTelecineFrames, [](const AVFrame*) { return true; },
      [&](const AVFrame* out) {
        const AVDictionaryEntry* e =
            av_dict_get(out->metadata, "lavfi.idet.repeated.current_frame", nullptr, 0);
        if (e) {
          judged++;
          repeated += std::strcmp(e->value, "neither") != 0;
        }
        return true;
      });
  // Pull-down repeats one field in two frames of five (0.4); true interlaced
  // video repeats none; a still picture shows neither.
  return read && judged >= 30 && repeated > judged / 4 && repeated < judged * 3 / 5;
}

bool FieldOrderOf(const std::string& path, int index, bool header_top_first) {
  bool first = true;
  bool timed = false;  // the first picture's timing says fields
  bool timed_top_first = header_top_first;
  int top = 0;
  int bottom = 0;
  WatchFields(
      path, index, kFieldOrderFrames,
      [&](const AVFrame* frame) {
        if (!first) return true;
        first = false;
        timed = frame->interlaced_frame != 0;
        timed_top_first = frame->top_field_first != 0;
        // Header and picture timing agree: nothing to measure.
        return !(timed && timed_top_first == header_top_first);
      },
      [&](const AVFrame* out) {
        // Running counts of frames whose fields move on in each order.
        top = MetadataCount(out, "lavfi.idet.multiple.tff");
        bottom = MetadataCount(out, "lavfi.idet.multiple.bff");
        return true;
      });
  if (timed && timed_top_first == header_top_first) return header_top_first;
  // The fields themselves, where they tell clearly; else the picture timing
  // over the header (x264's tff=1 in Matroska is headed bottom first).
  if (top >= kFieldOrderVotes && top > 3 * bottom) return true;
  if (bottom >= kFieldOrderVotes && bottom > 3 * top) return false;
  return timed ? timed_top_first : header_top_first;
}

FrameFilter::~FrameFilter() { avfilter_graph_free(&graph_); }

bool FrameFilter::Open(const std::string& chain, const AVFrame* first, AVRational time_base,
                       AVRational frame_rate) {
  avfilter_graph_free(&graph_);
  graph_ = avfilter_graph_alloc();
  if (!graph_) return false;
  graph_->nb_threads = 1;  // the lanes use the cores
  char args[512];
  AVRational sar =
      first->sample_aspect_ratio.num > 0 ? first->sample_aspect_ratio : AVRational{1, 1};
  std::snprintf(args, sizeof args,
                "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d:frame_rate=%d/%d",
                first->width, first->height, first->format, time_base.num, time_base.den, sar.num,
                sar.den, frame_rate.num > 0 ? frame_rate.num : 25,
                frame_rate.num > 0 ? frame_rate.den : 1);
  if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                   graph_) < 0 ||
      avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                   nullptr, graph_) < 0) {
    avfilter_graph_free(&graph_);
    return false;
  }
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source_;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink_;
  int rc = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (rc < 0 || avfilter_graph_config(graph_, nullptr) < 0) {
    avfilter_graph_free(&graph_);
    return false;
  }
  return true;
}

bool FrameFilter::Send(AVFrame* frame) {
  return av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

bool FrameFilter::Receive(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame) >= 0; }

AVRational FrameFilter::time_base() const { return av_buffersink_get_time_base(sink_); }

AVRational FrameFilter::frame_rate() const { return av_buffersink_get_frame_rate(sink_); }

}  // namespace quillonavs
