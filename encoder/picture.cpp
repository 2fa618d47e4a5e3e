// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace quillonavs {
namespace {

constexpr int kLutSize = 4096;
constexpr double kReferenceWhite = 203;  // nits
constexpr double kKnee = 0.9;            // of reference white
constexpr double kHlgGamma = 1.2;        // of HLG's 1000-nit reference display

// SMPTE ST 2084: signal 0..1 to nits.
double PqToNits(double e) {
  const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  double p = std::pow(std::max(e, 0.0), 1 / m2);
  return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// ARIB STD-B67 signal to scene light 0..1.
double HlgToScene(double e) {
  const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
  e = std::max(e, 0.0);
  return e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
}

// SDR display light 0..1 and its signal: the BT.1886 curve of the television
// that shows the disc.
double SdrEncode(double l) { return std::pow(std::clamp(l, 0.0, 1.0), 1 / 2.4); }
double SdrDecode(double e) { return std::pow(std::clamp(e, 0.0, 1.0), 2.4); }

double Lookup(const std::vector<float>& lut, double x, double top) {
  double at = std::clamp(x / top, 0.0, 1.0) * (kLutSize - 1);
  int i = std::min(static_cast<int>(at), kLutSize - 2);
  double f = at - i;
  return lut[i] + (lut[i + 1] - lut[i]) * f;
}

int SwsColorspace(int space, int height) {
  switch (space) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    default:
      // Untagged: HD sizes are BT.709 by convention, SD sizes BT.601.
      return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  }
}

bool IsFullRange(const AVFrame* f) {
  if (f->color_range == AVCOL_RANGE_JPEG) return true;
  switch (f->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
      return true;
    default:
      return false;
  }
}

// Copies a plane turned clockwise by `rotation` degrees.
void TurnPlane(const uint8_t* src, int src_stride, int w, int h, int rotation, uint8_t* dst,
               int dst_stride) {
  if (rotation == 0) {
    for (int y = 0; y < h; ++y) {
      std::memcpy(dst + static_cast<ptrdiff_t>(y) * dst_stride,
                  src + static_cast<ptrdiff_t>(y) * src_stride, static_cast<size_t>(w));
    }
    return;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src + static_cast<ptrdiff_t>(y) * src_stride;
    for (int x = 0; x < w; ++x) {
      int dx = x, dy = y;
      if (rotation == 90) {
        dx = h - 1 - y;
        dy = x;
      } else if (rotation == 180) {
        dx = w - 1 - x;
        dy = h - 1 - y;
      } else if (rotation == 270) {
        dx = y;
        dy = w - 1 - x;
      }
      dst[static_cast<ptrdiff_t>(dy) * dst_stride + dx] = row[x];
    }
  }
}

double MasterPeak(const AVFrame* f) {
  const AVFrameSideData* light = av_frame_get_side_data(f, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
  if (light) {
    auto* cll = reinterpret_cast<const AVContentLightMetadata*>(light->data);
    if (cll->MaxCLL >= 100 && cll->MaxCLL <= 10000) return cll->MaxCLL;
  }
  const AVFrameSideData* md = av_frame_get_side_data(f, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
  if (md) {
    auto* m = reinterpret_cast<const AVMasteringDisplayMetadata*>(md->data);
    double peak = m->has_luminance ? av_q2d(m->max_luminance) : 0;
    if (peak >= 100 && peak <= 10000) return peak;
  }
  return 0;
}

}  // namespace

void ConfigurePictureCoding(AVCodecContext* c, const PictureMode& mode, bool ntsc) {
  c->color_primaries = ntsc ? AVCOL_PRI_SMPTE170M : AVCOL_PRI_BT470BG;
  c->color_trc = AVCOL_TRC_SMPTE170M;  // the BT.709 camera curve the pictures carry
  c->colorspace = ntsc ? AVCOL_SPC_SMPTE170M : AVCOL_SPC_BT470BG;
  c->color_range = AVCOL_RANGE_MPEG;
  if (mode.interlaced) {
    c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    c->field_order = mode.top_field_first ? AV_FIELD_TT : AV_FIELD_BB;
  }
}

void ToneMapper::Setup(int transfer, bool full_range, double peak_nits) {
  full_range_ = full_range;
  hlg_ = transfer == AVCOL_TRC_ARIB_STD_B67;
  bool pq = transfer == AVCOL_TRC_SMPTE2084;
  // Light is counted in units of HDR reference white (203 nits, BT.2408), which
  // becomes the disc's white. HLG is shown as on its 1000-nit reference display.
  double master = pq ? (peak_nits > 0 ? peak_nits : 1000) : hlg_ ? 1000 : kReferenceWhite;
  peak_ = std::max(master / kReferenceWhite, 1.0);
  linear_.resize(kLutSize);
  for (int i = 0; i < kLutSize; ++i) {
    double e = static_cast<double>(i) / (kLutSize - 1);
    // HLG's display gamma 1.2 on each component, as an SDR master brought to
    // HLG comes back with its saturation (the luminance-only form of the
    // display transform left colours at 75-85 % of it).
    linear_[i] =
        static_cast<float>(pq     ? PqToNits(e) / kReferenceWhite
                           : hlg_ ? 1000 / kReferenceWhite * std::pow(HlgToScene(e), kHlgGamma)
                                  : SdrDecode(e));
  }
  // Light up to the knee stays as it is; above it highlights bend smoothly
  // (matching slope, no clipping edge) towards white.
  curve_.resize(kLutSize);
  for (int i = 0; i < kLutSize; ++i) {
    double x = peak_ * i / (kLutSize - 1);
    double y = x;
    if (pq || hlg_) {
      if (x > kKnee) {
        double t = (x - kKnee) / (1 - kKnee);
        y = kKnee + (1 - kKnee) * t / (1 + t);
      }
    }
    curve_[i] = static_cast<float>(std::min(y, 1.0));
  }
  encode_.resize(kLutSize);
  for (int i = 0; i < kLutSize; ++i) {
    encode_[i] = static_cast<float>(SdrEncode(static_cast<double>(i) / (kLutSize - 1)));
  }
}

double ToneMapper::Linear(double code) const { return Lookup(linear_, code, 1.0); }
double ToneMapper::Curve(double m) const { return Lookup(curve_, m, peak_); }
double ToneMapper::Encode(double v) const { return Lookup(encode_, v, 1.0); }

void ToneMapper::Pixel(int y, int cb, int cr, uint8_t* y8, double* cb_out, double* cr_out) const {
  double Y, U, V;
  if (full_range_) {
    Y = y / 65535.0;
    U = (cb - 32768) / 65535.0;
    V = (cr - 32768) / 65535.0;
  } else {
    Y = (y - 4096) / 56064.0;
    U = (cb - 32768) / 57344.0;
    V = (cr - 32768) / 57344.0;
  }
  // BT.2020 non-constant luminance to R'G'B'.
  const double kr = 0.2627, kb = 0.0593, kg = 1 - kr - kb;
  double r = Y + 2 * (1 - kr) * V;
  double b = Y + 2 * (1 - kb) * U;
  double g = (Y - kr * r - kb * b) / kg;
  r = Linear(r);
  g = Linear(g);
  b = Linear(b);
  // BT.2020 primaries to BT.709, in linear light.
  double r7 = 1.6605 * r - 0.5876 * g - 0.0728 * b;
  double g7 = -0.1246 * r + 1.1329 * g - 0.0083 * b;
  double b7 = -0.0182 * r - 0.1006 * g + 1.1187 * b;
  r7 = std::max(r7, 0.0);
  g7 = std::max(g7, 0.0);
  b7 = std::max(b7, 0.0);
  // The curve on the brightest component keeps each colour's hue.
  double m = std::max({r7, g7, b7});
  if (m > 1e-6) {
    double k = Curve(m) / m;
    r7 *= k;
    g7 *= k;
    b7 *= k;
  }
  r = Encode(r7);
  g = Encode(g7);
  b = Encode(b7);
  double luma = 0.299 * r + 0.587 * g + 0.114 * b;
  *y8 = static_cast<uint8_t>(std::clamp(std::lround(16 + 219 * luma), 16L, 235L));
  *cb_out = (b - luma) / 1.772;
  *cr_out = (r - luma) / 1.402;
}

PictureConverter::PictureConverter() = default;
PictureConverter::~PictureConverter() = default;

bool PictureConverter::Reset(const EncodeOptions& o, const PictureMode& mode, const AVFrame* src,
                             AVRational stream_sar, int out_w, int out_h) {
  // The container's shape where it has one, as ffmpeg and mpv show it (a
  // 3GP's H.263 QCIF says 12:11 in its bitstream, 1:1 in its track).
  AVRational sar = stream_sar;
  if (sar.num <= 0 || sar.den <= 0) sar = src->sample_aspect_ratio;
  bool turned = mode.rotation == 90 || mode.rotation == 270;
  int shown_w = turned ? src->height : src->width;
  int shown_h = turned ? src->width : src->height;
  if (turned && sar.num > 0 && sar.den > 0) sar = AVRational{sar.den, sar.num};
  rect_ = PlacePicture(o, shown_w, shown_h, sar);
  if (mode.interlaced) {
    // Each field must keep its own lines: sizes and offsets in steps of 4 lines.
    rect_.height = std::max(4, rect_.height / 4 * 4);
    rect_.y = ((out_h - rect_.height) / 2) & ~3;
  }
  scaled_w_ = turned ? rect_.height : rect_.width;
  scaled_h_ = turned ? rect_.width : rect_.height;

  wide_gamut_ = src->color_trc == AVCOL_TRC_SMPTE2084 || src->color_trc == AVCOL_TRC_ARIB_STD_B67 ||
                src->color_primaries == AVCOL_PRI_BT2020;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(src->format));
  if (desc && (desc->flags & AV_PIX_FMT_FLAG_RGB)) wide_gamut_ = false;
  AVPixelFormat scaled_format = wide_gamut_ ? AV_PIX_FMT_YUV444P16 : AV_PIX_FMT_YUV420P;
  int field_div = mode.interlaced ? 2 : 1;
  sws_.reset(sws_getContext(
      src->width, src->height / field_div, static_cast<AVPixelFormat>(src->format), scaled_w_,
      scaled_h_ / field_div, scaled_format, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws_) return false;
  bool full = IsFullRange(src);
  if (!wide_gamut_) {
    // The disc's pictures are BT.601 limited range, whatever the source used.
    sws_setColorspaceDetails(
        sws_.get(), sws_getCoefficients(SwsColorspace(src->colorspace, src->height)), full ? 1 : 0,
        sws_getCoefficients(SWS_CS_ITU601), 0, 0, 1 << 16, 1 << 16);
  } else {
    tone_.Setup(src->color_trc, full, MasterPeak(src));
  }
  scaled_.reset();
  mapped_.reset();
  {
    // Always a buffer of its own: swscale writes whole blocks of pixels past
    // the width it is given, which in the frame would land grey in the bar.
    scaled_.reset(av_frame_alloc());
    scaled_->width = scaled_w_;
    scaled_->height = scaled_h_;
    scaled_->format = scaled_format;
    if (av_frame_get_buffer(scaled_.get(), 0) < 0) return false;
  }
  if (wide_gamut_) {
    mapped_.reset(av_frame_alloc());
    mapped_->width = scaled_w_;
    mapped_->height = scaled_h_;
    mapped_->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(mapped_.get(), 0) < 0) return false;
  }
  src_w_ = src->width;
  src_h_ = src->height;
  src_format_ = src->format;
  src_trc_ = src->color_trc;
  src_space_ = src->colorspace;
  src_range_ = src->color_range;
  (void)out_w;
  return true;
}

bool PictureConverter::Convert(const EncodeOptions& o, const PictureMode& mode, const AVFrame* src,
                               AVRational stream_sar, AVFrame* out) {
  if (!sws_ || src->width != src_w_ || src->height != src_h_ || src->format != src_format_ ||
      src->color_trc != src_trc_ || src->colorspace != src_space_ ||
      src->color_range != src_range_) {
    if (!Reset(o, mode, src, stream_sar, out->width, out->height)) {
      sws_.reset();
      return false;
    }
  }
  if (mode.interlaced) {
    out->interlaced_frame = 1;
    // One order for the whole stream: without repeated fields every picture
    // must start on the field the one before did not end on.
    out->top_field_first = mode.top_field_first;
  }
  // Black bars.
  for (int y = 0; y < out->height; ++y)
    std::memset(out->data[0] + y * out->linesize[0], 16, out->width);
  for (int p = 1; p < 3; ++p) {
    for (int y = 0; y < out->height / 2; ++y) {
      std::memset(out->data[p] + y * out->linesize[p], 128, out->width / 2);
    }
  }
  uint8_t* place[3] = {out->data[0] + rect_.y * out->linesize[0] + rect_.x,
                       out->data[1] + rect_.y / 2 * out->linesize[1] + rect_.x / 2,
                       out->data[2] + rect_.y / 2 * out->linesize[2] + rect_.x / 2};
  uint8_t* dst[4] = {scaled_->data[0], scaled_->data[1], scaled_->data[2], nullptr};
  int dst_stride[4] = {scaled_->linesize[0], scaled_->linesize[1], scaled_->linesize[2], 0};
  if (mode.interlaced) {
    for (int field = 0; field < 2; ++field) {
      const uint8_t* s[4] = {};
      int ss[4] = {};
      uint8_t* d[4] = {};
      int ds[4] = {};
      for (int p = 0; p < 4 && src->data[p]; ++p) {
        s[p] = src->data[p] + field * src->linesize[p];
        ss[p] = 2 * src->linesize[p];
      }
      for (int p = 0; p < 3; ++p) {
        d[p] = dst[p] + field * dst_stride[p];
        ds[p] = 2 * dst_stride[p];
      }
      sws_scale(sws_.get(), s, ss, 0, src->height / 2, d, ds);
    }
  } else {
    sws_scale(sws_.get(), src->data, src->linesize, 0, src->height, dst, dst_stride);
  }
  const AVFrame* picture = scaled_.get();
  if (wide_gamut_) {
    // 4:4:4 in, 4:2:0 out: each chroma sample the mean of its four pixels.
    for (int y = 0; y + 1 < scaled_h_ + 1; y += 2) {
      for (int x = 0; x + 1 < scaled_w_ + 1; x += 2) {
        double cb = 0, cr = 0;
        int n = 0;
        for (int dy = 0; dy < 2 && y + dy < scaled_h_; ++dy) {
          const uint16_t* py =
              reinterpret_cast<const uint16_t*>(scaled_->data[0] + (y + dy) * scaled_->linesize[0]);
          const uint16_t* pu =
              reinterpret_cast<const uint16_t*>(scaled_->data[1] + (y + dy) * scaled_->linesize[1]);
          const uint16_t* pv =
              reinterpret_cast<const uint16_t*>(scaled_->data[2] + (y + dy) * scaled_->linesize[2]);
          uint8_t* oy = mapped_->data[0] + (y + dy) * mapped_->linesize[0];
          for (int dx = 0; dx < 2 && x + dx < scaled_w_; ++dx) {
            double u = 0, v = 0;
            tone_.Pixel(py[x + dx], pu[x + dx], pv[x + dx], &oy[x + dx], &u, &v);
            cb += u;
            cr += v;
            n++;
          }
        }
        mapped_->data[1][y / 2 * mapped_->linesize[1] + x / 2] =
            static_cast<uint8_t>(std::clamp(std::lround(128 + 224 * cb / n), 16L, 240L));
        mapped_->data[2][y / 2 * mapped_->linesize[2] + x / 2] =
            static_cast<uint8_t>(std::clamp(std::lround(128 + 224 * cr / n), 16L, 240L));
      }
    }
    picture = mapped_.get();
  }
  {
    for (int p = 0; p < 3; ++p) {
      int w = p == 0 ? scaled_w_ : scaled_w_ / 2;
      int h = p == 0 ? scaled_h_ : scaled_h_ / 2;
      TurnPlane(picture->data[p], picture->linesize[p], w, h, mode.rotation, place[p],
                out->linesize[p]);
    }
  }
  return true;
}

}  // namespace quillonavs
