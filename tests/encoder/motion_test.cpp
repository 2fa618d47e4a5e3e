// SPDX-License-Identifier: GPL-3.0-or-later
// Motion on the disc: every source picture of a counter source read back
// from the disc's decoded fields or frames, in order and evenly spaced, for
// each kind of source into each TV system. ffmpeg decodes; its separatefields
// filter splits the fields in the order the stream declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/encoder/encoder_support.h"
#include "tests/encoder/stream_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using Args = std::vector<std::string>;

// Positions of the counter: a white bar that steps a 60th of the width right
// with every source picture (every field of an interlaced source), wrapping
// after 56.
constexpr int kPositions = 56;

struct CounterSpec {
  const char* name;
  const char* size;         // coded size
  const char* rate;         // pictures a second: frames, or fields when interlaced
  bool interlaced = false;  // woven top field first into frames at half the rate
  int rotate = 0;           // rotation tag
  bool with_sound = false;
  // Interlaced: how the pictures become frames of fields, when not woven one
  // picture a field ("telecine=..." for film, "null" for frames coded as fields).
  const char* weave = nullptr;
};

std::string CounterSource(const CounterSpec& c) {
  std::string size = c.size;
  int w = std::atoi(size.c_str());
  int h = std::atoi(size.c_str() + size.find('x') + 1);
  std::string graph = "color=c=black:size=" + size + ":rate=" + c.rate +
                      ":duration=2[b];color=c=white:size=" + std::to_string(w / 60) + "x" +
                      std::to_string(h / 5) + ":rate=" + c.rate + "[w];[b][w]overlay=x='mod(n," +
                      std::to_string(kPositions) + ")*W/60':y=H*2/5:shortest=1";
  // SD sources carry the pixel shape that fills a 4:3 frame of their system.
  if (h == 576) graph += ",setsar=16/15";
  if (h == 480) graph += ",setsar=8/9";
  Args a = {"-f", "lavfi", "-i", graph};
  if (c.with_sound) a.insert(a.end(), {"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "aac"});
  if (c.interlaced) {
    a.insert(a.end(),
             {"-vf", c.weave ? c.weave : "interlace=scan=tff:lowpass=off", "-flags", "+ildct+ilme",
              "-c:v", "libx264", "-preset", "ultrafast", "-qp", "10", "-x264-params", "tff=1"});
    return FfmpegFixture(std::string("motion_") + c.name + ".ts", a);
  }
  a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "10"});
  // Milliseconds: time stamps of 59.94p jitter by half a millisecond.
  a.insert(a.end(), {"-video_track_timescale", "1000"});
  std::string plain = FfmpegFixture(std::string("motion_") + c.name + ".mp4", a);
  if (c.rotate == 0) return plain;
  return FfmpegFixture(
      std::string("motion_") + c.name + "_rotated.mp4",
      {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(c.rotate)});
}

// The counter of each decoded field (fields) or frame of a disc stream.
// repeat: fields repeated as the stream's flags say first (3:2 pull-down).
std::vector<int> CounterPositions(const std::string& path, bool fields, int height,
                                  bool repeat = false) {
  Args argv = {"ffmpeg", "-v", "error", "-i", path};
  if (fields)
    argv.insert(argv.end(), {"-vf", repeat ? "repeatfields,separatefields" : "separatefields"});
  argv.insert(argv.end(), {"-f", "rawvideo", "-pix_fmt", "gray", "-"});
  std::string raw = CaptureProgram(argv);
  const size_t w = 720, h = static_cast<size_t>(fields ? height / 2 : height);
  std::vector<int> positions;
  for (size_t f = 0; f < raw.size() / (w * h); ++f) {
    const char* row = raw.data() + f * w * h + h / 2 * w;
    double sum = 0;
    int n = 0;
    for (size_t x = 0; x < w; ++x) {
      if (static_cast<unsigned char>(row[x]) > 128) {
        sum += static_cast<double>(x);
        n++;
      }
    }
    positions.push_back(n == 0 ? -1 : static_cast<int>(std::floor(sum / n / 12.0)));
  }
  return positions;
}

// How many fields (or frames) in a row show each source picture; every change
// must be to the next picture.
std::vector<int> HeldRuns(const std::vector<int>& at) {
  std::vector<int> runs;
  for (size_t i = 1, run_start = 0; i < at.size(); ++i) {
    if (at[i] == at[i - 1]) continue;
    EXPECT_EQ((at[i] - at[i - 1] + kPositions) % kPositions, 1) << "at field " << i;
    runs.push_back(static_cast<int>(i - run_start));
    run_start = i;
  }
  return runs;
}

TEST(Motion, EverySourcePictureReachesTheDiscEvenly) {
  struct Case {
    CounterSpec source;
    int tv_mode, aspect_ratio;
    bool fields;         // the disc's stream is read field by field
    int step;            // source pictures from one field (or frame) to the next
    int other_step;      // the one other step allowed, as rates do not divide
    double other_share;  // of the steps
  };
  const CounterSpec p50{"50p", "720x576", "50"};
  const CounterSpec p5994{"5994p", "720x480", "60000/1001"};
  const CounterSpec i25{"25i", "720x576", "50", true};
  const CounterSpec i2997{"2997i", "720x480", "60000/1001", true};
  const CounterSpec hd25{"1080i25", "1920x1080", "50", true};
  const CounterSpec hd2997{"1080i2997", "1920x1080", "60000/1001", true};
  // Turned pictures keep one picture a frame: exactly every other one.
  const CounterSpec turned{"5994p_turned", "1280x720", "60000/1001", false, 180};
  const double more = 60000.0 / 1001 / 50 - 1;  // a second step in five
  const double fewer = 1 - 50 / (60000.0 / 1001);
  std::string dir = ScratchDir("motion");
  for (const Case& c : {
           Case{p50, 0, 0, true, 1, 1, 0},
           Case{p5994, 1, 0, true, 1, 1, 0},
           Case{p50, 1, 0, true, 1, 0, fewer},
           Case{p5994, 0, 0, true, 1, 2, more},
           Case{i25, 1, 0, true, 1, 0, fewer},
           Case{i2997, 0, 0, true, 1, 2, more},
           Case{hd25, 1, 1, true, 1, 0, fewer},
           Case{hd2997, 0, 1, true, 1, 2, more},
           Case{turned, 1, 0, false, 2, 2, 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.source.name << " to " << (c.tv_mode ? "NTSC" : "PAL"));
    std::string out = dir + "/" + c.source.name + (c.tv_mode ? "_ntsc" : "_pal") + ".vob";
    EncodeRun run = EncodeWithJobRules(CounterSource(c.source), out, {c.tv_mode, c.aspect_ratio});
    ASSERT_EQ(run.result, 0) << run.errors;
    auto video = StreamInfo(out, "v:0");
    EXPECT_EQ(video["field_order"], c.fields ? "tt" : "progressive");
    int height = c.tv_mode ? 480 : 576;
    std::vector<int> at = CounterPositions(out, c.fields, height);
    ASSERT_GE(at.size(), c.fields ? 90u : 45u);
    // The ends are left out: the deinterlacer's and the rate change's flush.
    int others = 0, steps = 0, previous_other = -10;
    std::string seen;
    for (size_t i = 3; i + 6 < at.size(); ++i) {
      int step = ((at[i] - at[i - 1]) % kPositions + kPositions) % kPositions;
      if (c.source.rotate == 180) step = (kPositions - step) % kPositions;  // moves left
      seen += std::to_string(step) + " ";
      steps++;
      if (step == c.step) continue;
      EXPECT_EQ(step, c.other_step) << "at picture " << i;
      others++;
      // Evenly: never two such steps together.
      EXPECT_GT(static_cast<int>(i) - previous_other, 2) << "at picture " << i;
      previous_other = static_cast<int>(i);
    }
    EXPECT_NEAR(static_cast<double>(others) / steps, c.other_share, 0.04) << seen;
    EXPECT_NEAR(FormatDuration(out), 2.0, 0.15);
  }
}

TEST(Motion, FilmToNtscIsPulledDownByTheStreamsFlags) {
  std::string dir = ScratchDir("motion_film");
  for (const CounterSpec& film : {CounterSpec{"23976p", "720x480", "24000/1001", false, 0, true},
                                  CounterSpec{"24p", "720x480", "24", false, 0, true}}) {
    SCOPED_TRACE(film.name);
    std::string out = dir + "/" + film.name + ".vob";
    EncodeRun run = EncodeWithJobRules(CounterSource(film), out, {1, 0});
    ASSERT_EQ(run.result, 0) << run.errors;
    // The film's own pictures are coded, 23.976 a second, in a 29.97 stream.
    ProgramStream ps = ReadProgramStream(out);
    ASSERT_TRUE(ps.error.empty()) << ps.error;
    EXPECT_NEAR(ps.frame_seconds, 1001.0 / 30000, 1e-9);
    EXPECT_NEAR(static_cast<double>(ps.pictures.size()), 2 * 24000.0 / 1001, 2);
    // A DVD group of pictures shows at most 36 fields.
    int group_fields = 0, groups = 0;
    for (size_t i = 0; i <= ps.pictures.size(); ++i) {
      if (i == ps.pictures.size() || (ps.pictures[i].type == 'I' && i > 0)) {
        EXPECT_LE(group_fields, 36) << "group " << groups;
        groups++;
        group_fields = 0;
      }
      if (i < ps.pictures.size()) group_fields += ps.pictures[i].fields;
    }
    EXPECT_GE(groups, 3);
    // ffmpeg's decoder reads repeat_first_field: one picture in two repeats a field.
    std::string repeats =
        CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                        "frame=repeat_pict", "-of", "csv=p=0", out});
    int repeated = static_cast<int>(std::count(repeats.begin(), repeats.end(), '1'));
    EXPECT_NEAR(repeated, static_cast<double>(ps.pictures.size()) / 2, 1);
    // Shown as the flags say: each film picture three fields, then two, in order.
    std::vector<int> at = CounterPositions(out, true, 480, true);
    EXPECT_NEAR(static_cast<double>(at.size()), 2 * 2 * 30000.0 / 1001, 4);
    std::vector<int> runs = HeldRuns(at);
    ASSERT_GE(runs.size(), 40u);
    for (size_t i = 2; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i] + runs[i - 1], 5) << "film picture " << i;
      EXPECT_TRUE(runs[i] == 2 || runs[i] == 3) << "film picture " << i;
    }
    // The buffer, with every picture decoded at its time on the fields' clock.
    BufferRun buffer = RunVideoBuffer(ps, 112 * 16384 / 8);
    EXPECT_EQ(buffer.overflows, 0) << "peak " << buffer.peak;
    EXPECT_EQ(buffer.underflows, 0) << "short by " << buffer.worst_shortfall;
    EXPECT_NEAR(FormatDuration(out), 2.0, 0.15);
    EXPECT_GT(SoundLevel(out), -30.0);
  }
}

// Zero crossings a second (rising) of the first sound stream between 0.5 and 1.5 s.
double ToneFrequency(const std::string& path) {
  std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0", "-ac",
                                    "1", "-ar", "48000", "-f", "f32le", "-"});
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  if (samples.size() < 72000) return 0;
  int rising = 0;
  for (size_t i = 24001; i < 72000; ++i) rising += samples[i - 1] < 0 && samples[i] >= 0;
  return rising;
}

TEST(Motion, FilmOnPalIsPlayedFasterOrKeepsItsLength) {
  const CounterSpec film{"23976p_576", "720x576", "24000/1001", false, 0, true};
  const double speed = 25 / (24000.0 / 1001);
  std::string dir = ScratchDir("motion_film_pal");
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "keep");
    std::string out = dir + (fast ? "/fast.vob" : "/keep.vob");
    EncodeSetup setup{0, 0};
    setup.film_fast = fast;
    // One subtitle from 1.0 s to 1.5 s of the film.
    setup.subtitle_file = dir + "/film.srt";
    std::ofstream(setup.subtitle_file) << "1\n00:00:01,000 --> 00:00:01,500\nHello\n\n";
    EncodeRun run = EncodeWithJobRules(CounterSource(film), out, setup);
    ASSERT_EQ(run.result, 0) << run.errors;
    std::vector<int> at = CounterPositions(out, false, 576);
    int repeats = 0;
    for (size_t i = 1; i + 2 < at.size(); ++i) {
      int step = (at[i] - at[i - 1] + kPositions) % kPositions;
      EXPECT_TRUE(step == 1 || (!fast && step == 0)) << "picture " << i << ": " << step;
      repeats += step == 0;
    }
    // Faster, every film picture once; else one repeated each second.
    EXPECT_EQ(repeats, fast ? 0 : 2);
    double length = fast ? 2 / speed : 2;
    EXPECT_NEAR(FormatDuration(out), length, 0.08);
    EXPECT_NEAR(static_cast<double>(at.size()), 25 * length, 2);
    // The tone keeps its pitch (the sine is 440 Hz) and lasts as the picture.
    EXPECT_NEAR(ToneFrequency(out), 440, 3);
    double sound = std::atof(StreamInfo(out, "a:0")["duration"].c_str());
    EXPECT_NEAR(sound, length, 0.08);
    // The subtitle comes with its picture: at 1 s of the film, sooner when faster.
    std::string starts =
        CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                        "stream=start_time", "-of", "csv=p=0", out});
    double video_start = std::atof(starts.c_str());
    std::string times = CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "s:0",
                                        "-show_entries", "packet=pts_time", "-of", "csv=p=0", out});
    // The track opens with a clear picture at the film's start; the cue follows.
    double cue = -1;
    std::istringstream lines(times);
    for (std::string line; std::getline(lines, line) && cue < 0;) {
      if (!line.empty() && std::atof(line.c_str()) > video_start + 0.1)
        cue = std::atof(line.c_str());
    }
    ASSERT_GE(cue, 0) << times;
    EXPECT_NEAR(cue - video_start, fast ? 1 / speed : 1.0, 0.02) << times;
  }
}

// Film telecined to 29.97 interlaced frames is film again: on PAL every film
// picture once, played faster; on NTSC its own pictures pulled down by the
// flags. 25p (coded as frames or as fields) into NTSC's fields holds each
// picture two or three fields, never one or four (a repeated frame).
TEST(Motion, TelecinedFilmAndTwentyFiveFramesMoveEvenlyIntoTheOtherSystem) {
  const CounterSpec telecined{
      "telecined", "720x480", "24000/1001", true, 0, true, "telecine=first_field=top:pattern=23"};
  const CounterSpec p25{"25p", "720x576", "25", false, 0, true};
  const CounterSpec psf25{"25psf", "720x576", "25", true, 0, true, "null"};
  const double speed = 25 / (24000.0 / 1001);
  struct Case {
    CounterSpec source;
    int tv_mode;
    bool film;  // coded as film pictures (on NTSC pulled down by the flags)
  };
  std::string dir = ScratchDir("motion_other_system");
  for (const Case& c : {Case{telecined, 0, true}, Case{telecined, 1, true}, Case{p25, 1, false},
                        Case{psf25, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.source.name << " to " << (c.tv_mode ? "NTSC" : "PAL"));
    std::string out = dir + "/" + c.source.name + (c.tv_mode ? "_ntsc" : "_pal") + ".vob";
    EncodeSetup setup{c.tv_mode, 0};
    setup.film_fast = true;
    EncodeRun run = EncodeWithJobRules(CounterSource(c.source), out, setup);
    ASSERT_EQ(run.result, 0) << run.errors;
    int height = c.tv_mode ? 480 : 576;
    double length = c.film && !c.tv_mode ? 2 / speed : 2;
    EXPECT_NEAR(FormatDuration(out), length, 0.1);
    auto video = StreamInfo(out, "v:0");
    if (c.film && !c.tv_mode) {
      // Progressive film pictures at 25 a second: each once, in order.
      EXPECT_EQ(video["field_order"], "progressive");
      std::vector<int> at = CounterPositions(out, false, height);
      EXPECT_NEAR(static_cast<double>(at.size()), 25 * length, 2);
      std::vector<int> runs = HeldRuns(at);
      ASSERT_GE(runs.size(), 40u);
      for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << "picture " << i;
      EXPECT_NEAR(std::atof(StreamInfo(out, "a:0")["duration"].c_str()), length, 0.08);
      continue;
    }
    if (c.film) {
      // 23.976 coded pictures, one in two repeating a field.
      ProgramStream ps = ReadProgramStream(out);
      ASSERT_TRUE(ps.error.empty()) << ps.error;
      EXPECT_NEAR(static_cast<double>(ps.pictures.size()), 2 * 24000.0 / 1001, 3);
    } else {
      EXPECT_EQ(video["field_order"], "tt");
    }
    std::vector<int> at = CounterPositions(out, true, height, c.film);
    EXPECT_NEAR(static_cast<double>(at.size()), 2 * 2 * 30000.0 / 1001, 4);
    std::vector<int> runs = HeldRuns(at);
    ASSERT_GE(runs.size(), 40u);
    // The ends are left out: the filters' start and flush.
    int threes = 0;
    std::string seen;
    for (size_t i = 2; i + 2 < runs.size(); ++i) {
      seen += std::to_string(runs[i]) + " ";
      EXPECT_TRUE(runs[i] == 2 || runs[i] == 3) << "picture " << i;
      if (c.film) {
        EXPECT_EQ(runs[i] + runs[i - 1], 5) << "picture " << i;
      }
      threes += runs[i] == 3;
    }
    // 25 pictures in 59.94 fields: two in five are held three fields.
    double share = static_cast<double>(threes) / static_cast<double>(runs.size() - 4);
    EXPECT_NEAR(share, c.film ? 0.5 : 60000.0 / 1001 / 25 - 2, 0.08) << seen;
  }
}

}  // namespace
}  // namespace vobrisk::test
