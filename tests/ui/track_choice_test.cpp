// SPDX-License-Identifier: GPL-3.0-or-later
// The window's track choices: the burn check box and the language lists kept in
// the program's profile, never in option.ini, and reaching the jobs' settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <algorithm>

#include "tests/ui/window_test_support.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

using ui::FindById;

TEST(TrackChoice, TheBurnCheckBoxIsKeptInTheProfileAndReachesTheJobs) {
  WindowHarness h("tracks_burn");
  auto* box = FindById<QCheckBox>(&h.dialog(), ids::kCheckBurnSubtitles);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Burn the first subtitle into the picture");
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_EQ(h.dialog().jobs().settings().burn_subtitles, 1);
  h.Restart();
  box = FindById<QCheckBox>(&h.dialog(), ids::kCheckBurnSubtitles);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(h.dialog().jobs().settings().burn_subtitles, 1);
  EXPECT_NE(ReadText(h.profile).find("BurnSubtitles = 1"), std::string::npos)
      << ReadText(h.profile);
  const std::string option = ReadText(h.option_ini);
  EXPECT_EQ(std::count(option.begin(), option.end(), '='), 6) << option;
  EXPECT_EQ(option.find("Subtitle"), std::string::npos);

  box->click();
  h.Restart();
  EXPECT_FALSE(FindById<QCheckBox>(&h.dialog(), ids::kCheckBurnSubtitles)->isChecked());
  EXPECT_EQ(h.dialog().jobs().settings().burn_subtitles, 0);
}

TEST(TrackChoice, LanguageListsReadFromTheProfileAreNormalisedOrDropped) {
  struct Case {
    const char* audio;
    const char* subtitles;
    const char* want_audio;
    const char* want_subtitles;
  };
  const Case cases[] = {
      {"EN, ger", "fr", "en,de", "fr"},
      {"none", "none", "", "none"},       // a disc keeps an audio stream
      {"en,english", "klingon", "", ""},  // not a language list: every track
  };
  for (const Case& c : cases) {
    WindowHarness h("tracks_lists");
    h.Close();
    WriteText(h.profile, std::string("[Tracks]\nBurnSubtitles=0\nAudioLanguages=") + c.audio +
                             "\nSubtitleLanguages=" + c.subtitles + "\n");
    h.Restart();
    const jobs::JobSettings& s = h.dialog().jobs().settings();
    EXPECT_EQ(s.audio_languages, c.want_audio) << c.audio;
    EXPECT_EQ(s.subtitle_languages, c.want_subtitles) << c.subtitles;
  }
}

TEST(TrackChoice, TheCheckBoxOverlapsNoOtherControl) {
  WindowHarness h("tracks_layout");
  QWidget* box = FindById<QCheckBox>(&h.dialog(), ids::kCheckBurnSubtitles);
  for (QObject* child : h.dialog().children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || w == box || w->isWindow() || w->isHidden()) continue;
    EXPECT_FALSE(w->geometry().intersects(box->geometry()))
        << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
}

}  // namespace
}  // namespace vobrisk::test
