// SPDX-License-Identifier: GPL-3.0-or-later
// Audio tracks of the listed files becoming the DVD's audio streams: the
// listing, the plan across files, the vector, and a real disc read back by
// libdvdread, lsdvd and ffmpeg.
#include "jobs/tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "jobs/encode_file.h"
#include "tests/jobs/disc_support.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

TEST(TwoLetterLanguage, TurnsFileTagsIntoDiscCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"eng", "en"},   {"ger", "de"},   {"deu", "de"}, {"fre", "fr"}, {"fra", "fr"}, {"EN", "en"},
      {"en-US", "en"}, {"pt_BR", "pt"}, {"jpn", "ja"}, {"chi", "zh"}, {"und", ""},   {"", ""},
      {"xx1", ""},     {"qaa", ""},     {"e", ""},     {"engl", ""},
  };
  for (const auto& [tag, code] : cases) EXPECT_EQ(TwoLetterLanguage(tag), code) << tag;
}

TEST(ParseTrackListing, ReadsAudioAndSubtitleLinesAndSkipsTheRest) {
  std::vector<SourceTrack> t = ParseTrackListing(
      "audio\t1\teng\t6\tdefault\n"
      "audio\t2\t-\t2\t-\n"
      "subtitle\t3\tger\ttext\tforced\tsubrip\n"
      "subtitle\t4\tfre\tbitmap\tdefault,forced\thdmv_pgs_subtitle\n"
      "audio\tx\teng\t2\t-\n"             // bad stream number
      "subtitle\t5\teng\tvector\t-\tx\n"  // bad kind
      "video\t0\t-\t0\t-\n"
      "audio\t6\teng\t2\n");  // too few fields
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].stream, 1);
  EXPECT_EQ(t[0].language, "en");
  EXPECT_EQ(t[0].channels, 6);
  EXPECT_TRUE(t[0].is_default);
  EXPECT_EQ(t[1].language, "");
  EXPECT_EQ(t[2].kind, SourceTrack::Kind::kSubtitle);
  EXPECT_FALSE(t[2].bitmap);
  EXPECT_TRUE(t[2].forced);
  EXPECT_FALSE(t[2].is_default);
  EXPECT_TRUE(t[3].bitmap);
  EXPECT_TRUE(t[3].is_default && t[3].forced);
  EXPECT_EQ(t[3].codec, "hdmv_pgs_subtitle");
}

TEST(PlanTitleAudio, FillsMissingStreamsWithSilenceInTheirLayout) {
  std::vector<std::vector<SourceTrack>> files = {
      ParseTrackListing("audio\t2\t-\t2\t-\n"),
      ParseTrackListing("audio\t1\tfre\t2\t-\naudio\t3\tger\t6\t-\naudio\t4\tspa\t2\t-\n"),
      ParseTrackListing("")};
  TitleAudioPlan plan = PlanTitleAudio(files, {"a.mkv", "b.mkv", "c.avi"});
  ASSERT_EQ(plan.per_file.size(), 3u);
  // Stream languages: the first the files give.
  EXPECT_EQ(plan.languages, (std::vector<std::string>{"fr", "de", "es"}));
  const auto& a = plan.per_file[0];
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].stream, 2);
  EXPECT_EQ(a[1].stream, -1);
  EXPECT_EQ(a[1].channels, 6) << "silence in the layout of the file that has the stream";
  EXPECT_EQ(a[2].stream, -1);
  EXPECT_EQ(plan.per_file[1][1].stream, 3);
  EXPECT_EQ(plan.per_file[1][1].channels, 6);
  for (const AudioStreamPlan& s : plan.per_file[2]) EXPECT_EQ(s.stream, -1);
  // 448 for the first and the 5.1 stream, 192 for the extra stereo one.
  EXPECT_EQ(plan.per_file[1][2].kbps, kExtraStereoKbps);
  EXPECT_EQ(plan.total_kbps, 2 * kAudioKbps + kExtraStereoKbps);
  EXPECT_EQ(plan.notes.size(), 5u);
  EXPECT_EQ(plan.notes[0], "a.mkv has no audio track 2; silence fills DVD audio stream 2");
}

TEST(PlanTitleAudio, AtMostEightStreamsAndSilenceWithoutAnyAudio) {
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "audio\t" + std::to_string(i) + "\t-\t2\t-\n";
  TitleAudioPlan plan = PlanTitleAudio({ParseTrackListing(nine)}, {"x"});
  ASSERT_EQ(plan.per_file[0].size(), 8u);
  EXPECT_EQ(plan.per_file[0][7].stream, 8);

  plan = PlanTitleAudio({{}, {}}, {"x", "y"});
  ASSERT_EQ(plan.per_file[0].size(), 1u);
  EXPECT_EQ(plan.per_file[0][0].stream, -1);
  EXPECT_TRUE(plan.notes.empty()) << "no file has audio: nothing was left out";
  EXPECT_EQ(plan.total_kbps, kAudioKbps);
}

TEST(LibraryRequest, AudioPlanGoesInOrder) {
  EncodeRequest r;
  r.source = "in.mkv";
  r.output = "out.vob";
  EXPECT_EQ(LibraryRequest(r).request().audio_count, 0);
  r.audio = {{1, 6, 448}, {-1, 2, 192}};
  r.audio_kbps_total = 640;
  const LibraryRequest call(r);
  const quillonavs_request& q = call.request();
  ASSERT_EQ(q.audio_count, 2);
  EXPECT_EQ(q.audio[0].stream, 1);
  EXPECT_EQ(q.audio[0].channels, 6);
  EXPECT_EQ(q.audio[0].kbps, 448);
  EXPECT_EQ(q.audio[1].stream, -1);
  EXPECT_EQ(q.audio[1].channels, 2);
  EXPECT_EQ(q.audio[1].kbps, 192);
  // The peak video rate leaves room for every audio stream.
  EXPECT_EQ(q.video_max_kbps, PeakVideoKbps(640));
  EXPECT_LT(PeakVideoKbps(640), PeakVideoKbps());
}

TEST(FitVideoBitrate, CountsEveryAudioStreamAndTheSubtitles) {
  const double seconds = 9000;
  int one = FitVideoBitrate(seconds);
  EXPECT_EQ(FitVideoBitrate(seconds, kAudioKbps, 0), one);
  int two = FitVideoBitrate(seconds, kAudioKbps + kExtraStereoKbps, 0);
  int subs = FitVideoBitrate(seconds, kAudioKbps + kExtraStereoKbps, 4);
  // What the extra streams take comes off the video, less the rate-control margin.
  EXPECT_NEAR(one - two, kExtraStereoKbps * (1 - 0.03), 2);
  EXPECT_NEAR(two - subs, 4 * kSubtitleAllowanceKbps * (1 - 0.03), 2);
  // The whole multiplex still fits the single-layer disc.
  double bytes = (subs + kAudioKbps + kExtraStereoKbps + 4 * kSubtitleAllowanceKbps) * 1.017 *
                 1000 / 8 * seconds;
  EXPECT_LT(bytes, 2294921.0 * 2048);
}

TEST(FitVideoBitrate, FollowsTheChosenDiscBetweenItsFloorAndCeiling) {
  struct Case {
    double seconds;
    long long sectors;
  };
  // Each list fills its disc nearly to the brim, never beyond.
  for (const Case& c : {Case{9000, 2294921}, Case{3 * 3600, 2294921}, Case{3 * 3600, 4150390},
                        Case{2 * 3600, 683593}, Case{1800, 683593}}) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s on " << c.sectors);
    const int kbps = FitVideoBitrate(c.seconds, kAudioKbps, 0, c.sectors);
    const double sectors = EstimatedStreamBytes(c.seconds, kbps) / 2048.0;
    EXPECT_LT(sectors, static_cast<double>(c.sectors));
    EXPECT_GT(sectors, 0.95 * static_cast<double>(c.sectors));
  }
  // A long list on a small disc stops at the floor; a short one at the ceiling.
  EXPECT_EQ(FitVideoBitrate(5 * 3600, kAudioKbps, 0, 683593), 1000);
  EXPECT_EQ(FitVideoBitrate(600, kAudioKbps, 0, 683593), FitVideoBitrate(600));
  // 0 keeps the meter's own choice: dual layer beyond 9720 s.
  EXPECT_EQ(FitVideoBitrate(3 * 3600), FitVideoBitrate(3 * 3600, kAudioKbps, 0, 4150390));
}

// ---------------------------------------------------------------------------
// A real disc.

// 6 s of picture; audio track 1 a 440 Hz tone (English), track 2 880 Hz 5.1 (German).
std::string TwoTrackMkv() {
  return vobrisk::test::FfmpegFixture("tracks_two_audio_6s.mkv",
                                      {"-f",
                                       "lavfi",
                                       "-i",
                                       "testsrc=size=320x240:rate=25:duration=6",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=440:duration=6",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=880:duration=6",
                                       "-map",
                                       "0",
                                       "-map",
                                       "1",
                                       "-map",
                                       "2",
                                       "-c:v",
                                       "mpeg4",
                                       "-c:a",
                                       "aac",
                                       "-ac:a:1",
                                       "6",
                                       "-metadata:s:a:0",
                                       "language=eng",
                                       "-metadata:s:a:1",
                                       "language=ger"});
}

std::string OneTrackMkv() {
  return vobrisk::test::FfmpegFixture(
      "tracks_one_audio_5s.mkv",
      {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=5", "-f", "lavfi", "-i",
       "sine=frequency=440:duration=5", "-c:v", "mpeg4", "-c:a", "aac"});
}

// Peak level (0-1) of every half second of audio stream `index` of a program
// stream, decoded in order (the files' clocks each start again at 0).
std::vector<double> HalfSecondPeaks(const std::string& vob, int index) {
  std::string pcm = vobrisk::test::CaptureProgram({"ffmpeg", "-v", "error", "-i", vob, "-map",
                                                   "0:a:" + std::to_string(index), "-ac", "1",
                                                   "-ar", "8000", "-f", "s16le", "-"});
  std::vector<double> peaks;
  const size_t samples = pcm.size() / 2;
  for (size_t start = 0; start < samples; start += 4000) {
    int peak = 0;
    for (size_t i = start; i < std::min(samples, start + 4000); ++i) {
      int16_t v = static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) |
                                       (static_cast<uint8_t>(pcm[2 * i + 1]) << 8));
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    peaks.push_back(peak / 32768.0);
  }
  return peaks;
}

TEST(AudioStreamsOnDisc, EveryTrackWithItsLanguageAndSilenceWhereAFileHasNone) {
  const std::string dir = test::TestDir();
  const std::string out = dir + "/out";
  int status = -1;
  const std::string log = vobrisk::test::RunCliHd(
      {"--tv", "pal", "--label", "langs", "--yes", out, TwoTrackMkv(), OneTrackMkv()}, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string movie = out + "/langs";
  vobrisk::test::TitleSetFile disc(movie);
  ASSERT_NE(disc.vts, nullptr);
  const ifo_handle_t* vts = disc.vts;
  const vtsi_mat_t* mat = vts->vtsi_mat;
  ASSERT_EQ(mat->nr_of_vts_audio_streams, 2);
  const audio_attr_t& en = mat->vts_audio_attr[0];
  const audio_attr_t& de = mat->vts_audio_attr[1];
  EXPECT_EQ(en.audio_format, 0) << "AC-3";
  EXPECT_EQ(en.lang_type, 1);
  EXPECT_EQ(en.lang_code, ('e' << 8) | 'n');
  EXPECT_EQ(en.channels, 1) << "stereo";
  EXPECT_EQ(de.audio_format, 0);
  EXPECT_EQ(de.lang_code, ('d' << 8) | 'e');
  EXPECT_EQ(de.channels, 5) << "5.1 kept";
  // Both streams are switched on in the title's program chain.
  const pgc_t* pgc = vts->vts_pgcit->pgci_srp[0].pgc;
  EXPECT_EQ(pgc->audio_control[0], 0x8000);
  EXPECT_EQ(pgc->audio_control[1], 0x8100);

  std::string lsdvd = vobrisk::test::CaptureProgram({"lsdvd", "-a", movie});
  EXPECT_NE(lsdvd.find("Audio streams: 02"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Language: en"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Language: de"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Stream id: 0x81"), std::string::npos) << lsdvd;

  // The second file (from 6 s on) has no second track: silence there, the
  // tone before; the first stream sounds all through.
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  std::vector<double> first = HalfSecondPeaks(vob, 0);
  std::vector<double> second = HalfSecondPeaks(vob, 1);
  ASSERT_GE(first.size(), 22u);
  ASSERT_EQ(second.size(), first.size()) << "the fill is as long as the picture";
  for (size_t w = 1; w < 21; ++w) EXPECT_GT(first[w], 0.05) << "window " << w;
  for (size_t w = 1; w < 11; ++w) EXPECT_GT(second[w], 0.01) << "window " << w;
  for (size_t w = 13; w < 21; ++w) EXPECT_LT(second[w], 0.001) << "window " << w;
  EXPECT_NE(log.find("has no audio track 2; silence fills DVD audio stream 2"), std::string::npos)
      << log;
}

// The window's per-file choice through the real encoder and engine: the
// dropped German track is not on the disc, the SRT beside the film gets the
// language the user gave it.
TEST(AudioStreamsOnDisc, ATrackDroppedFromTheFilesChoiceIsNotOnTheDisc) {
  const std::string dir = test::TestDir();
  const std::string film = dir + "/film.mkv";
  std::filesystem::create_symlink(TwoTrackMkv(), film);
  std::ofstream(dir + "/film.srt") << "1\n00:00:01,000 --> 00:00:03,000\nBonjour\n\n";
  test::Log log;
  test::FakeUi ui(log);
  test::FakeClock clock;
  ui.temporary_folder_edit = dir + "/tmp/";
  ui.output_folder_choice = dir + "/out";
  JobUi job_ui = ui.Ui();
  job_ui.clock = &clock;
  JobServices services;
  services.encoder = &LibraryEncoder();
  services.make_builder = &MakeEngineBuilder;
  Project project;
  project.settings = DefaultSettings();
  project.settings.tv_mode = 2;
  JobControl control(project, job_ui, services);
  ui.files_to_add = {film};
  control.AddChosenFiles();
  ASSERT_EQ(control.sources().size(), 1) << testing::PrintToString(log);
  TrackPick english, german, beside;
  english.stream = 1;
  german.stream = 2;
  german.keep = false;
  beside.audio = false;
  beside.file = dir + "/film.srt";
  beside.language = "fr";
  project.sources.SetTracks(film, FileTrackChoice{english, german, beside});
  ASSERT_EQ(control.ConvertToFolder(), JobResult::kSucceeded) << testing::PrintToString(log);

  vobrisk::test::TitleSetFile disc(dir + "/out/vobrisk");
  ASSERT_NE(disc.vts, nullptr);
  const vtsi_mat_t* mat = disc.vts->vtsi_mat;
  ASSERT_EQ(mat->nr_of_vts_audio_streams, 1);
  EXPECT_EQ(mat->vts_audio_attr[0].lang_code, ('e' << 8) | 'n');
  EXPECT_EQ(mat->vts_audio_attr[0].channels, 1) << "the stereo English track, not the 5.1 one";
  ASSERT_EQ(mat->nr_of_vts_subp_streams, 1);
  EXPECT_EQ(mat->vts_subp_attr[0].lang_code, ('f' << 8) | 'r');
}

}  // namespace
}  // namespace vobrisk::jobs
