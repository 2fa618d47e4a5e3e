// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/menu/menu_still.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "encoder/subpicture_unit.h"

namespace vobrisk::menu {
namespace {

constexpr int kMuxRate = 10080000;
constexpr int kOutline = 3;  // highlight outline thickness in pixels

struct Deleters {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
  void operator()(AVPacket* p) const { av_packet_free(&p); }
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
  void operator()(SwsContext* s) const { sws_freeContext(s); }
  void operator()(SwrContext* s) const { swr_free(&s); }
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, Deleters>;
using PacketPtr = std::unique_ptr<AVPacket, Deleters>;
using CodecPtr = std::unique_ptr<AVCodecContext, Deleters>;
using GraphPtr = std::unique_ptr<AVFilterGraph, Deleters>;
using SwsPtr = std::unique_ptr<SwsContext, Deleters>;
using SwrPtr = std::unique_ptr<SwrContext, Deleters>;
using InputPtr = std::unique_ptr<AVFormatContext, Deleters>;

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// y positions are laid out for 576 lines and scaled to the TV system's height.
int Y(const PageContent& content, int y576) { return content.ntsc ? y576 * 480 / 576 : y576; }

int CentreX(const Box& b) { return (b.x0 + b.x1) / 2; }
int CentreY(const Box& b) { return (b.y0 + b.y1) / 2; }

// The nearest button in a direction (dx, dy), measured from the centres with the
// sideways distance counting double. Buttons within 45 degrees of the direction
// come first: a button far ahead in line beats one barely ahead but off to the
// side. None: the button itself.
int Neighbour(const std::vector<Button>& buttons, size_t from, int dx, int dy) {
  const Box& a = buttons[from].box;
  int best = static_cast<int>(from);
  long best_cost = -1;
  bool best_in_line = false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (i == from) continue;
    const Box& b = buttons[i].box;
    long along = static_cast<long>(CentreX(b) - CentreX(a)) * dx +
                 static_cast<long>(CentreY(b) - CentreY(a)) * dy;
    long across = std::labs(static_cast<long>(CentreX(b) - CentreX(a)) * dy) +
                  std::labs(static_cast<long>(CentreY(b) - CentreY(a)) * dx);
    if (along <= 0) continue;
    const bool in_line = across <= along;
    long cost = along + 2 * across;
    if (best_cost < 0 || (in_line && !best_in_line) ||
        (in_line == best_in_line && cost < best_cost)) {
      best_cost = cost;
      best = static_cast<int>(i);
      best_in_line = in_line;
    }
  }
  return best;
}

// 0x00YYCrCb of an RGB colour (studio range, BT.601, as the disc's pictures).
uint32_t YCrCb(int r, int g, int b) {
  const int y = 16 + (66 * r + 129 * g + 25 * b + 128) / 256;
  const int cb = 128 + (-38 * r - 74 * g + 112 * b + 128) / 256;
  const int cr = 128 + (112 * r - 94 * g - 18 * b + 128) / 256;
  return static_cast<uint32_t>(y << 16 | cr << 8 | cb);
}

// Each design keeps its text light on dark or dark on light, and a highlight
// far from the buttons' own brightness, so both read on any set.
const std::vector<MenuDesign> kDesigns = {
    {"classic",
     "Blue night: white text, a grid of pictures, a yellow frame round the choice",
     {40, 60, 130},
     {10, 16, 44},
     0,
     "DejaVuSans-Bold.ttf",
     "DejaVuSans.ttf",
     {255, 255, 255},
     {0, 0, 0},
     {36, 50, 96},
     {200, 200, 210},
     {8, 12, 32},
     Arrangement::kGrid,
     HighlightStyle::kFrame,
     YCrCb(255, 220, 0),
     YCrCb(255, 60, 40)},
    {"cinema",
     "Dark red curtain: gold serif text, a list of titles, a gold bar under the choice",
     {70, 6, 12},
     {8, 0, 2},
     0,
     "DejaVuSerif-Bold.ttf",
     "DejaVuSerif.ttf",
     {255, 226, 150},
     {0, 0, 0},
     {60, 12, 18},
     {190, 150, 70},
     {20, 0, 4},
     Arrangement::kList,
     HighlightStyle::kUnderline,
     YCrCb(255, 200, 40),
     YCrCb(255, 255, 255)},
    {"slate",
     "Grey slate: white text, a list of titles, a cyan box over the choice",
     {70, 76, 82},
     {26, 28, 32},
     24,
     "DejaVuSans-Bold.ttf",
     "DejaVuSans.ttf",
     {245, 245, 245},
     {0, 0, 0},
     {44, 48, 54},
     {150, 156, 164},
     {16, 18, 20},
     Arrangement::kList,
     HighlightStyle::kBox,
     YCrCb(0, 230, 255),
     YCrCb(255, 255, 255)},
    {"paper",
     "Warm paper: dark text, a grid of pictures, a dark blue frame round the choice",
     {250, 240, 214},
     {214, 196, 160},
     0,
     "DejaVuSerif-Bold.ttf",
     "DejaVuSans.ttf",
     {30, 24, 20},
     {255, 255, 240},
     {236, 224, 196},
     {90, 70, 50},
     {250, 244, 226},
     Arrangement::kGrid,
     HighlightStyle::kFrame,
     YCrCb(0, 40, 170),
     YCrCb(200, 0, 0)},
};

std::string Hex(const Rgb& c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// An RGB picture at square pixels.
struct Canvas {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Canvas() = default;
  Canvas(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
  unsigned char* At(int x, int y) { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// Fills x0..x1, y0..y1 (inclusive, clipped); `alpha` 0-255 blends over what is there.
void FillBox(Canvas* c, int x0, int y0, int x1, int y1, const Rgb& colour, int alpha = 255) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(c->width - 1, x1);
  y1 = std::min(c->height - 1, y1);
  const int rgb[3] = {colour.r, colour.g, colour.b};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      unsigned char* p = c->At(x, y);
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<unsigned char>((p[k] * (255 - alpha) + rgb[k] * alpha) / 255);
    }
  }
}

void Paste(Canvas* c, const Canvas& picture, int x0, int y0) {
  for (int y = 0; y < picture.height; ++y) {
    if (y0 + y < 0 || y0 + y >= c->height) continue;
    const int from = std::max(0, -x0);
    const int to = std::min(picture.width, c->width - x0);
    if (to <= from) continue;
    std::memcpy(c->At(x0 + from, y0 + y),
                picture.rgb.data() + (static_cast<size_t>(y) * picture.width + from) * 3,
                static_cast<size_t>(to - from) * 3);
  }
}

// How a picture goes into its box: inside it with black bars, or over all of it
// with the overhang cut off.
enum class Fit { kInside, kCover };

// A video or image file read picture by picture from a time on; each picture is
// shown the way it is meant to be seen (its rotation and pixel shape applied).
class PictureReader {
 public:
  bool Open(const std::string& path, double seconds) {
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const std::string url = "file:" + path;
    const int rc = avformat_open_input(&format, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) return false;
    format_.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    index_ = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index_ < 0 || codec == nullptr) return false;
    AVStream* st = format->streams[index_];
    decoder_.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder_.get(), st->codecpar);
    if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) return false;
    time_base_ = av_q2d(st->time_base);
    start_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    stream_sar_ = st->sample_aspect_ratio;
    if (const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
      const double turn = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
      if (!std::isnan(turn)) {
        quarter_turns_ = static_cast<int>(std::lround(turn / 90)) % 4;
        if (quarter_turns_ < 0) quarter_turns_ += 4;
      }
    }
    first_ = seconds;
    if (seconds > 0) {
      av_seek_frame(format, index_, start_ + static_cast<int64_t>(seconds / time_base_),
                    AVSEEK_FLAG_BACKWARD);
    }
    packet_.reset(av_packet_alloc());
    return true;
  }

  // The picture shown `seconds` into the file (never earlier than the last
  // call's), fitted into w x h. The first call gives the first picture at or
  // after its time, or the last one when the file ends before. False when the
  // file has no picture at all.
  bool At(double seconds, int w, int h, Fit fit, Canvas* out) {
    // A time at or past the last picture finds none after its seek: the reader
    // goes back a little further each time and takes the last picture there.
    const double length = format_->duration > 0 ? format_->duration / double{AV_TIME_BASE} : 0;
    const double retries[] = {first_ - 1, first_ - 4, length - 2, length - 8, 0};
    for (double from : retries) {
      if (current_ || next_ || first_ <= 0 || Decode()) break;
      av_seek_frame(format_.get(), index_,
                    start_ + static_cast<int64_t>(std::max(0.0, from) / time_base_),
                    AVSEEK_FLAG_BACKWARD);
      avcodec_flush_buffers(decoder_.get());
      ended_ = false;
    }
    while (true) {
      if (!next_ && !Decode()) break;
      if (!next_) break;
      const double at = Seconds(next_.get());
      if (current_ && at > seconds + 0.001) break;
      if (!current_ && at > seconds + 0.001 && seconds <= first_ + 0.001) {
        current_ = std::move(next_);  // the first call: the first picture after the time
        break;
      }
      current_ = std::move(next_);
    }
    if (!current_) return false;
    return Draw(*current_, w, h, fit, out);
  }

 private:
  double Seconds(const AVFrame* f) const {
    const int64_t pts = f->best_effort_timestamp;
    return pts == AV_NOPTS_VALUE ? first_ : static_cast<double>(pts - start_) * time_base_;
  }

  // The next decoded picture into next_; false at the end of the file.
  bool Decode() {
    FramePtr frame(av_frame_alloc());
    while (true) {
      const int got = avcodec_receive_frame(decoder_.get(), frame.get());
      if (got == 0) {
        next_ = std::move(frame);
        return true;
      }
      if (got != AVERROR(EAGAIN) || ended_) return false;
      const int rc = av_read_frame(format_.get(), packet_.get());
      if (rc < 0) {
        ended_ = true;
        avcodec_send_packet(decoder_.get(), nullptr);
        continue;
      }
      if (packet_->stream_index == index_) avcodec_send_packet(decoder_.get(), packet_.get());
      av_packet_unref(packet_.get());
    }
  }

  bool Draw(const AVFrame& f, int w, int h, Fit fit, Canvas* out) {
    AVRational sar = f.sample_aspect_ratio.num > 0 ? f.sample_aspect_ratio : stream_sar_;
    if (sar.num <= 0 || sar.den <= 0) sar = {1, 1};
    int turns = quarter_turns_;
    // A camera's photograph says in its EXIF orientation how to hold it up.
    const AVDictionaryEntry* orientation = av_dict_get(f.metadata, "Orientation", nullptr, 0);
    if (turns == 0 && orientation != nullptr) {
      const int o = std::atoi(orientation->value);
      turns = o == 3 ? 2 : o == 6 ? 1 : o == 8 ? 3 : 0;
    }
    const bool turned = turns % 2 == 1;
    double dw = f.width * av_q2d(sar), dh = f.height;
    if (turned) std::swap(dw, dh);
    const double scale = fit == Fit::kInside ? std::min(w / dw, h / dh) : std::max(w / dw, h / dh);
    const int cw = std::max(1, static_cast<int>(std::lround(dw * scale)));
    const int ch = std::max(1, static_cast<int>(std::lround(dh * scale)));
    // Scaled before turning: the scaler's width is the turned picture's height.
    const int sw = turned ? ch : cw, sh = turned ? cw : ch;
    sws_.reset(sws_getCachedContext(sws_.release(), f.width, f.height,
                                    static_cast<AVPixelFormat>(f.format), sw, sh, AV_PIX_FMT_RGB24,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws_) return false;
    Canvas scaled(sw, sh);
    uint8_t* dst[4] = {scaled.rgb.data(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {sw * 3, 0, 0, 0};
    sws_scale(sws_.get(), f.data, f.linesize, 0, f.height, dst, dst_stride);
    Canvas upright(cw, ch);
    for (int y = 0; y < sh; ++y) {
      for (int x = 0; x < sw; ++x) {
        int ux = x, uy = y;  // where the pixel goes once turned clockwise
        if (turns == 1) ux = sh - 1 - y, uy = x;
        if (turns == 2) ux = sw - 1 - x, uy = sh - 1 - y;
        if (turns == 3) ux = y, uy = sw - 1 - x;
        std::memcpy(upright.At(ux, uy), scaled.At(x, y), 3);
      }
    }
    *out = Canvas(w, h);
    Paste(out, upright, (w - cw) / 2, (h - ch) / 2);
    return true;
  }

  InputPtr format_;
  CodecPtr decoder_;
  PacketPtr packet_;
  SwsPtr sws_;
  FramePtr current_, next_;
  int index_ = -1;
  int64_t start_ = 0;
  double time_base_ = 1;
  double first_ = 0;
  AVRational stream_sar_{1, 1};
  int quarter_turns_ = 0;  // clockwise quarter turns that make the picture upright
  bool ended_ = false;
};

// A label for drawtext: at most `limit` characters (whole UTF-8 sequences), with
// an ellipsis when cut.
std::string Cut(const std::string& text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i) + "\xE2\x80\xA6";
      ++count;
    }
  }
  return text;
}

struct Label {
  std::string text;
  int x, y;  // canvas pixels: centre of the line's box
  int size;
  const char* font;
  Rgb colour, shadow;
};

// The font size for a line in a box `height` pixels high: at most `size`, and
// small enough that the line (1.17 of the size with DejaVu's ascent and descent)
// stays inside with a pixel to spare at each edge.
int FittingSize(int size, int height) { return std::min(size, (height - 2) * 100 / 117); }

// The DejaVu face's file (fonts-dejavu-core); "" when it is not installed, and
// fontconfig's sans face stands in.
std::string FontFile(const char* face) {
  const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + face;
  return access(path.c_str(), R_OK) == 0 ? path : "";
}

// Draws the labels onto the canvas with FFmpeg's drawtext, each option set
// directly (no filter text to parse, so no name can change the graph).
bool DrawLabels(Canvas* canvas, const std::vector<Label>& labels, std::string* error) {
  const int width = canvas->width, height = canvas->height;
  GraphPtr graph(avfilter_graph_alloc());
  const AVFilter* buffer = avfilter_get_by_name("buffer");
  const AVFilter* sink = avfilter_get_by_name("buffersink");
  const AVFilter* drawtext = avfilter_get_by_name("drawtext");
  if (!buffer || !sink || !drawtext) {
    *error = "FFmpeg lacks the drawtext filter";
    return false;
  }
  char args[160];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1",
                width, height, AV_PIX_FMT_RGB24);
  AVFilterContext* src = nullptr;
  AVFilterContext* out = nullptr;
  if (avfilter_graph_create_filter(&src, buffer, "in", args, nullptr, graph.get()) < 0 ||
      avfilter_graph_create_filter(&out, sink, "out", nullptr, nullptr, graph.get()) < 0) {
    *error = "cannot set up the menu's filters";
    return false;
  }
  AVFilterContext* last = src;
  for (size_t i = 0; i < labels.size(); ++i) {
    const Label& l = labels[i];
    std::string name = "label" + std::to_string(i);
    AVFilterContext* f = avfilter_graph_alloc_filter(graph.get(), drawtext, name.c_str());
    if (!f) {
      *error = "cannot set up the menu's filters";
      return false;
    }
    std::string x = "(" + std::to_string(l.x) + "-text_w/2)";
    std::string y = "(" + std::to_string(l.y) + "-(ascent-descent)/2)";
    int rc = 0;
    const std::string file = FontFile(l.font);
    rc |= file.empty() ? av_opt_set(f, "font", "Sans", AV_OPT_SEARCH_CHILDREN)
                       : av_opt_set(f, "fontfile", file.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "text", l.text.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "expansion", "none", AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "x", x.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "y", y.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "fontsize", std::to_string(l.size).c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "fontcolor", Hex(l.colour).c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "shadowcolor", Hex(l.shadow).c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "shadowx", "2", AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "shadowy", "2", AV_OPT_SEARCH_CHILDREN);
    if (rc < 0 || avfilter_init_str(f, nullptr) < 0 || avfilter_link(last, 0, f, 0) < 0) {
      *error = "cannot draw the menu's text (is a font installed?)";
      return false;
    }
    last = f;
  }
  if (avfilter_link(last, 0, out, 0) < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) {
    *error = "cannot set up the menu's filters";
    return false;
  }
  FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_RGB24;
  frame->width = width;
  frame->height = height;
  frame->pts = 0;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
  for (int y = 0; y < height; ++y) {
    std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                canvas->rgb.data() + static_cast<size_t>(y) * width * 3,
                static_cast<size_t>(width) * 3);
  }
  FramePtr drawn(av_frame_alloc());
  if (av_buffersrc_add_frame(src, frame.get()) < 0 || av_buffersrc_add_frame(src, nullptr) < 0 ||
      av_buffersink_get_frame(out, drawn.get()) < 0) {
    *error = "cannot draw the menu's text";
    return false;
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(canvas->rgb.data() + static_cast<size_t>(y) * width * 3,
                drawn->data[0] + static_cast<ptrdiff_t>(y) * drawn->linesize[0],
                static_cast<size_t>(width) * 3);
  }
  return true;
}

// Where the label's ink (its text and shadow) falls, in canvas pixels: drawn
// alone in white on a black strip, from its first to its last lit pixel.
// False when it cannot be drawn.
bool Ink(const Label& label, Box* ink, std::string* error) {
  Canvas strip(label.size * static_cast<int>(label.text.size() + 4), label.size * 3);
  Label alone = label;
  alone.x = strip.width / 2;
  alone.y = strip.height / 2;
  alone.colour = alone.shadow = {255, 255, 255};
  if (!DrawLabels(&strip, {alone}, error)) return false;
  Box b{strip.width, strip.height, -1, -1};
  for (int y = 0; y < strip.height; ++y) {
    for (int x = 0; x < strip.width; ++x) {
      if (strip.At(x, y)[0] == 0) continue;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  }
  if (b.x1 < 0) b = {alone.x, alone.y, alone.x, alone.y};
  *ink = {b.x0 - alone.x + label.x, b.y0 - alone.y + label.y, b.x1 - alone.x + label.x,
          b.y1 - alone.y + label.y};
  return true;
}

// Shrinks the label's font (down to `smallest`), then its text (with an
// ellipsis), until it is drawn no wider than `room`; *ink says where it lands.
bool FitLabel(Label* label, int room, int smallest, Box* ink, std::string* error) {
  for (int attempt = 0; attempt < 12; ++attempt) {
    if (!Ink(*label, ink, error)) return false;
    const int drawn = ink->x1 - ink->x0 + 1;
    if (drawn <= room) return true;
    if (label->size > smallest) {
      label->size = std::max(smallest, label->size * room / drawn);
      continue;
    }
    size_t characters = 0;
    for (unsigned char c : label->text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    const size_t keep = characters * static_cast<size_t>(room) / static_cast<size_t>(drawn);
    label->text = Cut(label->text, keep > 2 ? keep - 2 : 1);
  }
  return Ink(*label, ink, error);
}

// The text buttons of a page's bottom bar, in their order on disc: which
// content flag asks for each, what it says, and where on the bar it sits.
enum class BarPlace { kLeft, kMiddle, kRight };
struct TextButton {
  ButtonKind kind;
  bool PageContent::*wanted;
  const char* text;
  BarPlace place;
};
const TextButton kBarButtons[] = {
    {ButtonKind::kPrevious, &PageContent::previous, "Previous", BarPlace::kLeft},
    {ButtonKind::kPlayAll, &PageContent::play_all, "Play all", BarPlace::kMiddle},
    {ButtonKind::kLanguages, &PageContent::languages, "Languages", BarPlace::kMiddle},
    {ButtonKind::kBack, &PageContent::back, "Back", BarPlace::kMiddle},
    {ButtonKind::kNext, &PageContent::next, "Next", BarPlace::kRight},
};

std::string ButtonText(const PageContent& content, const Button& b) {
  const size_t k = static_cast<size_t>(std::max(0, b.item));
  switch (b.kind) {
    case ButtonKind::kChapters:
      return "Chapters";
    case ButtonKind::kAudio:
      return k < content.audio.size() ? content.audio[k] : "";
    case ButtonKind::kSubtitle:
      return k < content.subtitles.size() ? content.subtitles[k] : "";
    case ButtonKind::kSubtitlesOff:
      return "Subtitles off";
    default:
      break;
  }
  for (const TextButton& t : kBarButtons) {
    if (t.kind == b.kind) return t.text;
  }
  return "";
}

// Row `row` of a column of the audio and subtitles page: the left or right
// half of the title-safe width, or its middle when the page has one column.
Box LanguageBox(const PageContent& content, int column, int columns, int row) {
  const int y0 = Y(content, 120 + 42 * row), y1 = Y(content, 156 + 42 * row);
  if (columns == 1) return {224, y0, 495, y1};
  return column == 0 ? Box{80, y0, 355, y1} : Box{364, y0, 639, y1};
}

// Where an item's parts go: its picture (a box of the disc's display shape), its
// name and its "Chapters" button, in disc pixels.
struct ItemCell {
  Box thumb, name, chapters;
};

// Lines of a picture `width` disc pixels wide that have the disc's display shape.
int ThumbLines(int width, int height) { return width * height / 720; }

ItemCell CellOf(const PageContent& content, Arrangement arrangement, int i) {
  const int height = content.ntsc ? 480 : 576;
  ItemCell c;
  if (arrangement == Arrangement::kGrid) {
    // Three columns of pictures, two rows, the name under each picture.
    const int cx = 72 + 96 + 192 * (i % 3);
    const int top = 120 + 176 * (i / 3);
    const int y0 = Y(content, top);
    c.thumb = {cx - 64, y0, cx + 63, y0 + ThumbLines(128, height) - 1};
    c.name = {cx - 92, Y(content, top + 106), cx + 91, Y(content, top + 137)};
    c.chapters = {cx - 62, Y(content, top + 140), cx + 61, Y(content, top + 170)};
  } else {
    // One row per item: a small picture, the name beside it, "Chapters" at the end.
    const int top = 122 + 57 * i;
    const int y0 = Y(content, top);
    const int lines = ThumbLines(64, height);
    c.thumb = {80, y0, 143, y0 + lines - 1};
    const int mid = y0 + lines / 2;
    const int half = Y(content, 16);
    c.name = {152, mid - half, 479, mid + half};
    c.chapters = {496, mid - half, 639, mid + half};
  }
  return c;
}

// The bottom bar's slots, in disc pixels: the left and right quarter of the
// title-safe width, and the middle half shared by the middle buttons.
Box BarBox(const PageContent& content, BarPlace place, int index, int count) {
  const int y0 = Y(content, 474), y1 = Y(content, 512);
  if (place == BarPlace::kLeft) return {80, y0, 207, y1};
  if (place == BarPlace::kRight) return {512, y0, 639, y1};
  const int slot = 288 / std::max(1, count);
  const int x = 216 + slot * index;
  // Buttons that share the middle take their whole slots ("Languages" needs
  // them at the smallest text); one alone keeps to the width of "Play all".
  const int width = count > 1 ? slot - 8 : std::min(128, slot - 8);
  const int x0 = x + (slot - width) / 2;
  return {x0, y0, x0 + width - 1, y1};
}

// The item's whole button: its picture with the frame round it and its name.
Box ItemBox(const ItemCell& c) {
  return {std::min(c.thumb.x0, c.name.x0) - 4, c.thumb.y0 - 4, std::max(c.thumb.x1, c.name.x1) + 4,
          std::max(c.thumb.y1, c.name.y1) + 1};
}

// Square-pixel canvas width for the picture's shape.
int CanvasWidth(const PageContent& content, int height) {
  return content.wide ? height * 16 / 9 : height * 4 / 3;
}

// Appends 2-bit run-length codes of one line to `out` (nibble writer).
struct NibbleWriter {
  std::vector<unsigned char>* out;
  bool half = false;
  void Put(int nibble) {
    if (!half) {
      out->push_back(static_cast<unsigned char>(nibble << 4));
    } else {
      out->back() = static_cast<unsigned char>(out->back() | (nibble & 0xF));
    }
    half = !half;
  }
  void Code(int value, int nibbles) {
    for (int i = nibbles - 1; i >= 0; --i) Put((value >> (4 * i)) & 0xF);
  }
  void Align() { half = false; }
};

void EncodeLine(const std::vector<unsigned char>& pixels, int width, int y,
                std::vector<unsigned char>* out) {
  NibbleWriter w{out};
  int x = 0;
  while (x < width) {
    int colour = pixels[static_cast<size_t>(y) * width + x];
    int run = 1;
    while (x + run < width && run < 255 &&
           pixels[static_cast<size_t>(y) * width + x + run] == colour)
      ++run;
    if (x + run == width && run > 63) {
      w.Code(colour, 4);  // to the end of the line
    } else if (run < 4) {
      w.Code(run << 2 | colour, 1);
    } else if (run < 16) {
      w.Code(run << 2 | colour, 2);
    } else if (run < 64) {
      w.Code(run << 2 | colour, 3);
    } else {
      w.Code(run << 2 | colour, 4);
    }
    x += run;
  }
  w.Align();
}

bool Fail(std::string* error, const std::string& text, const std::string& output) {
  *error = text;
  if (!output.empty()) ::unlink(output.c_str());
  return false;
}

}  // namespace

Box TitleSafe(int height) { return {72, height / 10, 647, height - height / 10 - 1}; }

const std::vector<MenuDesign>& MenuDesigns() { return kDesigns; }

const MenuDesign* FindMenuDesign(const std::string& name) {
  for (const MenuDesign& d : kDesigns) {
    if (strcasecmp(d.name, name.c_str()) == 0) return &d;
  }
  return nullptr;
}

const MenuDesign& DesignOf(const PageLook& look) {
  return look.design != nullptr ? *look.design : kDesigns.front();
}

HighlightColours HighlightColoursOf(const MenuDesign& design) {
  HighlightColours h{};
  // 0 black, 1 the selected colour, 2 the activated colour, 3 white.
  const int palette[4] = {0x00108080, static_cast<int>(design.selected),
                          static_cast<int>(design.activated), 0x00EB8080};
  for (int i = 0; i < 16; ++i) h.palette[i] = i < 4 ? palette[i] : 0x00108080;
  // Pixel kinds: pattern (1) the frame or bar, emphasis 1 (2) the box's body.
  // Words: colour nibbles e2 e1 pattern background, then contrasts the same.
  if (design.highlight == HighlightStyle::kBox) {
    h.select_colours = 0x011006F0;
    h.action_colours = 0x022006F0;
  } else {
    h.select_colours = 0x001000F0;
    h.action_colours = 0x002000F0;
  }
  return h;
}

PageLayout LayoutPage(const PageContent& content, const PageLook& look) {
  const Arrangement arrangement = DesignOf(look).arrangement;
  PageLayout layout;
  layout.height = content.ntsc ? 480 : 576;
  const int items = std::min(static_cast<int>(content.items.size()), kItemsPerPage);
  for (int i = 0; i < items; ++i) {
    ItemCell c = CellOf(content, arrangement, i);
    layout.buttons.push_back({ButtonKind::kItem, i, ItemBox(c)});
    if (content.items[i].chapters_button) {
      layout.buttons.push_back({ButtonKind::kChapters, i, c.chapters});
    }
  }
  // The audio and subtitles page: a column of each.
  const int audio = std::min(static_cast<int>(content.audio.size()), kLanguageRows);
  const int subtitles = std::min(static_cast<int>(content.subtitles.size()), kLanguageRows - 1);
  const int columns = (audio > 0 ? 1 : 0) + (content.subtitles.empty() ? 0 : 1);
  for (int k = 0; k < audio; ++k) {
    layout.buttons.push_back({ButtonKind::kAudio, k, LanguageBox(content, 0, columns, k)});
  }
  const int column = audio > 0 ? 1 : 0;
  for (int k = 0; k < subtitles; ++k) {
    layout.buttons.push_back({ButtonKind::kSubtitle, k, LanguageBox(content, column, columns, k)});
  }
  if (!content.subtitles.empty()) {
    layout.buttons.push_back(
        {ButtonKind::kSubtitlesOff, -1, LanguageBox(content, column, columns, subtitles)});
  }
  int middle = 0;
  for (const TextButton& t : kBarButtons) {
    middle += content.*t.wanted && t.place == BarPlace::kMiddle ? 1 : 0;
  }
  int index = 0;
  for (const TextButton& t : kBarButtons) {
    if (!(content.*t.wanted)) continue;
    layout.buttons.push_back({t.kind, -1, BarBox(content, t.place, index, middle)});
    if (t.place == BarPlace::kMiddle) ++index;
  }
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    Button& b = layout.buttons[i];
    b.up = Neighbour(layout.buttons, i, 0, -1);
    b.down = Neighbour(layout.buttons, i, 0, 1);
    b.left = Neighbour(layout.buttons, i, -1, 0);
    b.right = Neighbour(layout.buttons, i, 1, 0);
  }
  return layout;
}

std::vector<unsigned char> HighlightPixels(const PageLayout& layout, const MenuDesign& design) {
  const int w = layout.width;
  const int h = layout.height;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h, 0);
  for (const Button& b : layout.buttons) {
    for (int y = std::max(0, b.box.y0); y <= std::min(h - 1, b.box.y1); ++y) {
      for (int x = std::max(0, b.box.x0); x <= std::min(w - 1, b.box.x1); ++x) {
        const bool edge = x - b.box.x0 < kOutline || b.box.x1 - x < kOutline ||
                          y - b.box.y0 < kOutline || b.box.y1 - y < kOutline;
        unsigned char value = 0;
        switch (design.highlight) {
          case HighlightStyle::kFrame:
            value = edge ? 1 : 0;
            break;
          case HighlightStyle::kUnderline:
            value = b.box.y1 - y < kOutline + 1 ? 1 : 0;
            break;
          case HighlightStyle::kBox:
            value = edge ? 1 : 2;
            break;
        }
        pixels[static_cast<size_t>(y) * w + x] = value;
      }
    }
  }
  return pixels;
}

namespace {

// Where an item's moving picture goes on the canvas.
struct Place {
  int item;
  int x0, y0, width, height;
};

void Background(const MenuDesign& d, Canvas* canvas) {
  const int h = canvas->height;
  for (int y = 0; y < h; ++y) {
    auto mix = [&](int a, int b) { return static_cast<unsigned char>(a + (b - a) * y / (h - 1)); };
    const Rgb row{mix(d.top.r, d.bottom.r), mix(d.top.g, d.bottom.g), mix(d.top.b, d.bottom.b)};
    FillBox(canvas, 0, y, canvas->width - 1, y, row);
    if (d.stripes <= 0) continue;
    for (int x = 0; x < canvas->width; ++x) {
      if ((x + y) / d.stripes % 2 == 0) continue;
      unsigned char* p = canvas->At(x, y);
      for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(p[k] * 15 / 16);
    }
  }
}

// The page at square pixels: background, pictures, labels. `places` gets where
// each item's picture is, for a moving page.
bool Compose(const PageContent& content, const PageLayout& layout, const PageLook& look,
             Canvas* canvas, std::vector<Place>* places, std::vector<int>* unreadable,
             std::vector<Box>* ink, std::string* error) {
  const MenuDesign& d = DesignOf(look);
  const int h = layout.height;
  const int cw = CanvasWidth(content, h);
  auto sx = [&](int x) { return x * cw / layout.width; };
  *canvas = Canvas(cw, h);
  const bool own = !look.background.empty();
  if (own) {
    PictureReader reader;
    if (!reader.Open(look.background, 0) || !reader.At(0, cw, h, Fit::kCover, canvas)) {
      *error = "cannot read a picture from " + look.background;
      return false;
    }
  } else {
    Background(d, canvas);
  }
  const Box safe = TitleSafe(h);
  const int text_size = std::max(MinimumTextSize(h), h / 22);
  std::vector<Label> labels;
  std::vector<Box> inks;
  auto add = [&](Label label, int room) {
    Box drawn;
    if (!FitLabel(&label, room, MinimumTextSize(h), &drawn, error)) return false;
    labels.push_back(label);
    inks.push_back(drawn);
    return true;
  };
  const Box band{safe.x0, Y(content, 58), safe.x1, Y(content, 114)};
  // Over the user's own picture every text gets a shaded band of the design.
  if (own) FillBox(canvas, sx(band.x0), band.y0, sx(band.x1 + 1) - 1, band.y1, d.shade, 180);
  // "Page 1 of 2" takes the band's lower part, at caption size.
  Box heading_box = band;
  if (!content.page_label.empty()) {
    const int label_size = MinimumTextSize(h);
    heading_box.y1 = band.y1 - label_size;
    const Box label_box{band.x0, heading_box.y1 + 1, band.x1, band.y1};
    if (!add({content.page_label, cw / 2, CentreY(label_box), label_size, d.text_font, d.text,
              d.shadow},
             sx(band.x1 - band.x0 + 1) - 8)) {
      return false;
    }
  }
  const int heading_size = FittingSize(h / 14, heading_box.y1 - heading_box.y0 + 1);
  if (!add({Cut(content.heading, 60), cw / 2, CentreY(heading_box), heading_size, d.heading_font,
            d.text, d.shadow},
           sx(band.x1 - band.x0 + 1) - 8)) {
    return false;
  }
  for (const Button& b : layout.buttons) {
    if (own) FillBox(canvas, sx(b.box.x0), b.box.y0, sx(b.box.x1 + 1) - 1, b.box.y1, d.shade, 180);
    if (b.kind == ButtonKind::kItem) {
      const PageItem& item = content.items[static_cast<size_t>(b.item)];
      const ItemCell c = CellOf(content, d.arrangement, b.item);
      const int x0 = sx(c.thumb.x0), x1 = sx(c.thumb.x1 + 1) - 1;
      const int tw = x1 - x0 + 1, th = c.thumb.y1 - c.thumb.y0 + 1;
      FillBox(canvas, x0 - 2, c.thumb.y0 - 2, x1 + 2, c.thumb.y1 + 2, d.frame);
      Canvas thumb;
      PictureReader reader;
      if (!item.thumbnail_source.empty() &&
          reader.Open(item.thumbnail_source, item.thumbnail_seconds) &&
          reader.At(item.thumbnail_seconds, tw, th, Fit::kInside, &thumb)) {
        Paste(canvas, thumb, x0, c.thumb.y0);
        if (places != nullptr) places->push_back({b.item, x0, c.thumb.y0, tw, th});
      } else {
        if (!item.thumbnail_source.empty() && unreadable != nullptr) unreadable->push_back(b.item);
        FillBox(canvas, x0, c.thumb.y0, x1, c.thumb.y1, d.panel);
      }
      if (!add({item.name, sx(CentreX(c.name)), CentreY(c.name),
                FittingSize(text_size, c.name.y1 - c.name.y0 + 1), d.text_font, d.text, d.shadow},
               sx(c.name.x1 - c.name.x0 + 1) - 6)) {
        return false;
      }
    } else {
      FillBox(canvas, sx(b.box.x0) + 3, b.box.y0 + 3, sx(b.box.x1 + 1) - 4, b.box.y1 - 3, d.panel);
      if (!add({ButtonText(content, b), sx(CentreX(b.box)), CentreY(b.box),
                FittingSize(text_size, b.box.y1 - b.box.y0 - 3), d.text_font, d.text, d.shadow},
               sx(b.box.x1 - b.box.x0 + 1) - 12)) {
        return false;
      }
    }
  }
  if (!DrawLabels(canvas, labels, error)) return false;
  if (ink != nullptr) {
    ink->clear();
    for (const Box& i : inks) {
      ink->push_back({i.x0 * layout.width / cw, i.y0, (i.x1 * layout.width + cw - 1) / cw, i.y1});
    }
  }
  return true;
}

// The canvas scaled to the disc's picture (720 wide, non-square pixels).
bool ToDisc(const Canvas& canvas, int width, AVPixelFormat format, uint8_t* const dst[4],
            const int dst_stride[4]) {
  SwsPtr sws(sws_getContext(canvas.width, canvas.height, AV_PIX_FMT_RGB24, width, canvas.height,
                            format, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws) return false;
  const uint8_t* src[4] = {canvas.rgb.data(), nullptr, nullptr, nullptr};
  const int src_stride[4] = {canvas.width * 3, 0, 0, 0};
  sws_scale(sws.get(), src, src_stride, 0, canvas.height, dst, dst_stride);
  return true;
}

}  // namespace

bool RenderPage(const PageContent& content, const PageLayout& layout,
                std::vector<unsigned char>* rgb, std::string* error, std::vector<int>* unreadable,
                const PageLook& look, std::vector<Box>* ink) {
  if (unreadable != nullptr) unreadable->clear();
  Canvas canvas;
  if (!Compose(content, layout, look, &canvas, nullptr, unreadable, ink, error)) return false;
  rgb->assign(static_cast<size_t>(layout.width) * layout.height * 3, 0);
  uint8_t* dst[4] = {rgb->data(), nullptr, nullptr, nullptr};
  const int dst_stride[4] = {layout.width * 3, 0, 0, 0};
  if (!ToDisc(canvas, layout.width, AV_PIX_FMT_RGB24, dst, dst_stride)) {
    *error = "cannot scale the menu picture";
    return false;
  }
  return true;
}

std::vector<unsigned char> HighlightSubpicture(const PageLayout& layout, const MenuDesign& design) {
  const int w = layout.width;
  const int h = layout.height;
  const std::vector<unsigned char> pixels = HighlightPixels(layout, design);
  std::vector<unsigned char> spu(4, 0);
  const int top = static_cast<int>(spu.size());
  for (int y = 0; y < h; y += 2) EncodeLine(pixels, w, y, &spu);
  const int bottom = static_cast<int>(spu.size());
  for (int y = 1; y < h; y += 2) EncodeLine(pixels, w, y, &spu);
  if (spu.size() & 1) spu.push_back(0);
  const int dcsq = static_cast<int>(spu.size());
  // One control sequence, its own successor: start display, colours all entry 0,
  // contrasts all clear, the whole frame as its area (x0, x1, y0, y1 as 12-bit
  // values), the two fields.
  const unsigned char control[] = {0x00,
                                   0x00,  // shown at once
                                   static_cast<unsigned char>(dcsq >> 8),
                                   static_cast<unsigned char>(dcsq),
                                   0x01,
                                   0x03,
                                   0x00,
                                   0x00,
                                   0x04,
                                   0x00,
                                   0x00,
                                   0x05,
                                   0x00,
                                   static_cast<unsigned char>((w - 1) >> 8),
                                   static_cast<unsigned char>(w - 1),
                                   0x00,
                                   static_cast<unsigned char>((h - 1) >> 8),
                                   static_cast<unsigned char>(h - 1),
                                   0x06,
                                   static_cast<unsigned char>(top >> 8),
                                   static_cast<unsigned char>(top),
                                   static_cast<unsigned char>(bottom >> 8),
                                   static_cast<unsigned char>(bottom),
                                   0xFF};
  spu.insert(spu.end(), std::begin(control), std::end(control));
  spu[0] = static_cast<unsigned char>(spu.size() >> 8);
  spu[1] = static_cast<unsigned char>(spu.size());
  spu[2] = static_cast<unsigned char>(dcsq >> 8);
  spu[3] = static_cast<unsigned char>(dcsq);
  return spu;
}

std::string LookProblem(const PageLook& look) {
  std::string why;
  if (!look.background.empty()) {
    PictureReader reader;
    Canvas picture;
    if (!reader.Open(look.background, 0) || !reader.At(0, 64, 48, Fit::kCover, &picture)) {
      return "cannot read a picture from " + look.background;
    }
  }
  std::vector<float> sound;
  if (!look.music.empty() && !MenuMusic(look.music, 1, &sound, &why)) return why;
  return "";
}

bool MenuMusic(const std::string& path, int seconds, std::vector<float>* samples,
               std::string* error) {
  samples->clear();
  const std::string unreadable = "cannot read sound from " + path;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const std::string url = "file:" + path;
  const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (opened < 0) return Fail(error, unreadable + ": " + AvText(opened), "");
  InputPtr format(raw);
  const AVCodec* codec = nullptr;
  const int index = avformat_find_stream_info(raw, nullptr) < 0
                        ? -1
                        : av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (index < 0 || codec == nullptr) return Fail(error, unreadable, "");
  CodecPtr dec(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(dec.get(), raw->streams[index]->codecpar);
  if (avcodec_open2(dec.get(), codec, nullptr) < 0) return Fail(error, unreadable, "");
  const size_t wanted = static_cast<size_t>(seconds) * 48000 * 2;
  SwrPtr swr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  bool ended = false;
  auto convert = [&](const AVFrame* f) {
    if (!swr) {
      SwrContext* s = nullptr;
      if (swr_alloc_set_opts2(
              &s, &stereo, AV_SAMPLE_FMT_FLT, 48000, const_cast<AVChannelLayout*>(&f->ch_layout),
              static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
          swr_init(s) < 0) {
        swr_free(&s);
        return false;
      }
      swr.reset(s);
    }
    const int room = swr_get_out_samples(swr.get(), f ? f->nb_samples : 0);
    if (room <= 0) return true;
    const size_t at = samples->size();
    samples->resize(at + static_cast<size_t>(room) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples->data() + at)};
    const int got = swr_convert(swr.get(), out, room,
                                f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                                f ? f->nb_samples : 0);
    samples->resize(at + static_cast<size_t>(std::max(0, got)) * 2);
    return got >= 0;
  };
  while (samples->size() < wanted) {
    const int got = avcodec_receive_frame(dec.get(), frame.get());
    if (got == 0) {
      if (!convert(frame.get())) return Fail(error, unreadable, "");
      av_frame_unref(frame.get());
      continue;
    }
    if (got != AVERROR(EAGAIN) || ended) break;
    if (av_read_frame(raw, packet.get()) < 0) {
      ended = true;
      avcodec_send_packet(dec.get(), nullptr);
      continue;
    }
    if (packet->stream_index == index) avcodec_send_packet(dec.get(), packet.get());
    av_packet_unref(packet.get());
  }
  if (swr) convert(nullptr);
  if (samples->size() < 48000 * 2 / 10)
    return Fail(error, path + " holds less than 0.1 s of sound", "");
  // A short piece plays again from its start until the loop is full.
  const size_t piece = samples->size();
  while (samples->size() < wanted) {
    samples->push_back((*samples)[samples->size() % piece]);
  }
  samples->resize(wanted);
  // Faded in and out, so the loop's seam makes no click.
  const size_t fade_in = 48000 / 4, fade_out = 48000 * 3 / 2;
  const size_t frames = wanted / 2;
  for (size_t i = 0; i < frames; ++i) {
    float gain = 1;
    if (i < fade_in) gain = static_cast<float>(i) / fade_in;
    if (frames - i < fade_out) gain = std::min(gain, static_cast<float>(frames - i) / fade_out);
    (*samples)[2 * i] *= gain;
    (*samples)[2 * i + 1] *= gain;
  }
  return true;
}

bool WritePageStream(const PageContent& content, const PageLayout& layout,
                     const std::vector<unsigned char>& rgb, const std::string& output,
                     std::string* error, const PageLook& look) {
  const int w = layout.width;
  const int h = layout.height;
  const AVRational rate = content.ntsc ? AVRational{30000, 1001} : AVRational{25, 1};
  const int per_second = content.ntsc ? 30 : 25;
  // A still is one second, one group of pictures; a loop has a group each half
  // second, each the start of a navigation unit the highlight lives in.
  const bool loops = Loops(look);
  const int frames =
      loops ? (content.ntsc ? kLoopSeconds * 30 * 1000 / 1001 : kLoopSeconds * 25) : per_second;
  const int64_t samples = loops ? int64_t{kLoopSeconds} * 48000 : 48000;
  std::vector<float> music;
  if (!look.music.empty() && !MenuMusic(look.music, kLoopSeconds, &music, error)) return false;
  // The moving pictures: each item's own title from its picture's time on.
  Canvas base;
  std::vector<Place> places;
  std::vector<std::unique_ptr<PictureReader>> readers;
  if (look.motion) {
    if (!Compose(content, layout, look, &base, &places, nullptr, nullptr, error)) return false;
    for (const Place& place : places) {
      readers.push_back(std::make_unique<PictureReader>());
      const PageItem& item = content.items[static_cast<size_t>(place.item)];
      if (!readers.back()->Open(item.thumbnail_source, item.thumbnail_seconds))
        readers.back().reset();
    }
  }
  const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
  const AVCodec* acodec = avcodec_find_encoder_by_name("ac3");
  if (!vcodec || !acodec) return Fail(error, "FFmpeg lacks the MPEG-2 or AC-3 encoder", "");

  CodecPtr v(avcodec_alloc_context3(vcodec));
  v->width = w;
  v->height = h;
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->time_base = av_inv_q(rate);
  v->framerate = rate;
  v->sample_aspect_ratio = content.wide ? av_div_q({16, 9}, {w, h}) : av_div_q({4, 3}, {w, h});
  // A loop is mostly the same picture over and over: 3 Mbit/s keeps its moving
  // thumbnails clean and a page within 7.5 MB of the menu space.
  v->bit_rate = loops ? 3000000 : 6000000;
  v->rc_max_rate = 9000000;
  v->rc_buffer_size = 1835008;
  v->gop_size = loops ? per_second / 2 : frames;
  v->max_b_frames = 0;
  v->flags |= AV_CODEC_FLAG_CLOSED_GOP;
  AVDictionary* vopts = nullptr;
  av_dict_set(&vopts, "sc_threshold", "1000000000", 0);  // closed groups only
  int opened = avcodec_open2(v.get(), vcodec, &vopts);
  av_dict_free(&vopts);
  if (opened < 0) return Fail(error, "cannot open the MPEG-2 encoder", "");
  CodecPtr a(avcodec_alloc_context3(acodec));
  a->sample_fmt = AV_SAMPLE_FMT_FLTP;
  a->sample_rate = 48000;
  a->bit_rate = 192000;
  a->time_base = {1, 48000};
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&a->ch_layout, &stereo);
  if (avcodec_open2(a.get(), acodec, nullptr) < 0) {
    return Fail(error, "cannot open the AC-3 encoder", "");
  }

  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, "dvd", nullptr) < 0 || !raw) {
    return Fail(error, "FFmpeg lacks the DVD multiplexer", "");
  }
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> out(raw, [](AVFormatContext* f) {
    if (f->pb) avio_closep(&f->pb);
    avformat_free_context(f);
  });
  AVStream* vs = avformat_new_stream(raw, nullptr);
  avcodec_parameters_from_context(vs->codecpar, v.get());
  vs->time_base = v->time_base;
  AVStream* as = avformat_new_stream(raw, nullptr);
  avcodec_parameters_from_context(as->codecpar, a.get());
  as->time_base = a->time_base;
  AVStream* ss = avformat_new_stream(raw, nullptr);
  ss->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
  ss->codecpar->codec_id = AV_CODEC_ID_DVD_SUBTITLE;
  ss->time_base = {1, 90000};
  raw->packet_size = 2048;
  raw->max_delay = 700000;
  AVDictionary* io_opts = nullptr;
  av_dict_set(&io_opts, "protocol_whitelist", "file", 0);
  std::string url = "file:" + output;
  int rc = avio_open2(&raw->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &io_opts);
  av_dict_free(&io_opts);
  if (rc < 0) return Fail(error, "cannot write " + output + ": " + AvText(rc), "");
  AVDictionary* mux_opts = nullptr;
  av_dict_set_int(&mux_opts, "muxrate", kMuxRate, 0);
  rc = avformat_write_header(raw, &mux_opts);
  av_dict_free(&mux_opts);
  if (rc < 0) return Fail(error, "cannot start " + output + ": " + AvText(rc), output);

  PacketPtr packet(av_packet_alloc());
  auto drain = [&](AVCodecContext* c, AVStream* st) -> bool {
    while (avcodec_receive_packet(c, packet.get()) == 0) {
      av_packet_rescale_ts(packet.get(), c->time_base, st->time_base);
      packet->stream_index = st->index;
      if (av_interleaved_write_frame(raw, packet.get()) < 0) return false;
    }
    return true;
  };

  // The subpicture is shown from the first picture on.
  std::vector<unsigned char> spu = HighlightSubpicture(layout, DesignOf(look));
  const std::string wrong = quillonavs::CheckSubpictureUnit(spu.data(), spu.size(), w, h);
  if (!wrong.empty()) return Fail(error, "the menu's highlight is " + wrong, output);
  PacketPtr sp(av_packet_alloc());
  if (av_new_packet(sp.get(), static_cast<int>(spu.size())) < 0) {
    return Fail(error, "out of memory", output);
  }
  std::memcpy(sp->data, spu.data(), spu.size());
  sp->pts = sp->dts = 0;
  sp->stream_index = ss->index;
  if (av_interleaved_write_frame(raw, sp.get()) < 0) {
    return Fail(error, "cannot write " + output, output);
  }

  FramePtr picture(av_frame_alloc());
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = w;
  picture->height = h;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return Fail(error, "out of memory", output);
  Canvas still(w, h);
  still.rgb = rgb;
  if (!ToDisc(still, w, AV_PIX_FMT_YUV420P, picture->data, picture->linesize)) {
    return Fail(error, "cannot convert the menu picture", output);
  }

  FramePtr sound(av_frame_alloc());
  sound->format = AV_SAMPLE_FMT_FLTP;
  sound->nb_samples = a->frame_size;
  sound->sample_rate = 48000;
  av_channel_layout_copy(&sound->ch_layout, &stereo);
  if (av_frame_get_buffer(sound.get(), 0) < 0) return Fail(error, "out of memory", output);
  int64_t sample = 0;
  for (int i = 0; i < frames; ++i) {
    picture->pts = i;
    if (av_frame_make_writable(picture.get()) < 0) {
      return Fail(error, "cannot encode the menu picture", output);
    }
    if (look.motion && i > 0) {
      Canvas frame = base;
      const double t = static_cast<double>(i) * rate.den / rate.num;
      for (size_t k = 0; k < places.size(); ++k) {
        const Place& place = places[k];
        Canvas thumb;
        const double from = content.items[static_cast<size_t>(place.item)].thumbnail_seconds;
        if (readers[k] &&
            readers[k]->At(from + t, place.width, place.height, Fit::kInside, &thumb)) {
          Paste(&frame, thumb, place.x0, place.y0);
        }
      }
      if (!ToDisc(frame, w, AV_PIX_FMT_YUV420P, picture->data, picture->linesize)) {
        return Fail(error, "cannot convert the menu picture", output);
      }
    }
    if (avcodec_send_frame(v.get(), picture.get()) < 0 || !drain(v.get(), vs)) {
      return Fail(error, "cannot encode the menu picture", output);
    }
    // Audio keeps up with the pictures.
    int64_t until = static_cast<int64_t>(i + 1) * 48000 * rate.den / rate.num;
    while (sample < std::min(until, samples)) {
      if (av_frame_make_writable(sound.get()) < 0) return Fail(error, "out of memory", output);
      for (int n = 0; n < a->frame_size; ++n) {
        const size_t at = static_cast<size_t>(sample + n) * 2;
        float* left = reinterpret_cast<float*>(sound->data[0]);
        float* right = reinterpret_cast<float*>(sound->data[1]);
        left[n] = at + 1 < music.size() ? music[at] : 0.0f;
        right[n] = at + 1 < music.size() ? music[at + 1] : 0.0f;
      }
      sound->pts = sample;
      if (avcodec_send_frame(a.get(), sound.get()) < 0 || !drain(a.get(), as)) {
        return Fail(error, "cannot encode the menu sound", output);
      }
      sample += a->frame_size;
    }
  }
  if (avcodec_send_frame(v.get(), nullptr) < 0 || !drain(v.get(), vs) ||
      avcodec_send_frame(a.get(), nullptr) < 0 || !drain(a.get(), as) ||
      av_write_trailer(raw) < 0) {
    return Fail(error, "cannot finish " + output, output);
  }
  return true;
}

}  // namespace vobrisk::menu
