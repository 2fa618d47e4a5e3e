// SPDX-License-Identifier: GPL-3.0-or-later
// One lane's picture path: a decoded frame of any size, bit depth, chroma
// layout, colour system and orientation becomes the BT.601 4:2:0 picture of
// the DVD frame, placed in its bars.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <vector>

#include "encoder/media.h"
#include "encoder/options.h"

namespace quillonavs {

// What stays the same for a whole stream.
struct PictureMode {
  int rotation = 0;         // clockwise degrees to turn the decoded picture: 0/90/180/270
  bool interlaced = false;  // fields are scaled apart and the picture coded as fields
  bool top_field_first = true;
};

// Sets what the MPEG-2 stream says of its pictures: the BT.601 colours of the
// TV system (ntsc: 525 lines, else 625), limited range, and field coding with
// its order when mode.interlaced. Call before avcodec_open2.
void ConfigurePictureCoding(AVCodecContext* codec, const PictureMode& mode, bool ntsc);

// Tone and colour: how a wide-gamut or high-dynamic-range picture is brought
// to BT.709 primaries, SDR light and BT.601 code values. Exposed for tests.
class ToneMapper {
 public:
  // transfer: AVCOL_TRC_* of the source (PQ, HLG or an SDR curve); peak_nits:
  // the brightest light of the master (PQ), 0 for the default of 1000. HDR
  // reference white (203 nits) becomes the disc's white.
  void Setup(int transfer, bool full_range, double peak_nits);
  // One pixel: 16-bit Y'CbCr of BT.2020 (limited or full range as set up) to
  // 8-bit BT.601 limited-range Y'CbCr.
  void Pixel(int y, int cb, int cr, uint8_t* y8, double* cb_out, double* cr_out) const;

 private:
  double Linear(double code) const;  // LUT: signal 0..1 to linear light (1 = reference white)
  double Curve(double m) const;      // LUT: linear light to tone-mapped linear light
  double Encode(double v) const;     // LUT: linear 0..1 to the BT.709 signal
  bool full_range_ = false;
  bool hlg_ = false;
  double peak_ = 1;  // brightest light of the master, in reference whites
  std::vector<float> linear_, curve_, encode_;
};

class PictureConverter {
 public:
  PictureConverter();
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Draws `src` into `out` (a yuv420p frame of the output size) at the place
  // PlacePicture gives for the turned picture, filling the bars black.
  // stream_sar: the shape the stream's headers give (av_guess_sample_aspect_ratio
  // of the stream), used before the frame's own. False on failure.
  bool Convert(const EncodeOptions& o, const PictureMode& mode, const AVFrame* src,
               AVRational stream_sar, AVFrame* out);

 private:
  bool Reset(const EncodeOptions& o, const PictureMode& mode, const AVFrame* src,
             AVRational stream_sar, int out_w, int out_h);
  struct SwsFree {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
  };
  std::unique_ptr<SwsContext, SwsFree> sws_;
  int src_w_ = 0, src_h_ = 0, src_format_ = -1, src_trc_ = -1, src_space_ = -1, src_range_ = -1;
  PictureRect rect_;  // in the output frame
  int scaled_w_ = 0;  // the picture before turning
  int scaled_h_ = 0;
  bool wide_gamut_ = false;  // through ToneMapper instead of swscale's matrices
  ToneMapper tone_;
  FramePtr
      scaled_;  // 8-bit picture before turning and placing, or 16-bit 4:4:4 for the tone mapper
  FramePtr mapped_;  // 8-bit result of the tone mapper before turning
};

}  // namespace quillonavs
