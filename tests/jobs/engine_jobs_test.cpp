// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs with the real authoring engine behind them (the encoder stays a fake
// that hands over ready program streams), so a stop or an engine error is the
// engine's own.
#include <gtest/gtest.h>

#include "jobs/jobs.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

using test::Exists;

class EngineJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TestDir();
    rig_.ui.temporary_folder_edit = dir_ + "/tmp/";
    rig_.ui.output_folder_choice = dir_ + "/out";
    rig_.settings.tv_mode = 2;
    rig_.settings.aspect_ratio = 2;
  }
  void ListTwo(const std::string& content_file) {
    rig_.encoder.content_file = content_file;
    rig_.AddMedia("/src/a.avi", 8, 720, 576);
    rig_.AddMedia("/src/b.avi", 8, 720, 576);
  }
  void ExpectCleanedUp() {
    EXPECT_FALSE(Exists(dir_ + "/out/a.vob"));
    EXPECT_FALSE(Exists(dir_ + "/out/b.vob"));
    EXPECT_EQ(SweepDvdFiles(dir_ + "/out/vobrisk/VIDEO_TS/", true), 0);
    EXPECT_TRUE(rig_.ui.enabled);
    EXPECT_FALSE(rig_.ui.shown);
  }

  std::string dir_;
  test::JobRig rig_{&MakeEngineBuilder};
};

TEST_F(EngineJobsTest, AuthoringRunsToTheEnd) {
  vobrisk::test::DvdStreamSpec recipe;
  recipe.seconds = 8;
  ListTwo(vobrisk::test::DvdProgramStream(recipe));
  ASSERT_EQ(rig_.control->ConvertToFolder(), JobResult::kSucceeded);
  EXPECT_TRUE(Exists(dir_ + "/out/vobrisk/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_TRUE(rig_.HasLine("caption Step 3 of 3, Fixing dvd movie"));
  EXPECT_TRUE(rig_.HasLine("status Fixing dvd movie...100%"));
}

TEST_F(EngineJobsTest, ConfirmedStopEndsTheEngineAndRemovesItsFiles) {
  vobrisk::test::DvdStreamSpec recipe;
  recipe.seconds = 8;
  ListTwo(vobrisk::test::DvdProgramStream(recipe));
  // Cancel once the engine has reported; the next report asks.
  rig_.ui.on_pump = [&] {
    if (rig_.ui.status.rfind("Generate dvd movie...", 0) == 0) rig_.control->RequestCancel();
  };
  rig_.ui.yes_no_answers = {true};
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kStopped);
  EXPECT_EQ(rig_.Lines("yesno").size(), 1u);
  EXPECT_TRUE(rig_.Lines("message").empty());
  ExpectCleanedUp();
  EXPECT_FALSE(Exists(dir_ + "/out/vobrisk")) << "nothing of the movie is left";
}

TEST_F(EngineJobsTest, EngineErrorIsShownAndTheJobCleansUp) {
  vobrisk::test::DvdStreamSpec recipe;
  recipe.seconds = 2;
  ListTwo(vobrisk::test::DvdProgramStream(recipe));
  // A file where the movie folder must go: the engine cannot make its folders.
  ASSERT_EQ(CreateFolderPath(dir_ + "/out"), 0);
  test::Touch(dir_ + "/out/vobrisk", "the user's own file");
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kFailed);
  std::vector<std::string> messages = rig_.Lines("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("message[Vobrisk|] Fail to generate dvd movie\nERR:  ", 0), 0u)
      << messages[0];
  ExpectCleanedUp();
  EXPECT_TRUE(Exists(dir_ + "/out/vobrisk")) << "the clean-up removes only what the job made";
}

}  // namespace
}  // namespace vobrisk::jobs
