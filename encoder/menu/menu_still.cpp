// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/menu/menu_still.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
};
using FramePtr = std::unique_ptr<AVFrame, Deleters>;
using PacketPtr = std::unique_ptr<AVPacket, Deleters>;
using CodecPtr = std::unique_ptr<AVCodecContext, Deleters>;
using GraphPtr = std::unique_ptr<AVFilterGraph, Deleters>;
using SwsPtr = std::unique_ptr<SwsContext, Deleters>;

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

// Item cell geometry: thumbnail, name line and "Chapters" line of item i.
struct ItemCell {
  Box thumb, name, chapters;
};
ItemCell CellOf(const PageContent& content, int i) {
  const int column = i % 3;
  const int row = i / 3;
  const int cx = 72 + 96 + 192 * column;
  const int top = 118 + 164 * row;
  ItemCell c;
  c.thumb = {cx - 72, Y(content, top), cx + 71, Y(content, top + 96)};
  c.name = {cx - 90, Y(content, top + 100), cx + 89, Y(content, top + 124)};
  c.chapters = {cx - 50, Y(content, top + 128), cx + 49, Y(content, top + 152)};
  return c;
}

Box BarBox(const PageContent& content, int slot) {  // slot 0 left, 1 middle, 2 right
  const int x = 72 + 200 * slot + 24;
  return {x, Y(content, 452), x + 135, Y(content, 482)};
}

const char* ButtonText(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::kChapters:
      return "Chapters";
    case ButtonKind::kPlayAll:
      return "Play all";
    case ButtonKind::kPrevious:
      return "Previous";
    case ButtonKind::kNext:
      return "Next";
    case ButtonKind::kBack:
      return "Back";
    case ButtonKind::kItem:
      break;
  }
  return "";
}

// Square-pixel canvas width for the picture's shape.
int CanvasWidth(const PageContent& content, int height) {
  return content.wide ? height * 16 / 9 : height * 4 / 3;
}

void FillBox(std::vector<unsigned char>* rgb, int width, int height, int x0, int y0, int x1, int y1,
             const unsigned char colour[3]) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(width - 1, x1);
  y1 = std::min(height - 1, y1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      std::memcpy(rgb->data() + (static_cast<size_t>(y) * width + x) * 3, colour, 3);
    }
  }
}

// Decodes the picture of `path` at `seconds` into an RGB box of w x h; false when
// the file has no picture there.
bool Thumbnail(const std::string& path, double seconds, int w, int h,
               std::vector<unsigned char>* out) {
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  AVFormatContext* format = nullptr;
  std::string url = "file:" + path;
  int rc = avformat_open_input(&format, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) return false;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> hold(
      format, [](AVFormatContext* f) { avformat_close_input(&f); });
  if (avformat_find_stream_info(format, nullptr) < 0) return false;
  const AVCodec* codec = nullptr;
  int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || codec == nullptr) return false;
  AVStream* st = format->streams[index];
  CodecPtr dec(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(dec.get(), st->codecpar);
  if (avcodec_open2(dec.get(), codec, nullptr) < 0) return false;
  int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  int64_t target = start + static_cast<int64_t>(seconds / av_q2d(st->time_base));
  av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  FramePtr chosen;
  FramePtr last(av_frame_alloc());  // the latest picture before the time
  bool have_last = false;
  bool draining = false;
  while (!chosen) {
    if (!draining) {
      rc = av_read_frame(format, packet.get());
      if (rc < 0) {
        draining = true;
        avcodec_send_packet(dec.get(), nullptr);
      } else {
        if (packet->stream_index == index) avcodec_send_packet(dec.get(), packet.get());
        av_packet_unref(packet.get());
      }
    }
    while (avcodec_receive_frame(dec.get(), frame.get()) == 0) {
      int64_t pts = frame->best_effort_timestamp;
      if (pts == AV_NOPTS_VALUE || pts >= target || draining) {
        chosen.reset(av_frame_clone(frame.get()));
        break;
      }
      av_frame_unref(last.get());
      av_frame_move_ref(last.get(), frame.get());
      have_last = true;
    }
    if (draining && !chosen) break;
  }
  // A time past the last picture (a title's last half-second chapter, say)
  // shows the last picture.
  if (!chosen && have_last) chosen = std::move(last);
  if (!chosen) return false;
  SwsPtr sws(sws_getContext(chosen->width, chosen->height,
                            static_cast<AVPixelFormat>(chosen->format), w, h, AV_PIX_FMT_RGB24,
                            SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws) return false;
  out->assign(static_cast<size_t>(w) * h * 3, 0);
  uint8_t* dst[4] = {out->data(), nullptr, nullptr, nullptr};
  int dst_stride[4] = {w * 3, 0, 0, 0};
  sws_scale(sws.get(), chosen->data, chosen->linesize, 0, chosen->height, dst, dst_stride);
  return true;
}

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
};

// The font size for a line in a box `height` pixels high: at most `size`, and
// small enough that the line (1.17 of the size with DejaVu's ascent and descent)
// stays inside with a pixel to spare at each edge.
int FittingSize(int size, int height) { return std::min(size, (height - 2) * 100 / 117); }

// Draws the labels onto the canvas with FFmpeg's drawtext, each option set
// directly (no filter text to parse, so no name can change the graph).
bool DrawLabels(std::vector<unsigned char>* canvas, int width, int height,
                const std::vector<Label>& labels, std::string* error) {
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
    rc |= av_opt_set(f, "font", "Sans", AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "text", l.text.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "expansion", "none", AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "x", x.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "y", y.c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "fontsize", std::to_string(l.size).c_str(), AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "fontcolor", "white", AV_OPT_SEARCH_CHILDREN);
    rc |= av_opt_set(f, "shadowcolor", "black", AV_OPT_SEARCH_CHILDREN);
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
                canvas->data() + static_cast<size_t>(y) * width * 3,
                static_cast<size_t>(width) * 3);
  }
  FramePtr drawn(av_frame_alloc());
  if (av_buffersrc_add_frame(src, frame.get()) < 0 || av_buffersrc_add_frame(src, nullptr) < 0 ||
      av_buffersink_get_frame(out, drawn.get()) < 0) {
    *error = "cannot draw the menu's text";
    return false;
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(canvas->data() + static_cast<size_t>(y) * width * 3,
                drawn->data[0] + static_cast<ptrdiff_t>(y) * drawn->linesize[0],
                static_cast<size_t>(width) * 3);
  }
  return true;
}

// How wide the label is drawn, in pixels: its text drawn alone on a wide black
// strip, from its first to its last lit column. -1 when it cannot be drawn.
int DrawnWidth(const Label& label, std::string* error) {
  const int width = label.size * static_cast<int>(label.text.size() + 4);
  const int height = label.size * 2;
  std::vector<unsigned char> strip(static_cast<size_t>(width) * height * 3, 0);
  Label alone = label;
  alone.x = width / 2;
  alone.y = height / 2;
  if (!DrawLabels(&strip, width, height, {alone}, error)) return -1;
  int first = width, last = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (strip[(static_cast<size_t>(y) * width + x) * 3] == 0) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return last < 0 ? 0 : last - first + 1;
}

// Shrinks the label's font (down to `smallest`), then its text (with an
// ellipsis), until it is drawn no wider than `room`.
bool FitLabel(Label* heading, int room, int smallest, std::string* error) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int drawn = DrawnWidth(*heading, error);
    if (drawn < 0) return false;
    if (drawn <= room) return true;
    if (heading->size > smallest) {
      heading->size = std::max(smallest, heading->size * room / drawn);
      continue;
    }
    size_t characters = 0;
    for (unsigned char c : heading->text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    const size_t keep = characters * static_cast<size_t>(room) / static_cast<size_t>(drawn);
    heading->text = Cut(heading->text, keep > 2 ? keep - 2 : 1);
  }
  return true;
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

PageLayout LayoutPage(const PageContent& content) {
  PageLayout layout;
  layout.height = content.ntsc ? 480 : 576;
  const int items = std::min(static_cast<int>(content.items.size()), kItemsPerPage);
  for (int i = 0; i < items; ++i) {
    ItemCell c = CellOf(content, i);
    layout.buttons.push_back(
        {ButtonKind::kItem, i, {c.thumb.x0, c.thumb.y0, c.thumb.x1, c.name.y1}});
    if (content.items[i].chapters_button) {
      layout.buttons.push_back({ButtonKind::kChapters, i, c.chapters});
    }
  }
  if (content.previous) layout.buttons.push_back({ButtonKind::kPrevious, -1, BarBox(content, 0)});
  if (content.play_all) layout.buttons.push_back({ButtonKind::kPlayAll, -1, BarBox(content, 1)});
  if (content.back) {
    layout.buttons.push_back({ButtonKind::kBack, -1, BarBox(content, content.play_all ? 0 : 1)});
    if (content.play_all && content.previous) layout.buttons.back().box = BarBox(content, 1);
  }
  if (content.next) layout.buttons.push_back({ButtonKind::kNext, -1, BarBox(content, 2)});
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    Button& b = layout.buttons[i];
    b.up = Neighbour(layout.buttons, i, 0, -1);
    b.down = Neighbour(layout.buttons, i, 0, 1);
    b.left = Neighbour(layout.buttons, i, -1, 0);
    b.right = Neighbour(layout.buttons, i, 1, 0);
  }
  return layout;
}

bool RenderPage(const PageContent& content, const PageLayout& layout,
                std::vector<unsigned char>* rgb, std::string* error, std::vector<int>* unreadable) {
  if (unreadable != nullptr) unreadable->clear();
  const int h = layout.height;
  const int cw = CanvasWidth(content, h);
  auto sx = [&](int x) { return x * cw / layout.width; };
  std::vector<unsigned char> canvas(static_cast<size_t>(cw) * h * 3);
  // A dark blue that darkens downwards.
  for (int y = 0; y < h; ++y) {
    unsigned char c[3] = {static_cast<unsigned char>(16 + 16 * (h - y) / h),
                          static_cast<unsigned char>(28 + 30 * (h - y) / h),
                          static_cast<unsigned char>(64 + 60 * (h - y) / h)};
    FillBox(&canvas, cw, h, 0, y, cw - 1, y, c);
  }
  std::vector<Label> labels;
  Label heading{Cut(content.heading, 40), cw / 2, Y(content, 58) + h / 32, h / 16};
  if (!FitLabel(&heading, cw * 9 / 10, h / 30, error)) return false;
  labels.push_back(heading);
  if (!content.page_label.empty()) {
    // Small, between the heading and the first row.
    Label page{content.page_label, cw / 2, Y(content, 106), h / 40};
    if (!FitLabel(&page, cw * 9 / 10, h / 48, error)) return false;
    labels.push_back(page);
  }
  const unsigned char panel[3] = {40, 52, 90};
  const unsigned char frame[3] = {200, 200, 210};
  for (const Button& b : layout.buttons) {
    if (b.kind == ButtonKind::kItem) {
      const PageItem& item = content.items[static_cast<size_t>(b.item)];
      ItemCell c = CellOf(content, b.item);
      int x0 = sx(c.thumb.x0), x1 = sx(c.thumb.x1);
      FillBox(&canvas, cw, h, x0 - 2, c.thumb.y0 - 2, x1 + 2, c.thumb.y1 + 2, frame);
      std::vector<unsigned char> thumb;
      int tw = x1 - x0 + 1, th = c.thumb.y1 - c.thumb.y0 + 1;
      if (!item.thumbnail_source.empty() &&
          Thumbnail(item.thumbnail_source, item.thumbnail_seconds, tw, th, &thumb)) {
        for (int y = 0; y < th; ++y) {
          std::memcpy(canvas.data() + (static_cast<size_t>(c.thumb.y0 + y) * cw + x0) * 3,
                      thumb.data() + static_cast<size_t>(y) * tw * 3, static_cast<size_t>(tw) * 3);
        }
      } else {
        if (!item.thumbnail_source.empty() && unreadable != nullptr) {
          unreadable->push_back(b.item);
        }
        FillBox(&canvas, cw, h, x0, c.thumb.y0, x1, c.thumb.y1, panel);
      }
      // The name stays within the button's frame, the picture's width: a long
      // one is drawn smaller first (so "Film (2)" keeps its number), then cut.
      Label name{Cut(item.name, 30), sx(CentreX(c.name)), CentreY(c.name),
                 FittingSize(h / 30, c.name.y1 - c.name.y0 + 1)};
      if (!FitLabel(&name, x1 - x0 - 4, h / 42, error)) return false;
      labels.push_back(name);
    } else {
      FillBox(&canvas, cw, h, sx(b.box.x0) + 4, b.box.y0 + 4, sx(b.box.x1) - 4, b.box.y1 - 4,
              panel);
      Label text{ButtonText(b.kind), sx(CentreX(b.box)), CentreY(b.box),
                 FittingSize(h / 30, b.box.y1 - b.box.y0 + 1)};
      if (!FitLabel(&text, sx(b.box.x1) - sx(b.box.x0) - 10, text.size * 2 / 3, error)) {
        return false;
      }
      labels.push_back(text);
    }
  }
  if (!DrawLabels(&canvas, cw, h, labels, error)) return false;
  SwsPtr sws(sws_getContext(cw, h, AV_PIX_FMT_RGB24, layout.width, h, AV_PIX_FMT_RGB24, SWS_BICUBIC,
                            nullptr, nullptr, nullptr));
  if (!sws) {
    *error = "cannot scale the menu picture";
    return false;
  }
  rgb->assign(static_cast<size_t>(layout.width) * h * 3, 0);
  const uint8_t* src[4] = {canvas.data(), nullptr, nullptr, nullptr};
  int src_stride[4] = {cw * 3, 0, 0, 0};
  uint8_t* dst[4] = {rgb->data(), nullptr, nullptr, nullptr};
  int dst_stride[4] = {layout.width * 3, 0, 0, 0};
  sws_scale(sws.get(), src, src_stride, 0, h, dst, dst_stride);
  return true;
}

std::vector<unsigned char> HighlightSubpicture(const PageLayout& layout) {
  const int w = layout.width;
  const int h = layout.height;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h, 0);
  for (const Button& b : layout.buttons) {
    for (int y = std::max(0, b.box.y0); y <= std::min(h - 1, b.box.y1); ++y) {
      for (int x = std::max(0, b.box.x0); x <= std::min(w - 1, b.box.x1); ++x) {
        bool edge = x - b.box.x0 < kOutline || b.box.x1 - x < kOutline || y - b.box.y0 < kOutline ||
                    b.box.y1 - y < kOutline;
        if (edge) pixels[static_cast<size_t>(y) * w + x] = 1;
      }
    }
  }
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

bool WritePageStream(const PageContent& content, const PageLayout& layout,
                     const std::vector<unsigned char>& rgb, const std::string& output,
                     std::string* error) {
  const int w = layout.width;
  const int h = layout.height;
  const AVRational rate = content.ntsc ? AVRational{30000, 1001} : AVRational{25, 1};
  const int frames = content.ntsc ? 30 : 25;  // one second, one group of pictures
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
  v->bit_rate = 6000000;
  v->rc_max_rate = 9000000;
  v->rc_buffer_size = 1835008;
  v->gop_size = frames;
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
  std::vector<unsigned char> spu = HighlightSubpicture(layout);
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
  SwsPtr sws(sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                            nullptr, nullptr));
  const uint8_t* src[4] = {rgb.data(), nullptr, nullptr, nullptr};
  int src_stride[4] = {w * 3, 0, 0, 0};
  sws_scale(sws.get(), src, src_stride, 0, h, picture->data, picture->linesize);

  FramePtr sound(av_frame_alloc());
  sound->format = AV_SAMPLE_FMT_FLTP;
  sound->nb_samples = a->frame_size;
  sound->sample_rate = 48000;
  av_channel_layout_copy(&sound->ch_layout, &stereo);
  if (av_frame_get_buffer(sound.get(), 0) < 0) return Fail(error, "out of memory", output);
  for (int c = 0; c < 2; ++c) {
    std::memset(sound->data[c], 0, static_cast<size_t>(a->frame_size) * sizeof(float));
  }
  const int64_t samples = 48000;  // as long as the pictures
  int64_t sample = 0;
  for (int i = 0; i < frames; ++i) {
    picture->pts = i;
    if (av_frame_make_writable(picture.get()) < 0 ||
        avcodec_send_frame(v.get(), picture.get()) < 0 || !drain(v.get(), vs)) {
      return Fail(error, "cannot encode the menu picture", output);
    }
    // Audio keeps up with the pictures.
    int64_t until = static_cast<int64_t>(i + 1) * 48000 * rate.den / rate.num;
    while (sample < std::min(until, samples)) {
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
