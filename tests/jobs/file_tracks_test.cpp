// SPDX-License-Identifier: GPL-3.0-or-later
// Tracks chosen file by file (the window's "Tracks" dialog): which tracks and
// languages reach the encoder and the builder, against the language lists the
// other files follow.
#include <gtest/gtest.h>

#include <fstream>

#include "jobs/tracks.h"
#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs {
namespace {

TrackPick Own(bool audio, int stream, bool keep, const std::string& language = "") {
  TrackPick p;
  p.audio = audio;
  p.stream = stream;
  p.keep = keep;
  p.language = language;
  return p;
}

TrackPick Beside(const std::string& file, bool keep, const std::string& language = "") {
  TrackPick p;
  p.audio = false;
  p.file = file;
  p.keep = keep;
  p.language = language;
  return p;
}

// The track fields of one encoder call, e.g. "-audio 1,2,448 -subtitle none".
std::string TrackOptions(const EncodeRequest& request) {
  const LibraryRequest call(request);
  const quillonavs_request& q = call.request();
  std::string text;
  auto add = [&](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
  auto subtitle = [](const quillonavs_subtitle& s) {
    const std::string forced = s.forced ? "forced+" : "";
    if (s.file) return forced + "file=" + s.file;
    return s.stream >= 0 ? forced + "stream=" + std::to_string(s.stream) : std::string("none");
  };
  for (int i = 0; i < q.audio_count; ++i) {
    const quillonavs_audio& a = q.audio[i];
    add("-audio " + std::to_string(a.stream) + "," + std::to_string(a.channels) + "," +
        std::to_string(a.kbps));
  }
  for (int i = 0; i < q.subtitle_count; ++i) add("-subtitle " + subtitle(q.subtitles[i]));
  if (q.burn) add("-burn-subtitle " + subtitle(*q.burn));
  return text;
}

TEST(FileTrackChoice, EachFileKeepsExactlyItsChosenTracksAndLanguages) {
  const std::string dir = test::TestDir();
  const std::string a = dir + "/a.mkv", b = dir + "/b.mkv", side = dir + "/a.srt";
  std::ofstream(side) << "1\n00:00:01,000 --> 00:00:02,000\nx\n\n";
  const std::string a_listing =
      "audio\t1\teng\t2\t-\naudio\t2\tger\t6\t-\naudio\t3\t-\t2\t-\n"
      "subtitle\t4\tfre\ttext\t-\tsubrip\nsubtitle\t5\t-\ttext\tdefault\tass\n";
  const std::string b_listing = "audio\t1\teng\t2\t-\nsubtitle\t2\t-\ttext\t-\tsubrip\n";
  struct Case {
    const char* what;
    FileTrackChoices choices;
    std::string audio_languages, subtitle_languages;
    bool burn = false;
    std::string want_a, want_b;
    std::vector<std::string> want_languages;  // the builder's language calls
  };
  const Case cases[] = {
      // Files with other tracks are titles of title sets of their own: b gets
      // no stream for a track only a has, each title set its own languages.
      {"no choice: every track",
       {},
       "",
       "",
       false,
       "-audio 1,2,448 -audio 2,6,448 -audio 3,2,192 -subtitle stream=4 -subtitle stream=5 "
       "-subtitle file=" +
           side,
       "-audio 1,2,448 -subtitle stream=2",
       {"audio-language 0 en", "audio-language 1 de", "subpicture-language 0 fr",
        "audio-language 0 en"}},
      {"dropped and renamed tracks in the file's order; b follows the lists",
       {{a,
         {Own(true, 1, false), Own(true, 2, true), Own(true, 3, true, "it"), Own(false, 4, false),
          Own(false, 5, true, "nl"), Beside(side, true, "sv")}}},
       "en",
       "",
       false,
       "-audio 2,6,448 -audio 3,2,192 -subtitle stream=5 -subtitle file=" + side,
       "-audio 1,2,448 -subtitle stream=2",
       {"audio-language 0 de", "audio-language 1 it", "subpicture-language 0 nl",
        "subpicture-language 1 sv", "audio-language 0 en"}},
      {"a choice for b beats its language lists; a follows them",
       {{b, {Own(true, 1, true), Own(false, 2, true, "pt")}}},
       "de",
       "none",
       false,
       "-audio 2,6,448",
       "-audio 1,2,448 -subtitle stream=2",
       {"audio-language 0 de", "audio-language 0 en", "subpicture-language 0 pt"}},
      {"tracks the choice does not name (or names wrongly) are left out",
       {{a,
         {Own(true, 3, true), Own(true, 9, true), Own(false, 2, true), Beside(side + "x", true)}}},
       "",
       "",
       false,
       "-audio 3,2,448",
       "-audio 1,2,448 -subtitle stream=2",
       {"audio-language 0 en"}},
      {"every audio track dropped: silence for that file, the other's stream stays",
       {{a, {Own(true, 1, false), Own(true, 2, false), Own(false, 4, true)}}},
       "",
       "",
       false,
       "-audio -1,2,448 -subtitle stream=4",
       "-audio 1,2,448 -subtitle stream=2",
       {"subpicture-language 0 fr", "audio-language 0 en"}},
      {"burning takes the first kept subtitle in the file's order",
       {{a, {Own(true, 1, true), Own(false, 4, false), Beside(side, true), Own(false, 5, true)}}},
       "",
       "",
       true,
       "-audio 1,2,448 -subtitle file=" + side + " -burn-subtitle stream=5",
       "-audio 1,2,448 -burn-subtitle stream=2",
       {"audio-language 0 en", "audio-language 0 en"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::JobRig rig;
    rig.ui.temporary_folder_edit = dir + "/tmp/";
    rig.ui.output_folder_choice = dir + "/out";
    rig.encoder.listings = {{a, a_listing}, {b, b_listing}};
    rig.AddMedia(a, 10);
    rig.AddMedia(b, 10);
    for (const auto& [path, choice] : c.choices) rig.project.sources.SetTracks(path, choice);
    rig.settings.audio_languages = c.audio_languages;
    rig.settings.subtitle_languages = c.subtitle_languages;
    rig.settings.burn_subtitles = c.burn ? 1 : 0;
    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    ASSERT_EQ(rig.encoder.requests.size(), 2u);
    EXPECT_EQ(TrackOptions(rig.encoder.requests[0]), c.want_a);
    EXPECT_EQ(TrackOptions(rig.encoder.requests[1]), c.want_b);
    std::vector<std::string> languages;
    for (const std::string& line : rig.Lines("builder ")) {
      if (line.find("-language ") != std::string::npos) languages.push_back(line.substr(8));
    }
    EXPECT_EQ(languages, c.want_languages);
  }
}

TEST(FileTrackChoice, FromTheListsNamesEveryTrackAndKeepsWhatTheListsKeep) {
  std::vector<SourceTrack> tracks =
      ParseTrackListing("audio\t1\teng\t2\t-\naudio\t2\t-\t2\t-\nsubtitle\t3\tger\ttext\t-\tx\n");
  SourceTrack side;
  side.kind = SourceTrack::Kind::kSubtitle;
  side.file = "/f/film.fr.srt";
  side.language = "fr";
  tracks.push_back(side);
  const FileTrackChoice all = ChoiceFromLists(tracks, "", "");
  ASSERT_EQ(all.size(), 4u);
  for (const TrackPick& p : all) EXPECT_TRUE(p.keep);
  EXPECT_EQ(all[3].file, "/f/film.fr.srt");
  EXPECT_EQ(all[3].stream, -1);
  EXPECT_EQ(ChosenTracks(tracks, all).size(), 4u);

  const FileTrackChoice some = ChoiceFromLists(tracks, "en", "fr");
  std::vector<bool> keep;
  for (const TrackPick& p : some) keep.push_back(p.keep);
  EXPECT_EQ(keep, (std::vector<bool>{true, false, false, true}));
}

// A list that matches nothing in a file keeps the tracks that name no
// language (the file's only sound is likely the one wanted), never those in
// another language; a choice made in "Tracks..." still drops them.
TEST(FileTrackChoice, TracksWithoutLanguageStayWhenNoneMatchesTheLists) {
  auto kept = [](const std::string& listing, const std::string& audio,
                 const std::string& subtitles) {
    const std::vector<SourceTrack> tracks = ParseTrackListing(listing);
    std::string streams;
    for (const SourceTrack& t : TracksForDisc(tracks, "/f/film.mkv", {audio, subtitles}))
      streams += std::to_string(t.stream) + " ";
    return streams;
  };
  const std::string unnamed = "audio\t1\t-\t2\t-\nsubtitle\t2\t-\ttext\t-\tsubrip\n";
  const std::string mixed =
      "audio\t1\tger\t2\t-\naudio\t2\t-\t2\t-\nsubtitle\t3\t-\ttext\t-\tsubrip\n";
  EXPECT_EQ(kept(unnamed, "en", "fr"), "1 2 ");
  EXPECT_EQ(kept(unnamed, "en", "none"), "1 ");
  EXPECT_EQ(kept(mixed, "de", "fr"), "1 3 ");  // German matches: the unnamed one goes
  EXPECT_EQ(kept(mixed, "en", ""), "2 3 ");    // never the German one

  const std::vector<SourceTrack> tracks = ParseTrackListing(unnamed);
  FileTrackChoice choice = ChoiceFromLists(tracks, "en", "fr");
  ASSERT_EQ(choice.size(), 2u);
  EXPECT_TRUE(choice[0].keep);
  choice[0].keep = false;  // the user unticks it
  const FileTrackChoices chosen = {{"/f/film.mkv", choice}};
  TrackChoice with_choice{"en", "fr"};
  with_choice.file_tracks = &chosen;
  const std::vector<SourceTrack> disc = TracksForDisc(tracks, "/f/film.mkv", with_choice);
  ASSERT_EQ(disc.size(), 1u);
  EXPECT_EQ(disc[0].stream, 2);
}

TEST(LanguageCode, TwoLettersOrTheThreeLetterCodeOfAKnownLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"de", "de"},  {"DE", "de"}, {"ger", "de"}, {"deu", "de"}, {" fr ", "fr"},
      {"xh", "xh"},  {"zz", ""},   {"und", ""},   {"e", ""},     {"", ""},
      {"en-US", ""}, {"d3", ""},   {"engl", ""},  {"qaa", ""},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(LanguageCode(text), code) << text;
}

}  // namespace
}  // namespace vobrisk::jobs
