// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of today's sources on the disc: turned upright, BT.601 colours
// from BT.709, PQ and HLG sources, fields kept or deinterlaced, and the sound
// brought to the disc's layouts. Checked with ffmpeg/ffprobe as readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using Args = std::vector<std::string>;

// Mean Y, Cb, Cr of a w x h block at (x, y) of the frame at `seconds`.
std::vector<double> MeanYuv(const std::string& path, double seconds, int x, int y, int w, int h) {
  std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-ss", std::to_string(seconds), "-i",
                                    path, "-frames:v", "1", "-vf",
                                    "crop=" + std::to_string(w) + ":" + std::to_string(h) + ":" +
                                        std::to_string(x) + ":" + std::to_string(y),
                                    "-f", "rawvideo", "-pix_fmt", "yuv444p", "-"});
  std::vector<double> mean(3, -1);
  size_t n = static_cast<size_t>(w) * h;
  if (raw.size() < 3 * n) return mean;
  for (size_t p = 0; p < 3; ++p) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<unsigned char>(raw[p * n + i]);
    mean[p] = sum / n;
  }
  return mean;
}

// BT.601 limited-range code values of an 8-bit R'G'B' colour.
std::vector<double> Bt601(int r8, int g8, int b8) {
  double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
  double y = 0.299 * r + 0.587 * g + 0.114 * b;
  return {16 + 219 * y, 128 + 224 * (b - y) / 1.772, 128 + 224 * (r - y) / 1.402};
}

std::string Probed(const std::string& path, const std::string& entries) {
  std::string out = CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                    "-show_entries", "stream=" + entries, "-of", "csv=p=0", path});
  while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
  return out;
}

// --- Rotation ---------------------------------------------------------------

// A 1280x720 picture stored with a rotation tag: all white (for its shape) or
// white in its coded top half (for its orientation).
std::string TurnedSource(int rotate, bool half) {
  std::string name = half ? "tophalf" : "white";
  std::string picture = half ? "color=c=black:size=1280x720:rate=30:duration=2,"
                               "drawbox=x=0:y=0:w=iw:h=ih/2:color=white:t=fill"
                             : "color=c=white:size=1280x720:rate=30:duration=2";
  std::string plain =
      FfmpegFixture("pic_" + name + "_1280x720.mp4",
                    {"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", "sine=duration=2", "-c:v",
                     "libx264", "-preset", "ultrafast", "-c:a", "aac"});
  if (rotate == 0) return plain;
  return FfmpegFixture(
      "pic_" + name + "_rotate" + std::to_string(rotate) + ".mp4",
      {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(rotate)});
}

// An 8x8 grey thumbnail of the frame at 1 s, cropped first when w > 0. The
// reader applies the rotation tag as players do.
std::vector<int> Thumbnail(const std::string& path, int x, int y, int w, int h) {
  std::string filter = "scale=8:8:flags=area";
  if (w > 0) {
    filter = "crop=" + std::to_string(w) + ":" + std::to_string(h) + ":" + std::to_string(x) + ":" +
             std::to_string(y) + "," + filter;
  }
  std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-ss", "1", "-i", path, "-frames:v",
                                    "1", "-vf", filter, "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  std::vector<int> pixels;
  for (char c : raw) pixels.push_back(static_cast<unsigned char>(c));
  return pixels;
}

// Width of the bright run across the middle row and height of the one down the
// middle column of the frame at 1 s.
ActiveArea BrightSpans(const std::string& path) {
  ActiveArea area;
  area.frame_width = 720;
  area.frame_height = 576;
  std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-ss", "1", "-i", path, "-frames:v",
                                    "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  if (raw.size() < 720u * 576) return area;
  auto at = [&](int x, int y) { return static_cast<unsigned char>(raw[y * 720 + x]); };
  for (int x = 0; x < 720; ++x) area.width += at(x, 288) > 128;
  for (int y = 0; y < 576; ++y) area.height += at(360, y) > 128;
  return area;
}

TEST(Picture, RotatedPhoneVideoIsShownUprightInItsShape) {
  struct Case {
    int rotate;            // the tag written into the file
    int shown_w, shown_h;  // upright size the probe reports
  };
  std::string dir = ScratchDir("picture_rotation");
  for (const Case& c :
       {Case{0, 1280, 720}, Case{90, 720, 1280}, Case{180, 1280, 720}, Case{270, 720, 1280}}) {
    SCOPED_TRACE(c.rotate);
    ProbeReport probe = ProbeFile(TurnedSource(c.rotate, false));
    EXPECT_EQ(probe.width, c.shown_w);
    EXPECT_EQ(probe.height, c.shown_h);
    for (int aspect : {0, 1}) {
      SCOPED_TRACE(aspect);
      std::string name = dir + "/r" + std::to_string(c.rotate) + "a" + std::to_string(aspect);
      ASSERT_EQ(
          EncodeWithJobRules(TurnedSource(c.rotate, false), name + "w.vob", {0, aspect}).result, 0);
      // The picture's display shape on the 720x576 frame shown at 4:3 or 16:9.
      ActiveArea area = BrightSpans(name + "w.vob");
      double frame_shape = aspect == 1 ? 16.0 / 9 : 4.0 / 3;
      double shape = area.width / 720.0 * frame_shape / (area.height / 576.0);
      EXPECT_NEAR(shape / (static_cast<double>(c.shown_w) / c.shown_h), 1.0, 0.01)
          << area.width << "x" << area.height;
      // Turned the way a player that applies the tag shows it.
      ASSERT_EQ(
          EncodeWithJobRules(TurnedSource(c.rotate, true), name + "h.vob", {0, aspect}).result, 0);
      std::vector<int> ours = Thumbnail(name + "h.vob", (720 - area.width) / 2,
                                        (576 - area.height) / 2, area.width, area.height);
      std::vector<int> theirs = Thumbnail(TurnedSource(c.rotate, true), 0, 0, 0, 0);
      ASSERT_EQ(ours.size(), 64u);
      ASSERT_EQ(theirs.size(), 64u);
      double difference = 0;
      for (size_t i = 0; i < 64; ++i) difference += std::abs(ours[i] - theirs[i]) / 64.0;
      EXPECT_LT(difference, 30);
    }
  }
}

// --- Bars -------------------------------------------------------------------

TEST(Picture, PillarboxBarsAreBlackAtEveryPictureWidth) {
  struct Case {
    const char* size;  // a white source of this size
    const char* codec;
    int tv_mode, aspect_ratio;
    int width;  // of the picture on the frame
  };
  std::string dir = ScratchDir("picture_bars");
  // Widths on the frame that are no multiple of 16: square 720x576 on 4:3
  // PAL, 4:3 on 16:9 NTSC, 176x144 on 4:3 PAL; H.263 in 3GP as ffmpeg and
  // mpv show it (11:9, not the 4:3 of its bitstream's 12:11 pixels).
  for (const Case& c :
       {Case{"720x576", "libx264", 0, 0, 676}, Case{"640x480", "libx264", 1, 1, 540},
        Case{"176x144", "libx264", 0, 0, 660}, Case{"176x144", "h263", 0, 0, 660}}) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.codec);
    bool h263 = std::string(c.codec) == "h263";
    std::string source = FfmpegFixture(
        std::string("pic_white_") + c.size + (h263 ? ".3gp" : ".mp4"),
        h263 ? Args{"-f", "lavfi", "-i",
                    std::string("color=c=white:rate=25:duration=1:size=") + c.size, "-c:v", "h263"}
             : Args{"-f", "lavfi", "-i",
                    std::string("color=c=white:rate=25:duration=1:size=") + c.size, "-c:v",
                    "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    std::string out = dir + "/" + c.size + ".vob";
    EncodeRun run = EncodeWithJobRules(source, out, {c.tv_mode, c.aspect_ratio});
    ASSERT_EQ(run.result, 0) << run.errors;
    const int w = 720, h = c.tv_mode == 1 ? 480 : 576;
    // The Y plane of the frame at 0.5 s, as coded (limited range).
    std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-ss", "0.5", "-i", out, "-frames:v",
                                      "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
    ASSERT_GE(raw.size(), static_cast<size_t>(w) * h);
    auto y = [&](int x, int row) { return static_cast<unsigned char>(raw[row * w + x]); };
    int row = h / 2;
    int first = w, last = -1;
    for (int x = 0; x < w; ++x) {
      if (y(x, row) > 128) {
        first = std::min(first, x);
        last = x;
      }
    }
    ASSERT_LT(first, last);
    EXPECT_NEAR(last - first + 1, c.width, 4);
    // Every row: black from three pixels off the picture's edge (the coding
    // rings a little next to it) to the frame's edge.
    int brightest = 0, at = -1;
    for (int r = 0; r < h; ++r) {
      for (int x = 0; x < w; ++x) {
        if (x > first - 3 && x < last + 3) continue;
        if (y(x, r) > brightest) {
          brightest = y(x, r);
          at = x;
        }
      }
    }
    EXPECT_LE(brightest, 24) << "at column " << at << " (picture " << first << ".." << last << ")";
  }
}

// --- Colour -----------------------------------------------------------------

// Four bars across a 1280x720 picture: red, green, blue, grey (75 % and 25 %).
const int kBars[4][3] = {{191, 64, 64}, {64, 191, 64}, {64, 64, 191}, {191, 191, 191}};
std::string BarsFilter() {
  std::string f = "color=c=0xBFBFBF:size=1280x720:rate=25:duration=1";
  for (int i = 0; i < 3; ++i) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", kBars[i][0], kBars[i][1], kBars[i][2]);
    f += ",drawbox=x=" + std::to_string(320 * i) + ":y=0:w=320:h=720:color=" + colour + ":t=fill";
  }
  return f;
}

// The bars as a source: "709" (BT.709 SDR, 8-bit 4:2:0), "709_422_10" and
// "709_444" (other depths and chroma layouts), "pq" and "hlg" (BT.2020, 10-bit,
// reference white at 203 nits).
std::string BarsSource(const std::string& kind) {
  Args in = {"-f", "lavfi", "-i", BarsFilter()};
  auto sdr = [&](const std::string& pix) {
    Args a = in;
    a.insert(a.end(), {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=" + pix,
                       "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709",
                       "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0"});
    return a;
  };
  auto hdr = [&](const std::string& trc) {
    Args a = in;
    a.insert(a.end(), {"-vf",
                       "format=gbrp,zscale=tin=bt709:pin=bt709:min=gbr:rin=full:t=" + trc +
                           ":p=bt2020:m=bt2020nc:r=tv:npl=203,format=yuv420p10le",
                       "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                       "log-level=error:lossless=1:colorprim=bt2020:transfer=" + trc +
                           ":colormatrix=bt2020nc"});
    return a;
  };
  if (kind == "709") return FfmpegFixture("pic_bars_709.mkv", sdr("yuv420p"));
  if (kind == "709_422_10") return FfmpegFixture("pic_bars_709_422_10.mkv", sdr("yuv422p10le"));
  if (kind == "709_444") return FfmpegFixture("pic_bars_709_444.mkv", sdr("yuv444p"));
  if (kind == "pq") return FfmpegFixture("pic_bars_pq.mkv", hdr("smpte2084"));
  return FfmpegFixture("pic_bars_hlg.mkv", hdr("arib-std-b67"));
}

TEST(Picture, ColoursLandOnTheirBt601Values) {
  struct Case {
    const char* kind;
    double luma_tolerance, chroma_tolerance;
  };
  std::string dir = ScratchDir("picture_colour");
  for (const Case& c : {Case{"709", 5, 5}, Case{"709_422_10", 5, 5}, Case{"709_444", 5, 5},
                        Case{"pq", 6, 6}, Case{"hlg", 6, 6}}) {
    SCOPED_TRACE(c.kind);
    std::string out = dir + "/" + std::string(c.kind) + ".vob";
    EncodeRun run = EncodeWithJobRules(BarsSource(c.kind), out, {0, 1});
    ASSERT_EQ(run.result, 0) << run.errors;
    // The stream says what it holds: BT.601 colours of a 625-line system.
    EXPECT_EQ(Probed(out, "pix_fmt,color_range,color_space,color_transfer,color_primaries"),
              "yuv420p,tv,bt470bg,smpte170m,bt470bg");
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // 16:9 PAL: the 1280x720 picture fills the frame; each bar is 180 wide.
      std::vector<double> got = MeanYuv(out, 0.5, 180 * i + 70, 268, 40, 40);
      std::vector<double> want = Bt601(kBars[i][0], kBars[i][1], kBars[i][2]);
      EXPECT_NEAR(got[0], want[0], c.luma_tolerance);
      EXPECT_NEAR(got[1], want[1], c.chroma_tolerance);
      EXPECT_NEAR(got[2], want[2], c.chroma_tolerance);
    }
  }
}

// --- Fields -----------------------------------------------------------------

// Moving interlaced video: 50 pictures a second woven into 25 frames.
std::string InterlacedSource(const std::string& size, bool top_first, const std::string& codec) {
  // "h264_mkv": x264's own fields in Matroska, whose header then says the
  // other field comes first (the picture timing says which does).
  bool mkv = codec == "h264_mkv";
  // Flags that lie, in Matroska: "mpeg2_mistimed" has the header right and
  // the picture timing wrong; "mpeg2_untimed" is coded as frames (no timing
  // of fields) under a header naming the wrong field.
  bool mistimed = codec == "mpeg2_mistimed";
  bool untimed = codec == "mpeg2_untimed";
  std::string name = "pic_interlaced_" + size + (top_first ? "_tff_" : "_bff_") + codec +
                     (codec == "mpeg2"             ? ".mpg"
                      : mkv || mistimed || untimed ? ".mkv"
                                                   : ".ts");
  Args a = {"-f",  "lavfi",
            "-i",  "testsrc2=size=" + size + ":rate=50:duration=2",
            "-vf", std::string("interlace=scan=") + (top_first ? "tff" : "bff")};
  if (!mkv && !untimed) a.insert(a.end(), {"-flags", "+ildct+ilme"});
  const char* order = top_first ? "tt" : "bb";
  const char* other = top_first ? "bb" : "tt";
  if (mistimed) {
    a.insert(a.end(), {"-c:v", "mpeg2video", "-q:v", "3", "-top", top_first ? "0" : "1",
                       "-field_order", order});
  } else if (untimed) {
    a.insert(a.end(), {"-c:v", "mpeg2video", "-q:v", "3", "-field_order", other});
  } else if (codec == "mpeg2") {
    a.insert(a.end(), {"-c:v", "mpeg2video", "-q:v", "3", "-top", top_first ? "1" : "0"});
  } else {
    a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-x264-params",
                       top_first ? "tff=1" : "bff=1"});
  }
  return FfmpegFixture(name, a);
}

// ffmpeg's field detector over the whole stream: "tff", "bff" or "progressive",
// whichever it saw most.
std::string DetectedFields(const std::string& path) {
  std::string log = StderrOf(
      {"ffmpeg", "-v", "info", "-nostats", "-i", path, "-an", "-vf", "idet", "-f", "null", "-"},
      nullptr);
  size_t at = log.find("Multi frame detection:");
  if (at == std::string::npos) return "none";
  int tff = 0, bff = 0, progressive = 0;
  std::sscanf(log.c_str() + at, "Multi frame detection: TFF: %d BFF: %d Progressive: %d", &tff,
              &bff, &progressive);
  if (progressive >= tff && progressive >= bff) return "progressive";
  return tff > bff ? "tff" : "bff";
}

TEST(Picture, InterlacedSourcesKeepTheirFieldsOrAreWovenAgain) {
  struct Case {
    const char* size;
    bool top_first;
    const char* codec;
    int tv_mode;
    const char* field_order;  // of the output stream
    const char* seen;         // what the field detector sees in the output
  };
  std::string dir = ScratchDir("picture_fields");
  int n = 0;
  for (const Case& c : {Case{"720x576", true, "h264", 0, "tt", "tff"},
                        Case{"720x576", false, "mpeg2", 0, "bb", "bff"},
                        Case{"1920x1080", true, "h264", 0, "tt", "tff"},
                        Case{"720x576", true, "h264_mkv", 0, "tt", "tff"},
                        // Flags that lie: the order is measured on the fields.
                        Case{"720x576", true, "mpeg2_mistimed", 0, "tt", "tff"},
                        Case{"720x576", true, "mpeg2_untimed", 0, "tt", "tff"},
                        Case{"720x576", false, "mpeg2_untimed", 0, "bb", "bff"},
                        // Into the other system at field rate, woven again.
                        Case{"720x576", true, "h264", 1, "tt", "tff"}}) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.codec << " tv " << c.tv_mode);
    std::string out = dir + "/" + std::to_string(n++) + ".vob";
    EncodeRun run =
        EncodeWithJobRules(InterlacedSource(c.size, c.top_first, c.codec), out, {c.tv_mode, 0});
    ASSERT_EQ(run.result, 0) << run.errors;
    EXPECT_EQ(Probed(out, "field_order"), c.field_order);
    EXPECT_EQ(DetectedFields(out), c.seen);
    EXPECT_NEAR(FormatDuration(out), 2.0, 0.15);
  }
}

// Film at 23.976 frames a second, telecined (3:2 pull-down) to 29.97
// interlaced frames: a white bar steps 12 pixels right with every film frame.
std::string TelecinedFilm() {
  return FfmpegFixture(
      "pic_telecined_720x480.mpg",
      {"-f", "lavfi", "-i",
       "color=c=black:size=720x480:rate=24000/1001:duration=4[b];"
       "color=c=white:size=12x80:rate=24000/1001[w];"
       "[b][w]overlay=x='mod(n,56)*12':y=200:shortest=1,telecine=first_field=top:pattern=23",
       "-c:v", "mpeg2video", "-q:v", "2", "-flags", "+ildct+ilme", "-top", "1"});
}

// Centre of the white bar in row 260 of every frame; *widest gets the widest
// bright run (a combed picture shows the bar twice).
std::vector<double> BarCentres(const std::string& path, int* widest) {
  std::string raw = CaptureProgram(
      {"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  const size_t w = 720, h = 576, row = 260;
  std::vector<double> centre;
  *widest = 0;
  for (size_t f = 0; f + 1 <= raw.size() / (w * h); ++f) {
    const char* line = raw.data() + f * w * h + row * w;
    int first = -1, last = -1;
    for (size_t x = 0; x < w; ++x) {
      if (static_cast<unsigned char>(line[x]) > 128) {
        if (first < 0) first = static_cast<int>(x);
        last = static_cast<int>(x);
      }
    }
    centre.push_back(first < 0 ? -1 : (first + last) / 2.0);
    *widest = std::max(*widest, last - first);
  }
  return centre;
}

// Steps of the bar from frame to frame, its wrap to the left undone.
std::vector<double> BarSteps(const std::vector<double>& centre) {
  std::vector<double> steps;
  for (size_t f = 1; f < centre.size(); ++f) {
    double step = centre[f] - centre[f - 1];
    if (step < -500) step += 56 * 12;
    steps.push_back(step);
  }
  return steps;
}

TEST(Picture, TelecinedFilmGetsItsFramesBackOnPal) {
  std::string out = ScratchDir("picture_telecine") + "/film.vob";
  EncodeRun run = EncodeWithJobRules(TelecinedFilm(), out, {0, 0});
  ASSERT_EQ(run.result, 0) << run.errors;
  int widest = 0;
  std::vector<double> centre = BarCentres(out, &widest);
  ASSERT_GE(centre.size(), 95u);
  // One whole bar: no second, combed copy from a neighbouring film frame.
  EXPECT_LE(widest, 16);
  // Every film frame is shown, in order: steps of one film frame, or a repeat
  // (24 film frames into 25 pictures), never a skipped frame.
  int repeats = 0;
  for (double step : BarSteps(centre)) {
    EXPECT_TRUE(std::fabs(step) < 2 || std::fabs(step - 12) < 2) << step;
    repeats += std::fabs(step) < 2;
  }
  EXPECT_LE(repeats, 6);
}

// --- Sound ------------------------------------------------------------------

TEST(Picture, SoundGetsTheDiscsLayoutAndRate) {
  struct Case {
    const char* layout;
    int rate;
    const char* codec;
    int channels;  // on the disc
  };
  std::string dir = ScratchDir("picture_sound");
  for (const Case& c :
       {Case{"mono", 22050, "aac", 2}, Case{"7.1", 48000, "flac", 6}, Case{"5.1", 44100, "aac", 6},
        Case{"6.1", 96000, "flac", 6}, Case{"quad", 32000, "flac", 2}}) {
    SCOPED_TRACE(c.layout);
    std::string source = FfmpegFixture(
        std::string("pic_sound_") + c.layout + "_" + std::to_string(c.rate) + ".mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
         "sine=frequency=1000:sample_rate=" + std::to_string(c.rate) + ":duration=2", "-af",
         std::string("aformat=channel_layouts=") + c.layout, "-c:v", "libx264", "-preset",
         "ultrafast", "-c:a", c.codec});
    std::string out = dir + "/" + c.layout + ".vob";
    EncodeRun run = EncodeWithJobRules(source, out, {});
    ASSERT_EQ(run.result, 0) << run.errors;
    auto audio = StreamInfo(out, "a:0");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], std::to_string(c.channels));
    // The tone came through the down-mix or the spread.
    EXPECT_GT(SoundLevel(out), -30.0);
  }
}

}  // namespace
}  // namespace vobrisk::test
