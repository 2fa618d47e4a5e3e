// SPDX-License-Identifier: GPL-3.0-or-later
// The list's tracks: each row's second line, the "Tracks" dialog (keep or
// drop, languages typed where the file gives none, the keyboard), and the
// choice kept with the list across a restart.
#include "ui/tracks_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <filesystem>

#include "jobs/tracks.h"
#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/resource_ids.h"
#include "ui/source_list_store.h"
#include "ui/track_rows.h"

namespace vobrisk::test {
namespace {

using jobs::SourceTrack;

// English stereo, a 5.1 track without a language, a French text track, and
// film.srt beside the film (no language in its name).
std::vector<SourceTrack> FilmTracks(const std::string& side) {
  std::vector<SourceTrack> t = jobs::ParseTrackListing(
      "audio\t1\teng\t2\t-\naudio\t2\t-\t6\tdefault\nsubtitle\t3\tfre\ttext\t-\tsubrip\n");
  SourceTrack beside;
  beside.kind = SourceTrack::Kind::kSubtitle;
  beside.file = side;
  beside.codec = "srt";
  t.push_back(beside);
  return t;
}

TEST(TracksDialog, KeepsDropsAndTakesOnlyLanguageCodes) {
  EnsureWindowApp();
  const std::vector<SourceTrack> tracks = FilmTracks("/films/film.srt");
  ui::TracksDialog d(QStringLiteral("/films/film.mkv"), tracks,
                     jobs::ChoiceFromLists(tracks, "", ""));
  EXPECT_EQ(d.windowTitle(), "Tracks");
  EXPECT_EQ(d.KeepBox(0)->text(), "Audio 1: stereo (stream 1)");
  EXPECT_EQ(d.KeepBox(1)->text(), "Audio 2: 5.1 (stream 2), default");
  EXPECT_EQ(d.KeepBox(2)->text(), "Subtitle 1: subrip text (stream 3)");
  EXPECT_EQ(d.KeepBox(3)->text(), "Subtitle 2: film.srt");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(d.KeepBox(i)->isChecked()) << i;
  // Only the tracks the file leaves without a language can be given one.
  EXPECT_EQ(d.LanguageEntry(0), nullptr);
  ASSERT_NE(d.LanguageEntry(1), nullptr);
  EXPECT_EQ(d.LanguageEntry(2), nullptr);
  ASSERT_NE(d.LanguageEntry(3), nullptr);
  ASSERT_TRUE(ActivateWindow(&d));

  // The keyboard: the first box has the focus, Space drops it, Tab reaches the entry.
  EXPECT_EQ(QApplication::focusWidget(), d.KeepBox(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(d.KeepBox(0)->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d.KeepBox(1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d.LanguageEntry(1));
  QTest::keyClicks(d.LanguageEntry(1), "G3er1x");  // letters only, at most three
  EXPECT_EQ(d.LanguageEntry(1)->text(), "Ger");

  // A code that names no language keeps the dialog open and says so.
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {{"xx", false}, {"qaa", false}, {"e", false}, {"fre", true}, {"", true}};
  for (const auto& c : cases) {
    d.LanguageEntry(3)->setText(QString::fromLatin1(c.typed));
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.isVisible(), !c.taken) << c.typed;
    EXPECT_EQ(d.Problem().isEmpty(), c.taken) << c.typed;
    if (!c.taken) {
      EXPECT_TRUE(d.Problem().contains(QString::fromLatin1(c.typed))) << d.Problem().toStdString();
      EXPECT_EQ(QApplication::focusWidget(), d.LanguageEntry(3));
    }
    if (c.taken) {
      EXPECT_EQ(d.result(), QDialog::Accepted);
      const jobs::FileTrackChoice choice = d.Choice();
      ASSERT_EQ(choice.size(), 4u);
      EXPECT_FALSE(choice[0].keep);
      EXPECT_TRUE(choice[1].keep);
      EXPECT_EQ(choice[1].language, "de");
      EXPECT_EQ(choice[2].language, "");
      EXPECT_EQ(choice[3].file, "/films/film.srt");
      EXPECT_EQ(choice[3].language, *c.typed ? "fr" : "");
      ASSERT_TRUE(ActivateWindow(&d));
    }
  }

  // Every audio track dropped: refused, the disc needs its sound.
  d.KeepBox(1)->setChecked(false);
  d.accept();
  EXPECT_TRUE(d.Problem().startsWith("Keep at least one audio track")) << d.Problem().toStdString();
  EXPECT_TRUE(d.isVisible());
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(TracksDialog, StartsFromTheChoiceItIsGiven) {
  EnsureWindowApp();
  const std::vector<SourceTrack> tracks = FilmTracks("/films/film.srt");
  // The language lists keep English audio and no subtitles.
  ui::TracksDialog lists(QStringLiteral("film.mkv"), tracks,
                         jobs::ChoiceFromLists(tracks, "en", "none"));
  EXPECT_TRUE(lists.KeepBox(0)->isChecked());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(lists.KeepBox(i)->isChecked()) << i;

  jobs::FileTrackChoice earlier = jobs::ChoiceFromLists(tracks, "", "");
  earlier[1].language = "it";
  earlier[2].keep = false;
  ui::TracksDialog again(QStringLiteral("film.mkv"), tracks, earlier);
  EXPECT_EQ(again.LanguageEntry(1)->text(), "it");
  EXPECT_FALSE(again.KeepBox(2)->isChecked());
  EXPECT_TRUE(again.KeepBox(3)->isChecked());
}

TEST(TrackChoiceStore, ChoicesReadBackWholeOrNotAtAll) {
  jobs::FileTrackChoice choice(3);
  choice[0].stream = 1;
  choice[1].stream = 2;
  choice[1].keep = false;
  choice[1].language = "de";
  choice[2].audio = false;
  choice[2].file = "/f/a;b=c:d %41/film.fr.srt";
  choice[2].language = "fr";
  const std::string text = ui::EncodeTrackChoice(choice);
  const std::optional<jobs::FileTrackChoice> back = ui::DecodeTrackChoice(text);
  ASSERT_TRUE(back) << text;
  ASSERT_EQ(back->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*back)[i].audio, choice[i].audio);
    EXPECT_EQ((*back)[i].stream, choice[i].stream);
    EXPECT_EQ((*back)[i].file, choice[i].file);
    EXPECT_EQ((*back)[i].keep, choice[i].keep);
    EXPECT_EQ((*back)[i].language, choice[i].language);
  }
  // Through the profile file: the choice stays with its row, a broken one is dropped.
  const std::string profile = ScratchDir("track_choice_store") + "/vobrisk.ini";
  std::vector<jobs::Source> saved(2);
  saved[0].path = "/f/a.mkv";
  saved[0].probe.duration = 5;
  saved[0].probe.film_speed = 25 / (24000.0 / 1001);
  saved[0].tracks = choice;
  saved[1].path = "/f/b.mkv";
  saved[1].probe.duration = 6;
  saved[1].probe.film_speed = 1;
  for (jobs::Source& source : saved) {
    source.probe.width = 320;
    source.probe.height = 240;
  }
  ASSERT_TRUE(ui::SaveSourceList(QString::fromStdString(profile), saved));
  std::vector<jobs::Source> rows = ui::LoadSourceList(QString::fromStdString(profile));
  ASSERT_EQ(rows.size(), 2u);
  // Film's PAL speed-up stays with its row too.
  EXPECT_DOUBLE_EQ(rows[0].probe.film_speed, 25 / (24000.0 / 1001));
  EXPECT_EQ(rows[1].probe.film_speed, 1);
  ASSERT_TRUE(rows[0].tracks);
  EXPECT_EQ(ui::EncodeTrackChoice(*rows[0].tracks), text);
  EXPECT_FALSE(rows[1].tracks);
  std::string ini = ReadText(profile);
  ini.replace(ini.find("Tracks1 = ") + 10, 2, "x9");
  WriteText(profile, ini);
  rows = ui::LoadSourceList(QString::fromStdString(profile));
  ASSERT_EQ(rows.size(), 2u) << ini;
  EXPECT_FALSE(rows[0].tracks);

  for (const char* bad : {"", "a1", "a1=2", "x1=1", "a-1=1", "a1=1:zz", "a1=1:DE", "a1=1de",
                          "a1=1;", "f=1", "a1=1;;s2=0", "ab=1"}) {
    EXPECT_FALSE(ui::DecodeTrackChoice(bad)) << bad;
  }
}

// The harness's driver, for the "Tracks" dialog.
std::function<int(QDialog&)> OnTracks(std::function<int(ui::TracksDialog&)> run) {
  return [run](QDialog& d) { return run(dynamic_cast<ui::TracksDialog&>(d)); };
}

std::string Line(ui::CMainDialog& d, int row) {
  return d.list()->topLevelItem(row)->data(1, ui::kTracksLineRole).toString().toStdString();
}

// Lets the window list the files waiting.
void WaitForListings(ui::CMainDialog& d) {
  const bool done = QTest::qWaitFor(
      [&] {
        for (int i = 0; i < d.RowCount(); ++i) {
          if (Line(d, i).rfind("Tracks: being read", 0) == 0) return false;
        }
        return true;
      },
      kEventWaitMs);
  ASSERT_TRUE(done) << "the rows' tracks were never read";
}

TEST(TracksDialog, TheRowsShowTheChoiceAndItIsKeptWithTheList) {
  WindowHarness h("tracks_dialog");
  const std::string film = h.dir + "/films/film.mkv";
  const std::string other = h.dir + "/films/other.avi";
  const std::string gone = h.dir + "/films/gone.avi";
  std::filesystem::create_directories(h.dir + "/films");
  for (const std::string& f : {film, other, h.dir + "/films/film.en.srt"}) WriteText(f, "x");
  h.encoder.listings[film] =
      "audio\t1\teng\t2\t-\naudio\t2\t-\t6\t-\nsubtitle\t3\tfre\ttext\t-\tsubrip\n";
  h.encoder.listings[other] = "audio\t1\tger\t2\t-\n";
  h.AddFiles({{film, 60}, {other, 30}, {gone, 10}});
  ui::CMainDialog& d = h.dialog();
  ASSERT_EQ(d.RowCount(), 3);
  WaitForListings(d);
  EXPECT_EQ(Line(d, 0), "Audio: en, und \u00b7 Subtitles: fr, en (film.en.srt)");
  EXPECT_EQ(Line(d, 1), "Audio: de \u00b7 Subtitles: none");
  EXPECT_EQ(Line(d, 2), "Tracks: not known (the file cannot be read)");

  // The context menu's "Tracks..." opens the dialog of the selected row.
  std::vector<std::string> titles;
  h.tracks_dialog = OnTracks([&](ui::TracksDialog& dialog) {
    titles.push_back(dialog.KeepBox(0)->text().toStdString());
    dialog.KeepBox(0)->setChecked(false);
    dialog.LanguageEntry(1)->setText("ita");
    dialog.accept();
    return dialog.result();
  });
  d.SelectRow(0);
  h.popup_commands = {ids::kCmdTracks};
  d.ShowListContextMenu(QPoint(-1, -1));
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "Audio 1: stereo (stream 1)");
  EXPECT_EQ(Line(d, 0), "Audio: it \u00b7 Subtitles: fr, en (film.en.srt)");
  ASSERT_TRUE(d.project().sources.TracksOf(film));

  // Moving the row takes its line along.
  d.OnCommand(ids::kCmdMoveDown);
  EXPECT_EQ(Line(d, 1), "Audio: it \u00b7 Subtitles: fr, en (film.en.srt)");
  EXPECT_EQ(Line(d, 0), "Audio: de \u00b7 Subtitles: none");

  // A restart brings the choice back with the list.
  h.Restart();
  ui::CMainDialog& again = h.dialog();
  ASSERT_EQ(again.RowCount(), 3);
  ASSERT_EQ(again.RowText(1, 1), film);
  WaitForListings(again);
  EXPECT_EQ(Line(again, 1), "Audio: it \u00b7 Subtitles: fr, en (film.en.srt)");
  ASSERT_TRUE(again.project().sources.TracksOf(film));
  const jobs::FileTrackChoice kept = *again.project().sources.TracksOf(film);
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_FALSE(kept[0].keep);
  EXPECT_EQ(kept[1].language, "it");
  EXPECT_EQ(kept[3].file, h.dir + "/films/film.en.srt");

  // Cancel changes nothing; a choice that is just what the lists give is no choice.
  h.tracks_dialog = OnTracks([](ui::TracksDialog& dialog) {
    dialog.KeepBox(1)->setChecked(false);
    return static_cast<int>(QDialog::Rejected);
  });
  again.SelectRow(1);
  again.OnCommand(ids::kCmdTracks);
  ASSERT_TRUE(again.project().sources.TracksOf(film));
  EXPECT_EQ(again.project().sources.TracksOf(film)->size(), 4u);
  EXPECT_EQ(Line(again, 1), "Audio: it \u00b7 Subtitles: fr, en (film.en.srt)");
  h.tracks_dialog = OnTracks([](ui::TracksDialog& dialog) {
    dialog.KeepBox(0)->setChecked(true);
    dialog.LanguageEntry(1)->clear();
    dialog.accept();
    return dialog.result();
  });
  again.OnCommand(ids::kCmdTracks);
  EXPECT_FALSE(again.project().sources.TracksOf(film));
  EXPECT_EQ(Line(again, 1), "Audio: en, und \u00b7 Subtitles: fr, en (film.en.srt)");
  h.Restart();
  EXPECT_EQ(ReadText(h.profile).find("Tracks2"), std::string::npos) << ReadText(h.profile);

  // A file that cannot be listed gets a word, not a dialog.
  BoxRecorder boxes;
  h.dialog().SelectRow(2);
  h.dialog().OnCommand(ids::kCmdTracks);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text.toStdString(), "Cannot read the tracks of " + gone);
}

// The encoder library's listing shares its log state with an encoding: the
// rows wait while a job runs, even when the job lets the window live.
TEST(TracksDialog, NoRowIsListedBesideAnEncoding) {
  WindowHarness h("tracks_during_job", 1, "", [] { return std::unique_ptr<jobs::MovieBuilder>(); });
  BoxRecorder boxes;
  const std::string a = h.dir + "/a.avi";
  h.encoder.listings[a] = "audio\t1\teng\t2\t-\n";
  h.AddFiles({{a, 100}});
  ASSERT_EQ(h.encoder.track_listings, 0) << "the row waits for a turn of the event loop";
  int during = -1;
  h.encoder.during_encode = [&](const ScriptedEncoder::Call& call) {
    const int before = h.encoder.track_listings;  // the job's own listing is done
    call.Report(10.0);
    QThread::msleep(100);  // the window's event loop turns meanwhile
    during = h.encoder.track_listings - before;
    return jobs::StageResult::Failed("");  // the job ends here, failed
  };
  h.dialog().OnCommand(ids::kButtonDivxToDvd);
  EXPECT_TRUE(WaitForJob(h.dialog()));
  EXPECT_EQ(during, 0);
  WaitForListings(h.dialog());
  EXPECT_EQ(Line(h.dialog(), 0), "Audio: en \u00b7 Subtitles: none");
}

TEST(TrackLanguages, TheListsAreCheckedBeforeTheyAreTaken) {
  EnsureWindowApp();
  const struct {
    const char* audio;
    const char* subtitles;
    bool taken;
    const char* want_audio;
    const char* want_subtitles;
  } cases[] = {
      {"EN, ger", "fr", true, "en,de", "fr"},
      {"", "None", true, "", "none"},
      {"", "", true, "", ""},
      {"none", "", false, "", ""},  // the disc keeps a sound track
      {"zz", "", false, "", ""},
      {"en", "klingon", false, "", ""},
      {"en", "fr,zz", false, "", ""},
  };
  for (const auto& c : cases) {
    ui::TrackLanguagesDialog d("en", "", nullptr);
    EXPECT_EQ(d.windowTitle(), "Track languages");
    EXPECT_EQ(d.AudioEntry()->text(), "en");
    d.AudioEntry()->setText(QString::fromLatin1(c.audio));
    d.SubtitleEntry()->setText(QString::fromLatin1(c.subtitles));
    d.accept();
    EXPECT_EQ(d.result() == QDialog::Accepted, c.taken) << c.audio << "|" << c.subtitles;
    EXPECT_EQ(d.Problem().isEmpty(), c.taken) << c.audio << "|" << c.subtitles;
    if (c.taken) {
      EXPECT_EQ(d.Audio(), c.want_audio);
      EXPECT_EQ(d.Subtitles(), c.want_subtitles);
    }
  }
}

TEST(TrackLanguages, TheRowsFollowTheListsAndTheyAreKept) {
  WindowHarness h("track_languages");
  const std::string film = h.dir + "/film.mkv", other = h.dir + "/other.avi";
  WriteText(film, "x");
  WriteText(other, "x");
  h.encoder.listings[film] =
      "audio\t1\teng\t2\t-\naudio\t2\tger\t6\t-\nsubtitle\t3\tfre\ttext\t-\tsubrip\n";
  h.encoder.listings[other] = "audio\t1\tger\t2\t-\nsubtitle\t2\teng\ttext\t-\tsubrip\n";
  h.AddFiles({{film, 60}, {other, 30}});
  WaitForListings(h.dialog());
  EXPECT_EQ(Line(h.dialog(), 0), "Audio: en, de \u00b7 Subtitles: fr");
  h.tracks_dialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<ui::TrackLanguagesDialog&>(dialog);
    d.AudioEntry()->setText("deu");
    d.SubtitleEntry()->setText("none");
    d.accept();
    return d.result();
  };
  h.popup_commands = {ids::kCmdTrackLanguages};
  h.dialog().ShowListContextMenu(QPoint(-1, -1));
  EXPECT_EQ(h.dialog().settings().audio_languages, "de");
  EXPECT_EQ(h.dialog().settings().subtitle_languages, "none");
  EXPECT_EQ(Line(h.dialog(), 0), "Audio: de \u00b7 Subtitles: none");
  EXPECT_EQ(Line(h.dialog(), 1), "Audio: de \u00b7 Subtitles: none");
  h.Restart();
  EXPECT_EQ(h.dialog().settings().audio_languages, "de");
  EXPECT_EQ(h.dialog().settings().subtitle_languages, "none");
  WaitForListings(h.dialog());
  EXPECT_EQ(Line(h.dialog(), 0), "Audio: de \u00b7 Subtitles: none");
}

}  // namespace
}  // namespace vobrisk::test
