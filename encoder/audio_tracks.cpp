// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/audio_tracks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "encoder/audio_layout.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace quillonavs {

void AudioTrack::SwrFree::operator()(SwrContext* c) const { swr_free(&c); }
void AudioTrack::FifoFree::operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
void AudioTrack::GraphFree::operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }

AudioTrack::AudioTrack(const AudioItem& item) : item_(item) {}
AudioTrack::~AudioTrack() = default;

bool AudioTrack::OpenDecoder(AVFormatContext* input, const std::string& source_name) {
  if (item_.stream < 0) return true;
  if (item_.stream >= static_cast<int>(input->nb_streams) ||
      input->streams[item_.stream]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
    Tell("stream %d of %s is not an audio track\n", item_.stream, source_name.c_str());
    return false;
  }
  AVStream* st = input->streams[item_.stream];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (codec) {
    decoder_.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder_.get(), st->codecpar);
    decoder_->pkt_timebase = st->time_base;
  }
  if (!codec || avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
    Tell("cannot decode audio stream %d of %s; writing silence\n", item_.stream,
         source_name.c_str());
    decoder_.reset();
  }
  return true;
}

bool AudioTrack::OpenEncoder(const EncodeOptions& o) {
  const AVCodec* codec = avcodec_find_encoder_by_name("ac3");
  if (!codec) {
    Tell("FFmpeg lacks the AC-3 encoder\n");
    return false;
  }
  encoder_.reset(avcodec_alloc_context3(codec));
  AVCodecContext* a = encoder_.get();
  a->sample_fmt = AV_SAMPLE_FMT_FLTP;
  a->sample_rate = o.sample_rate;
  a->bit_rate = static_cast<int64_t>(item_.kbps > 0 ? item_.kbps : o.audio_kbps) * 1000;
  a->time_base = AVRational{1, o.sample_rate};
  AVChannelLayout layout = AV_CHANNEL_LAYOUT_STEREO;
  if (item_.channels == 6) {
    layout = AV_CHANNEL_LAYOUT_5POINT1_BACK;
    // Surround sources down-mix to 5.1 with their surrounds where they were.
    if (decoder_ && decoder_->ch_layout.nb_channels >= 5) layout = DiscLayout(decoder_->ch_layout);
  }
  av_channel_layout_copy(&a->ch_layout, &layout);
  if (avcodec_open2(a, codec, nullptr) < 0) {
    Tell("cannot open the AC-3 encoder\n");
    return false;
  }
  fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, a->ch_layout.nb_channels, a->frame_size * 4));
  if (o.end_seconds >= 0)
    limit_ = static_cast<int64_t>(std::llround(o.end_seconds * o.sample_rate));
  return fifo_ != nullptr;
}

void AudioTrack::Abort() {
  input_.Abort();
  output_.Abort();
}

bool AudioTrack::SendOutput() {
  while (true) {
    PacketPtr packet(av_packet_alloc());
    int rc = avcodec_receive_packet(encoder_.get(), packet.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    if (!output_.Push(std::move(packet))) return false;
  }
}

bool AudioTrack::Encode(bool final) {
  AVCodecContext* a = encoder_.get();
  int size = a->frame_size;
  while (av_audio_fifo_size(fifo_.get()) >= size ||
         (final && av_audio_fifo_size(fifo_.get()) > 0)) {
    if (samples_out_ >= limit_) {
      av_audio_fifo_reset(fifo_.get());
      break;
    }
    FramePtr frame(av_frame_alloc());
    frame->nb_samples = size;
    frame->format = a->sample_fmt;
    frame->sample_rate = a->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &a->ch_layout);
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
    int got = av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), size);
    if (got < size) {
      av_samples_set_silence(frame->data, got, size - got, a->ch_layout.nb_channels, a->sample_fmt);
    }
    frame->pts = samples_out_;
    samples_out_ += size;
    if (avcodec_send_frame(a, frame.get()) < 0 || !SendOutput()) return false;
  }
  return true;
}

void AudioTrack::WriteSilence(int64_t samples) {
  AVCodecContext* a = encoder_.get();
  std::vector<float> zeros(static_cast<size_t>(a->frame_size), 0.0f);
  std::vector<void*> planes(a->ch_layout.nb_channels, zeros.data());
  while (samples > 0) {
    int n = static_cast<int>(std::min<int64_t>(samples, a->frame_size));
    av_audio_fifo_write(fifo_.get(), planes.data(), n);
    samples -= n;
  }
}

bool AudioTrack::Decoded(const AudioContext& c, AVFrame* frame) {
  AVCodecContext* a = encoder_.get();
  if (!started_) {
    started_ = true;
    int64_t ts = frame->best_effort_timestamp;
    double t = ts == AV_NOPTS_VALUE
                   ? 0
                   : ts * av_q2d(c.input->streams[item_.stream]->time_base) - c.origin;
    // A start later than the whole file is a broken time stamp, not a pause.
    double length =
        c.input->duration > 0 ? c.input->duration / static_cast<double>(AV_TIME_BASE) : 0;
    if (t > std::max(length, 1.0)) t = 0;
    int64_t offset = std::llround(t / c.speed * a->sample_rate);
    if (offset > 0) {
      // Audio starting late: silence up to its start keeps it in step.
      while (offset > 0) {
        int64_t n = std::min<int64_t>(offset, a->frame_size);
        WriteSilence(n);
        offset -= n;
        if (!Encode(false)) return false;
      }
    } else {
      drop_ = -offset;
    }
  }
  return Tempo(c, frame);
}

bool AudioTrack::Tempo(const AudioContext& c, AVFrame* frame) {
  if (c.speed == 1) return !frame || Resampled(frame);
  if (!tempo_) {
    if (!frame) return true;
    // atempo keeps the pitch; it takes factors of 0.5 to 2 in one step.
    tempo_.reset(avfilter_graph_alloc());
    if (!tempo_) return false;
    tempo_->nb_threads = 1;
    char layout[64] = "";
    av_channel_layout_describe(&frame->ch_layout, layout, sizeof layout);
    char args[256];
    std::snprintf(args, sizeof args,
                  "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                  frame->sample_rate, frame->sample_rate,
                  av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)), layout);
    char tempo[64];
    std::snprintf(tempo, sizeof tempo, "tempo=%.6f", c.speed);
    AVFilterContext* stretch = nullptr;
    if (avfilter_graph_create_filter(&tempo_in_, avfilter_get_by_name("abuffer"), "in", args,
                                     nullptr, tempo_.get()) < 0 ||
        avfilter_graph_create_filter(&stretch, avfilter_get_by_name("atempo"), "tempo", tempo,
                                     nullptr, tempo_.get()) < 0 ||
        avfilter_graph_create_filter(&tempo_out_, avfilter_get_by_name("abuffersink"), "out",
                                     nullptr, nullptr, tempo_.get()) < 0 ||
        avfilter_link(tempo_in_, 0, stretch, 0) < 0 ||
        avfilter_link(stretch, 0, tempo_out_, 0) < 0 ||
        avfilter_graph_config(tempo_.get(), nullptr) < 0) {
      tempo_.reset();
      return false;
    }
  }
  if (frame) frame->pts = AV_NOPTS_VALUE;  // the stream's own clock: samples in order
  if (av_buffersrc_add_frame_flags(tempo_in_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return false;
  FramePtr out(av_frame_alloc());
  while (av_buffersink_get_frame(tempo_out_, out.get()) >= 0) {
    bool ok = Resampled(out.get());
    av_frame_unref(out.get());
    if (!ok) return false;
  }
  return true;
}

bool AudioTrack::Resampled(AVFrame* frame) {
  AVCodecContext* a = encoder_.get();
  if (!swr_ || frame->sample_rate != swr_rate_ || frame->format != swr_format_ ||
      frame->ch_layout.nb_channels != swr_channels_) {
    AVChannelLayout in;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
    } else {
      av_channel_layout_copy(&in, &frame->ch_layout);
    }
    SwrContext* raw = nullptr;
    int rc = swr_alloc_set_opts2(&raw, &a->ch_layout, a->sample_fmt, a->sample_rate, &in,
                                 static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                 nullptr);
    av_channel_layout_uninit(&in);
    swr_.reset(raw);
    if (rc < 0 || swr_init(raw) < 0) {
      swr_.reset();
      return false;
    }
    swr_rate_ = frame->sample_rate;
    swr_format_ = frame->format;
    swr_channels_ = frame->ch_layout.nb_channels;
  }
  int out_max = swr_get_out_samples(swr_.get(), frame->nb_samples);
  if (out_max < 0) return false;
  FramePtr out(av_frame_alloc());
  out->nb_samples = out_max;
  out->format = a->sample_fmt;
  av_channel_layout_copy(&out->ch_layout, &a->ch_layout);
  out->sample_rate = a->sample_rate;
  if (av_frame_get_buffer(out.get(), 0) < 0) return false;
  int got = swr_convert(swr_.get(), out->data, out_max,
                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (got < 0) return false;
  int skip = static_cast<int>(std::min<int64_t>(drop_, got));
  drop_ -= skip;
  if (got > skip) {
    std::vector<void*> planes(a->ch_layout.nb_channels);
    for (int ch = 0; ch < a->ch_layout.nb_channels; ++ch) {
      planes[ch] = reinterpret_cast<float*>(out->extended_data[ch]) + skip;
    }
    av_audio_fifo_write(fifo_.get(), planes.data(), got - skip);
  }
  return Encode(false);
}

void AudioTrack::Run(const AudioContext& c) {
  bool ok = true;
  AVCodecContext* a = encoder_.get();
  const EncodeOptions& o = *c.options;
  if (decoder_) {
    FramePtr frame(av_frame_alloc());
    PacketPtr packet;
    auto drain = [&] {
      while (ok && avcodec_receive_frame(decoder_.get(), frame.get()) == 0) {
        ok = Decoded(c, frame.get());
        av_frame_unref(frame.get());
      }
    };
    while (ok && samples_out_ < limit_ && input_.Pop(&packet)) {
      int rc = avcodec_send_packet(decoder_.get(), packet.get());
      if (rc < 0 && rc != AVERROR(EAGAIN)) (*c.decode_errors)++;
      drain();
    }
    input_.Close();
    if (ok && !*c.aborted) {
      avcodec_send_packet(decoder_.get(), nullptr);
      drain();
      ok = Tempo(c, nullptr);
    }
    if (ok && swr_ && !*c.aborted) {
      // What the resampler still holds.
      FramePtr tail(av_frame_alloc());
      tail->nb_samples = 4096;
      tail->format = a->sample_fmt;
      av_channel_layout_copy(&tail->ch_layout, &a->ch_layout);
      if (av_frame_get_buffer(tail.get(), 0) == 0) {
        int got = swr_convert(swr_.get(), tail->data, 4096, nullptr, 0);
        if (got > 0) av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(tail->data), got);
      }
    }
    // Sound that ends before the picture is padded with silence to the last
    // picture: a title whose sound stops early stalls players at the next file.
    while (ok && !*c.aborted && !*c.video_finished) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ok && !*c.aborted) {
      const int64_t target = av_rescale(
          *c.frames_emitted, static_cast<int64_t>(a->sample_rate) * o.fps_den, o.fps_num);
      int64_t missing = std::min(target, limit_) - samples_out_ - av_audio_fifo_size(fifo_.get());
      while (ok && missing > 0) {
        const int64_t n = std::min<int64_t>(missing, a->frame_size);
        WriteSilence(n);
        missing -= n;
        ok = Encode(false);
      }
    }
  } else {
    // No track to decode: silence as long as the picture.
    input_.Close();
    int64_t written = 0;
    while (ok && !*c.aborted) {
      bool done = *c.video_finished;
      int64_t target = av_rescale(*c.frames_emitted,
                                  static_cast<int64_t>(a->sample_rate) * o.fps_den, o.fps_num);
      while (ok && written + a->frame_size <= target) {
        WriteSilence(a->frame_size);
        written += a->frame_size;
        ok = Encode(false);
      }
      if (done) {
        if (target > written) WriteSilence(target - written);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (ok && !*c.aborted) ok = Encode(true);
  if (ok && !*c.aborted) {
    avcodec_send_frame(a, nullptr);
    ok = SendOutput();
  }
  if (!ok && !*c.aborted) {
    Tell("the audio could not be converted\n");
    *c.failed = true;
  }
  output_.Close();
}

}  // namespace quillonavs
