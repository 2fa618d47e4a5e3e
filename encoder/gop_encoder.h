// SPDX-License-Identifier: GPL-3.0-or-later
// The MPEG-2 picture encoder as the lanes use it: its settings, and the coding
// of one closed group of pictures at one quality, again at a coarser one when
// the group would not fit the decoder's buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "encoder/media.h"
#include "encoder/picture.h"
#include "encoder/rate_control.h"
#include "encoder/vbv.h"

namespace quillonavs {

// Slice threads of every coding. The encoder's bytes depend on its thread
// count, so it is the same on any machine: up to three groups code at once
// (see kWindowGroups), one lane per core measures, and a group coded alone
// (the opening one, the file's last ones) still takes several cores.
constexpr int kCodingThreads = 8;

struct VideoSetup {
  int width = 720;
  int height = 576;
  AVRational frame_rate{25, 1};
  AVRational sample_aspect{1, 1};
  int64_t max_rate = 9800000;     // bits per second, written in the sequence header
  int64_t buffer_bits = 1835008;  // a multiple of 16384: the header counts in those
  int threads = 1;                // slice threads of one encoder, >= 1
  bool b_pictures = true;         // two B pictures between anchors
  PictureMode mode;               // fields or frames, for the picture coding
  bool ntsc = false;              // 525 lines: its colours
  // Plain decisions (and no trellis unless `trellis`): the measuring pass, a
  // fraction of the CPU of the real coding, with bits that follow it closely.
  bool quick = false;
  bool trellis = false;
  // Trellis quantisation without rate-distortion decisions (-quality fast):
  // about half the CPU of the real coding.
  bool fast = false;
};

// The buffer size a sequence header can declare nearest to `kbit` thousand
// bits (1835 gives the DVD's 1,835,008).
int64_t DeclarableBufferBits(int kbit);

// An encoder with the stream's settings, coding at the quality of each
// frame's `quality`; null (and a line on stderr) when FFmpeg refuses it.
CodecPtr OpenVideoEncoder(const VideoSetup& setup);

// Lambda range the encoder accepts (quantiser scale 1 to 31).
double MinLambda();
double MaxLambda();

struct GopResult {
  std::vector<PacketPtr> packets;  // coding order, one picture each
  int64_t bits = 0;
  double lambda = 0;  // the quality it was finally coded at
  int codings = 0;    // 1 unless it had to be coded again
  double slope = 0;   // -d log bits / d log lambda its codings showed; 0: one coding
  bool held = false;  // a coding did not fit the buffer
  // With held: what a coding should take to fit, from the coarsest one that
  // did not (its pictures scaled down evenly until they fit, less a margin).
  double fit_bits = 0;
  // With GopRequest::fit_or_return: the first coding did not fit, and the
  // packets are not to be used.
  bool misfit = false;
};

// One group to code: `count` pictures (display order; the first becomes the
// I picture), the first being frame number `first_index` of the stream, at
// `lambda`. Started with `floor` bits in the buffer of `model`, the group must
// never underflow it and must leave at least `floor` for the next group, so
// groups coded apart join into one stream that keeps the whole buffer.
struct GopRequest {
  int count = 0;
  // The i-th picture, a frame the coding may change; asked for 0, 1, ...
  // count - 1 by every coding, from the calling thread. Null: it cannot be made.
  std::function<FramePtr(int i)> picture;
  int64_t first_index = 0;
  double lambda = 0;
  BufferModel model;
  double floor = 0;
  // How steeply bits fall with lambda (-d log bits / d log lambda) where
  // this group has no codings of its own to tell; 0: the usual 1.5.
  double slope = 0;
  // Return after the first coding when it does not fit the buffer
  // (GopResult::misfit) rather than search for a quality that does: the
  // caller places the group better knowing its measure.
  bool fit_or_return = false;
};
// Asked after each coding that fits: true and *wanted set to the bits the
// group should take to code it once more, aiming at those.
using RetryFn = std::function<bool(int64_t bits, double lambda, double* wanted)>;

// Codes the group, again at a coarser quality while it does not fit the
// buffer (up to the coarsest, which always fits a DVD's), and again when
// `retry` asks, each time at the lambda its codings so far point to. Returns false when the encoder
// failed or `stop` became true. Each call opens its own encoder: any thread, any number at once.
bool EncodeGop(const VideoSetup& setup, const GopRequest& request, const std::atomic<bool>& stop,
               const RetryFn& retry, GopResult* result);

// The finer and the coarser lambda of the measuring pass.
void MeasureLambdas(double* fine, double* coarse);

// Codes the group quickly (setup.quick; with trellis at the coarser lambda,
// where trellis quantisation drops grain the plain coding keeps, so the bits
// there are the real coding's) at both measuring lambdas, without
// the buffer, for the rate control to see the whole file before it codes any. Returns false when
// the encoder failed or `stop` became true. Any thread, any number at once.
bool MeasureGop(const VideoSetup& setup, const GopRequest& request, const std::atomic<bool>& stop,
                GopMeasure* measure);

}  // namespace quillonavs
