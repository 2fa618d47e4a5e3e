// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/gop_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

namespace quillonavs {
namespace {

constexpr int kHeaderBufferUnit = 16384;  // bits per unit of vbv_buffer_size
constexpr int kMinQuantiser = 1;
constexpr int kMaxQuantiser = 31;
// Codings of one group at most before it goes to the coarsest quality.
constexpr int kMaxCodings = 6;
// Bits of a picture fall about as lambda^-1.5 (see rate_control.cpp), more
// steeply on grain; the slopes codings of one group may show, and the step
// one extrapolation may take.
constexpr double kExponent = 1.5;
constexpr double kMinSlope = 0.5;
constexpr double kMaxSlope = 8;
constexpr double kMaxStep = 4;
// A group that overflows is aimed this far inside what fits (0.95 took
// 5-17 % fewer codings, but grain held by the buffer then got 4 % less than
// a two-pass ffmpeg gives it), and coded at least this much coarser (no
// more: on grain 4 % of lambda is a fifth of the bits); lambdas closer than
// kSameLambda (log) are one.
constexpr double kFitAim = 0.98;
constexpr double kMinCoarser = 1.01;
constexpr double kSameLambda = 0.01;
// A group that fitted only at a quality where it takes less than this share
// of what the buffer let its overflowing coding keep is coded once more in
// between: on grain a small step of lambda is a large one of bits (at 0.75,
// grain kept about 0.8 of what fitted, and a file ending in it came out at
// 91 % of the rate asked).
constexpr double kRefill = 0.9;
constexpr int kMaxRefills = 3;
// The I picture's lambda against its group's: every picture of the group is
// predicted from it, so its error costs more (measured at 0.8: +0.08 dB;
// B pictures coarser than P pictures lose, at 3.3 and at 9 Mbit/s).
constexpr double kIntraScale = 0.8;
// MPEG-2's default intra matrix (row by row), and how much of its slope
// towards the high frequencies ours keeps: half gains 0.09 dB at 4 Mbit/s and
// 0.13 at 6 on 720x576 photographs, 0.03 at 3.3 on 640x272 (flat: -0.26).
constexpr uint8_t kDefaultIntraMatrix[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
constexpr double kIntraSlope = 0.5;
// Quantisers of the measuring pass: around where DVD rates code, so a
// group's bits between them are interpolated, not guessed.
constexpr double kMeasureFine = 2;
constexpr double kMeasureCoarse = 8;

struct Coding {
  double lambda;
  double bits;  // > 0
  bool fits;    // within the buffer
};

double SlopeBetween(const Coding& a, const Coding& b) {
  double d = std::log(b.lambda / a.lambda);
  if (std::fabs(d) < 1e-6) return kExponent;
  return std::clamp(-std::log(b.bits / a.bits) / d, kMinSlope, kMaxSlope);
}

// The largest factor (<= 1) for all picture sizes that lets the group fit.
double FittingScale(const BufferModel& model, double floor, const std::vector<int64_t>& sizes) {
  auto fits = [&](double f) {
    std::vector<int64_t> scaled(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
      scaled[i] = static_cast<int64_t>(std::ceil(static_cast<double>(sizes[i]) * f));
    }
    BufferCheck c = RunBuffer(model, floor, scaled);
    return c.fits && c.end_level >= floor;
  };
  double lo = 0.01, hi = 1;
  for (int i = 0; i < 20; ++i) {
    double mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace

int64_t DeclarableBufferBits(int kbit) {
  int64_t units = std::llround(static_cast<double>(kbit) * 1000 / kHeaderBufferUnit);
  return std::max<int64_t>(1, units) * kHeaderBufferUnit;
}

double MinLambda() { return kMinQuantiser * FF_QP2LAMBDA; }
double MaxLambda() { return kMaxQuantiser * FF_QP2LAMBDA; }

CodecPtr OpenVideoEncoder(const VideoSetup& s) {
  const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
  if (!vcodec) return nullptr;
  CodecPtr codec(avcodec_alloc_context3(vcodec));
  AVCodecContext* v = codec.get();
  v->width = s.width;
  v->height = s.height;
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->time_base = av_inv_q(s.frame_rate);
  v->framerate = s.frame_rate;
  v->sample_aspect_ratio = s.sample_aspect;
  // Our own rate control sets each picture's quality; the encoder only
  // writes the peak rate and the buffer into the headers.
  v->flags |= AV_CODEC_FLAG_QSCALE;
  v->global_quality = 4 * FF_QP2LAMBDA;
  v->bit_rate = s.max_rate;
  // Measuring needs the bits the pictures ask for, not what the buffer lets
  // them take: the encoder itself would code a picture too large for it
  // coarser.
  if (!s.quick) {
    v->rc_max_rate = s.max_rate;
    v->rc_buffer_size = static_cast<int>(s.buffer_bits);
    // The buffer is ours to keep (EncodeGop codes a group again when it does
    // not fit): the encoder's own check would code single pictures coarser,
    // so a group's bits would stop following its lambda.
    v->rc_max_available_vbv_use = 4;
  }
  v->qmin = kMinQuantiser;
  v->qmax = kMaxQuantiser;
  // One group per encoder: the lanes force the I picture, the encoder's own
  // count never cuts the group short.
  v->gop_size = 1000;
  v->max_b_frames = s.b_pictures ? 2 : 0;
  // Closed groups: each decodes on its own, so lanes code them apart and
  // every VOBU can start a cell.
  v->flags |= AV_CODEC_FLAG_CLOSED_GOP;
  // The codec context owns and frees the matrix.
  v->intra_matrix = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
  if (!v->intra_matrix) return nullptr;
  for (int i = 0; i < 64; ++i) {
    // The DC term's step is the DC precision's, not the matrix's.
    double flat = i == 0 ? kDefaultIntraMatrix[0] : 16;
    v->intra_matrix[i] =
        static_cast<uint16_t>(std::lround(flat + (kDefaultIntraMatrix[i] - flat) * kIntraSlope));
  }
  v->thread_count = s.threads;
  v->thread_type = FF_THREAD_SLICE;
  ConfigurePictureCoding(v, s.mode, s.ntsc);
  AVDictionary* opts = nullptr;
  // Closed groups cannot take extra I pictures at scene changes.
  av_dict_set(&opts, "sc_threshold", "1000000000", 0);
  // Rate-distortion decisions, trellis quantisation, SAD motion search and
  // 8-bit DC: measured best at DVD rates (against SATD search +0.07 dB at a
  // quarter less CPU; 8-bit DC +0.08 dB at 3.3 Mbit/s, even at 9).
  if (!s.quick) av_dict_set(&opts, "mbd", "rd", 0);
  if (!s.quick || s.trellis) av_dict_set(&opts, "trellis", "2", 0);
  av_dict_set(&opts, "cmp", "sad", 0);
  av_dict_set(&opts, "subcmp", "sad", 0);
  av_dict_set(&opts, "dc", "8", 0);
  int rc = avcodec_open2(v, vcodec, &opts);
  av_dict_free(&opts);
  if (rc < 0) {
    Tell("cannot open the MPEG-2 encoder: %s\n", AvError(rc).c_str());
    return nullptr;
  }
  return codec;
}

namespace {

// The I picture's lambda in a group coded at `lambda`. Not a whole
// quantiser: the encoder rounds the quantiser and keeps the lambda itself for
// its rate-distortion decisions. The coarsest group stays coarsest.
double IntraLambda(double lambda) {
  if (lambda >= MaxLambda()) return MaxLambda();
  return std::clamp(lambda * kIntraScale, MinLambda(), MaxLambda());
}

// Bits of each packet, in order.
std::vector<int64_t> PacketBits(const std::vector<PacketPtr>& packets) {
  std::vector<int64_t> sizes;
  sizes.reserve(packets.size());
  for (const PacketPtr& p : packets) sizes.push_back(static_cast<int64_t>(p->size) * 8);
  return sizes;
}

// One coding of the group at `lambda`. With `stop_at_overflow`, the coding
// stops as soon as the pictures so far cannot fit the request's buffer (no
// later picture makes an earlier one fit); the caller's check of the packets
// then finds them too large.
bool CodeOnce(const VideoSetup& setup, const GopRequest& r, double lambda,
              const std::atomic<bool>& stop, std::vector<PacketPtr>* packets,
              bool stop_at_overflow = false) {
  packets->clear();
  auto cannot_fit = [&] {
    return stop_at_overflow && !RunBuffer(r.model, r.floor, PacketBits(*packets)).fits;
  };
  VideoSetup now = setup;
  if (r.threads) now.threads = std::max(1, r.threads());
  CodecPtr codec = OpenVideoEncoder(now);
  if (!codec) return false;
  auto drain = [&] {
    while (true) {
      PacketPtr packet(av_packet_alloc());
      int rc = avcodec_receive_packet(codec.get(), packet.get());
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      packets->push_back(std::move(packet));
    }
  };
  // The quantiser is a whole number: a lambda between two is met by coding
  // that share of the pictures at the coarser one, spread through the group
  // (the I picture finer still, see kIntraScale), so bits follow lambda
  // smoothly.
  double scale = std::clamp(lambda / FF_QP2LAMBDA, 1.0 * kMinQuantiser, 1.0 * kMaxQuantiser);
  int finer = static_cast<int>(std::floor(scale));
  double coarser_share = scale - finer;
  double spread = 0;
  for (int i = 0; i < r.count; ++i) {
    if (stop) return false;
    FramePtr out = r.picture(i);
    if (!out) return false;
    out->pts = r.first_index + i;
    out->pict_type = i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    spread += coarser_share;
    int q = finer;
    if (spread >= 1 - 1e-9) {
      q = std::min(finer + 1, kMaxQuantiser);
      spread -= 1;
    }
    out->quality = i == 0 ? static_cast<int>(std::lround(IntraLambda(lambda))) : q * FF_QP2LAMBDA;
    if (avcodec_send_frame(codec.get(), out.get()) < 0 || !drain()) return false;
    if (cannot_fit()) return true;
  }
  if (stop) return false;
  return avcodec_send_frame(codec.get(), nullptr) >= 0 && drain();
}

}  // namespace

namespace {

// Lambda that should give `target` bits, from the codings of this group so
// far. Bits fall steeply with lambda on grain (the quantiser starts dropping
// it) and gently on smooth pictures, so a bracketed target is interpolated
// between the two nearest codings and an open one extrapolated at the slope
// the two nearest show, or at `slope` after a single coding.
double LambdaForBits(const std::vector<Coding>& codings, double target, double slope) {
  const Coding* above = nullptr;  // finest coding still short of the target
  const Coding* below = nullptr;  // coarsest coding still over it
  for (const Coding& c : codings) {
    if (c.bits <= target && (!above || c.lambda < above->lambda)) above = &c;
    if (c.bits > target && (!below || c.lambda > below->lambda)) below = &c;
  }
  if (above && below && above->lambda > below->lambda) {
    double e = SlopeBetween(*below, *above);
    return below->lambda * std::pow(below->bits / target, 1 / e);
  }
  const Coding* near = above ? above : below;
  const Coding* other = nullptr;
  for (const Coding& c : codings) {
    if (c.lambda == near->lambda) continue;
    if (!other || std::fabs(std::log(c.lambda / near->lambda)) <
                      std::fabs(std::log(other->lambda / near->lambda))) {
      other = &c;
    }
  }
  double e = other ? SlopeBetween(*near, *other) : std::clamp(slope, kMinSlope, kMaxSlope);
  double ratio = std::pow(near->bits / target, 1 / e);
  return near->lambda * std::clamp(ratio, 1 / kMaxStep, kMaxStep);
}

}  // namespace

bool EncodeGop(const VideoSetup& setup, const GopRequest& r, const std::atomic<bool>& stop,
               const RetryFn& retry, GopResult* result) {
  double lambda = std::clamp(r.lambda, MinLambda(), MaxLambda());
  result->codings = 0;
  result->held = false;
  result->misfit = false;
  result->fit_bits = 0;
  result->slope = 0;
  std::vector<Coding> codings;
  double misfit = 0;         // the coarsest lambda that did not fit the buffer
  double misfit_target = 0;  // bits that coding would fit in, shrunk
  int refills = 0;
  double slope = r.slope > 0 ? r.slope : kExponent;
  // The last coding that fitted, kept while a retry aims elsewhere: a retry
  // that overflows falls back to it rather than searching on.
  std::vector<PacketPtr> fitted;
  double fitted_bits = 0, fitted_lambda = 0;
  while (true) {
    bool cut_short = r.fit_or_return && result->codings == 0;
    if (!CodeOnce(setup, r, lambda, stop, &result->packets, cut_short)) return false;
    result->codings++;
    std::vector<int64_t> sizes = PacketBits(result->packets);
    int64_t bits = 0;
    for (int64_t size : sizes) bits += size;
    result->bits = bits;
    result->lambda = lambda;
    BufferCheck check = RunBuffer(r.model, r.floor, sizes);
    bool fits = check.fits && check.end_level >= r.floor;
    if (bits <= 0) return true;
    Coding now{lambda, static_cast<double>(bits), fits};
    codings.push_back(now);
    // What the sizes must shrink by to fit; the coarsest overflow sets what a
    // refill aims at.
    double scale = 1;
    if (!fits && cut_short) {
      result->misfit = true;
      return true;
    }
    if (!fits) {
      result->held = true;
      scale = FittingScale(r.model, r.floor, sizes);
      if (lambda >= misfit) {
        misfit = lambda;
        misfit_target = bits * scale * kFitAim;
        result->fit_bits = misfit_target;
      }
    }
    auto refill_lambda = [&] {
      return std::max(LambdaForBits(codings, misfit_target, slope), misfit * kMinCoarser);
    };
    auto keep_and_go = [&](double next) {
      fitted = std::move(result->packets);
      fitted_bits = static_cast<double>(bits);
      fitted_lambda = lambda;
      lambda = next;
    };
    if (!fits && !fitted.empty() && lambda < fitted_lambda) {
      // A retry or a refill that overflowed: in between once more while the
      // fitting coding is far short of what fits, else back to it.
      if (refills > 0 && refills < kMaxRefills && result->codings < kMaxCodings &&
          fitted_bits < kRefill * misfit_target) {
        refills++;
        double next = refill_lambda();
        if (next < fitted_lambda * (1 - kSameLambda)) {
          lambda = next;
          continue;
        }
      }
      result->packets = std::move(fitted);
      result->bits = static_cast<int64_t>(fitted_bits);
      result->lambda = fitted_lambda;
      return true;
    }
    if (!fits && lambda < MaxLambda()) {
      // Coarser by what the sizes must shrink, and a little more: the sizes
      // do not follow lambda exactly.
      double next =
          std::max(LambdaForBits(codings, bits * scale * kFitAim, slope), lambda * kMinCoarser);
      lambda = result->codings + 1 >= kMaxCodings ? MaxLambda() : std::min(next, MaxLambda());
      continue;
    }
    if (fits && misfit > 0 && refills < kMaxRefills && result->codings < kMaxCodings &&
        bits < kRefill * misfit_target) {
      refills++;
      double next = refill_lambda();
      if (next < lambda * (1 - kSameLambda)) {
        keep_and_go(next);
        continue;
      }
    }
    // How steeply this group's bits fell, from the fitting coding nearest this one.
    const Coding* nearest = nullptr;
    for (const Coding& c : codings) {
      if (!c.fits || c.lambda == lambda) continue;
      if (!nearest ||
          std::fabs(std::log(c.lambda / lambda)) < std::fabs(std::log(nearest->lambda / lambda))) {
        nearest = &c;
      }
    }
    if (nearest) result->slope = SlopeBetween(now, *nearest);
    double wanted = 0;
    if (!fits || result->codings >= kMaxCodings || !retry || !retry(bits, lambda, &wanted) ||
        !(wanted > 0)) {
      return true;
    }
    double next = std::clamp(LambdaForBits(codings, wanted, slope), MinLambda(), MaxLambda());
    // Never finer than what overflowed the buffer: the group stays as it is.
    if (misfit > 0) next = std::max(next, misfit * kMinCoarser);
    if (std::fabs(std::log(next / lambda)) < kSameLambda) return true;
    keep_and_go(next);
  }
}

void MeasureLambdas(double* fine, double* coarse) {
  *fine = kMeasureFine * FF_QP2LAMBDA;
  *coarse = kMeasureCoarse * FF_QP2LAMBDA;
}

bool MeasureGop(const VideoSetup& setup, const GopRequest& r, const std::atomic<bool>& stop,
                GopMeasure* measure) {
  VideoSetup quick = setup;
  quick.quick = true;
  double fine = 0, coarse = 0;
  MeasureLambdas(&fine, &coarse);
  std::vector<PacketPtr> packets;
  auto bits = [&] {
    double sum = 0;
    for (const PacketPtr& p : packets) sum += 8.0 * p->size;
    return std::max(sum, 1.0);
  };
  measure->frames = r.count;
  if (!CodeOnce(quick, r, fine, stop, &packets)) return false;
  measure->fine_bits = bits();
  quick.trellis = true;
  if (!CodeOnce(quick, r, coarse, stop, &packets)) return false;
  measure->coarse_bits = bits();
  return true;
}

}  // namespace quillonavs
