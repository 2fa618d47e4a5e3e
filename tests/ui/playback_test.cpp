// SPDX-License-Identifier: GPL-3.0-or-later
// A real file in the real preview player: position reports move the slider, a
// release of the slider seeks there, the end of the file stops the preview.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/controls/image_button.h"
#include "ui/controls/nice_slider_ctrl.h"
#include "ui/resource_ids.h"

namespace vobrisk::test {

// A few seconds of Xvid-style MPEG-4 video with MP3 sound in an AVI.
std::string PreviewAvi(double seconds, const std::string& size) {
  const std::string t = std::to_string(static_cast<int>(seconds));
  return FfmpegFixture("preview_" + size + "_" + t + "s.avi",
                       {"-f",    "lavfi",
                        "-i",    "testsrc=size=" + size + ":rate=25",
                        "-f",    "lavfi",
                        "-i",    "sine=frequency=440:sample_rate=44100",
                        "-t",    t,
                        "-c:v",  "mpeg4",
                        "-vtag", "XVID",
                        "-q:v",  "5",
                        "-c:a",  "libmp3lame",
                        "-b:a",  "96k",
                        "-ac",   "2"});
}

namespace {

TEST(Playback, PositionSeekAndEndInTheRealPlayer) {
  const std::string avi = PreviewAvi(6);
  WindowHarness h("playback", WindowHarness::Real{.player = true});
  h.AddFiles({{avi, 6.0}});
  ui::CMainDialog& d = h.dialog();
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kEventWaitMs));

  d.OnCommand(ids::kButtonPlayPause);
  ASSERT_EQ(d.preview_state(), ui::Playing);
  EXPECT_EQ(d.slider()->maximum(), 6);
  // Position reports advance the slider.
  ASSERT_TRUE(WaitWhileProgressing(
      "a position report to reach the slider", [&] { return d.slider()->value() >= 1; },
      [&] { return h.movie_player().PositionSeconds(); }));
  EXPECT_LT(d.slider()->value(), 6);

  // Once past 3 s the user drags the thumb back to 1 s and lets go: the player
  // seeks there. Playing on never goes back, however slow the machine.
  ASSERT_TRUE(WaitForPlayerPosition(h.movie_player(), 3.0));
  const double before = h.movie_player().PositionSeconds();
  d.slider()->pressed = 1;
  d.slider()->dragging = true;
  d.slider()->setValue(1);
  emit d.slider()->ReleasedCapture();
  EXPECT_EQ(d.preview_state(), ui::Playing);
  ASSERT_TRUE(WaitWhileProgressing(
      "the player to seek back from " + std::to_string(before) + " s",
      [&] { return h.movie_player().PositionSeconds() < before - 1.0; },
      [&] { return h.movie_player().PositionSeconds(); }));
  const double landed = h.movie_player().PositionSeconds();
  EXPECT_GE(landed, 0.5);
  EXPECT_LE(landed, 2.5);
  EXPECT_GE(d.slider()->value(), 1);
  EXPECT_LT(d.slider()->value(), before);

  // The end of the file returns the preview to the stopped state.
  ASSERT_TRUE(WaitWhileProgressing(
      "the player to report the end", [&] { return d.preview_state() == ui::Stopped; },
      [&] { return h.movie_player().PositionSeconds(); }));
  EXPECT_EQ(d.slider()->value(), 0);
  EXPECT_EQ(d.play_button()->image_resource(), ids::kBitmapPlay);
  d.hide();
}

TEST(Playback, PauseHoldsThePositionAndASeekResumes) {
  const std::string avi = PreviewAvi(6);
  WindowHarness h("playback_pause", WindowHarness::Real{.player = true});
  h.AddFiles({{avi, 6.0}});
  ui::CMainDialog& d = h.dialog();
  d.show();
  d.OnCommand(ids::kButtonPlayPause);
  ASSERT_TRUE(WaitWhileProgressing(
      "a position report to reach the slider", [&] { return d.slider()->value() >= 1; },
      [&] { return h.movie_player().PositionSeconds(); }));
  d.OnCommand(ids::kButtonPlayPause);
  ASSERT_EQ(d.preview_state(), ui::Paused);
  const double paused_at = h.movie_player().PositionSeconds();
  QTest::qWait(500);
  EXPECT_NEAR(h.movie_player().PositionSeconds(), paused_at, 0.15);
  // Seeking while paused plays again from the thumb.
  d.slider()->pressed = 1;
  d.slider()->setValue(3);
  emit d.slider()->ReleasedCapture();
  EXPECT_EQ(d.preview_state(), ui::Playing);
  EXPECT_EQ(d.play_button()->image_resource(), ids::kBitmapPause);
  ASSERT_TRUE(WaitForPlayerPosition(h.movie_player(), 3.0));
  EXPECT_LE(h.movie_player().PositionSeconds(), 4.5);
  d.OnCommand(ids::kButtonStop);
  EXPECT_EQ(d.preview_state(), ui::Stopped);
  d.hide();
}

}  // namespace
}  // namespace vobrisk::test
