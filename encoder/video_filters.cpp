#include "encoder/video_filters.h"

#include <cmath>
#include <cstdio>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

namespace quillonavs {

VideoPlan PlanVideo(const SourceInfo& info, AVRational fps) {
  VideoPlan plan;
  plan.mode.rotation = info.rotation;
  if (!info.interlaced) return plan;
  double rate = info.frame_rate.num > 0 ? av_q2d(info.frame_rate) : 0;
  bool same_rate = rate > 0 && std::fabs(rate / av_q2d(fps) - 1) < 0.005;
  if (same_rate && info.rotation == 0) {
    plan.mode.interlaced = true;
    plan.mode.top_field_first = info.top_field_first;
    return plan;
  }
  // Motion-adaptive, one picture per field: the time-based rate conversion then
  // takes the field nearest each output frame, so motion stays fluid.
  plan.filters = "bwdif=mode=send_field:parity=auto:deint=all";
  return plan;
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

}  // namespace quillonavs
