// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding through the real library, checked with ffprobe/ffmpeg as readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "jobs/encode_file.h"
#include "tests/encoder/encoder_support.h"
#include "tests/encoder/stream_support.h"
#include "tests/support/disc_streams.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {
namespace fs = std::filesystem;

// Key-frame positions of the video, in decoding order.
std::vector<int> KeyFrameGaps(const std::string& path) {
  std::string out = CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                    "-show_entries", "packet=flags", "-of", "csv=p=0", path});
  std::vector<int> gaps;
  int since = -1;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line[0] == 'K') {
      if (since >= 0) gaps.push_back(since);
      since = 0;
    }
    if (since >= 0) since++;
  }
  return gaps;
}

// Checks the pack structure: every 2048 bytes a pack header, and a navigation
// pack (system header + PCI/DSI private stream 2) opening every VOBU.
void ExpectDvdPacks(const std::string& path, size_t* nav_packs) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(data.size(), 0u);
  ASSERT_EQ(data.size() % 2048, 0u);
  *nav_packs = 0;
  for (size_t at = 0; at + 2048 <= data.size(); at += 2048) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA) << "pack at " << at;
    // 14-byte pack header, then the system header (0xBB) of a navigation pack.
    if (p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB) (*nav_packs)++;
  }
}

// Progress from the start: never backwards, never a gap over half a second,
// up to `end` seconds.
void ExpectSteadyProgress(const std::vector<double>& progress, double end) {
  ASSERT_FALSE(progress.empty());
  EXPECT_LE(progress.front(), 0.5);
  for (size_t i = 1; i < progress.size(); ++i) {
    EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_LE(progress[i] - progress[i - 1], 0.5);
  }
  EXPECT_NEAR(progress.back(), end, 0.2);
}

struct AttributeCase {
  const char* source;
  int tv_mode, aspect_ratio;
  int channels;
};

TEST(Encode, StreamsHaveTheDvdAttributes) {
  const AttributeCase cases[] = {
      {"xvid_mp3_cbr", 0, 1, 2}, {"divx5_mp3_vbr", 1, 0, 2}, {"ac3_51_sar", 0, 0, 6},
      {"pcm_odd", 1, 1, 2},      {"no_audio", 0, 0, 2},
  };
  std::string dir = ScratchDir("encode_attributes");
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.source);
    std::string out = dir + "/" + c.source + ".vob";
    EncodeRun run = EncodeWithJobRules(Source(c.source), out, {c.tv_mode, c.aspect_ratio});
    ASSERT_EQ(run.result, 0) << run.errors;
    EXPECT_EQ(run.errors.find("underflow"), std::string::npos) << run.errors;

    auto video = StreamInfo(out, "v:0");
    EXPECT_EQ(video["codec_name"], "mpeg2video");
    EXPECT_EQ(video["width"], "720");
    EXPECT_EQ(video["height"], c.tv_mode == 1 ? "480" : "576");
    EXPECT_EQ(video["display_aspect_ratio"], c.aspect_ratio == 1 ? "16:9" : "4:3");
    EXPECT_EQ(video["r_frame_rate"], c.tv_mode == 1 ? "30000/1001" : "25/1");
    auto audio = StreamInfo(out, "a:0");
    EXPECT_EQ(audio["codec_name"], "ac3");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], std::to_string(c.channels));
    // Frames repeated or dropped for the new rate keep the running time.
    EXPECT_NEAR(FormatDuration(out), 3.0, 0.15);

    int keyint = c.tv_mode == 1 ? 18 : 15;
    std::vector<int> gaps = KeyFrameGaps(out);
    ASSERT_FALSE(gaps.empty());
    EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), keyint);
    size_t nav_packs = 0;
    ExpectDvdPacks(out, &nav_packs);
    EXPECT_GE(nav_packs, gaps.size());
    // The whole DVD buffer, declared as 112 units of 16384 bits in every
    // sequence header, and the multiplex keeps within it.
    ProgramStream ps = ReadProgramStream(out);
    ASSERT_TRUE(ps.error.empty()) << ps.error;
    ASSERT_FALSE(ps.vbv_buffer_sizes.empty());
    for (int size : ps.vbv_buffer_sizes) EXPECT_EQ(size, 112);
    BufferRun buffer = RunVideoBuffer(ps, 112 * 16384 / 8);
    EXPECT_EQ(buffer.overflows, 0) << "peak " << buffer.peak;
    EXPECT_EQ(buffer.underflows, 0) << "short by " << buffer.worst_shortfall;
    // And the system decoder's buffers, packs at no more than the 10.08 Mbit/s
    // the pack headers declare and within the bounds the system headers declare.
    EXPECT_EQ("", vobrisk::test::BufferFaults({out}));

    EXPECT_EQ(run.other_kinds, 0);
    ExpectSteadyProgress(run.progress, 3.0);
  }
}

TEST(Encode, SourceWithoutAudioGetsSilence) {
  std::string out = ScratchDir("encode_silence") + "/silent.vob";
  ASSERT_EQ(EncodeWithJobRules(Source("no_audio"), out, {}).result, 0);
  EXPECT_TRUE(BeepTimes(out).empty());
  std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-i", out, "-map", "0:a:0", "-f",
                                    "s16le", "-acodec", "pcm_s16le", "-"});
  // Two channels of 48000 Hz for the three seconds of picture.
  EXPECT_NEAR(raw.size() / 4.0 / 48000, 3.0, 0.1);
}

struct ShapeCase {
  const char* source;
  int tv_mode, aspect_ratio;
  int width, height;  // expected bright area
};

TEST(Encode, PictureKeepsItsShape) {
  const ShapeCase cases[] = {
      {"white_640x272", 0, 1, 720, 436},          // 2.35:1 on 16:9: letterbox
      {"white_640x480", 0, 0, 720, 576},          // 4:3 on 4:3: fills
      {"white_640x480", 0, 1, 540, 576},          // 4:3 on 16:9: pillarbox
      {"white_640x360", 0, 0, 720, 432},          // 16:9 on 4:3: letterbox
      {"white_640x360", 1, 0, 720, 360},          // the same in NTSC
      {"white_720x480_sar4033", 0, 1, 720, 564},  // sample aspect wider than the frame
  };
  std::string dir = ScratchDir("encode_shape");
  int n = 0;
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.source << " tv " << c.tv_mode << " aspect " << c.aspect_ratio);
    std::string out = dir + "/" + std::to_string(n++) + ".vob";
    ASSERT_EQ(EncodeWithJobRules(Source(c.source), out, {c.tv_mode, c.aspect_ratio}).result, 0);
    ActiveArea area = MeasureActiveArea(out, 1.0);
    EXPECT_EQ(area.frame_width, 720);
    EXPECT_EQ(area.frame_height, c.tv_mode == 1 ? 480 : 576);
    EXPECT_NEAR(area.width, c.width, 4);
    EXPECT_NEAR(area.height, c.height, 4);
  }
}

TEST(Encode, StopsWhenTheCallbackSaysSo) {
  // Fitted to a full disc the file is first measured (the first 30 % of the
  // progress), then coded: a stop in the measuring pass leaves nothing, one
  // in the coding pass a closed, readable file far shorter than the 20 s
  // source. At the peak (a short list) it is read once: any stop leaves one.
  struct Case {
    double total_seconds;
    double stop_at;
    bool written;
  };
  std::string dir = ScratchDir("encode_stop");
  for (const Case& c : {Case{9720, 1.0, false}, Case{9720, 9.0, true}, Case{0, 3.0, true}}) {
    SCOPED_TRACE(testing::Message() << c.total_seconds << " s list, stop at " << c.stop_at);
    std::string out = dir + "/stopped" + std::to_string(static_cast<int>(c.total_seconds)) + "_" +
                      std::to_string(static_cast<int>(c.stop_at)) + ".vob";
    EncodeSetup setup;
    setup.total_seconds = c.total_seconds;
    setup.stop_at = c.stop_at;
    EncodeRun run = EncodeWithJobRules(Source("mono_long"), out, setup);
    EXPECT_NE(run.result, 0);
    EXPECT_EQ(run.calls_after_stop, 0);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_GE(run.progress.back(), c.stop_at);
    // Stopped at the first report past the position: reports step by a
    // group at most, however fast the machine.
    EXPECT_LT(run.progress.back(), c.stop_at + 0.5);
    ASSERT_EQ(fs::exists(out), c.written);
    if (!c.written) continue;
    double duration = FormatDuration(out);
    EXPECT_GT(duration, 0.5);
    EXPECT_LT(duration, 10.0);
    EXPECT_EQ(StreamInfo(out, "v:0")["codec_name"], "mpeg2video");
  }
}

TEST(Encode, ProgressRunsOnceThroughBothPasses) {
  // Fitted to a full disc: measured, then coded; the position never goes
  // back, never jumps over half a second and ends at the file's length.
  std::string out = ScratchDir("encode_two_pass_progress") + "/full_disc.vob";
  EncodeSetup setup;
  setup.total_seconds = 9720;
  EncodeRun run = EncodeWithJobRules(Source("xvid_mp3_cbr"), out, setup);
  ASSERT_EQ(run.result, 0) << run.errors;
  ASSERT_GE(run.progress.size(), 10u);
  ExpectSteadyProgress(run.progress, FormatDuration(out));
}

TEST(Encode, RatesStayWithinTheDiscAndTheMultiplex) {
  // Noise: the encoder spends all it may. At the peak (short list) the
  // multiplexer must not underflow; fitted to a full disc the stream must fit.
  std::string dir = ScratchDir("encode_rates");
  const double single_layer_bits = 2294921.0 * 2048 * 8;
  for (double total : {0.0, 9720.0, 20000.0}) {
    SCOPED_TRACE(total);
    std::string out = dir + "/noisy" + std::to_string(static_cast<int>(total)) + ".vob";
    EncodeSetup setup;
    setup.total_seconds = total;
    EncodeRun run = EncodeWithJobRules(Source("noisy"), out, setup);
    ASSERT_EQ(run.result, 0) << run.errors;
    EXPECT_EQ(run.errors.find("underflow"), std::string::npos) << run.errors;
    double bits_per_second = fs::file_size(out) * 8.0 / FormatDuration(out);
    EXPECT_LE(bits_per_second, 10080000);
    if (total == 9720.0) {
      EXPECT_LE(bits_per_second, single_layer_bits / 9720);
    } else if (total == 20000.0) {
      EXPECT_LE(bits_per_second, 4150390.0 * 2048 * 8 / 20000);
    }
  }
}

TEST(Encode, IPicturesAreCodedFinerThanTheirGroup) {
  // Fitted to a full disc the quantisers leave the minimum: an I picture
  // (all of its group is predicted from it) is never coarser than a P or B
  // picture of its group, and finer on the whole. Groups open on an I picture
  // and never hold more than two B pictures in a row.
  std::string out = ScratchDir("encode_picture_types") + "/types.vob";
  EncodeSetup setup;
  setup.total_seconds = 9720;
  EncodeRun run = EncodeWithJobRules(Source("divx5_mp3_vbr"), out, setup);
  ASSERT_EQ(run.result, 0) << run.errors;
  ProgramStream ps = ReadProgramStream(out);
  ASSERT_TRUE(ps.error.empty()) << ps.error;
  ASSERT_GE(ps.pictures.size(), 60u);
  ASSERT_EQ(ps.pictures[0].type, 'I');
  // Sums over the groups that hold more than their I picture.
  double intra_sum = 0, other_sum = 0;
  int intra = 0, others = 0, b_run = 0, group_intra = 0;
  bool group_counted = true;
  for (size_t i = 0; i < ps.pictures.size(); ++i) {
    const PsPicture& p = ps.pictures[i];
    SCOPED_TRACE("picture " + std::to_string(i));
    ASSERT_TRUE(p.type == 'I' || p.type == 'P' || p.type == 'B');
    ASSERT_TRUE(p.quantiser >= 1 && p.quantiser <= 31);
    b_run = p.type == 'B' ? b_run + 1 : 0;
    EXPECT_LE(b_run, 2);
    if (p.type == 'I') {
      group_intra = p.quantiser;
      group_counted = false;
      continue;
    }
    EXPECT_LE(group_intra, p.quantiser);
    if (!group_counted) {
      intra_sum += group_intra;
      intra++;
      group_counted = true;
    }
    other_sum += p.quantiser;
    others++;
  }
  ASSERT_GE(intra, 4);
  EXPECT_LT(intra_sum / intra, other_sum / others);
}

TEST(Encode, BrokenInputsFailCleanly) {
  std::string dir = ScratchDir("encode_broken");
  for (const char* kind : {"missing", "zero_bytes", "text"}) {
    SCOPED_TRACE(kind);
    std::string out = dir + "/" + kind + ".vob";
    EncodeRun run = EncodeWithJobRules(Source(kind), out, {});
    EXPECT_NE(run.result, 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(run.errors.find("cannot read"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.progress.empty());
  }
  // Half a file: what can be decoded is written, and the shortfall is said.
  std::string out = dir + "/cut.vob";
  EncodeRun run = EncodeWithJobRules(Source("cut_half"), out, {});
  EXPECT_EQ(run.result, 0) << run.errors;
  double duration = FormatDuration(out);
  EXPECT_GT(duration, 5.0);
  EXPECT_LT(duration, 15.0);
  EXPECT_NE(run.errors.find("is damaged"), std::string::npos) << run.errors;
}

// The request a job sends, for a test to change some fields.
struct JobCall {
  JobCall(const std::string& source, const std::string& output)
      : call(Encoding(source, output)), request(call.request()) {}
  static jobs::EncodeRequest Encoding(const std::string& source, const std::string& output) {
    jobs::EncodeRequest r;
    r.source = source;
    r.output = output;
    return r;
  }
  jobs::LibraryRequest call;
  quillonavs_request request;  // points into `call`
};

TEST(Encode, EndPositionEndsTheOutput) {
  std::string out = ScratchDir("encode_endpos") + "/two.vob";
  JobCall job(Source("mono_long"), out);
  job.request.end_seconds = 2.5;
  std::string errors;
  ASSERT_EQ(CallLibrary(job.request, &errors), 0) << errors;
  EXPECT_NEAR(FormatDuration(out), 2.5, 0.15);
}

TEST(Encode, CodecFieldsOfTheRequestAreHonoured) {
  // A shorter group and a small decoder buffer (one picture at the peak).
  std::string out = ScratchDir("encode_codec_options") + "/short_groups.vob";
  JobCall job(Source("xvid_mp3_cbr"), out);
  job.request.aspect_num = 16;
  job.request.aspect_den = 9;
  job.request.video_kbps = 4000;
  job.request.keyint = 12;
  job.request.video_buffer_kbit = 500;
  job.request.video_max_kbps = 9000;
  std::string errors;
  ASSERT_EQ(CallLibrary(job.request, &errors), 0) << errors;
  std::vector<int> gaps = KeyFrameGaps(out);
  ASSERT_FALSE(gaps.empty());
  EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), 12);
  EXPECT_EQ(StreamInfo(out, "v:0")["display_aspect_ratio"], "16:9");
}

TEST(Encode, BadFieldsAreRefusedBeforeWriting) {
  std::string dir = ScratchDir("encode_options");
  struct Case {
    const char* named;  // in the reason
    void (*spoil)(quillonavs_request*);
  };
  for (const Case& c : {
           Case{"version", [](quillonavs_request* r) { r->version = 99; }},
           Case{"version", [](quillonavs_request* r) { r->size = 8; }},
           Case{"scale", [](quillonavs_request* r) { r->scale_width = 5000; }},
           Case{"free dimension",
                [](quillonavs_request* r) {
                  r->expand = 0;
                  r->scale_width = -3;
                }},
           Case{"frame rate", [](quillonavs_request* r) { r->fps_num = 0; }},
           Case{"frame rate", [](quillonavs_request* r) { r->fps_num = 121; }},
           Case{"sample rate", [](quillonavs_request* r) { r->sample_rate = 22050; }},
           Case{"probe", [](quillonavs_request* r) { r->probe = 2; }},
           Case{"end position", [](quillonavs_request* r) { r->end_seconds = NAN; }},
           Case{"keyint", [](quillonavs_request* r) { r->keyint = 0; }},
           Case{"video_kbps", [](quillonavs_request* r) { r->video_kbps = 50; }},
           Case{"audio_kbps", [](quillonavs_request* r) { r->audio_kbps = 700; }},
           Case{"no source", [](quillonavs_request* r) { r->source = nullptr; }},
       }) {
    SCOPED_TRACE(c.named);
    std::string out = dir + "/out.vob";
    JobCall job(Source("xvid_mp3_cbr"), out);
    c.spoil(&job.request);
    std::string errors;
    EXPECT_EQ(CallLibrary(job.request, &errors), QUILLONAVS_FAILED);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
  }
}

TEST(Encode, BadAudioStreamItemsAreRefusedBeforeWriting) {
  std::string dir = ScratchDir("encode_audio_items");
  // Stream 0 of the source is its picture; 7 does not exist.
  for (const quillonavs_audio item : {quillonavs_audio{1, 4, 448},
                                      {1, 2, 700},
                                      {-2, 2, 448},
                                      {1, 2, 20},
                                      {0, 2, 448},
                                      {7, 2, 448}}) {
    SCOPED_TRACE(testing::Message() << item.stream << "," << item.channels << "," << item.kbps);
    std::string out = dir + "/out.vob";
    JobCall job(Source("xvid_mp3_cbr"), out);
    job.request.audio = &item;
    job.request.audio_count = 1;
    std::string errors;
    EXPECT_NE(CallLibrary(job.request, &errors), 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(errors.empty());
  }
  // Nine streams are one more than a DVD holds.
  JobCall job(Source("xvid_mp3_cbr"), dir + "/out.vob");
  const std::vector<quillonavs_audio> nine(9, {-1, 2, 448});
  job.request.audio = nine.data();
  job.request.audio_count = 9;
  std::string errors;
  EXPECT_NE(CallLibrary(job.request, &errors), 0);
  EXPECT_NE(errors.find("audio stream count"), std::string::npos) << errors;
}

TEST(Encode, PathsStartingWithDashAreFiles) {
  std::string dir = ScratchDir("encode_dash");
  fs::copy_file(Source("xvid_mp3_cbr"), dir + "/-in.avi");
  fs::path old = fs::current_path();
  fs::current_path(dir);
  EncodeRun run = EncodeWithJobRules("-in.avi", "-out.vob", {});
  fs::current_path(old);
  EXPECT_EQ(run.result, 0) << run.errors;
  EXPECT_TRUE(fs::exists(dir + "/-out.vob"));
}

}  // namespace
}  // namespace vobrisk::test
