// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding. One thread reads the file, one decodes the picture and converts
// the frame rate, one converts the sound; the picture is scaled and encoded by
// several lanes at once, each taking the next whole closed group of pictures
// as soon as it is free. The calling thread puts the groups back in order,
// multiplexes them with the sound and talks to the callback.
//
// The file is read twice: a quick measuring pass (the picture only, every
// group coded fast at two qualities) lets the rate control spend the bits
// where the pictures need them, at one quality for the file. Asked for
// (nearly) the peak rate it is read once, each lane measuring its group just
// before coding it: every group then takes what the buffer allows it. A group
// that follows one at the finest quality is not measured at all but coded
// there; if the buffer cannot take it, the coding stops at the picture that
// shows it, and the group is measured and placed after all.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "encoder/audio_layout.h"
#include "encoder/audio_tracks.h"
#include "encoder/gop_encoder.h"
#include "encoder/media.h"
#include "encoder/pack_writer.h"
#include "encoder/picture.h"
#include "encoder/probe.h"
#include "encoder/pulldown.h"
#include "encoder/queue.h"
#include "encoder/rate_control.h"
#include "encoder/subtitles.h"
#include "encoder/video_filters.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace quillonavs {
namespace {

constexpr int kMuxRate = 10080000;  // bits per second of 2048-byte packs
constexpr int kMaxLanes = 16;
// Source frames a lane may hold beyond one group, and what the lanes may hold
// in all (source frames, the group being coded, the encoders).
constexpr int kLaneSourceSlack = 2;
// Groups handed to lanes and not yet multiplexed, per lane: the one being
// coded and those whose packets wait (a lane's packet queue holds four).
constexpr int kGroupsAheadPerLane = 6;
constexpr double kLaneMemoryBytes = 300.0 * 1024 * 1024;
constexpr double kEncoderBytes = 10.0 * 1024 * 1024;
// Each group starts with the buffer at least this full and leaves it so; the
// I picture opening a group may take up to that.
constexpr double kBufferFloor = 0.8;
// An average this close to the peak rate is the peak.
constexpr double kPeakShare = 0.97;
// Free room no picture may eat into: the multiplex delivers in packs.
constexpr double kBufferMarginBits = 4 * 2048 * 8;
// Bytes the DVD multiplexer lets the video buffer hold beyond its size.
constexpr int64_t kMuxerBufferExtra = 6 * 1024;

// The measuring pass's part of the progress: about its share of the time.
constexpr double kMeasureShare = 0.3;

struct SourceFrame {
  FramePtr frame;
  int64_t index = 0;     // output frame number
  int64_t sequence = 0;  // which decoded frame; repeats mean a duplicated frame
};

struct OutputClose {
  void operator()(AVFormatContext* f) const {
    PackWriter::CloseContext(&f->pb);
    avformat_free_context(f);
  }
};

// Which pass an Encoder runs, and where its progress lies in the whole.
struct Pass {
  bool measuring = false;
  std::vector<GopMeasure>* measures = nullptr;    // measuring: filled, group by group
  const std::vector<GopMeasure>* plan = nullptr;  // coding: the measures, or null
  bool measure_in_lanes = false;  // coding without a plan: each lane measures its group first
  // Reported position = offset + scale * position in this pass.
  double progress_offset = 0;
  double progress_scale = 1;
};

class Encoder {
 public:
  Encoder(const EncodeOptions& o, const Pass& pass) : o_(o), pass_(pass) {}
  int Run();
  // ", G groups, C codings, M measured" once Run returned.
  std::string CodingStats() const {
    return ", " + std::to_string(groups_coded_) + " groups, " + std::to_string(codings_) +
           " codings, " + std::to_string(groups_measured_) + " measured";
  }

 private:
  int RunMeasuring();
  int Report(double position) const {
    return o_.sink(1, pass_.progress_offset + pass_.progress_scale * position);
  }
  bool OpenSource();
  bool OpenEncoders();
  bool OpenOutput();
  bool OpenSubtitles();
  // The film's length as its header gives it, cut at the end position.
  double DeclaredSeconds() const;
  void Abort();

  void DemuxLoop();
  void VideoDecodeLoop();
  void EmitVideoFrame(const AVFrame* frame, AVRational time_base);
  void FilterVideoFrame(AVFrame* frame);
  struct Lane;
  AVFrame* ScaleFrame(Lane& lane, const AVFrame* source);
  // Sends the held frame for every output frame whose middle is before t.
  bool EmitUpTo(double t);
  void LaneLoop(int lane);
  // Slice threads for a coding starting now: the cores the other groups
  // coding at the same time leave.
  int SliceThreads(int64_t gop) const;
  VideoSetup StreamVideoSetup(int threads) const;
  // av_interleaved_write_frame's result: negative when the write failed.
  int WriteVideo(PacketPtr packet);
  // frame: of the group's first picture shown, at fps frames a second.
  void PatchGopTimeCode(AVPacket* packet, int64_t frame, int fps);
  bool OpenAudio();

  // Output frame n shows the source frame on screen at this time.
  double FrameMid(int64_t n) const { return (n + plan_.sample_phase) * o_.fps_den / o_.fps_num; }

  const EncodeOptions& o_;
  const Pass pass_;
  VideoPlan plan_;      // rotation, fields, filters of the source's picture
  FrameFilter filter_;  // decode thread; opened on the first frame when the plan has filters
  int frame_w_ = 720;
  int frame_h_ = 576;

  InputPtr input_;
  int video_index_ = -1;
  double origin_ = 0;             // source seconds that become output time 0
  bool stopped_opening_ = false;  // the callback asked to stop before any picture
  CodecPtr vdec_, venc_;          // venc_ describes the stream; lanes encode
  // Output streams 1, 2, ... in order.
  std::vector<std::unique_ptr<AudioTrack>> audio_;

  // The picture is encoded by several lanes at once. A free lane claims the
  // next group; the decode thread sends that group's frames to it and notes
  // the lane in group_lanes_, so the calling thread takes the groups back in
  // order. Each lane also scales its own pictures. One rate control and one
  // buffer contract for all of them (see LaneLoop).
  struct Lane {
    std::unique_ptr<BoundedQueue<SourceFrame>> frames;
    // The group's packets in coding order, then a null one closing it.
    std::unique_ptr<BoundedQueue<PacketPtr>> packets;
    std::unique_ptr<PictureConverter> picture = std::make_unique<PictureConverter>();
    size_t burn_next = 0;  // cursor into burn_
  };
  std::vector<Lane> lanes_;
  std::unique_ptr<BoundedQueue<int>> claims_;       // lanes free for a group
  std::unique_ptr<BoundedQueue<int>> group_lanes_;  // the lane of each group, in order
  int feeding_ = -1;                                // decode thread: lane of the current group
  int cores_ = 1;
  bool hold_scaled_ = false;  // lanes keep scaled pictures rather than source frames
  std::unique_ptr<RateControl> rate_;
  VideoSetup lane_setup_;
  BufferModel buffer_;
  int segment_frames_ = 15;
  int64_t video_packets_written_ = 0;
  std::unique_ptr<AVFormatContext, OutputClose> output_;

  BoundedQueue<PacketPtr> video_packets_{64};
  std::atomic<bool> aborted_{false};
  std::atomic<bool> failed_{false};

  // Video decoding and rate conversion (video decode thread).
  FramePtr held_;  // the frame shown until the next one starts
  int64_t held_sequence_ = 0;
  double held_time_ = 0;
  double frame_seconds_ = 0.04;
  int64_t next_output_ = 0;
  int64_t output_limit_ = INT64_MAX;
  std::atomic<int64_t> frames_emitted_{0};
  std::atomic<bool> video_finished_{false};
  std::atomic<int> decode_errors_{0};
  int read_error_ = 0;

  std::atomic<int64_t> video_frames_encoded_{0};
  std::atomic<int64_t> groups_coded_{0};
  std::atomic<int64_t> codings_{0};
  std::atomic<int64_t> groups_measured_{0};  // in the lanes, before coding
  std::atomic<int> lanes_running_{0};
  std::mutex measures_mutex_;  // guards *pass_.measures

  // Subtitles, read and encoded before the picture: the subpicture streams
  // follow the audio streams; burn_ is drawn into the picture.
  CodecPtr spu_;
  std::vector<std::deque<SubpicturePacket>> subpictures_;
  std::vector<SubtitleImage> burn_;
};

bool Encoder::OpenSource() {
  std::string error;
  input_ = OpenInput(o_.source, true, &error);
  if (!input_) {
    o_.sink.Tell("cannot read %s: %s\n", o_.source.c_str(), error.c_str());
    return false;
  }
  const AVCodec* vcodec = nullptr;
  video_index_ = FindVideoStream(input_.get(), &vcodec);
  if (video_index_ < 0 || !vcodec) {
    o_.sink.Tell("%s has no video stream this encoder can decode\n", o_.source.c_str());
    return false;
  }
  AVStream* vst = input_->streams[video_index_];
  vdec_.reset(avcodec_alloc_context3(vcodec));
  avcodec_parameters_to_context(vdec_.get(), vst->codecpar);
  vdec_->thread_count = std::min(CoreCount(), 8);
  vdec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  vdec_->pkt_timebase = vst->time_base;
  vdec_->opaque = LogScope::Current();  // its worker threads' log lines
  if (avcodec_open2(vdec_.get(), vcodec, nullptr) < 0) {
    o_.sink.Tell("cannot decode the video of %s\n", o_.source.c_str());
    return false;
  }
  SourceInfo info = ReadSourceInfo(input_.get(), video_index_);
  if (info.frame_rate.num > 0) frame_seconds_ = 1 / av_q2d(info.frame_rate) / o_.speed;
  AVRational fps{o_.fps_num, o_.fps_den};
  // Only film telecined to 29.97 and going to another rate needs the look.
  bool telecine_rate =
      info.frame_rate.num > 0 && std::fabs(av_q2d(info.frame_rate) * 1001 / 30000 - 1) < 0.005;
  bool look = info.interlaced && telecine_rate && av_cmp_q(info.frame_rate, fps) != 0;
  plan_ = PlanVideo(info, fps, look && LooksTelecined(o_.source, video_index_));

  if (!OpenAudio()) return false;

  // Output time 0 is the earliest start of the streams we use.
  double start = 1e300;
  std::vector<int> used = {video_index_};
  for (const auto& track : audio_) used.push_back(track->source_stream());
  for (int i : used) {
    if (i < 0) continue;
    const AVStream* st = input_->streams[i];
    if (st->start_time != AV_NOPTS_VALUE)
      start = std::min(start, st->start_time * av_q2d(st->time_base));
  }
  origin_ = start < 1e299 ? start : 0;
  // The measuring pass needed the sound's streams only for the time origin.
  if (pass_.measuring) audio_.clear();
  return true;
}

VideoSetup Encoder::StreamVideoSetup(int threads) const {
  VideoSetup v;
  v.width = frame_w_;
  v.height = frame_h_;
  v.frame_rate = AVRational{o_.fps_num, o_.fps_den};
  av_reduce(&v.sample_aspect.num, &v.sample_aspect.den,
            static_cast<int64_t>(o_.aspect_num) * frame_h_,
            static_cast<int64_t>(o_.aspect_den) * frame_w_, 1 << 30);
  v.max_rate = static_cast<int64_t>(o_.video_max_kbps) * 1000;
  v.buffer_bits = DeclarableBufferBits(o_.video_buffer_kbit);
  v.threads = threads;
  v.b_pictures = o_.keyint >= 3;
  v.mode = plan_.mode;
  v.ntsc = frame_h_ == 480;
  return v;
}

bool Encoder::OpenEncoders() {
  FrameSize(o_, &frame_w_, &frame_h_);
  const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
  if (!vcodec) {
    o_.sink.Tell("FFmpeg lacks the MPEG-2 encoder\n");
    return false;
  }
  // The lanes share one rate control and one buffer contract, so their count
  // costs neither rate nor buffer: one lane per core, as far as the pictures
  // they hold fit in memory.
  cores_ = CoreCount();
  segment_frames_ = o_.keyint;
  int source_size = av_image_get_buffer_size(vdec_->pix_fmt, std::max(1, vdec_->width),
                                             std::max(1, vdec_->height), 1);
  double source_bytes =
      source_size > 0 ? source_size : 1.5 * std::max(1, vdec_->width) * std::max(1, vdec_->height);
  double scaled_bytes = 1.5 * frame_w_ * frame_h_;
  // A lane holds its group as the smaller of the source frames and the
  // scaled ones; its queue may hold a group of source frames besides.
  hold_scaled_ = scaled_bytes < source_bytes;
  double lane_bytes = (segment_frames_ + kLaneSourceSlack) * source_bytes +
                      (hold_scaled_ ? segment_frames_ * scaled_bytes : 0) + kEncoderBytes;
  int memory_lanes = static_cast<int>(kLaneMemoryBytes / lane_bytes);
  int lane_count = std::clamp(std::min(cores_, memory_lanes), 1, kMaxLanes);
  lane_setup_ = StreamVideoSetup(std::max(1, cores_ / lane_count));
  venc_ = OpenVideoEncoder(StreamVideoSetup(1));
  if (!venc_) return false;
  for (int i = 0; i < lane_count; ++i) {
    Lane lane;
    // A whole group waits while the lane codes the one before.
    lane.frames = std::make_unique<BoundedQueue<SourceFrame>>(segment_frames_ + kLaneSourceSlack);
    // The lane's group and the next one: the merger never waits on a lane
    // that waits on it, yet a callback that keeps the calling thread (a
    // question to the user) holds the whole pipeline.
    lane.packets = std::make_unique<BoundedQueue<PacketPtr>>(4 * segment_frames_ + 16);
    lanes_.push_back(std::move(lane));
  }
  claims_ = std::make_unique<BoundedQueue<int>>(lanes_.size());
  group_lanes_ = std::make_unique<BoundedQueue<int>>(kGroupsAheadPerLane * lanes_.size());
  // Bits arrive at the peak rate; every group starts and ends with the
  // buffer at least kBufferFloor full.
  buffer_.size_bits = static_cast<double>(lane_setup_.buffer_bits);
  buffer_.fill_per_frame = static_cast<double>(lane_setup_.max_rate) * o_.fps_den / o_.fps_num;
  buffer_.margin_bits = kBufferMarginBits;
  RateSetup rate;
  rate.frames_per_second = static_cast<double>(o_.fps_num) / o_.fps_den;
  rate.bits_per_frame = static_cast<double>(o_.video_kbps) * 1000 / rate.frames_per_second;
  double seconds =
      input_->duration > 0 ? input_->duration / static_cast<double>(AV_TIME_BASE) / o_.speed : 0;
  if (o_.end_seconds >= 0 && (seconds <= 0 || o_.end_seconds < seconds)) seconds = o_.end_seconds;
  rate.expected_frames = static_cast<int64_t>(seconds * rate.frames_per_second);
  rate.min_lambda = MinLambda();
  rate.max_lambda = MaxLambda();
  // Asked for the peak, a group takes what the buffer lets it: the opening
  // one starts at the finest quality rather than a guess.
  if (rate.bits_per_frame >= kPeakShare * buffer_.fill_per_frame) rate.first_lambda = MinLambda();
  rate.lanes = lane_count;
  rate.group_frames = segment_frames_;
  if (pass_.plan && !pass_.plan->empty()) {
    rate.plan = *pass_.plan;
    MeasureLambdas(&rate.plan_fine_lambda, &rate.plan_coarse_lambda);
    rate.expected_frames = PlanFrames(rate.plan);
  }
  if (pass_.measure_in_lanes) {
    rate.measure_in_lanes = true;
    MeasureLambdas(&rate.plan_fine_lambda, &rate.plan_coarse_lambda);
  }
  rate.peak_bits_per_frame = buffer_.fill_per_frame;
  rate_ = std::make_unique<RateControl>(rate);

  for (const auto& track : audio_) {
    if (!track->OpenEncoder(o_)) return false;
  }
  if (o_.end_seconds >= 0) {
    output_limit_ =
        static_cast<int64_t>(std::ceil(o_.end_seconds * o_.fps_num / o_.fps_den - 1e-9));
  }
  return true;
}

bool Encoder::OpenAudio() {
  std::vector<AudioItem> items = o_.audio;
  if (items.empty()) {
    // The source's best track, surround as 5.1; stereo silence without one.
    AudioItem item;
    item.stream =
        av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, video_index_, nullptr, 0);
    if (item.stream < 0) item.stream = -1;
    if (item.stream >= 0) {
      item.channels = DiscLayout(input_->streams[item.stream]->codecpar->ch_layout).nb_channels;
    }
    items.push_back(item);
  }
  for (const AudioItem& item : items) {
    auto track = std::make_unique<AudioTrack>(item);
    if (!track->OpenDecoder(input_.get(), o_.source)) return false;
    audio_.push_back(std::move(track));
  }
  return true;
}

bool Encoder::OpenSubtitles() {
  if (o_.subtitles.empty() && !o_.has_burn) return true;
  const AVStream* vst = input_->streams[video_index_];
  SubtitleCanvas canvas;
  canvas.width = frame_w_;
  canvas.height = frame_h_;
  canvas.aspect_num = o_.aspect_num;
  canvas.aspect_den = o_.aspect_den;
  canvas.source_width = vst->codecpar->width;
  canvas.source_height = vst->codecpar->height;
  AVRational sar =
      av_guess_sample_aspect_ratio(input_.get(), input_->streams[video_index_], nullptr);
  canvas.picture = PlacePicture(o_, canvas.source_width, canvas.source_height, sar);
  canvas.frame_seconds = static_cast<double>(o_.fps_den) / o_.fps_num;
  // A subtitle stream's times move onto the disc as the picture's do, so that a
  // cue starts with the picture it starts with in the source, also where a sound
  // track starts a little before the first picture.
  canvas.origin = origin_;
  canvas.file_origin = 0;
  canvas.film_seconds = std::max(0.0, DeclaredSeconds());
  // A long track takes a while to read and draw: the stop request is heard
  // meanwhile, at the pass's start position.
  auto last_asked = std::chrono::steady_clock::now();
  canvas.stop_requested = [&] {
    if (stopped_opening_ || !o_.sink) return stopped_opening_;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_asked < std::chrono::milliseconds(20)) return false;
    last_asked = now;
    stopped_opening_ = Report(0) == -1;
    return stopped_opening_;
  };
  // A track that cannot be read is left empty with a warning: the film is
  // still converted, and its decoder's complaints are not the film's damage.
  auto read = [&](const SubtitleItem& item, std::vector<SubtitleImage>* images) {
    std::string error;
    const int errors_before = LogScope::Errors();
    const bool done = ReadSubtitleImages(item, o_.source, canvas, images, &error);
    LogScope::ForgetErrorsSince(errors_before);
    if (done) {
      // Sped-up film: each entry at its picture's new time, on whole frames.
      if (o_.speed != 1) {
        for (SubtitleImage& image : *images) {
          image.start =
              std::round(image.start / o_.speed / canvas.frame_seconds) * canvas.frame_seconds;
          image.end =
              std::max(image.start, std::round(image.end / o_.speed / canvas.frame_seconds) *
                                        canvas.frame_seconds);
        }
      }
      return true;
    }
    if (stopped_opening_) return false;
    images->clear();
    o_.sink.Tell("cannot read the subtitles %s: %s; that track stays empty\n",
                 item.file.empty()
                     ? ("of stream " + std::to_string(item.stream) + " of " + o_.source).c_str()
                     : item.file.c_str(),
                 error.c_str());
    return true;
  };
  if (o_.has_burn && !read(o_.burn, &burn_)) return false;
  if (o_.subtitles.empty()) return true;
  spu_ = OpenSubpictureEncoder(canvas);
  if (!spu_) {
    o_.sink.Tell("FFmpeg lacks the DVD subtitle encoder\n");
    return false;
  }
  for (const SubtitleItem& item : o_.subtitles) {
    std::vector<SubtitleImage> images;
    if ((item.stream >= 0 || !item.file.empty()) && !read(item, &images)) return false;
    if (images.empty() || images.front().start >= canvas.frame_seconds) {
      // A stream without any entry still has to exist, so that the streams
      // after it keep their numbers, and every stream starts with the title's
      // first VOBU, where a player looks for the streams it offers: one clear
      // picture for the first frame.
      SubtitleImage keeper;
      keeper.end = canvas.frame_seconds;
      keeper.width = keeper.height = 2;
      keeper.x = keeper.y = 0;
      keeper.rgba.assign(16, 0);
      keeper.forced = !images.empty() && images.front().forced;  // a forced track stays forced
      images.insert(images.begin(), keeper);
    }
    std::vector<SubpicturePacket> packets;
    if (!EncodeSubpictures(spu_.get(), images, canvas.frame_seconds, &packets)) {
      o_.sink.Tell("the DVD subtitle encoder failed\n");
      return false;
    }
    subpictures_.emplace_back(packets.begin(), packets.end());
  }
  return true;
}

bool Encoder::OpenOutput() {
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, "dvd", nullptr) < 0 || !raw) {
    o_.sink.Tell("FFmpeg lacks the DVD multiplexer\n");
    return false;
  }
  output_.reset(raw);
  std::vector<AVCodecContext*> codecs = {venc_.get()};
  for (const auto& track : audio_) codecs.push_back(track->encoder());
  for (AVCodecContext* c : codecs) {
    AVStream* st = avformat_new_stream(raw, nullptr);
    avcodec_parameters_from_context(st->codecpar, c);
    st->time_base = c->time_base;
    for (int i = 0; i < c->nb_coded_side_data; ++i) {
      const AVPacketSideData& sd = c->coded_side_data[i];
      uint8_t* dst = av_stream_new_side_data(st, sd.type, sd.size);
      if (dst) std::memcpy(dst, sd.data, sd.size);
      if (dst && c == venc_.get() && sd.type == AV_PKT_DATA_CPB_PROPERTIES) {
        // The multiplexer fills the decoder's buffer up to the size it is
        // given plus kMuxerBufferExtra; given this, it stays a pack below the
        // size the sequence headers declare.
        auto* props = reinterpret_cast<AVCPBProperties*>(dst);
        props->buffer_size = std::max<int64_t>(props->buffer_size - (kMuxerBufferExtra + 2048) * 8,
                                               props->buffer_size / 2);
      }
    }
  }
  raw->packet_size = 2048;
  raw->max_delay = 700000;
  // The packs reach the file through a writer that spaces them at the multiplex
  // rate and declares a DVD player's buffers (see pack_writer.h).
  auto writer = std::make_unique<PackWriter>();
  std::string error;
  if (!writer->Open(o_.output, &error)) {
    o_.sink.Tell("cannot write %s: %s\n", o_.output.c_str(), error.c_str());
    return false;
  }
  raw->pb = writer->MakeContext();
  if (!raw->pb) {
    o_.sink.Tell("cannot write %s: out of memory\n", o_.output.c_str());
    return false;
  }
  // The subpicture streams go out through the writer, in packs of their own.
  for (size_t k = 0; k < subpictures_.size(); ++k) {
    for (SubpicturePacket& spu : subpictures_[k]) {
      writer->AddSubpicture(static_cast<int>(k), spu.pts, std::move(spu.data));
    }
  }
  subpictures_.clear();
  writer.release();  // the context owns it
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  int rc = 0;
  AVDictionary* mux_opts = nullptr;
  av_dict_set_int(&mux_opts, "muxrate", kMuxRate, 0);
  rc = avformat_write_header(raw, &mux_opts);
  av_dict_free(&mux_opts);
  if (rc < 0) {
    o_.sink.Tell("cannot start %s: %s\n", o_.output.c_str(), AvError(rc).c_str());
    return false;
  }
  return true;
}

void Encoder::Abort() {
  aborted_ = true;
  video_packets_.Abort();
  for (const auto& track : audio_) track->Abort();
  for (Lane& lane : lanes_) {
    lane.frames->Abort();
    lane.packets->Abort();
  }
  if (claims_) claims_->Abort();
  if (group_lanes_) group_lanes_->Abort();
  if (rate_) rate_->Abort();
}

void Encoder::DemuxLoop() {
  bool video_open = true;
  std::vector<bool> audio_open;
  for (const auto& track : audio_) audio_open.push_back(track->source_stream() >= 0);
  auto any_open = [&] {
    return video_open || std::find(audio_open.begin(), audio_open.end(), true) != audio_open.end();
  };
  PacketPtr packet(av_packet_alloc());
  while (!aborted_ && any_open()) {
    int rc = av_read_frame(input_.get(), packet.get());
    if (rc == AVERROR(EAGAIN)) continue;
    if (rc < 0) {
      if (rc != AVERROR_EOF) read_error_ = rc;
      break;
    }
    if (packet->stream_index == video_index_ && video_open) {
      video_open = video_packets_.Push(PacketPtr(av_packet_clone(packet.get())));
    }
    for (size_t t = 0; t < audio_.size(); ++t) {
      if (audio_open[t] && packet->stream_index == audio_[t]->source_stream()) {
        audio_open[t] = audio_[t]->input().Push(PacketPtr(av_packet_clone(packet.get())));
      }
    }
    av_packet_unref(packet.get());
  }
  video_packets_.Close();
  for (const auto& track : audio_) track->input().Close();
}

bool Encoder::EmitUpTo(double t) {
  while (next_output_ < output_limit_ && FrameMid(next_output_) < t) {
    int64_t index = next_output_++;
    if (index % segment_frames_ == 0) {
      // A new group: to the first lane free for it.
      if (!claims_->Pop(&feeding_) || !group_lanes_->Push(feeding_)) return false;
    }
    if (!lanes_[static_cast<size_t>(feeding_)].frames->Push(
            {FramePtr(av_frame_clone(held_.get())), index, held_sequence_})) {
      return false;
    }
    frames_emitted_ = next_output_;
  }
  return true;
}

void Encoder::FilterVideoFrame(AVFrame* frame) {
  AVRational tb = input_->streams[video_index_]->time_base;
  if (plan_.filters.empty()) {
    EmitVideoFrame(frame, tb);
    return;
  }
  if (frame) frame->pts = frame->best_effort_timestamp;
  if (!filter_.is_open()) {
    if (!frame) return;
    if (!filter_.Open(plan_.filters, frame, tb, input_->streams[video_index_]->avg_frame_rate)) {
      o_.sink.Tell("cannot set up the picture filters; frames go unfiltered\n");
      plan_.filters.clear();
      EmitVideoFrame(frame, tb);
      return;
    }
    // The chain may change the rate (one picture per field, woven pairs).
    AVRational rate = filter_.frame_rate();
    if (rate.num > 0 && rate.den > 0) frame_seconds_ = 1 / av_q2d(rate);
  }
  if (!filter_.Send(frame)) return;
  FramePtr filtered(av_frame_alloc());
  while (!aborted_ && filter_.Receive(filtered.get())) {
    filtered->best_effort_timestamp = filtered->pts;
    EmitVideoFrame(filtered.get(), filter_.time_base());
    av_frame_unref(filtered.get());
  }
}

void Encoder::EmitVideoFrame(const AVFrame* frame, AVRational time_base) {
  if (!held_ && next_output_ == 0 && plan_.mode.interlaced && plan_.filters.empty() &&
      frame->interlaced_frame) {
    // Kept fields follow the picture timing where the header says otherwise
    // (x264's tff=1 in Matroska is headed bottom first); the lanes read the
    // mode only after this frame reaches them.
    plan_.mode.top_field_first = frame->top_field_first != 0;
  }
  int64_t ts = frame->best_effort_timestamp;
  double t = ts == AV_NOPTS_VALUE ? (held_ ? held_time_ + frame_seconds_ : 0)
                                  : (ts * av_q2d(time_base) - origin_) / o_.speed;
  if (held_ && t <= held_time_) t = held_time_ + frame_seconds_;
  // Each output frame shows the source frame on screen at its middle, so
  // frames repeat or drop and the running time stays the source's.
  if (held_) {
    if (!EmitUpTo(t)) return;
  }
  held_.reset(av_frame_clone(frame));
  held_sequence_++;
  held_time_ = t;
  if (next_output_ == 0) {
    // A late first frame also covers the time before it.
    if (!EmitUpTo(t)) return;
  }
}

void Encoder::VideoDecodeLoop() {
  FramePtr frame(av_frame_alloc());
  PacketPtr packet;
  auto drain = [&] {
    while (!aborted_ && avcodec_receive_frame(vdec_.get(), frame.get()) == 0) {
      FilterVideoFrame(frame.get());
      av_frame_unref(frame.get());
    }
  };
  while (!aborted_ && next_output_ < output_limit_ && video_packets_.Pop(&packet)) {
    int rc = avcodec_send_packet(vdec_.get(), packet.get());
    if (rc < 0 && rc != AVERROR(EAGAIN)) decode_errors_++;
    drain();
  }
  video_packets_.Close();  // past the end position: stop reading video
  if (!aborted_) {
    avcodec_send_packet(vdec_.get(), nullptr);
    drain();
    if (filter_.is_open()) FilterVideoFrame(nullptr);
  }
  if (held_ && !aborted_) {
    double end = held_time_ + frame_seconds_;
    EmitUpTo(end);
  }
  held_.reset();
  video_finished_ = true;
  claims_->Close();
  group_lanes_->Close();
  for (Lane& lane : lanes_) lane.frames->Close();
}

AVFrame* Encoder::ScaleFrame(Lane& lane, const AVFrame* src) {
  AVFrame* out = av_frame_alloc();
  out->width = frame_w_;
  out->height = frame_h_;
  out->format = AV_PIX_FMT_YUV420P;
  AVRational sar =
      av_guess_sample_aspect_ratio(input_.get(), input_->streams[video_index_], nullptr);
  if (av_frame_get_buffer(out, 0) < 0 || !lane.picture->Convert(o_, plan_.mode, src, sar, out)) {
    av_frame_free(&out);
    return nullptr;
  }
  return out;
}

void Encoder::LaneLoop(int index) {
  Lane& lane = lanes_[static_cast<size_t>(index)];
  // The scaled picture of the source frame `last_sequence`: repeated frames
  // are scaled once.
  FramePtr last;
  int64_t last_sequence = -1;
  bool scale_failed = false;
  auto picture = [&](const SourceFrame& item) -> FramePtr {
    if (item.sequence != last_sequence || !last) {
      last.reset(ScaleFrame(lane, item.frame.get()));
      last_sequence = item.sequence;
      if (!last) {
        scale_failed = true;
        return nullptr;
      }
    }
    FramePtr out(av_frame_clone(last.get()));
    if (out && !burn_.empty()) {
      // The frame shares its pixels with the held picture: draw on a copy.
      if (av_frame_make_writable(out.get()) < 0) return nullptr;
      // What is shown at the frame's middle: cue times are whole frames, and a
      // frame's own start, computed again, can land a hair before its cue's.
      BurnSubtitle(burn_, (static_cast<double>(item.index) + 0.5) * o_.fps_den / o_.fps_num,
                   &lane.burn_next, out.get());
    }
    return out;
  };
  bool ok = true;
  std::vector<SourceFrame> sources;
  std::vector<FramePtr> scaled;
  while (ok && !aborted_) {
    // Claim the next group and gather it whole.
    sources.clear();
    scaled.clear();
    if (!claims_->Push(index)) break;
    SourceFrame item;
    while (static_cast<int>(sources.size()) < segment_frames_ && lane.frames->Pop(&item)) {
      sources.push_back(std::move(item));
    }
    if (sources.empty()) break;
    int64_t first = sources.front().index;
    int frames = static_cast<int>(sources.size());
    size_t burn_start = lane.burn_next;
    if (hold_scaled_) {
      for (const SourceFrame& source : sources) {
        scaled.push_back(picture(source));
        if (!scaled.back()) ok = false;
        if (!ok) break;
      }
      sources.clear();
    }
    if (!ok) break;
    int64_t gop = first / segment_frames_;
    GopRequest request;
    request.count = frames;
    request.picture = [&](int i) -> FramePtr {
      if (hold_scaled_) return FramePtr(av_frame_clone(scaled[static_cast<size_t>(i)].get()));
      // Held as the smaller source frames: scaled again for each coding.
      if (i == 0) lane.burn_next = burn_start;
      return picture(sources[static_cast<size_t>(i)]);
    };
    request.first_index = first;
    // Measured one to a core, except in the file's last wave.
    auto measure = [&](GopMeasure* m) {
      request.threads = [this, gop] {
        int last_wave = rate_->LastWave(gop);
        return last_wave > 0 ? std::max(1, cores_ / last_wave) : lane_setup_.threads;
      };
      return MeasureGop(lane_setup_, request, aborted_, m);
    };
    if (pass_.measuring) {
      GopMeasure m;
      ok = measure(&m);
      if (!ok) break;
      std::lock_guard<std::mutex> lock(measures_mutex_);
      if (pass_.measures->size() <= static_cast<size_t>(gop)) {
        pass_.measures->resize(static_cast<size_t>(gop) + 1);
      }
      (*pass_.measures)[static_cast<size_t>(gop)] = m;
      video_frames_encoded_ += frames;
      continue;
    }
    GopResult result;
    auto code = [&](bool fit_or_return) {
      request.threads = [this, gop] { return SliceThreads(gop); };
      request.lambda = rate_->Start(gop, frames);
      if (request.lambda < 0) return false;
      // Every group starts and ends with the buffer at least at the floor, so
      // groups coded apart join into a stream that never underflows it.
      request.model = buffer_;
      // A pulled-down picture stays on screen two or three fields.
      if (o_.pulldown) request.model.pulldown_phase = lane_setup_.b_pictures ? first - 1 : first;
      request.floor = kBufferFloor * buffer_.size_bits;
      request.slope = rate_->Slope();
      request.fit_or_return = fit_or_return;
      RetryFn retry = [&](int64_t bits, double lambda, double* wanted) {
        return rate_->Retry(gop, frames, bits, lambda, wanted);
      };
      return EncodeGop(lane_setup_, request, aborted_, retry, &result);
    };
    bool measured = pass_.measure_in_lanes && rate_->WantsMeasure(gop);
    auto measure_in_lane = [&] {
      GopMeasure m;
      if (!measure(&m)) return false;
      groups_measured_++;
      rate_->Measured(gop, m);
      return true;
    };
    if (measured) ok = measure_in_lane();
    // Unmeasured (at the finest quality), a group too large for the buffer is
    // measured and placed again rather than searched for from there.
    if (ok) ok = code(pass_.measure_in_lanes && !measured);
    if (ok && result.misfit) {
      codings_ += result.codings;
      ok = measure_in_lane() && code(false);
    }
    if (!ok) break;
    // A held group kept what it took, or could have kept what fits if more.
    double held_bits =
        result.held ? std::max(static_cast<double>(result.bits), result.fit_bits) : 0;
    rate_->Finish(gop, frames, result.bits, result.lambda, result.slope, held_bits);
    groups_coded_++;
    codings_ += result.codings;
    video_frames_encoded_ += static_cast<int64_t>(result.packets.size());
    result.packets.emplace_back();  // the group's end
    for (PacketPtr& packet : result.packets) {
      if (!lane.packets->Push(std::move(packet))) {
        ok = false;
        break;
      }
    }
  }
  if (scale_failed) o_.sink.Tell("cannot scale the picture\n");
  if (!ok && !aborted_) {
    if (!scale_failed) o_.sink.Tell("the MPEG-2 encoder failed\n");
    failed_ = true;
  }
  if (!ok) rate_->Abort();
  lane.frames->Close();
  lane.packets->Close();
  lanes_running_--;
}

int Encoder::SliceThreads(int64_t gop) const {
  return std::clamp(cores_ / rate_->Concurrency(gop), 1, cores_);
}

void Encoder::PatchGopTimeCode(AVPacket* packet, int64_t frame, int fps) {
  // Each lane counts only its own pictures; the group header's time code must
  // count the whole stream.
  const uint8_t* end = packet->data + packet->size;
  for (uint8_t* p = packet->data; p + 8 <= end; ++p) {
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) continue;
    if (p[3] == 0x00) return;  // first picture: no group header before it
    if (p[3] != 0xB8) continue;
    int64_t seconds = frame / fps;
    uint32_t code = (static_cast<uint32_t>(seconds / 3600 % 24) << 19) |
                    (static_cast<uint32_t>(seconds / 60 % 60) << 13) | (1u << 12) |
                    (static_cast<uint32_t>(seconds % 60) << 6) | static_cast<uint32_t>(frame % fps);
    // 25 bits of time code (drop flag 0), then closed_gop and broken_link.
    uint32_t old = (uint32_t(p[4]) << 24) | (uint32_t(p[5]) << 16) | (uint32_t(p[6]) << 8) | p[7];
    uint32_t bits = (code << 7) | (old & 0x7Fu);
    p[4] = static_cast<uint8_t>(bits >> 24);
    p[5] = static_cast<uint8_t>(bits >> 16);
    p[6] = static_cast<uint8_t>(bits >> 8);
    p[7] = static_cast<uint8_t>(bits);
    return;
  }
}

int Encoder::WriteVideo(PacketPtr packet) {
  // Merged in coding order, one picture per packet: the decoding time of the
  // m-th packet is m - 1 frames (the stream has B pictures one frame deep).
  int64_t m = video_packets_written_++;
  int64_t decoded = venc_->max_b_frames > 0 ? m - 1 : m;
  AVRational time_base = venc_->time_base;
  if (o_.pulldown) {
    // Times in fields: each picture starts where the pattern puts it, and is
    // decoded when the picture shown before it starts.
    FlagPulldown(packet->data, packet->size, packet->pts);
    if (packet->flags & AV_PKT_FLAG_KEY) {
      PatchGopTimeCode(packet.get(), PulldownFieldStart(packet->pts) / 2, 30);
    }
    packet->pts = PulldownFieldStart(packet->pts);
    packet->dts = PulldownFieldStart(decoded);
    time_base = AVRational{1001, 60000};
  } else {
    if (packet->flags & AV_PKT_FLAG_KEY) {
      PatchGopTimeCode(packet.get(), packet->pts, (o_.fps_num + o_.fps_den - 1) / o_.fps_den);
    }
    packet->dts = decoded;
  }
  if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts) packet->pts = packet->dts;
  AVStream* st = output_->streams[0];
  av_packet_rescale_ts(packet.get(), time_base, st->time_base);
  packet->stream_index = 0;
  return av_interleaved_write_frame(output_.get(), packet.get());
}

int Encoder::RunMeasuring() {
  std::vector<std::thread> threads;
  threads.push_back(CallThread(&Encoder::DemuxLoop, this));
  threads.push_back(CallThread(&Encoder::VideoDecodeLoop, this));
  lanes_running_ = static_cast<int>(lanes_.size());
  for (size_t i = 0; i < lanes_.size(); ++i) {
    threads.push_back(CallThread(&Encoder::LaneLoop, this, static_cast<int>(i)));
  }
  double frame_seconds = static_cast<double>(o_.fps_den) / o_.fps_num;
  bool stopped = false;
  double position = 0;
  // The groups' order matters only to the coding pass: here each group handed
  // to a lane moves the position to its start (all frames before it are with
  // the lanes), one step per group however fast the lanes go. While none
  // comes the callback still hears every 20 ms, so a stop is never late.
  int64_t groups_started = 0;
  while (lanes_running_ > 0 && !failed_) {
    int lane = 0;
    auto wait = group_lanes_->PopFor(&lane, std::chrono::milliseconds(20));
    if (wait == BoundedQueue<int>::Wait::kItem) {
      position = static_cast<double>(groups_started++ * segment_frames_) * frame_seconds;
    } else if (wait == BoundedQueue<int>::Wait::kEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (o_.sink && Report(position) == -1) {
      stopped = true;
      break;
    }
  }
  Abort();
  for (std::thread& t : threads) t.join();
  if (stopped) {
    o_.sink.Tell("stopped at %.1f s of %s\n", position, o_.source.c_str());
    return 2;
  }
  if (failed_) return 1;
  // A group the lanes never got to (a source that ends inside the plan)
  // leaves the plan at what was seen whole.
  auto& m = *pass_.measures;
  size_t whole = 0;
  while (whole < m.size() && m[whole].frames > 0) whole++;
  m.resize(whole);
  return 0;
}

double Encoder::DeclaredSeconds() const {
  const AVStream* vst = input_->streams[video_index_];
  double declared = vst->duration > 0 ? vst->duration * av_q2d(vst->time_base)
                                      : input_->duration / static_cast<double>(AV_TIME_BASE);
  if (o_.end_seconds >= 0) declared = std::min(declared, o_.end_seconds);
  return declared;
}

int Encoder::Run() {
  if (pass_.measuring) {
    if (!OpenSource() || !OpenEncoders()) return 1;
    return RunMeasuring();
  }
  if (!OpenSource() || !OpenEncoders() || !OpenSubtitles()) return stopped_opening_ ? 2 : 1;
  if (!OpenOutput()) {
    output_.reset();
    std::remove(o_.output.c_str());
    return 1;
  }
  std::vector<std::thread> threads;
  threads.push_back(CallThread(&Encoder::DemuxLoop, this));
  threads.push_back(CallThread(&Encoder::VideoDecodeLoop, this));
  AudioContext audio_context;
  audio_context.options = &o_;
  audio_context.input = input_.get();
  audio_context.origin = origin_;
  audio_context.speed = o_.speed;
  audio_context.aborted = &aborted_;
  audio_context.video_finished = &video_finished_;
  audio_context.frames_emitted = &frames_emitted_;
  audio_context.decode_errors = &decode_errors_;
  audio_context.failed = &failed_;
  for (const auto& track : audio_) {
    threads.push_back(CallThread(&AudioTrack::Run, track.get(), std::cref(audio_context)));
  }
  lanes_running_ = static_cast<int>(lanes_.size());
  for (size_t i = 0; i < lanes_.size(); ++i) {
    threads.push_back(CallThread(&Encoder::LaneLoop, this, static_cast<int>(i)));
  }

  double frame_seconds = static_cast<double>(o_.fps_den) / o_.fps_num;
  double position = 0;
  double reported = -1;
  bool stopped = false;
  bool write_failed = false;
  int write_error = 0;
  bool video_done = false;
  // Per audio stream: what it sent and whether it has ended.
  struct AudioOut {
    std::deque<PacketPtr> pending;
    bool done = false;
  };
  std::vector<AudioOut> audio_out(audio_.size());
  auto audio_finished = [&] {
    for (const AudioOut& out : audio_out) {
      if (!out.done || !out.pending.empty()) return false;
    }
    return true;
  };
  auto audio_ended = [&] {
    for (const AudioOut& out : audio_out) {
      if (!out.done) return false;
    }
    return true;
  };
  int merging = -1;  // the lane whose group is being written
  while (!video_done || !audio_finished()) {
    for (size_t t = 0; t < audio_.size(); ++t) {
      AudioOut& out = audio_out[t];
      AVCodecContext* codec = audio_[t]->encoder();
      PacketPtr item;
      while (!out.done) {
        auto wait = audio_[t]->output().PopFor(&item, std::chrono::milliseconds(0));
        if (wait == BoundedQueue<PacketPtr>::Wait::kEnd) out.done = true;
        if (wait != BoundedQueue<PacketPtr>::Wait::kItem) break;
        out.pending.push_back(std::move(item));
      }
      // Sound never ahead of the picture written so far: a stop leaves no tail
      // of sound, and sound that runs past the last picture is dropped, so both
      // end together (within one audio frame) and the title time covers the sound.
      while (!out.pending.empty() &&
             out.pending.front()->pts * av_q2d(codec->time_base) < position) {
        AVPacket* packet = out.pending.front().get();
        int stream = static_cast<int>(t) + 1;
        av_packet_rescale_ts(packet, codec->time_base, output_->streams[stream]->time_base);
        packet->stream_index = stream;
        const int written = av_interleaved_write_frame(output_.get(), packet);
        if (written < 0) {
          write_failed = true;
          write_error = written;
        }
        out.pending.pop_front();
      }
      if (video_done) out.pending.clear();  // past the last picture
    }
    // Video packets of the current group from the lane that encodes it.
    if (!video_done) {
      auto timeout = std::chrono::milliseconds(audio_ended() ? 50 : 2);
      if (merging < 0) {
        auto wait = group_lanes_->PopFor(&merging, timeout);
        if (wait == BoundedQueue<int>::Wait::kEnd) video_done = true;
        if (wait != BoundedQueue<int>::Wait::kItem) merging = -1;
      }
      PacketPtr packet;
      auto wait = merging < 0
                      ? BoundedQueue<PacketPtr>::Wait::kTimeout
                      : lanes_[static_cast<size_t>(merging)].packets->PopFor(&packet, timeout);
      // A lane that ended without closing its group failed and said so.
      if (wait == BoundedQueue<PacketPtr>::Wait::kEnd) merging = -1;
      if (wait == BoundedQueue<PacketPtr>::Wait::kItem && !packet) merging = -1;
      if (wait == BoundedQueue<PacketPtr>::Wait::kItem && packet) {
        const int written = WriteVideo(std::move(packet));
        if (written < 0) {
          write_failed = true;
          write_error = written;
        }
        position = std::max(position, video_packets_written_ * frame_seconds);
      }
    } else if (!audio_ended()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (write_failed) {
      o_.sink.Tell("cannot write %s: %s\n", o_.output.c_str(), AvError(write_error).c_str());
      Abort();
      break;
    }
    if (failed_) {
      Abort();
      break;
    }
    if (o_.sink && position >= reported + 0.1) {
      reported = position;
      if (Report(position) == -1) {
        stopped = true;
        Abort();
        break;
      }
    }
  }
  for (std::thread& t : threads) t.join();

  int rc = write_failed ? -1 : av_write_trailer(output_.get());
  // The last subpicture units and the end code go out as the file closes.
  if (rc >= 0) rc = PackWriter::CloseContext(&output_->pb);
  if (rc >= 0 && !stopped && o_.sink && position > reported) Report(position);
  output_.reset();

  if (stopped) {
    o_.sink.Tell("stopped at %.1f s of %s\n", position, o_.source.c_str());
    return 2;
  }
  if (write_failed || rc < 0) {
    // A write that failed (a full disk) says so; the picture itself was fine.
    std::remove(o_.output.c_str());
    if (!write_failed) {
      o_.sink.Tell("cannot finish %s: %s\n", o_.output.c_str(), AvError(rc).c_str());
    }
    return 1;
  }
  if (video_frames_encoded_ == 0 || failed_) {
    std::remove(o_.output.c_str());
    o_.sink.Tell("no picture could be converted from %s; nothing written\n", o_.source.c_str());
    return 1;
  }
  // The output's length: sped-up film is that much shorter.
  const AVStream* vst = input_->streams[video_index_];
  double declared = vst->duration > 0 ? vst->duration * av_q2d(vst->time_base)
                                      : input_->duration / static_cast<double>(AV_TIME_BASE);
  declared /= o_.speed;
  if (o_.end_seconds >= 0) declared = std::min(declared, o_.end_seconds);
  if (declared > 0 && position + frame_seconds + 1.0 < declared) {
    o_.sink.Tell("%s ends at %.1f s of the %.1f s its header gives\n", o_.source.c_str(), position,
                 declared);
  }
  if (read_error_ != 0 || decode_errors_ > 0 || LogScope::Errors() > 0) {
    o_.sink.Tell("%s is damaged (%s, %d undecodable packets); wrote %.1f s\n", o_.source.c_str(),
                 read_error_ ? AvError(read_error_).c_str() : "read to its end",
                 decode_errors_.load(), position);
  }
  if (LogScope::Underflows() > 0) {
    o_.sink.Tell("the multiplexer reported %d buffer underflows\n", LogScope::Underflows());
  }
  return 0;
}

// For the benchmarks: QUILLONAVS_STATS=1 prints each pass's wall and CPU
// seconds and the codings per group on standard error.
class PassStats {
 public:
  PassStats() : on_(std::getenv("QUILLONAVS_STATS") != nullptr) { Mark(); }
  void Print(const char* pass, const char* extra = "") {
    if (!on_) return;
    double wall = wall_, cpu = cpu_;
    Mark();
    std::fprintf(stderr, "quillonavs stats: %s %.2f s wall, %.1f s cpu%s\n", pass, wall_ - wall,
                 cpu_ - cpu, extra);
  }

 private:
  void Mark() {
    wall_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    cpu_ = u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  bool on_;
  double wall_ = 0, cpu_ = 0;
};

}  // namespace

int Encode(const EncodeOptions& asked) {
  // Film to NTSC is coded as its own pictures, shown at 29.97 by the flags.
  EncodeOptions options = asked;
  PlanFilm(&options);
  PassStats stats;
  Pass coding;
  std::vector<GopMeasure> measures;
  double frame_seconds = static_cast<double>(options.fps_den) / options.fps_num;
  if (BufferBound(options.video_kbps * 1000.0 * frame_seconds,
                  options.video_max_kbps * 1000.0 * frame_seconds)) {
    // Asked for (nearly) the peak, every group takes what the buffer lets
    // it: each lane measures its own group just before coding it, and the
    // file is read once.
    coding.measure_in_lanes = true;
  } else {
    // Below it, the plan tells how the file's bits are best shared out, and
    // which groups the buffer holds back (they start at the quality that
    // fits rather than being searched for it).
    Pass measuring;
    measuring.measuring = true;
    measuring.measures = &measures;
    measuring.progress_scale = kMeasureShare;
    int rc = Encoder(options, measuring).Run();
    if (rc != 0) return rc;
    stats.Print("measuring");
    coding.plan = &measures;
    coding.progress_offset =
        kMeasureShare * static_cast<double>(PlanFrames(measures)) * frame_seconds;
    coding.progress_scale = 1 - kMeasureShare;
  }
  Encoder encoder(options, coding);
  int rc = encoder.Run();
  stats.Print("coding", encoder.CodingStats().c_str());
  return rc;
}

}  // namespace quillonavs
