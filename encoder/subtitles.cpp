// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/subtitles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "encoder/subpicture_palette.h"
#include "encoder/subpicture_unit.h"
#include "encoder/subtitle_text.h"

extern "C" {
#include <ass/ass.h>
#include <libavutil/opt.h>
}

namespace quillonavs {
namespace {

// Subtitle files a user keeps beside a film.
constexpr char kSubtitleFileFormats[] = "srt,ass,webvtt,vobsub";
// A VobSub index and the MPEG program stream (.sub) its demuxer reads.
constexpr char kVobSubFormats[] = "vobsub,mpeg";

struct AssLibraryFree {
  void operator()(ASS_Library* l) const { ass_library_done(l); }
};
struct AssRendererFree {
  void operator()(ASS_Renderer* r) const { ass_renderer_done(r); }
};
struct AssTrackFree {
  void operator()(ASS_Track* t) const { ass_free_track(t); }
};
struct SubtitleFree {
  void operator()(AVSubtitle* s) const {
    avsubtitle_free(s);
    delete s;
  }
};

// libass talks a lot; only its errors are worth a line.
void AssMessage(int level, const char* format, va_list args, void*) {
  if (level > 1) return;
  std::fprintf(stderr, "encoder: libass: ");
  std::vfprintf(stderr, format, args);
  std::fprintf(stderr, "\n");
}

// The readable default: white with a black outline, bottom centre inside
// the title safe area (10 % in from every edge), sized for a TV.
std::string DefaultStyleHeader(const SubtitleCanvas& c) {
  int size = c.height / 13;
  int outline = std::max(2, c.height / 200);
  char header[1024];
  std::snprintf(header, sizeof header,
                "[Script Info]\nScriptType: v4.00+\nPlayResX: %d\nPlayResY: %d\n"
                "ScaledBorderAndShadow: yes\nWrapStyle: 0\n\n"
                "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
                "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                "MarginV, Encoding\n"
                "Style: Default,DejaVu Sans,%d,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,"
                "0,100,100,0,0,1,%d,0,2,%d,%d,%d,1\n\n"
                "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                "Effect, Text\n",
                c.width, c.height, size, outline, c.width / 10, c.width / 10, c.height / 10);
  return header;
}

double PixelAspect(const SubtitleCanvas& c) {
  return (static_cast<double>(c.aspect_num) / c.aspect_den) /
         (static_cast<double>(c.width) / c.height);
}

double RoundToFrame(double t, double frame) { return std::round(t / frame) * frame; }

// Straight-alpha RGBA canvas of the whole frame.
struct Canvas {
  int width, height;
  std::vector<uint8_t> rgba;
  Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  // Source-over of one pixel (straight alpha).
  void Blend(int x, int y, uint32_t rgb, int alpha) {
    if (alpha <= 0) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    int da = p[3];
    int oa = alpha + da * (255 - alpha) / 255;
    if (oa <= 0) return;
    for (int k = 0; k < 3; ++k) {
      int sc = (rgb >> (16 - 8 * k)) & 0xFF;
      p[k] = static_cast<uint8_t>((sc * alpha + p[k] * da * (255 - alpha) / 255) / oa);
    }
    p[3] = static_cast<uint8_t>(oa);
  }

  // The box holding every visible pixel; false when nothing is visible.
  bool Crop(SubtitleImage* image) const {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] < 32) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return false;
    image->x = x0;
    image->y = y0;
    image->width = x1 - x0 + 1;
    image->height = y1 - y0 + 1;
    image->rgba.resize(static_cast<size_t>(image->width) * image->height * 4);
    for (int y = 0; y < image->height; ++y) {
      std::memcpy(&image->rgba[static_cast<size_t>(y) * image->width * 4],
                  &rgba[(static_cast<size_t>(y + y0) * width + x0) * 4],
                  static_cast<size_t>(image->width) * 4);
    }
    return true;
  }
};

// A text entry as libass takes it: the event line without its times.
struct TextEvent {
  int64_t start_ms;
  int64_t duration_ms;
  std::string line;
};

// Draws the text track at every change of what it shows. False (nothing
// drawn) when the pictures would take more than kMaxSubtitlePictureBytes.
bool RenderText(const std::string& header, const std::vector<TextEvent>& events, bool own_style,
                const SubtitleCanvas& c, std::vector<SubtitleImage>* images) {
  std::unique_ptr<ASS_Library, AssLibraryFree> library(ass_library_init());
  if (!library) return true;
  ass_set_message_cb(library.get(), &AssMessage, nullptr);
  std::unique_ptr<ASS_Renderer, AssRendererFree> renderer(ass_renderer_init(library.get()));
  if (!renderer) return true;
  ass_set_frame_size(renderer.get(), c.width, c.height);
  ass_set_storage_size(renderer.get(), c.width, c.height);
  // The frame is drawn in the disc's own pixels, which the player widens by
  // PixelAspect: libass scales the glyphs' width by the value given, so the
  // inverse keeps the letters' shape as shown.
  ass_set_pixel_aspect(renderer.get(), 1.0 / PixelAspect(c));
  if (!own_style) {
    // A script places its text on the whole picture; a TV may hide the
    // edges, so the script's picture is the title safe area.
    ass_set_margins(renderer.get(), c.height / 10, c.height / 10, c.width / 10, c.width / 10);
    ass_set_use_margins(renderer.get(), 0);
  }
  ass_set_fonts(renderer.get(), nullptr, "DejaVu Sans", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
  std::unique_ptr<ASS_Track, AssTrackFree> track(ass_new_track(library.get()));
  if (!track) return true;
  std::string script = own_style ? DefaultStyleHeader(c) : header;
  ass_process_codec_private(track.get(), script.data(), static_cast<int>(script.size()));
  std::vector<int64_t> changes;
  size_t picture_bytes = 0;  // of the pictures so far
  for (const TextEvent& e : events) {
    if (c.stop_requested && c.stop_requested()) return true;
    std::string line = e.line;
    ass_process_chunk(track.get(), line.data(), static_cast<int>(line.size()), e.start_ms,
                      e.duration_ms);
    changes.push_back(e.start_ms);
    changes.push_back(e.start_ms + e.duration_ms);
  }
  std::sort(changes.begin(), changes.end());
  changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
  for (size_t i = 0; i + 1 < changes.size(); ++i) {
    if (c.stop_requested && c.stop_requested()) return true;
    int64_t from = changes[i], to = changes[i + 1];
    ASS_Image* drawn = ass_render_frame(renderer.get(), track.get(), (from + to) / 2, nullptr);
    if (!drawn) continue;
    Canvas canvas(c.width, c.height);
    for (ASS_Image* im = drawn; im; im = im->next) {
      uint32_t rgb = im->color >> 8;
      int opacity = 255 - static_cast<int>(im->color & 0xFF);
      for (int y = 0; y < im->h; ++y) {
        int cy = im->dst_y + y;
        if (cy < 0 || cy >= c.height) continue;
        for (int x = 0; x < im->w; ++x) {
          int cx = im->dst_x + x;
          if (cx < 0 || cx >= c.width) continue;
          canvas.Blend(cx, cy, rgb, im->bitmap[y * im->stride + x] * opacity / 255);
        }
      }
    }
    SubtitleImage image;
    image.start = RoundToFrame(from / 1000.0, c.frame_seconds);
    image.end = RoundToFrame(to / 1000.0, c.frame_seconds);
    if (image.end <= image.start || !canvas.Crop(&image)) continue;
    picture_bytes += image.rgba.size();
    if (picture_bytes > kMaxSubtitlePictureBytes) {
      images->clear();
      return false;
    }
    images->push_back(std::move(image));
  }
  return true;
}

// A picture entry of the source scaled from the source's frame onto where
// the picture sits in the output frame.
bool DrawBitmap(const AVSubtitle& sub, const SubtitleCanvas& c, int source_w, int source_h,
                SubtitleImage* image) {
  Canvas canvas(c.width, c.height);
  double sx = static_cast<double>(c.picture.width) / source_w;
  double sy = static_cast<double>(c.picture.height) / source_h;
  for (unsigned r = 0; r < sub.num_rects; ++r) {
    const AVSubtitleRect* rect = sub.rects[r];
    if (rect->type != SUBTITLE_BITMAP || !rect->data[0] || !rect->data[1]) continue;
    const uint32_t* palette = reinterpret_cast<const uint32_t*>(rect->data[1]);
    int x0 = c.picture.x + static_cast<int>(std::floor(rect->x * sx));
    int y0 = c.picture.y + static_cast<int>(std::floor(rect->y * sy));
    int x1 = c.picture.x + static_cast<int>(std::ceil((rect->x + rect->w) * sx));
    int y1 = c.picture.y + static_cast<int>(std::ceil((rect->y + rect->h) * sy));
    for (int y = std::max(0, y0); y < std::min(c.height, y1); ++y) {
      int ry = std::min(rect->h - 1, static_cast<int>((y - c.picture.y) / sy) - rect->y);
      if (ry < 0) continue;
      for (int x = std::max(0, x0); x < std::min(c.width, x1); ++x) {
        int rx = std::min(rect->w - 1, static_cast<int>((x - c.picture.x) / sx) - rect->x);
        if (rx < 0) continue;
        uint32_t argb = palette[rect->data[0][ry * rect->linesize[0] + rx]];
        canvas.Blend(x, y, argb & 0xFFFFFF, static_cast<int>(argb >> 24));
      }
    }
  }
  return canvas.Crop(image);
}

// Why an entry at `start` is left out of a film of `film` seconds.
std::string AfterTheEnd(double start, double film) {
  char why[96];
  std::snprintf(why, sizeof why, "it starts after the film's end (at %.3f s of %.3f s)", start,
                film);
  return why;
}

}  // namespace

bool ReadSubtitleImages(const SubtitleItem& item, const std::string& source,
                        const SubtitleCanvas& c, std::vector<SubtitleImage>* images,
                        std::string* error) {
  InputPtr input;
  int index = item.stream;
  double offset = c.origin;
  std::string file_text;  // a text file's UTF-8, for the line numbers of warnings
  if (!item.file.empty()) {
    std::string companion;
    size_t dot = item.file.rfind('.');
    if (dot != std::string::npos && item.file.substr(dot) == ".idx") {
      companion = item.file.substr(0, dot) + ".sub";
      input = OpenInputOf(item.file, true, kVobSubFormats, companion, error);
    } else {
      SubtitleText text;
      if (!ReadSubtitleText(item.file, &text, error)) return false;
      file_text = text.utf8;
      input = OpenMemoryInput(item.file, std::move(text.utf8), kSubtitleFileFormats, error);
    }
    if (!input) return false;
    index = av_find_best_stream(input.get(), AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    offset = c.file_origin;  // a file's times count from the film's first picture
  } else {
    input = OpenInput(source, true, error);
    if (!input) return false;
  }
  if (index < 0 || index >= static_cast<int>(input->nb_streams) ||
      input->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
    *error = "no subtitle track there";
    return false;
  }
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    input->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  AVStream* st = input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) {
    *error = "FFmpeg cannot decode this subtitle format";
    return false;
  }
  CodecPtr decoder(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(decoder.get(), st->codecpar);
  decoder->pkt_timebase = st->time_base;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    *error = "cannot open the subtitle decoder";
    return false;
  }
  const AVCodecDescriptor* d = avcodec_descriptor_get(st->codecpar->codec_id);
  const bool bitmap = d && (d->props & AV_CODEC_PROP_BITMAP_SUB);
  int source_w = st->codecpar->width > 0 ? st->codecpar->width : c.source_width;
  int source_h = st->codecpar->height > 0 ? st->codecpar->height : c.source_height;
  if (bitmap && (source_w <= 0 || source_h <= 0)) {
    source_w = c.width;
    source_h = c.height;
  }

  std::vector<TextEvent> text;
  // Picture entries: each shows until its end, or until the next entry.
  struct Pending {
    bool open = false;
    double until = 1e300;  // the entry's own end, when it gives one
    SubtitleImage image;
  } pending;
  size_t pictures_bytes = 0;
  bool too_large = false;  // the pictures would take more than the limit
  auto close_pending = [&](double at) {
    if (!pending.open) return;
    pending.open = false;
    at = std::min(at, pending.until);
    if (c.film_seconds > 0) at = std::min(at, c.film_seconds);
    pending.image.end = std::max(pending.image.start, RoundToFrame(at, c.frame_seconds));
    if (pending.image.end <= pending.image.start) return;
    pictures_bytes += pending.image.rgba.size();
    if (pictures_bytes > kMaxSubtitlePictureBytes) too_large = true;
    if (!too_large) images->push_back(std::move(pending.image));
  };
  const std::string track_name =
      item.file.empty() ? "subtitle stream " + std::to_string(index) + " of " + source : item.file;
  int left_out = 0;
  // Says why the entry read at byte `pos` is left out (the first few only).
  auto leave_out = [&](int64_t pos, const std::string& why) {
    if (++left_out > 10) return;
    const int line = file_text.empty() ? 0 : LineAt(file_text, pos);
    Tell("%s%s: %s; left out\n", track_name.c_str(),
         line > 0 ? (" line " + std::to_string(line)).c_str() : "", why.c_str());
  };
  size_t entries = 0;
  bool too_many = false;
  PacketPtr packet(av_packet_alloc());
  auto decode = [&](AVPacket* p) {
    if (++entries > kMaxSubtitleCues) {
      too_many = true;
      return;
    }
    AVSubtitle sub{};
    int got = 0;
    if (avcodec_decode_subtitle2(decoder.get(), &sub, &got, p) < 0 || !got) return;
    std::unique_ptr<AVSubtitle, SubtitleFree> owner(new AVSubtitle(sub));
    double pts = p->pts != AV_NOPTS_VALUE    ? p->pts * av_q2d(st->time_base)
                 : sub.pts != AV_NOPTS_VALUE ? sub.pts / static_cast<double>(AV_TIME_BASE)
                                             : 0;
    double start = pts - offset + sub.start_display_time / 1000.0;
    if (!bitmap) {
      double length = p->duration > 0 ? p->duration * av_q2d(st->time_base)
                                      : (sub.end_display_time - sub.start_display_time) / 1000.0;
      if (!(length > 0) || length > 3600) length = 5;
      if (!(start + length > 0)) {
        leave_out(p->pos, "it ends before the film starts");
        return;
      }
      if (c.film_seconds > 0 && start >= c.film_seconds) {
        leave_out(p->pos, AfterTheEnd(start, c.film_seconds));
        return;
      }
      if (c.film_seconds > 0) length = std::min(length, c.film_seconds - start);
      for (unsigned r = 0; r < sub.num_rects; ++r) {
        if (!sub.rects[r]->ass) continue;
        if (std::strlen(sub.rects[r]->ass) > kMaxCueBytes) {
          leave_out(p->pos, "it holds more text than a screen can show");
          continue;
        }
        text.push_back(
            {std::llround(start * 1000), std::llround(length * 1000), sub.rects[r]->ass});
      }
      return;
    }
    close_pending(start);
    if (c.film_seconds > 0 && start >= c.film_seconds) {
      leave_out(p->pos, AfterTheEnd(start, c.film_seconds));
      return;
    }
    SubtitleImage image;
    if (sub.num_rects == 0 || !DrawBitmap(sub, c, source_w, source_h, &image)) return;
    image.start = RoundToFrame(start, c.frame_seconds);
    image.forced = false;
    for (unsigned r = 0; r < sub.num_rects; ++r) {
      if (sub.rects[r]->flags & AV_SUBTITLE_FLAG_FORCED) image.forced = true;
    }
    pending.open = true;
    pending.image = std::move(image);
    if (sub.end_display_time > sub.start_display_time && sub.end_display_time < 600000) {
      pending.until = pts - offset + sub.end_display_time / 1000.0;
    } else {
      pending.until = 1e300;
    }
    if (p->duration > 0) {
      // The container's length of the entry (Matroska keeps it).
      pending.until = std::min(pending.until, pts - offset + p->duration * av_q2d(st->time_base));
    }
  };
  while (!too_many && !too_large && av_read_frame(input.get(), packet.get()) >= 0) {
    if (c.stop_requested && c.stop_requested()) {
      *error = "stopped";
      return false;
    }
    if (packet->stream_index == index) decode(packet.get());
    av_packet_unref(packet.get());
  }
  if (too_many) {
    *error = "it holds more than " + std::to_string(kMaxSubtitleCues) +
             " entries, the most a subtitle track may hold";
    return false;
  }
  if (left_out > 10) {
    Tell("%s: %d more entries left out\n", track_name.c_str(), left_out - 10);
  }
  // The last entry: its own end, else five seconds.
  if (pending.open) {
    close_pending(pending.until < 1e299 ? pending.until : pending.image.start + 5);
  }
  if (!bitmap) {
    const char* header = reinterpret_cast<const char*>(decoder->subtitle_header);
    bool own_style =
        st->codecpar->codec_id != AV_CODEC_ID_ASS && st->codecpar->codec_id != AV_CODEC_ID_SSA;
    too_large =
        !RenderText(header ? std::string(header, decoder->subtitle_header_size) : std::string(),
                    text, own_style || !header, c, images);
    if (c.stop_requested && c.stop_requested()) {
      *error = "stopped";
      return false;
    }
  }
  if (too_large) {
    images->clear();
    *error = "its pictures would take more than " + std::to_string(kMaxSubtitlePictureBytes >> 20) +
             " MB, the most a subtitle track may take";
    return false;
  }
  if (item.forced_only) {
    for (SubtitleImage& image : *images) image.forced = true;
  }
  std::stable_sort(
      images->begin(), images->end(),
      [](const SubtitleImage& a, const SubtitleImage& b) { return a.start < b.start; });
  // One picture at a time on a DVD: an entry ends where the next begins.
  for (size_t i = 0; i + 1 < images->size(); ++i) {
    (*images)[i].end = std::min((*images)[i].end, (*images)[i + 1].start);
  }
  images->erase(std::remove_if(images->begin(), images->end(),
                               [](const SubtitleImage& im) { return im.end <= im.start; }),
                images->end());
  return true;
}

CodecPtr OpenSubpictureEncoder(const SubtitleCanvas& c) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
  if (!codec) return nullptr;
  CodecPtr encoder(avcodec_alloc_context3(codec));
  encoder->width = c.width;
  encoder->height = c.height;
  encoder->time_base = AVRational{1, 90000};
  std::string palette;
  for (uint32_t rgb : kSubpicturePalette) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", rgb);
    palette += (palette.empty() ? "" : ",") + std::string(hex);
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "palette", palette.c_str(), 0);
  int rc = avcodec_open2(encoder.get(), codec, &options);
  av_dict_free(&options);
  if (rc < 0) return nullptr;
  return encoder;
}

namespace {

// Each pixel of the image to the nearest of the disc colours allowed by `allowed`
// (bit k for colour k); faint pixels stay clear. Indexes 1-16 are the colours.
std::vector<uint8_t> ColourIndexes(const SubtitleImage& im, unsigned allowed) {
  std::vector<uint8_t> indexes(static_cast<size_t>(im.width) * im.height);
  std::map<uint32_t, uint8_t> nearest;
  for (size_t i = 0; i < indexes.size(); ++i) {
    const uint8_t* p = &im.rgba[i * 4];
    if (p[3] < 96) {
      indexes[i] = 0;
      continue;
    }
    uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    auto found = nearest.find(rgb);
    if (found == nearest.end()) {
      int best = 0;
      long best_distance = -1;
      for (int k = 0; k < 16; ++k) {
        if (!(allowed >> k & 1)) continue;
        uint32_t q = kSubpicturePalette[k];
        long dr = long((q >> 16) & 0xFF) - p[0], dg = long((q >> 8) & 0xFF) - p[1],
             db = long(q & 0xFF) - p[2];
        long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
          best = k;
          best_distance = distance;
        }
      }
      found = nearest.emplace(rgb, static_cast<uint8_t>(best + 1)).first;
    }
    indexes[i] = found->second;
  }
  return indexes;
}

// Two disc colours that keep the image readable: of those drawing at least a
// twentieth of its visible pixels, the brightest and the darkest (a text's fill
// and its outline, say).
unsigned TwoMainColours(const SubtitleImage& im) {
  std::vector<uint8_t> indexes = ColourIndexes(im, 0xFFFF);
  size_t counts[17] = {};
  size_t visible = 0;
  for (uint8_t i : indexes) {
    counts[i]++;
    visible += i != 0 ? 1 : 0;
  }
  int brightest = -1, darkest = -1;
  double high = -1, low = 1e9;
  for (int k = 0; k < 16; ++k) {
    if (counts[k + 1] == 0 || counts[k + 1] * 20 < visible) continue;
    const double luma = (PaletteYCrCb(kSubpicturePalette[k]) >> 16) & 0xFF;
    if (luma > high) high = luma, brightest = k;
    if (luma < low) low = luma, darkest = k;
  }
  if (brightest < 0) return 0xFFFF;
  return 1u << brightest | 1u << darkest;
}

// One unit of the image in the allowed colours; empty when the encoder fails.
std::vector<uint8_t> EncodeUnit(AVCodecContext* encoder, const SubtitleImage& im, unsigned allowed,
                                std::vector<uint8_t>* buffer) {
  std::vector<uint8_t> indexes = ColourIndexes(im, allowed);
  uint32_t palette[256] = {};  // entry 0 clear, 1-16 the disc colours
  for (int k = 0; k < 16; ++k) palette[k + 1] = 0xFF000000u | kSubpicturePalette[k];
  AVSubtitleRect rect{};
  rect.x = im.x;
  rect.y = im.y;
  rect.w = im.width;
  rect.h = im.height;
  rect.nb_colors = 17;
  rect.type = SUBTITLE_BITMAP;
  rect.data[0] = indexes.data();
  rect.linesize[0] = im.width;
  rect.data[1] = reinterpret_cast<uint8_t*>(palette);
  rect.flags = im.forced ? AV_SUBTITLE_FLAG_FORCED : 0;
  AVSubtitleRect* rects[1] = {&rect};
  AVSubtitle sub{};
  sub.num_rects = 1;
  sub.rects = rects;
  sub.start_display_time = 0;
  sub.end_display_time = static_cast<uint32_t>(std::llround((im.end - im.start) * 1000));
  sub.pts = std::llround(im.start * AV_TIME_BASE);
  int size =
      avcodec_encode_subtitle(encoder, buffer->data(), static_cast<int>(buffer->size()), &sub);
  if (size <= 0) return {};
  return std::vector<uint8_t>(buffer->begin(), buffer->begin() + size);
}

// An odd unit gets one byte of padding after its last control sequence.
void PadToEven(std::vector<uint8_t>* unit) {
  if (unit->size() % 2 == 0 || unit->size() >= 0xFFFF) return;
  unit->push_back(0xFF);
  (*unit)[0] = static_cast<uint8_t>(unit->size() >> 8);
  (*unit)[1] = static_cast<uint8_t>(unit->size());
}

std::string ClockText(double seconds) {
  char text[32];
  long ms = std::lround(seconds * 1000);
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld.%03ld", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

// Units closer than this share the player's subpicture buffer: the second
// cannot wait for the first to leave and still arrive in time, so each gets half.
constexpr double kCloseUnitSeconds = 0.2;

// The image with less detail, for a unit that would be too large: from step 1
// on each pair of lines is one line (drawn on both fields), from step 2 on
// each 2, 4, ... pixels of a line one pixel wide.
SubtitleImage Coarsened(const SubtitleImage& im, int step) {
  SubtitleImage out = im;
  if (step < 1) return out;
  out.height += out.height % 2;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4, 0);
  const size_t row = static_cast<size_t>(out.width) * 4;
  const int group = step >= 2 ? 1 << (step - 1) : 1;
  for (int y = 0; y < out.height; y += 2) {
    uint8_t* line = &out.rgba[row * static_cast<size_t>(y)];
    for (int x = 0; x < out.width; ++x) {
      std::memcpy(line + 4 * x, line + 4 * (x - x % group), 4);
    }
    std::memcpy(line + row, line, row);
  }
  return out;
}

// A unit of an image whose two fields are the same lines, with the second field's
// bytes left out and its offset pointing at the first's. The unit as it was when
// its fields differ.
std::vector<uint8_t> SharedFields(const std::vector<uint8_t>& unit) {
  const size_t control = static_cast<size_t>(unit[2] << 8 | unit[3]);
  size_t fields[2] = {0, 0};
  size_t command_at = 0;
  for (size_t at = control;;) {
    if (at + 4 > unit.size()) return unit;
    size_t i = at + 4;
    while (i < unit.size() && unit[i] != 0xFF) {
      const uint8_t c = unit[i];
      if (c == 0x06) {
        if (i + 4 >= unit.size()) return unit;
        command_at = i;
        fields[0] = static_cast<size_t>(unit[i + 1] << 8 | unit[i + 2]);
        fields[1] = static_cast<size_t>(unit[i + 3] << 8 | unit[i + 4]);
      }
      i += 1 + (c == 0x03 || c == 0x04 ? 2 : c == 0x05 ? 6 : c == 0x06 ? 4 : 0);
    }
    const size_t next = static_cast<size_t>(unit[at + 2] << 8 | unit[at + 3]);
    if (next <= at || next >= unit.size()) break;
    at = next;
  }
  if (command_at == 0 || fields[0] >= fields[1] || fields[1] >= control) return unit;
  const size_t length = fields[1] - fields[0];
  if (control - fields[1] != length ||
      !std::equal(unit.begin() + static_cast<ptrdiff_t>(fields[0]),
                  unit.begin() + static_cast<ptrdiff_t>(fields[1]),
                  unit.begin() + static_cast<ptrdiff_t>(fields[1]))) {
    return unit;
  }
  std::vector<uint8_t> out(unit.begin(), unit.begin() + static_cast<ptrdiff_t>(fields[1]));
  out.insert(out.end(), unit.begin() + static_cast<ptrdiff_t>(control), unit.end());
  auto put16 = [&](size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
  };
  // Offsets into the control data move back by the field's length.
  for (size_t at = control;;) {
    const size_t next = static_cast<size_t>(unit[at + 2] << 8 | unit[at + 3]);
    put16(at - length + 2, next - length);
    if (next <= at || next >= unit.size()) break;
    at = next;
  }
  put16(command_at - length + 3, fields[0]);
  put16(2, control - length);
  put16(0, out.size());
  return out;
}

// One valid unit of the image within `budget` bytes, tried from `first_step` to
// `last_step` of simplification (-1 none, 0 two colours, from 1 on less and less
// detail: see Coarsened), with the step it took; empty when every step is too
// large, or with *wrong when a unit is not valid.
std::vector<uint8_t> FittingUnit(AVCodecContext* encoder, const SubtitleImage& im, size_t budget,
                                 int first_step, int last_step, std::vector<uint8_t>* buffer,
                                 int* step, size_t* full, std::string* wrong) {
  std::vector<uint8_t> unit;
  for (*step = first_step; *step <= last_step; ++*step) {
    const SubtitleImage drawn = Coarsened(im, *step);
    unit = EncodeUnit(encoder, drawn, *step < 0 ? 0xFFFF : TwoMainColours(im), buffer);
    if (unit.size() >= 4 && *step >= 1) unit = SharedFields(unit);
    PadToEven(&unit);
    *wrong = unit.empty()
                 ? std::string("the encoder failed")
                 : CheckSubpictureUnit(unit.data(), unit.size(), encoder->width, encoder->height);
    if (*step < 0) *full = unit.size();
    if (unit.size() > budget) continue;
    if (!wrong->empty()) return {};
    return unit;
  }
  wrong->clear();  // only too large
  return {};
}

// Rows [from, to) of the image, shown from `start` to `end`.
SubtitleImage Rows(const SubtitleImage& im, int from, int to, double start, double end) {
  SubtitleImage part = im;
  part.start = start;
  part.end = end;
  part.y = im.y + from;
  part.height = to - from;
  const size_t row = static_cast<size_t>(im.width) * 4;
  part.rgba.assign(im.rgba.begin() + static_cast<ptrdiff_t>(row * from),
                   im.rgba.begin() + static_cast<ptrdiff_t>(row * to));
  return part;
}

// Where to cut the image in two: the row of its middle third that draws the
// fewest pixels (between two lines of text, say), the middle one of equals.
int CutRow(const SubtitleImage& im) {
  int best = im.height / 2;
  long fewest = -1;
  for (int y = im.height / 3; y <= im.height - im.height / 3 && y < im.height; ++y) {
    long drawn = 0;
    for (int x = 0; x < im.width; ++x) {
      drawn += im.rgba[(static_cast<size_t>(y) * im.width + x) * 4 + 3] >= 96 ? 1 : 0;
    }
    const bool nearer = std::abs(y - im.height / 2) < std::abs(best - im.height / 2);
    if (fewest < 0 || drawn < fewest || (drawn == fewest && nearer)) {
      fewest = drawn;
      best = y;
    }
  }
  return std::clamp(best, 1, im.height - 1);
}

void AddPacket(const SubtitleImage& im, std::vector<uint8_t> unit,
               std::vector<SubpicturePacket>* packets) {
  SubpicturePacket packet;
  packet.pts = std::llround(im.start * 90000);
  packet.duration = std::llround((im.end - im.start) * 90000);
  packet.data = std::move(unit);
  packets->push_back(std::move(packet));
}

// The image as valid units of at most `budget` bytes. One that would be larger
// is simplified, with a warning: drawn in its two main colours; then, when it is
// shown for two frames or more, cut in two across a row and shown half the time
// each, the upper half first (each half again in two colours and, if need be,
// with less detail); else with less and less detail. False when it cannot be
// written.
bool EncodeFitting(AVCodecContext* encoder, const SubtitleImage& im, size_t budget,
                   double frame_seconds, std::vector<uint8_t>* buffer,
                   std::vector<SubpicturePacket>* packets) {
  int step = -1;
  size_t full = 0;
  std::string wrong;
  std::vector<uint8_t> unit = FittingUnit(encoder, im, budget, -1, 0, buffer, &step, &full, &wrong);
  const char* how = step <= 0 ? "" : step == 1 ? " at half its height" : " at less of its detail";
  const int frames = static_cast<int>(std::lround((im.end - im.start) / frame_seconds));
  if (unit.empty() && wrong.empty() && frames >= 2 && im.height >= 2) {
    const double middle = im.start + (frames / 2) * frame_seconds;
    const int cut = CutRow(im);
    const SubtitleImage parts[2] = {Rows(im, 0, cut, im.start, middle),
                                    Rows(im, cut, im.height, middle, im.end)};
    // Two halves close together share the buffer.
    const size_t part_budget = middle - im.start < kCloseUnitSeconds ? budget / 2 : budget;
    std::vector<uint8_t> units[2];
    int steps[2] = {0, 0};
    bool fit = true;
    for (int k = 0; k < 2 && fit; ++k) {
      size_t ignored = 0;
      units[k] =
          FittingUnit(encoder, parts[k], part_budget, 0, 6, buffer, &steps[k], &ignored, &wrong);
      fit = !units[k].empty();
    }
    if (fit) {
      const int most = std::max(steps[0], steps[1]);
      Tell(
          "warning: the subtitle at %s takes %zu bytes, more than a DVD "
          "subpicture holds: shown in two parts one after the other, in two colours%s\n",
          ClockText(im.start).c_str(), full,
          most <= 0   ? ""
          : most == 1 ? " at half their height"
                      : " at less of their detail");
      AddPacket(parts[0], std::move(units[0]), packets);
      AddPacket(parts[1], std::move(units[1]), packets);
      return true;
    }
    wrong.clear();
  }
  if (unit.empty() && wrong.empty()) {
    unit = FittingUnit(encoder, im, budget, 1, 6, buffer, &step, &full, &wrong);
    how = step == 1 ? " at half its height" : " at less of its detail";
  }
  if (step >= 0) {
    Tell(
        "warning: the subtitle at %s takes %zu bytes, more than a DVD "
        "subpicture holds: drawn in two colours%s\n",
        ClockText(im.start).c_str(), full, how);
  }
  if (unit.empty()) {
    Tell("the subtitle at %s cannot be a DVD subpicture: %s\n", ClockText(im.start).c_str(),
         wrong.empty() ? "too large" : wrong.c_str());
    return false;
  }
  AddPacket(im, std::move(unit), packets);
  return true;
}

}  // namespace

bool EncodeSubpictures(AVCodecContext* encoder, const std::vector<SubtitleImage>& images,
                       double frame_seconds, std::vector<SubpicturePacket>* packets) {
  std::vector<uint8_t> buffer(1 << 20);
  for (size_t i = 0; i < images.size(); ++i) {
    const bool close =
        (i > 0 && images[i].start - images[i - 1].start < kCloseUnitSeconds) ||
        (i + 1 < images.size() && images[i + 1].start - images[i].start < kCloseUnitSeconds);
    const size_t budget = close ? kMaxSubpictureUnit / 2 : kMaxSubpictureUnit;
    if (!EncodeFitting(encoder, images[i], budget & ~size_t{1}, frame_seconds, &buffer, packets)) {
      return false;
    }
  }
  return true;
}

void BurnSubtitle(const std::vector<SubtitleImage>& images, double t, size_t* next, AVFrame* f) {
  while (*next < images.size() && images[*next].end <= t) ++*next;
  if (*next >= images.size() || images[*next].start > t) return;
  const SubtitleImage& im = images[*next];
  for (int y = 0; y < im.height; ++y) {
    int fy = im.y + y;
    if (fy < 0 || fy >= f->height) continue;
    for (int x = 0; x < im.width; ++x) {
      int fx = im.x + x;
      if (fx < 0 || fx >= f->width) continue;
      const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
      int a = p[3];
      if (a == 0) continue;
      uint32_t ycc = PaletteYCrCb((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
      uint8_t* luma = f->data[0] + fy * f->linesize[0] + fx;
      *luma = static_cast<uint8_t>((((ycc >> 16) & 0xFF) * a + *luma * (255 - a)) / 255);
      if ((fx | fy) & 1) continue;  // one chroma sample per 2x2 block
      uint8_t* cb = f->data[1] + fy / 2 * f->linesize[1] + fx / 2;
      uint8_t* cr = f->data[2] + fy / 2 * f->linesize[2] + fx / 2;
      *cb = static_cast<uint8_t>(((ycc & 0xFF) * a + *cb * (255 - a)) / 255);
      *cr = static_cast<uint8_t>((((ycc >> 8) & 0xFF) * a + *cr * (255 - a)) / 255);
    }
  }
}

}  // namespace quillonavs
