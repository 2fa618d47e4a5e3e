// SPDX-License-Identifier: GPL-3.0-or-later
// Subtitles of the listed files becoming DVD subpicture streams: the files
// found beside a film, the plan across files and languages, and real discs
// read back by libdvdread, lsdvd, mpv and ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "encoder/subpicture_palette.h"
#include "encoder/subpicture_unit.h"
#include "jobs/tracks.h"
#include "tests/jobs/disc_support.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call or program reads the file. An existing file is replaced, and a failed open is not reported
// here.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Puts matching and near-matching names beside one film and compares the whole result, so both a
// missed file and one too many fail the test.
TEST(SubtitleFilesBeside, SameBaseNameWithTheLanguageFromTheName) {
  const std::string dir = test::TestDir();
  // The film itself, film.txt and the files with another base name must be left out. filmx.srt
  // shares only a prefix with film, while film.xx1.srt has the right base name but a tag that is
  // no language.
  for (const char* name :
       {"film.avi", "film.srt", "film.en.srt", "film.ger.forced.ass", "film.vtt", "film.idx",
        "film.sub", "lonely.idx", "film.txt", "filmx.srt", "other.srt", "film.xx1.srt"}) {
    Write(dir + "/" + name, "x");
  }
  std::vector<SourceTrack> found = SubtitleFilesBeside(dir + "/film.avi");
  std::vector<std::string> names, languages;
  for (const SourceTrack& t : found) {
    EXPECT_EQ(t.kind, SourceTrack::Kind::kSubtitle);
    // Drops the folder and its slash: with dir "/t/x" (4 characters), "/t/x/film.srt" is cut at 5
    // and leaves "film.srt".
    names.push_back(t.file.substr(dir.size() + 1));
    languages.push_back(t.language);
  }
  // The comparison includes the order, which is alphabetical and not the order of writing.
  // film.sub is absent as an entry of its own: the pair is listed once, under its .idx.
  EXPECT_EQ(names, (std::vector<std::string>{"film.en.srt", "film.ger.forced.ass", "film.idx",
                                             "film.srt", "film.vtt", "film.xx1.srt"}));
  // Parallel to the names above: "ger" comes back as the two-letter "de", and xx1 gives an empty
  // language without costing the file its place in the list.
  EXPECT_EQ(languages, (std::vector<std::string>{"en", "de", "", "", "", ""}));
  // The indexes rely on the order checked above: 1 is film.ger.forced.ass and 2 is film.idx.
  EXPECT_TRUE(found[1].forced);
  EXPECT_TRUE(found[2].bitmap) << "VobSub pictures";
  EXPECT_TRUE(SubtitleFilesBeside(dir + "/none.avi").empty());
}

// Plans two films of one title: the first has two inner tracks and a file beside it, the second a
// single untagged track. A position in the plan is a stream of the disc, so the files must agree
// on the number of positions.
TEST(PlanTitleSubtitles, StreamsAcrossFilesEmptyFillsAndTheShownStream) {
  std::vector<SourceTrack> a = ParseTrackListing(
      "subtitle\t2\tfre\ttext\t-\tsubrip\nsubtitle\t3\tger\tbitmap\tdefault\thdmv_pgs_subtitle\n");
  // A track from a separate file carries a path and no stream number; the check for -1 further
  // down relies on the stream being left at its default.
  SourceTrack beside;
  beside.kind = SourceTrack::Kind::kSubtitle;
  beside.file = "/films/a.en.srt";
  beside.language = "en";
  a.push_back(beside);
  // With no language tag, this track lands in position 0 next to the French one, and the position
  // keeps "fr" from the first film.
  std::vector<SourceTrack> b = ParseTrackListing("subtitle\t1\t-\ttext\t-\tass\n");
  TitleSubtitlePlan plan = PlanTitleSubtitles({a, b}, false);
  EXPECT_EQ(plan.languages, (std::vector<std::string>{"fr", "de", "en"}));
  // A zero-based position in the plan, not a stream number of the source: the default track is
  // stream 3 of its file but position 1 here.
  EXPECT_EQ(plan.shown, 1) << "the first file's default track";
  ASSERT_EQ(plan.per_file.size(), 2u);
  EXPECT_EQ(plan.per_file[0][2].file, "/films/a.en.srt");
  EXPECT_EQ(plan.per_file[0][2].stream, -1);
  // The second film brings one track but still gets three entries; positions 1 and 2 are fills.
  ASSERT_EQ(plan.per_file[1].size(), 3u);
  EXPECT_EQ(plan.per_file[1][0].stream, 1);
  // A fill is recognised by both signs together: no file name and a negative stream. Either one
  // alone also occurs in a real track, since inner tracks are checked by stream and files beside
  // by path.
  EXPECT_TRUE(plan.per_file[1][1].file.empty() && plan.per_file[1][1].stream < 0) << "empty";
  EXPECT_TRUE(plan.burn.empty());

  // Burning takes the first track of each film, stream 2 and stream 1, and not the one marked
  // default. Position 0 then disappears from the plan, so German moves from 1 to 0 and the shown
  // stream moves with it.
  plan = PlanTitleSubtitles({a, b}, true);
  ASSERT_EQ(plan.burn.size(), 2u);
  EXPECT_EQ(plan.burn[0].stream, 2);
  EXPECT_EQ(plan.burn[1].stream, 1);
  EXPECT_EQ(plan.languages, (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(plan.shown, 0);
}

TEST(TrackChoice, LanguageListsKeepTracks) {
  EXPECT_EQ(NormalizedLanguageList("EN, ger,fr"), "en,de,fr");
  EXPECT_EQ(NormalizedLanguageList("None"), "none");
  // One unknown name empties the whole list, which is the same result as for an empty list. A
  // caller that wants to tell an error from "no choice" has to look at its own input as well.
  EXPECT_EQ(NormalizedLanguageList("en,klingon"), "");
  EXPECT_EQ(NormalizedLanguageList(""), "");
  std::vector<SourceTrack> t = ParseTrackListing(
      "audio\t1\teng\t2\t-\naudio\t2\tger\t2\t-\naudio\t3\t-\t2\t-\n"
      "subtitle\t4\tfre\ttext\t-\tsubrip\nsubtitle\t5\teng\ttext\t-\tsubrip\n");
  // Reduces the kept tracks to their stream numbers, so that one comparison covers both the
  // selection and its order.
  auto streams = [](const std::vector<SourceTrack>& kept) {
    std::vector<int> s;
    for (const SourceTrack& k : kept) s.push_back(k.stream);
    return s;
  };
  // An empty list means no restriction, so the untagged stream 3 stays too. With "de" in the next
  // check it goes, as it matches no language.
  EXPECT_EQ(streams(KeepTracks(t, SourceTrack::Kind::kAudio, "")), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(streams(KeepTracks(t, SourceTrack::Kind::kAudio, "de")), (std::vector<int>{2}));
  // The result keeps the order of the source and not that of the list: French is stream 4 and
  // comes first although "en" is named first.
  EXPECT_EQ(streams(KeepTracks(t, SourceTrack::Kind::kSubtitle, "en,fr")),
            (std::vector<int>{4, 5}));
  EXPECT_TRUE(KeepTracks(t, SourceTrack::Kind::kSubtitle, "none").empty());
}

// ---------------------------------------------------------------------------
// Real discs.

const char kSrt[] =
    "1\n00:00:01,000 --> 00:00:02,500\nHello world\n\n"
    "2\n00:00:03,000 --> 00:00:04,000\nSecond line\n\n";
// Start and end in seconds of the two entries of kSrt. The ASS lines in SubtitledFilm use the same
// times, so a change to one of the three needs the same change in the others.
const double kEntries[2][2] = {{1.0, 2.5}, {3.0, 4.0}};

// A film in a folder of its own: black picture, an English and a German
// tone, a French SubRip and a German ASS track (marked default) inside, and
// film.en.srt beside it.
std::string SubtitledFilm(const std::string& dir) {
  Write(dir + "/in.srt", kSrt);
  // The style colour &H0000FFFF is opaque yellow (alpha, blue, green, red). The play resolution
  // has the 4:3 shape of the 320x240 picture.
  Write(dir + "/in.ass",
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,DejaVu Sans,20,&H0000FFFF,&H0000FFFF,&H00000000,&H00000000,0,0,0,0,100,"
        "100,0,0,1,2,0,2,20,20,20,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, "
        "MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hallo Welt\n"
        "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Zweite Zeile\n");
  // The order of the maps fixes the order of the streams: French becomes subtitle 0 and German
  // subtitle 1, and film.en.srt follows them on the disc. The disposition "0" clears the default
  // mark of the French track, which leaves German as the only default.
  std::string made = vobrisk::test::FfmpegFixture("subtitles_film_6s.mkv",
                                                  {"-f",
                                                   "lavfi",
                                                   "-i",
                                                   "color=black:size=320x240:rate=25:duration=6",
                                                   "-f",
                                                   "lavfi",
                                                   "-i",
                                                   "sine=frequency=440:duration=6",
                                                   "-f",
                                                   "lavfi",
                                                   "-i",
                                                   "sine=frequency=880:duration=6",
                                                   "-i",
                                                   dir + "/in.srt",
                                                   "-i",
                                                   dir + "/in.ass",
                                                   "-map",
                                                   "0",
                                                   "-map",
                                                   "1",
                                                   "-map",
                                                   "2",
                                                   "-map",
                                                   "3",
                                                   "-map",
                                                   "4",
                                                   "-c:v",
                                                   "mpeg4",
                                                   "-c:a",
                                                   "aac",
                                                   "-c:s:0",
                                                   "srt",
                                                   "-c:s:1",
                                                   "ass",
                                                   "-metadata:s:a:0",
                                                   "language=eng",
                                                   "-metadata:s:a:1",
                                                   "language=ger",
                                                   "-metadata:s:s:0",
                                                   "language=fre",
                                                   "-metadata:s:s:1",
                                                   "language=ger",
                                                   "-disposition:s:0",
                                                   "0",
                                                   "-disposition:s:1",
                                                   "default"});
  // The copy puts the film in the test's own folder under the base name that film.en.srt has to
  // share. Overwriting lets a second run in the same folder succeed.
  fs::copy_file(made, dir + "/film.mkv", fs::copy_options::overwrite_existing);
  Write(dir + "/film.en.srt", kSrt);
  // The two inputs are inside the film by now; the folder is left with the film and the one
  // subtitle file meant to be found beside it.
  fs::remove(dir + "/in.srt");
  fs::remove(dir + "/in.ass");
  return dir + "/film.mkv";
}

// Keeps a path one word for the shell even with spaces in it. The text itself must not hold a
// single quote.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Makes a PAL disc of the film and returns the program's log, with the exit code in *status. The
// label "subs" is also the name of the folder under `out` that the tests open. The extra options
// go before the two paths, which stay last.
std::string RunHd(const std::string& out, const std::string& film, std::vector<std::string> extra,
                  int* status) {
  std::vector<std::string> args = {"--tv", "pal", "--label", "subs", "--yes"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {out, film});
  return vobrisk::test::RunCliHd(args, status);
}

// Builds the comma-separated value that ffmpeg's -palette option takes, for example
// "000000,ffffff" for black and white. Eight bytes hold the six hex digits and the terminator as
// long as an entry stays within 24 bits.
std::string PaletteOption() {
  std::string p;
  for (uint32_t rgb : quillonavs::kSubpicturePalette) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", rgb);
    p += (p.empty() ? "" : ",") + std::string(hex);
  }
  return p;
}

// Bright pixels (luma above 180) of the frame at `seconds`, the subpicture
// stream `sub` (if >= 0) drawn over it in the disc palette: their count and box.
struct Bright {
  int count = 0;
  // The box starts inside out, so the first bright pixel sets all four sides. With no bright pixel
  // it stays at 10000 and -1, and checks such as x0 >= 72 or x1 <= 648 pass on nothing; tests of
  // the box therefore need the count check as well.
  int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
};
// Lets ffmpeg decode one frame to raw grey bytes and scans them. The palette stands before -i
// because it is an option of the subpicture decoder on the input side.
Bright BrightPixels(const std::string& vob, double seconds, int sub) {
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-palette", PaletteOption(), "-i", vob};
  // A negative `sub` skips the overlay, so the result shows what is in the picture itself, which
  // is how burnt text is told from a stream.
  if (sub >= 0) {
    args.insert(args.end(), {"-filter_complex", "[0:v][0:s:" + std::to_string(sub) + "]overlay"});
  }
  // Placed after the input, -ss decodes from the start and drops frames up to the time asked for.
  // A subpicture that began before that time is therefore already on the overlay.
  args.insert(args.end(), {"-ss", std::to_string(seconds), "-frames:v", "1", "-f", "rawvideo",
                           "-pix_fmt", "gray", "-"});
  std::string pixels = vobrisk::test::CaptureProgram(args);
  Bright b;
  // Must equal the width of the disc's picture, as raw output has no row marks. Byte 207460, for
  // example, is 288 * 720 + 100, so x = 100 and y = 288.
  const int width = 720;
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The cast matters where char is signed: a luma of 235 would otherwise read as -21 and count
    // as dark.
    if (static_cast<uint8_t>(pixels[i]) <= 180) continue;
    int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    b.count++;
    b.x0 = std::min(b.x0, x);
    b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x);
    b.y1 = std::max(b.y1, y);
  }
  return b;
}

// Show times (seconds after the first picture) of every subpicture of the file.
std::vector<std::pair<double, double>> SubpictureTimes(const std::string& vob) {
  // A program stream need not start at time zero, so the time of the first video packet is read
  // and subtracted below. The interval "%+#1" stops ffprobe after one packet.
  std::string first = vobrisk::test::CaptureProgram(
      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
       "-show_entries", "packet=pts_time", "-of", "csv=p=0", vob});
  double video_start = std::atof(first.c_str());
  std::string frames = vobrisk::test::CaptureProgram(
      {"ffprobe", "-v", "error", "-select_streams", "s", "-show_frames", "-show_entries",
       "subtitle=pts_time,end_display_time", "-of", "csv=p=0", vob});
  std::vector<std::pair<double, double>> times;
  std::stringstream in(frames);
  std::string line;
  while (std::getline(in, line)) {
    double pts = 0;
    double end_ms = 0;
    // Blank lines and lines without both numbers are passed over, so they do not become entries at
    // time zero.
    if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &end_ms) != 2) continue;
    // The end is given in milliseconds after the subpicture's own start: 1500 on an entry at 1.0 s
    // gives 2.5 s.
    times.push_back({pts - video_start, pts - video_start + end_ms / 1000});
  }
  return times;
}

TEST(SubtitlesOnDisc, EveryTrackIsAStreamWithItsLanguageTimeAndPalette) {
  const std::string dir = test::TestDir();
  const std::string film = SubtitledFilm(dir);
  int status = -1;
  std::string log = RunHd(dir + "/out", film, {}, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string movie = dir + "/out/subs";

  vobrisk::test::TitleSetFile disc(movie);
  ASSERT_NE(disc.vts, nullptr);
  const ifo_handle_t* vts = disc.vts;
  const vtsi_mat_t* mat = vts->vtsi_mat;
  ASSERT_EQ(mat->nr_of_vts_subp_streams, 3);
  const char* languages[] = {"fr", "de", "en"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mat->vts_subp_attr[k].type, 1) << k;
    EXPECT_EQ(mat->vts_subp_attr[k].lang_code, (languages[k][0] << 8) | languages[k][1]) << k;
  }
  EXPECT_EQ(mat->nr_of_vts_audio_streams, 2);
  const pgc_t* pgc = vts->vts_pgcit->pgci_srp[0].pgc;
  for (int k = 0; k < 3; ++k) EXPECT_NE(pgc->subp_control[k] & 0x80000000u, 0u) << k;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pgc->palette[i], quillonavs::PaletteYCrCb(quillonavs::kSubpicturePalette[i])) << i;
  }
  // The German track is marked default: shown from the start (SetSTN).
  ASSERT_NE(pgc->command_tbl, nullptr);
  ASSERT_GE(pgc->command_tbl->nr_of_pre, 1);
  const uint8_t* pre = pgc->command_tbl->pre_cmds[0].bytes;
  EXPECT_EQ(pre[0], 0x51);
  EXPECT_EQ(pre[4], 0xC1);

  std::string lsdvd = vobrisk::test::CaptureProgram({"lsdvd", "-a", "-s", movie});
  EXPECT_NE(lsdvd.find("Subpictures: 03"), std::string::npos) << lsdvd;
  for (const char* l : {"Language: fr", "Language: de", "Language: en"}) {
    EXPECT_NE(lsdvd.find(l), std::string::npos) << l << "\n" << lsdvd;
  }

  int played = -1;
  std::string mpv = vobrisk::test::CaptureProgram(
      {"sh", "-c",
       "mpv --no-config --vo=null --ao=null --length=2 --dvd-device=" + Quote(movie) +
           " dvd:// --aid=2 --sid=1 2>&1"},
      &played);
  EXPECT_EQ(played, 0) << mpv;
  EXPECT_NE(mpv.find("(+) Audio --aid=2"), std::string::npos) << mpv;
  EXPECT_NE(mpv.find("(+) Subs  --sid=1"), std::string::npos) << mpv;

  // Each entry shows on the frame of its start and goes within a frame of its
  // end (the unit's delay counts in steps of 1024/90000 s).
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  // The tracks inside the film start with its pictures, which (as the sound's
  // priming lead moved them in the container) come a little after the sound's
  // start: the disc's time 0. So do their cues; the file beside it counts from 0.
  const std::string picture = vobrisk::test::CaptureProgram(
      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
       "-show_entries", "packet=pts_time", "-of", "csv=p=0", film});
  EXPECT_GT(std::atof(picture.c_str()), 0.01) << "the film's picture starts late";
  std::stringstream cues(
      vobrisk::test::CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "s",
                                     "-show_entries", "packet=pts_time", "-of", "csv=p=0", film}));
  std::vector<double> sources;
  for (std::string line; std::getline(cues, line);) sources.push_back(std::atof(line.c_str()));
  for (const double* entry : kEntries) sources.push_back(entry[0]);
  std::vector<double> expected;
  for (double t : sources) expected.push_back(std::round(t / 0.04) * 0.04);
  std::sort(expected.begin(), expected.end());
  std::vector<std::pair<double, double>> times = SubpictureTimes(vob);
  ASSERT_EQ(times.size(), 6u);
  std::vector<double> starts;
  for (const auto& [start, end] : times) {
    starts.push_back(start);
    const double* entry = start < 2 ? kEntries[0] : kEntries[1];
    EXPECT_NEAR(end, entry[1], 0.04 + 0.012);
  }
  std::sort(starts.begin(), starts.end());
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(expected[i], starts[i], 0.002) << i;
  // Over the picture, inside the title safe area, white in the disc palette.
  for (int sub = 0; sub < 3; ++sub) {
    SCOPED_TRACE(sub);
    Bright shown = BrightPixels(vob, 1.5, sub);
    EXPECT_GT(shown.count, 200);
    EXPECT_GE(shown.x0, 72);
    EXPECT_LE(shown.x1, 648);
    EXPECT_GE(shown.y0, 288) << "in the lower half";
    EXPECT_LE(shown.y1, 576 - 58);
    EXPECT_EQ(BrightPixels(vob, 2.7, sub).count, 0) << "gone between the entries";
  }
  EXPECT_EQ(BrightPixels(vob, 1.5, -1).count, 0) << "the picture itself is black";
}

// On a disc with a menu each file is its own title: the second title's subtitle
// shows white, as the first one's, in mpv's picture (its chain carries the disc
// palette too, not 16 blacks).
TEST(SubtitlesOnDisc, EveryTitleOfAMenuDiscShowsItsSubtitlesInColour) {
  const std::string dir = test::TestDir();
  const std::string film = SubtitledFilm(dir);
  fs::create_directories(dir + "/second");
  fs::copy_file(film, dir + "/second/other.mkv");
  int status = -1;
  std::string log =
      vobrisk::test::RunCliHd({"--tv", "pal", "--label", "subs", "--menu", "--subtitles", "fr",
                               "--yes", dir + "/out", film, dir + "/second/other.mkv"},
                              &status);
  ASSERT_EQ(status, 0) << log;
  const std::string movie = dir + "/out/subs";
  vobrisk::test::TitleSetFile disc(movie);
  ASSERT_NE(disc.vts, nullptr);
  ASSERT_EQ(disc.vts->vts_pgcit->nr_of_pgci_srp, 2);
  for (int t = 0; t < 2; ++t) {
    const pgc_t* pgc = disc.vts->vts_pgcit->pgci_srp[t].pgc;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(pgc->palette[i], quillonavs::PaletteYCrCb(quillonavs::kSubpicturePalette[i]))
          << "title " << t + 1 << " colour " << i;
    }
  }
  // mpv's picture of title 2 at 1.5 s, its subtitle on.
  const std::string shots = dir + "/shots";
  int played = -1;
  std::string mpv = vobrisk::test::CaptureProgram(
      {"sh", "-c",
       "mpv --no-config --ao=null --vo=image --vo-image-format=png --vo-image-outdir=" +
           Quote(shots) + " --start=1.5 --frames=1 --sid=1 --dvd-device=" + Quote(movie) +
           " dvd://1 2>&1"},
      &played);
  ASSERT_EQ(played, 0) << mpv;
  std::vector<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(shots)) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 1u) << mpv;
  std::string pixels = vobrisk::test::CaptureProgram(
      {"ffmpeg", "-v", "error", "-i", pictures[0], "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  ASSERT_FALSE(pixels.empty());
  // The picture is black: the bright pixels are the white letters.
  int bright = 0;
  for (char p : pixels) bright += static_cast<uint8_t>(p) > 180 ? 1 : 0;
  EXPECT_GT(bright, 200) << mpv;
}

// Text is drawn in the disc's pixel shape: "Hello world" as the player shows it
// (its width in the disc's pixels times their width) has the same shape on PAL and
// NTSC, 4:3 and 16:9, where square-pixel drawing makes it up to 2.6 times wider.
TEST(SubtitlesOnDisc, TextKeepsItsShapeOnEveryPictureShape) {
  const std::string dir = test::TestDir();
  const std::string film = SubtitledFilm(dir);
  struct Shape {
    const char* tv;
    const char* aspect;
    double pixel_width;  // of a disc pixel, its height 1
  };
  const Shape shapes[] = {{"pal", "4:3", 16.0 / 15},
                          {"pal", "16:9", 64.0 / 45},
                          {"ntsc", "4:3", 8.0 / 9},
                          {"ntsc", "16:9", 32.0 / 27}};
  std::vector<double> shown;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.tv) + " " + shape.aspect);
    const std::string out = dir + "/" + shape.tv + shape.aspect[0];
    int status = -1;
    std::string log =
        vobrisk::test::RunCliHd({"--tv", shape.tv, "--aspect", shape.aspect, "--label", "subs",
                                 "--subtitles", "en", "--yes", out, film},
                                &status);
    ASSERT_EQ(status, 0) << log;
    Bright text = BrightPixels(out + "/subs/VIDEO_TS/VTS_01_1.VOB", 1.5, 0);
    ASSERT_GT(text.count, 200);
    shown.push_back((text.x1 - text.x0 + 1) * shape.pixel_width / (text.y1 - text.y0 + 1));
  }
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NEAR(shown[i] / shown[0], 1.0, 0.06) << i;
}

TEST(SubtitlesOnDisc, BurntSubtitleIsInThePictureAndLanguageListsChoose) {
  const std::string dir = test::TestDir();
  const std::string film = SubtitledFilm(dir);
  int status = -1;
  std::string log = RunHd(dir + "/out", film,
                          {"--burn-subtitles", "--audio", "de", "--subtitles", "en"}, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string movie = dir + "/out/subs";
  vobrisk::test::TitleSetFile disc(movie);
  ASSERT_NE(disc.vts, nullptr);
  const ifo_handle_t* vts = disc.vts;
  // English only, and it went into the picture: no stream left.
  EXPECT_EQ(vts->vtsi_mat->nr_of_vts_subp_streams, 0);
  ASSERT_EQ(vts->vtsi_mat->nr_of_vts_audio_streams, 1);
  EXPECT_EQ(vts->vtsi_mat->vts_audio_attr[0].lang_code, ('d' << 8) | 'e');
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  Bright burnt = BrightPixels(vob, 1.5, -1);
  EXPECT_GT(burnt.count, 200);
  EXPECT_GE(burnt.y0, 288);
  EXPECT_EQ(BrightPixels(vob, 2.7, -1).count, 0);
  // From the frame of its start (1 s, frame 25) on, not the frame before.
  EXPECT_GT(BrightPixels(vob, 0.999, -1).count, 200);
  EXPECT_EQ(BrightPixels(vob, 0.959, -1).count, 0);

  std::string usage = RunHd(dir + "/out2", film, {"--subtitles", "klingon"}, &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(usage.find("--subtitles takes languages"), std::string::npos) << usage;
}

// Frames of a VOB as gray pictures, `height` lines of 720.
std::vector<std::string> GrayFrames(const std::string& vob, int height) {
  const std::string pixels = vobrisk::test::CaptureProgram(
      {"ffmpeg", "-v", "error", "-i", vob, "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  std::vector<std::string> frames;
  const size_t size = static_cast<size_t>(720 * height);
  for (size_t at = 0; at + size <= pixels.size(); at += size)
    frames.push_back(pixels.substr(at, size));
  return frames;
}

// A cue starts with the source picture it starts with, burnt in or as a stream,
// whatever the frame rates: a film whose top turns gray at frame N has a cue from
// that frame's time (a whole number of milliseconds, rounded up); on the disc the
// first frame with the gray top is the first with the cue. (29.97 fps frame times
// computed again came out a hair before their cues': burnt cues were a frame late.)
TEST(SubtitlesOnDisc, CuesStartWithTheirSourcePicture) {
  struct Case {
    const char* rate;
    int fps_num, fps_den;
    const char* tv;
    int frame;  // of the source where the top turns gray
  };
  const Case cases[] = {{"30000/1001", 30000, 1001, "ntsc", 30},
                        {"24000/1001", 24000, 1001, "ntsc", 24},
                        {"30000/1001", 30000, 1001, "pal", 31}};
  const std::string base = test::TestDir();
  int n = 0;
  for (const Case& c : cases) {
    const std::string dir = base + "/" + std::to_string(n++);
    SCOPED_TRACE(std::string(c.rate) + " fps to " + c.tv);
    fs::create_directories(dir);
    const std::string made = vobrisk::test::FfmpegFixture(
        std::string("subtitles_gray_top_") + c.tv + std::to_string(c.fps_num) + "_" +
            std::to_string(c.frame) + ".mp4",
        {"-f", "lavfi", "-i",
         std::string("color=black:size=320x240:rate=") + c.rate + ":duration=2", "-vf",
         "drawbox=x=0:y=0:w=320:h=60:color=gray:t=fill:enable='gte(n," + std::to_string(c.frame) +
             ")'",
         "-c:v", "mpeg4", "-an"});
    const std::string film = dir + "/film.mp4";
    fs::copy_file(made, film);
    const long ms = (static_cast<long>(c.frame) * c.fps_den * 1000 + c.fps_num - 1) / c.fps_num;
    char srt[128];
    std::snprintf(srt, sizeof srt, "1\n00:00:%02ld,%03ld --> 00:00:01,900\nHello\n", ms / 1000,
                  ms % 1000);
    Write(dir + "/film.en.srt", srt);
    const int height = std::string(c.tv) == "pal" ? 576 : 480;
    for (const bool burn : {true, false}) {
      SCOPED_TRACE(burn ? "burnt in" : "a stream");
      const std::string out = dir + (burn ? "/burnt" : "/stream");
      int status = -1;
      std::vector<std::string> extra = {"--tv", c.tv};
      if (burn) extra.push_back("--burn-subtitles");
      const std::string log = RunHd(out, film, extra, &status);
      ASSERT_EQ(status, 0) << log;
      const std::string vob = out + "/subs/VIDEO_TS/VTS_01_1.VOB";
      const std::vector<std::string> frames = GrayFrames(vob, height);
      int gray = -1, cue = -1;
      for (size_t f = 0; f < frames.size(); ++f) {
        const std::string& p = frames[f];
        if (gray < 0 && static_cast<uint8_t>(p[720 * (height / 20) + 360]) > 60) {
          gray = static_cast<int>(f);
        }
        const bool bright = std::any_of(p.begin() + 720 * (height / 2), p.end(),
                                        [](char v) { return static_cast<uint8_t>(v) > 180; });
        if (cue < 0 && bright) cue = static_cast<int>(f);
      }
      ASSERT_GT(gray, 0);
      if (burn) {
        EXPECT_EQ(gray, cue);
      } else {
        const double frame_seconds = std::string(c.tv) == "pal" ? 0.04 : 1001.0 / 30000;
        std::vector<std::pair<double, double>> times = SubpictureTimes(vob);
        ASSERT_EQ(times.size(), 1u);
        EXPECT_NEAR(gray * frame_seconds, times[0].first, 0.002);
      }
    }
  }
}

// The start command in the first control sequence of the first subpicture
// unit of stream `sub`: 0x00 forced start, 0x01 start; -1 when there is none.
int StartCommand(const std::string& vob, int sub) {
  // Copies the stream undecoded, so the output begins with the first unit and offsets within that
  // unit are offsets into the string.
  std::string spu = vobrisk::test::CaptureProgram({"ffmpeg", "-v", "error", "-i", vob, "-map",
                                                   "0:s:" + std::to_string(sub), "-c", "copy", "-f",
                                                   "data", "-"});
  // Bytes 2 and 3 are needed for the offset below; an absent stream gives no output and ends here.
  if (spu.size() < 4) return -1;
  // Bytes 2 and 3 hold the offset of the first control sequence, high byte first. Its commands
  // follow two bytes of delay and two bytes of link, hence the 4: with 0x01 0x20 the walk begins
  // at 288 + 4 = 292.
  size_t at = ((static_cast<uint8_t>(spu[2]) << 8) | static_cast<uint8_t>(spu[3])) + 4;
  // Argument bytes of the commands 0x00-0x06.
  const size_t arguments[] = {0, 0, 0, 2, 2, 6, 4};
  while (at < spu.size()) {
    int command = static_cast<uint8_t>(spu[at]);
    if (command == 0x00 || command == 0x01) return command;
    // Ends the walk at the end mark 0xFF or at a command of unknown length, as the position of the
    // next command could not be worked out.
    if (command > 0x06) return -1;
    // One byte for the command plus its arguments: a palette command 0x03 moves on by 3.
    at += 1 + arguments[command];
  }
  return -1;
}

TEST(SubtitlesOnDisc, PictureTracksAreScaledOnAndForcedTracksStayForced) {
  const std::string dir = test::TestDir();
  int status = -1;
  std::string log =
      RunHd(dir + "/out", SubtitledFilm(dir), {"--subtitles", "fr", "--audio", "en"}, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string first = dir + "/out/subs/VIDEO_TS/VTS_01_1.VOB";
  EXPECT_EQ(StartCommand(first, 0), 0x01) << "a plain track is not forced";
  // That disc's pictures become a DVB picture track, marked forced, of a new film.
  fs::create_directories(dir + "/dvb");
  ASSERT_EQ(vobrisk::test::RunProgram({"ffmpeg",
                                       "-v",
                                       "error",
                                       "-y",
                                       "-palette",
                                       PaletteOption(),
                                       "-i",
                                       first,
                                       "-map",
                                       "0:v",
                                       "-map",
                                       "0:a",
                                       "-map",
                                       "0:s:0",
                                       "-c:v",
                                       "mpeg4",
                                       "-c:a",
                                       "aac",
                                       "-c:s",
                                       "dvbsub",
                                       "-disposition:s:0",
                                       "forced",
                                       dir + "/dvb/film.mkv"}),
            0);
  log = RunHd(dir + "/out2", dir + "/dvb/film.mkv", {}, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string movie = dir + "/out2/subs";
  vobrisk::test::TitleSetFile disc(movie);
  ASSERT_NE(disc.vts, nullptr);
  EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_subp_streams, 1);
  const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
  EXPECT_EQ(StartCommand(vob, 0), 0x00);
  std::vector<std::pair<double, double>> times = SubpictureTimes(vob);
  // A clear picture for the first frame starts the stream with the title, then
  // the entries.
  ASSERT_EQ(times.size(), 3u);
  EXPECT_LT(times[0].second - times[0].first, 0.05);
  // The remux moved the entries by a few hundredths; each keeps its length.
  EXPECT_NEAR(times[1].second - times[1].first, 1.5, 0.04 + 0.012);
  EXPECT_NEAR(times[2].second - times[2].first, 1.0, 0.04 + 0.012);
  Bright shown = BrightPixels(vob, 1.6, 0);
  EXPECT_GT(shown.count, 200);
  EXPECT_GE(shown.y0, 288);
  EXPECT_EQ(BrightPixels(vob, 2.8, 0).count, 0);
}

// Seconds of the first picture of a program stream.
double VideoStart(const std::string& file) {
  // Gives 0 when ffprobe prints nothing, since atof returns 0 for text without a number.
  return std::atof(vobrisk::test::CaptureProgram({"ffprobe", "-v", "error", "-select_streams",
                                                  "v:0", "-read_intervals", "%+#1", "-show_entries",
                                                  "packet=pts_time", "-of", "csv=p=0", file})
                       .c_str());
}

// One packet field (`entry`, e.g. "pos") of every packet of the first subtitle stream.
std::vector<double> SubtitlePackets(const std::string& file, const std::string& entry) {
  std::stringstream in(
      vobrisk::test::CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "s:0",
                                     "-show_entries", "packet=" + entry, "-of", "csv=p=0", file}));
  std::vector<double> values;
  for (std::string line; std::getline(in, line);) {
    // A blank line is dropped because atof would turn it into a packet with the value 0.
    if (!line.empty()) values.push_back(std::atof(line.c_str()));
  }
  return values;
}

// The kSrt entries as a film of `codec` subtitles in `container`, tagged
// `language`, in a folder of its own.
std::string TextTrackFilm(const std::string& dir, const std::string& codec,
                          const std::string& container, const std::string& language) {
  Write(dir + "/in.srt", kSrt);
  // The codec and the container are part of the fixture's name, so the kinds do not share a file.
  // The language is not; each pair is used with a single language here.
  std::string made = vobrisk::test::FfmpegFixture("subtitles_" + codec + "_6s." + container,
                                                  {"-f",
                                                   "lavfi",
                                                   "-i",
                                                   "color=black:size=320x240:rate=25:duration=6",
                                                   "-f",
                                                   "lavfi",
                                                   "-i",
                                                   "sine=frequency=440:duration=6",
                                                   "-i",
                                                   dir + "/in.srt",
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
                                                   "-c:s",
                                                   codec,
                                                   "-metadata:s:s:0",
                                                   "language=" + language});
  fs::remove(dir + "/in.srt");
  fs::copy_file(made, dir + "/film." + container, fs::copy_options::overwrite_existing);
  return dir + "/film." + container;
}

// A plain film (no subtitle) in a folder of its own.
std::string PlainFilm(const std::string& dir) {
  // Without maps ffmpeg takes one video and one audio stream, which is all there is. The film is
  // named film.mkv so that subtitle files written as film.* in the same folder belong to it.
  std::string made = vobrisk::test::FfmpegFixture(
      "subtitles_plain_6s.mkv",
      {"-f", "lavfi", "-i", "color=black:size=320x240:rate=25:duration=6", "-f", "lavfi", "-i",
       "sine=frequency=440:duration=6", "-c:v", "mpeg4", "-c:a", "aac"});
  fs::copy_file(made, dir + "/film.mkv", fs::copy_options::overwrite_existing);
  return dir + "/film.mkv";
}

// The plain film with the first subpicture stream of `vob` (the kSrt entries
// drawn by a disc) as a VobSub track tagged Portuguese, moved so that its
// entries keep their times from the film's first picture.
std::string VobSubFilm(const std::string& dir, const std::string& vob) {
  const std::string film = PlainFilm(dir);
  const std::string out = dir + "/vobsub.mkv";
  // The palette, canvas size and offset stand before the second input and affect only the VOB.
  // With its first picture at 0.5 s, an entry stamped 1.5 s is moved by -0.5 to 1.0 s, and -copyts
  // keeps ffmpeg from shifting the times again. The second palette is for the encoder.
  EXPECT_EQ(vobrisk::test::RunProgram({"ffmpeg",
                                       "-v",
                                       "error",
                                       "-y",
                                       "-copyts",
                                       "-i",
                                       film,
                                       "-palette",
                                       PaletteOption(),
                                       "-canvas_size",
                                       "720x576",
                                       "-itsoffset",
                                       std::to_string(-VideoStart(vob)),
                                       "-i",
                                       vob,
                                       "-map",
                                       "0:v",
                                       "-map",
                                       "0:a",
                                       "-map",
                                       "1:s:0",
                                       "-c:v",
                                       "copy",
                                       "-c:a",
                                       "copy",
                                       "-c:s",
                                       "dvdsub",
                                       "-palette",
                                       PaletteOption(),
                                       "-metadata:s:s:0",
                                       "language=por",
                                       out}),
            0);
  // ffmpeg cannot write to the file it is reading, so the result gets a name of its own and then
  // replaces the plain film.
  fs::rename(out, film);
  return film;
}

// `film` with a film.pt.sub + film.pt.idx pair beside it, holding the
// VobSub track of `vobsub_film` (ffmpeg writes the .sub; the index is ours).
std::string VobSubFilesBeside(const std::string& dir, const std::string& vobsub_film) {
  // Writes film.mkv into `dir`, so `vobsub_film` must lie in another folder or it would be
  // overwritten before its track is read.
  const std::string film = PlainFilm(dir);
  const std::string sub = dir + "/film.pt.sub";
  EXPECT_EQ(vobrisk::test::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", vobsub_film, "-map",
                                       "0:s:0", "-c", "copy", "-f", "vob", sub}),
            0);
  // The index gives each unit's start: the kSrt entry it draws.
  std::vector<double> positions = SubtitlePackets(sub, "pos");
  // A fatal assertion cannot be used in a function that returns a value, so the test goes on after
  // a wrong count and the loop below limits itself to the positions there are.
  EXPECT_EQ(positions.size(), 2u);
  std::string palette;
  for (uint32_t rgb : quillonavs::kSubpicturePalette) {
    char hex[10];
    // Ten bytes are enough for the separator, six digits and the terminator, nine in all.
    std::snprintf(hex, sizeof hex, "%s%06x", palette.empty() ? "" : ", ", rgb);
    palette += hex;
  }
  std::string idx =
      "# VobSub index file, v7\nsize: 720x576\npalette: " + palette + "\n\nid: pt, index: 0\n";
  for (size_t i = 0; i < std::min<size_t>(2, positions.size()); ++i) {
    // The second entry, 3.0 s, becomes 3000 ms and is written as 00:00:03:000. A position of 2048
    // is written as 000000800, nine hex digits.
    const long ms = std::lround(kEntries[i][0] * 1000);
    char line[80];
    std::snprintf(line, sizeof line, "timestamp: %02ld:%02ld:%02ld:%03ld, filepos: %09lx\n",
                  ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000,
                  static_cast<long>(positions[i]));
    idx += line;
  }
  Write(dir + "/film.pt.idx", idx);
  return film;
}

// The units of the first subpicture stream of a VOB, cut from its bytes by their
// size fields.
std::vector<std::vector<uint8_t>> SubpictureUnits(const std::string& vob) {
  std::ifstream in(vob, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::vector<uint8_t> stream;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    const uint8_t* pack = bytes.data() + at;
    if (pack[14] != 0 || pack[15] != 0 || pack[16] != 1 || pack[17] != 0xBD) continue;
    const int payload = 23 + pack[22];
    if (pack[payload] != 0x20) continue;
    const int length = (pack[18] << 8 | pack[19]) + 20 - payload - 1;
    stream.insert(stream.end(), pack + payload + 1, pack + payload + 1 + length);
  }
  std::vector<std::vector<uint8_t>> units;
  for (size_t at = 0; at + 2 <= stream.size();) {
    size_t size = std::max<size_t>(4, static_cast<size_t>(stream[at] << 8 | stream[at + 1]));
    size = std::min(size, stream.size() - at);
    units.emplace_back(stream.begin() + static_cast<ptrdiff_t>(at),
                       stream.begin() + static_cast<ptrdiff_t>(at + size));
    at += size;
  }
  return units;
}

// ASS drawing commands of one-pixel stripes `every` pixels apart, `width` x `height`.
std::string Stripes(int every, int width, int height) {
  std::string drawing;
  const std::string h = std::to_string(height);
  for (int x = 0; x < width; x += every) {
    const std::string l = std::to_string(x), r = std::to_string(x + 1);
    drawing += " m " + l + " 0 l " + r + " 0 " + r + " " + h + " " + l + " " + h;
  }
  return drawing;
}

// Subpictures up to the DVD's 53,220 bytes go on the disc whole: a cue of 70 lines
// (3 to 4 s, some 22 KB) as it is. Larger ones are simplified with a warning: a
// drawing of stripes over most of the picture (1 to 2 s) is cut in two, its upper
// half shown first, and one shown for a single frame (5 s) loses detail. Every
// unit on the disc is valid and within the limit, and everything still shows.
// The plain film with an ASS track beside it of cues too large for a DVD
// subpicture and one just within: a drawing of stripes over most of the picture
// (1 to 2 s), a cue of 70 lines (3 to 4 s), a drawing of denser stripes shown for
// one frame (5 s).
std::string OversizedCuesFilm(const std::string& dir) {
  const std::string film = PlainFilm(dir);
  std::string lines;
  for (int i = 1; i <= 70; ++i) {
    lines +=
        (i > 1 ? "\\N" : "") + ("Line " + std::to_string(i) + " of a cue far too long to read");
  }
  Write(dir + "/film.ass",
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 720\nPlayResY: 576\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,DejaVu Sans,24,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
        "100,0,0,1,2,0,7,0,0,0,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, "
        "MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\bord0\\pos(0,0)\\p1}" +
            Stripes(3, 640, 440) +
            "\n"
            "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,," +
            lines +
            "\n"
            "Dialogue: 0,0:00:05.00,0:00:05.04,Default,,0,0,0,,{\\bord0\\pos(0,0)\\p1}" +
            Stripes(2, 720, 576) + "\n");
  return film;
}

TEST(SubtitlesOnDisc, OversizedCuesAreCutInTwoOrSimplifiedWithAWarning) {
  const std::string dir = test::TestDir();
  const std::string film = OversizedCuesFilm(dir);
  int status = -1;
  std::string log = RunHd(dir + "/out", film, {}, &status);
  ASSERT_EQ(status, 0) << log;
  EXPECT_NE(log.find("warning: the subtitle at 0:00:01.000 takes 75576 bytes, more than a DVD "
                     "subpicture holds: shown in two parts one after the other"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("the subtitle at 0:00:03.000"), std::string::npos) << log;
  EXPECT_NE(log.find("warning: the subtitle at 0:00:05.000 takes"), std::string::npos) << log;
  EXPECT_NE(log.find("drawn in two colours at"), std::string::npos) << log;
  const std::string vob = dir + "/out/subs/VIDEO_TS/VTS_01_1.VOB";
  std::vector<std::vector<uint8_t>> units = SubpictureUnits(vob);
  // The clear unit opening the track, two halves, the long cue, the one frame.
  ASSERT_EQ(units.size(), 5u);
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ("", quillonavs::CheckSubpictureUnit(units[i].data(), units[i].size(), 720, 576))
        << "unit " << i;
  }
  EXPECT_GT(units[3].size(), 16u * 1024);  // above what FFmpeg's muxer buffers
  const Bright upper = BrightPixels(vob, 1.2, 0), lower = BrightPixels(vob, 1.8, 0);
  EXPECT_GT(upper.count, 500);
  EXPECT_GT(lower.count, 500);
  EXPECT_LE(upper.y1, lower.y0 + 1);
  for (double at : {3.2, 3.8}) EXPECT_GT(BrightPixels(vob, at, 0).count, 500) << at << " s";
  EXPECT_EQ(BrightPixels(vob, 2.5, 0).count, 0);
  // Every unit but the clear one, shown when it should be.
  std::vector<std::pair<double, double>> times = SubpictureTimes(vob);
  ASSERT_EQ(times.size(), 4u);
  const double starts[] = {1, 1.48, 3, 5};
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(starts[i], times[i].first, 0.002) << i;
}

// VLC, playing the disc through libdvdnav, shows units past FFmpeg's 16 KiB as
// they are: both halves of the stripes, each in its place, and the long cue.
TEST(SubtitlesOnDisc, VlcShowsTheLargeUnits) {
  const std::string dir = test::TestDir();
  const std::string film = OversizedCuesFilm(dir);
  int status = -1;
  std::string log = RunHd(dir + "/out", film, {}, &status);
  ASSERT_EQ(status, 0) << log;
  const vobrisk::test::VlcPictures run =
      vobrisk::test::PlayInVlc(dir + "/out/subs", {"--sub-track", "0"}, "", dir);
  if (run.error == "VLC (cvlc) is not installed") GTEST_SKIP() << run.error;
  ASSERT_EQ("", run.error) << run.log.substr(0, 4000);
  EXPECT_EQ(run.log.find("unknown SPU command"), std::string::npos);
  ASSERT_EQ(720, run.width);
  // Each picture's bright rows: the first and the last, and how many pixels. VLC
  // may skip pictures on a busy machine: the order of what it showed counts.
  struct Rows {
    int first = -1, last = -1, count = 0;
  };
  std::vector<Rows> shown;
  for (int i = 0; i < run.frames; ++i) {
    const std::string luma = vobrisk::test::VlcLuma(run, i);
    Rows r;
    for (size_t k = 0; k < luma.size(); ++k) {
      if (static_cast<uint8_t>(luma[k]) < 180) continue;
      const int y = static_cast<int>(k / 720);
      if (r.first < 0) r.first = y;
      r.last = y;
      ++r.count;
    }
    if (r.count > 2000) shown.push_back(r);
  }
  // The upper half of the stripes, then the lower half below it, then the long
  // cue from the top again.
  ASSERT_FALSE(shown.empty());
  const Rows upper = shown.front();
  auto lower = std::find_if(shown.begin(), shown.end(),
                            [&](const Rows& r) { return r.first >= upper.last - 1; });
  ASSERT_NE(lower, shown.end());
  EXPECT_GT(lower->last, upper.last + 100);
  EXPECT_TRUE(std::any_of(lower, shown.end(), [&](const Rows& r) { return r.first < upper.last; }));
}

// Runs the same checks over five ways of bringing in the same two entries, so the expected times
// are those of kEntries throughout.
TEST(SubtitlesOnDisc, EveryOtherKindOfTrackIsAStreamShownOnTime) {
  const std::string base = test::TestDir();
  // The kSrt entries as DVD pictures: the French track of a disc.
  fs::create_directories(base + "/pictures");
  int status = -1;
  // Only French is kept, which makes it stream 0 of this disc, the one that VobSubFilm maps.
  std::string log = RunHd(base + "/pictures/out", SubtitledFilm(base + "/pictures"),
                          {"--subtitles", "fr", "--audio", "en"}, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string picture_vob = base + "/pictures/out/subs/VIDEO_TS/VTS_01_1.VOB";

  // A route's `film` fills the folder it is given and returns the path of the film to convert.
  // `language` is the two-letter code expected on the disc, also where the source tag has three
  // letters.
  struct Route {
    const char* name;
    std::function<std::string(const std::string& dir)> film;
    const char* language;
  };
  const Route routes[] = {
      {"WebVTT in MKV",
       [](const std::string& d) { return TextTrackFilm(d, "webvtt", "mkv", "spa"); }, "es"},
      {"mov_text in MP4",
       [](const std::string& d) { return TextTrackFilm(d, "mov_text", "mp4", "ita"); }, "it"},
      {"VobSub in MKV", [&](const std::string& d) { return VobSubFilm(d, picture_vob); }, "pt"},
      {".vtt beside",
       [](const std::string& d) {
         std::string vtt = "WEBVTT\n\n" + std::string(kSrt);
         // WebVTT writes the fraction of a second after a point where SubRip has a comma. Each
         // pass changes one comma, so the pattern is no longer found there and the loop ends; the
         // two loops below do the same for end times at the line's end.
         for (size_t at; (at = vtt.find(",000 -->")) != std::string::npos;) vtt[at] = '.';
         for (size_t at; (at = vtt.find(",500\n")) != std::string::npos;) vtt[at] = '.';
         for (size_t at; (at = vtt.find(",000\n")) != std::string::npos;) vtt[at] = '.';
         Write(d + "/film.nl.vtt", vtt);
         return PlainFilm(d);
       },
       "nl"},
      {".sub + .idx beside",
       [&](const std::string& d) {
         // The film that supplies the pictures gets a folder of its own, which keeps it apart from
         // the plain film written to `d`.
         fs::create_directories(d + "/source");
         return VobSubFilesBeside(d, VobSubFilm(d + "/source", picture_vob));
       },
       "pt"},
  };
  int n = 0;
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    // A separate folder for each route, since a subtitle file left beside film.mkv by one route
    // would add a stream to the next.
    const std::string dir = base + "/route" + std::to_string(n++);
    fs::create_directories(dir);
    const std::string film = route.film(dir);
    log = RunHd(dir + "/out", film, {}, &status);
    ASSERT_EQ(status, 0) << log;
    const std::string movie = dir + "/out/subs";
    vobrisk::test::TitleSetFile disc(movie);
    ASSERT_NE(disc.vts, nullptr);
    const vtsi_mat_t* mat = disc.vts->vtsi_mat;
    // Exactly one stream: the route's track was found, and nothing else was taken for a subtitle.
    ASSERT_EQ(mat->nr_of_vts_subp_streams, 1);
    EXPECT_EQ(mat->vts_subp_attr[0].lang_code, (route.language[0] << 8) | route.language[1]);

    const std::string vob = movie + "/VIDEO_TS/VTS_01_1.VOB";
    std::vector<std::pair<double, double>> times = SubpictureTimes(vob);
    ASSERT_EQ(times.size(), 2u);
    // With a single stream the entries come in time order, so they can be compared by index.
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(times[k].first, kEntries[k][0], 0.04 + 1e-6) << k;
      EXPECT_NEAR(times[k].second, kEntries[k][1], 0.04 + 0.012) << k;
    }
    Bright shown = BrightPixels(vob, 1.5, 0);
    EXPECT_GT(shown.count, 200);
    EXPECT_GE(shown.x0, 72);
    EXPECT_LE(shown.x1, 648);
    EXPECT_GE(shown.y0, 288) << "in the lower half";
    EXPECT_LE(shown.y1, 576 - 58);
    EXPECT_EQ(BrightPixels(vob, 2.7, 0).count, 0) << "gone between the entries";
  }
}

}  // namespace
}  // namespace vobrisk::jobs
