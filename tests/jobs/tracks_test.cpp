// SPDX-License-Identifier: GPL-3.0-or-later
// Audio tracks of the listed files becoming the DVD's audio streams: the
// listing, the plan across files, the vector, and a real disc read back by
// libdvdread, lsdvd and ffmpeg.
#include "jobs/tracks.h"

#include <dvdnav/dvdnav.h>
#include <dvdread/ifo_read.h>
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

// A film's title tag and its chapter marks, from MKV and MP4 files as the
// encoder library lists them: names kept (a tab in one read as a blank),
// starts in the file's seconds, a chapter without a name unnamed.
TEST(ListTracks, GivesTheFilesTitleAndChapterMarks) {
  const std::string meta = test::TestDir() + "/chapters.txt";
  std::ofstream(meta) << ";FFMETADATA1\ntitle=A Summer Film\n"
                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Opening\n"
                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4500\ntitle=The\tlake\n"
                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=4500\nEND=6000\n";
  for (const char* ext : {"mkv", "mp4"}) {
    SCOPED_TRACE(ext);
    const std::string film = vobrisk::test::FfmpegFixture(
        std::string("tracks_chapters_6s.") + ext,
        {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=6", "-i", meta,
         "-map_metadata", "1", "-map_chapters", "1", "-c:v", "mpeg4"});
    std::string listing;
    ASSERT_EQ(ListTracks(film, &listing), 0);
    const SourceTitle title = ParseSourceTitle(listing);
    EXPECT_EQ(title.name, "A Summer Film") << listing;
    ASSERT_EQ(title.chapters.size(), 3u) << listing;
    EXPECT_NEAR(title.chapters[0].start, 0, 0.001);
    EXPECT_NEAR(title.chapters[1].start, 2, 0.001);
    EXPECT_NEAR(title.chapters[2].start, 4.5, 0.001);
    EXPECT_EQ(title.chapters[0].name, "Opening");
    EXPECT_EQ(title.chapters[1].name, "The lake");
    // MP4 names an unnamed chapter itself; MKV leaves it without.
    if (std::string(ext) == "mkv") {
      EXPECT_EQ(title.chapters[2].name, "");
    }
    EXPECT_EQ(ParseTrackListing(listing).size(), 0u) << "no audio, no subtitle";
  }
  // Lines out of order or unreadable are left out.
  const SourceTitle odd = ParseSourceTitle(
      "chapter\t5\tB\nchapter\t3\tA\nchapter\tx\t-\nchapter\t-1\t-\nchapter\t7\t-\n");
  ASSERT_EQ(odd.chapters.size(), 2u);
  EXPECT_EQ(odd.chapters[0].name, "B");
  EXPECT_EQ(odd.chapters[1].start, 7);
  EXPECT_EQ(odd.name, "");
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

// Files group by the streams they make; a group's plan covers only its files,
// so none gets silence or an empty subtitle for a track it lacks.
TEST(GroupDiscTracks, FilesWithOtherStreamsGetGroupsOfTheirOwn) {
  const std::string stereo_en = "audio\t1\teng\t2\t-\n";
  const std::string surround_en = "audio\t1\teng\t6\t-\n";
  const std::string stereo_de = "audio\t1\tger\t2\t-\n";
  const std::string sub_en = "subtitle\t2\teng\ttext\t-\tsubrip\n";
  struct Case {
    const char* what;
    std::vector<std::string> listings;
    bool burn_first;
    std::vector<int> group_of;
  };
  const Case cases[] = {
      {"same tracks", {stereo_en, stereo_en, stereo_en}, false, {0, 0, 0}},
      {"5.1 apart", {stereo_en, surround_en, stereo_en}, false, {0, 1, 0}},
      {"language apart", {stereo_en, stereo_de}, false, {0, 1}},
      {"a subtitle apart", {stereo_en, stereo_en + sub_en, stereo_en}, false, {0, 1, 0}},
      {"no audio apart", {"", stereo_en, ""}, false, {0, 1, 0}},
      {"no audio is silent stereo", {"", "audio\t1\t-\t2\t-\n"}, false, {0, 0}},
      {"burnt subtitle is picture", {stereo_en, stereo_en + sub_en}, true, {0, 0}},
      {"a second track apart", {stereo_en, stereo_en + stereo_de}, false, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<SourceTrack>> tracks;
    std::vector<std::string> names;
    for (const std::string& l : c.listings) {
      tracks.push_back(ParseTrackListing(l));
      names.push_back("f" + std::to_string(names.size()));
    }
    const DiscTracks disc = GroupDiscTracks(tracks, names, c.burn_first);
    EXPECT_EQ(disc.group_of, c.group_of);
    const int groups = *std::max_element(c.group_of.begin(), c.group_of.end()) + 1;
    ASSERT_EQ(static_cast<int>(disc.groups.size()), groups);
    std::vector<int> members(static_cast<size_t>(groups), 0);
    for (size_t f = 0; f < c.listings.size(); ++f) {
      const TitleTracks& g = disc.groups[static_cast<size_t>(disc.group_of[f])];
      const size_t place = static_cast<size_t>(disc.place[f]);
      EXPECT_EQ(disc.place[f], members[static_cast<size_t>(disc.group_of[f])]++);
      ASSERT_LT(place, g.audio.per_file.size());
      ASSERT_LT(place, g.subtitles.per_file.size());
      // Every stream of the file's title is one of its own tracks (silence only
      // for a file without sound).
      const std::vector<SourceTrack>& own = tracks[f];
      const long own_audio = std::count_if(own.begin(), own.end(), [](const SourceTrack& t) {
        return t.kind == SourceTrack::Kind::kAudio;
      });
      for (const std::string& note : g.audio.notes) {
        bool of_a_silent_file = false;
        for (size_t k = 0; k < names.size(); ++k) {
          of_a_silent_file = of_a_silent_file || (note.rfind(names[k] + " has no audio", 0) == 0 &&
                                                  c.listings[k].find("audio") == std::string::npos);
        }
        EXPECT_TRUE(of_a_silent_file) << note;
      }
      for (const AudioStreamPlan& a : g.audio.per_file[place]) {
        EXPECT_EQ(a.stream == -1, own_audio == 0);
      }
      for (const SubtitlePlan& sp : g.subtitles.per_file[place]) EXPECT_GE(sp.stream, 0);
    }
  }
  // The video bitrate leaves room for the group that carries the most audio.
  const DiscTracks disc =
      GroupDiscTracks({ParseTrackListing(stereo_en), ParseTrackListing(stereo_en + surround_en)},
                      {"a", "b"}, false);
  EXPECT_EQ(disc.max_audio_kbps, 2 * kAudioKbps);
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

// The titles the disc plays from its first play to its end, in order
// (libdvdnav's machine, stills and waits skipped).
std::vector<int> PlayedTitles(const std::string& folder) {
  std::vector<int> titles;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, folder.c_str()) != DVDNAV_STATUS_OK) return titles;
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int n = 0; n < 200000; ++n) {
    int event = 0, len = 0;
    if (dvdnav_get_next_block(nav, block, &event, &len) != DVDNAV_STATUS_OK) break;
    if (event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    int32_t title = 0, part = 0;
    if (event == DVDNAV_NAV_PACKET &&
        dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0 &&
        (titles.empty() || titles.back() != title)) {
      titles.push_back(title);
    }
  }
  dvdnav_close(nav);
  return titles;
}

// Files with other tracks make titles of their own title sets: each lists only
// its own file's streams (no silence for a track it lacks), and the disc
// without a menu plays them one after the other.
TEST(AudioStreamsOnDisc, EveryTrackWithItsLanguageAndATitleSetPerKindOfTracks) {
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
  // The second file's title: its one stereo track, nothing more.
  ifo_handle_t* second_set = ifoOpen(disc.dvd, 2);
  ASSERT_NE(second_set, nullptr);
  EXPECT_EQ(second_set->vtsi_mat->nr_of_vts_audio_streams, 1);
  EXPECT_EQ(second_set->vtsi_mat->vts_audio_attr[0].channels, 1);
  EXPECT_EQ(second_set->vtsi_mat->vts_audio_attr[0].lang_type, 0);
  EXPECT_EQ(second_set->vts_pgcit->pgci_srp[0].pgc->audio_control[1], 0);
  ifoClose(second_set);
  EXPECT_EQ(PlayedTitles(movie), (std::vector<int>{1, 2}));

  std::string lsdvd = vobrisk::test::CaptureProgram({"lsdvd", "-a", movie});
  EXPECT_NE(lsdvd.find("Audio streams: 02"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Audio streams: 01"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Language: en"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Language: de"), std::string::npos) << lsdvd;
  EXPECT_NE(lsdvd.find("Stream id: 0x81"), std::string::npos) << lsdvd;

  // Both streams of the first title sound all through; the second title's
  // one stream too.
  std::vector<double> first = HalfSecondPeaks(movie + "/VIDEO_TS/VTS_01_1.VOB", 0);
  std::vector<double> second = HalfSecondPeaks(movie + "/VIDEO_TS/VTS_01_1.VOB", 1);
  std::vector<double> other = HalfSecondPeaks(movie + "/VIDEO_TS/VTS_02_1.VOB", 0);
  ASSERT_GE(first.size(), 11u);
  ASSERT_EQ(second.size(), first.size());
  ASSERT_GE(other.size(), 9u);
  for (size_t w = 1; w + 1 < first.size(); ++w) EXPECT_GT(first[w], 0.05) << "window " << w;
  for (size_t w = 1; w + 1 < second.size(); ++w) EXPECT_GT(second[w], 0.01) << "window " << w;
  for (size_t w = 1; w + 1 < other.size(); ++w) EXPECT_GT(other[w], 0.05) << "window " << w;
  EXPECT_EQ(log.find("silence fills"), std::string::npos) << log;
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
