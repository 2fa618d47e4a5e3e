// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/jobs.h"

#include <gtest/gtest.h>

#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs {
namespace {

using test::Exists;
using test::Touch;

class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TestDir();
    rig_.ui.temporary_folder_edit = dir_ + "/tmp/";
    rig_.ui.output_folder_choice = dir_ + "/out";
  }
  // n listed files of `seconds` each, named /src/<i>/f<i>.avi.
  void List(int n, double seconds = 100) {
    for (int i = 0; i < n; ++i) {
      rig_.AddMedia("/src/" + std::to_string(i) + "/f" + std::to_string(i) + ".avi", seconds);
    }
    rig_.log.clear();
  }
  std::vector<std::string> Builder() { return rig_.Lines("builder"); }
  std::vector<std::string> Messages() { return rig_.Lines("message"); }
  // The last line that starts with `prefix`.
  std::string Last(const std::string& prefix) {
    std::vector<std::string> lines = rig_.Lines(prefix);
    return lines.empty() ? "" : lines.back();
  }
  void ExpectWindowBack() {
    EXPECT_TRUE(rig_.ui.enabled);
    EXPECT_FALSE(rig_.ui.shown);
  }

  std::string dir_;
  test::JobRig rig_;
};

TEST_F(JobsTest, DivxToHdRunsItsThreeSteps) {
  rig_.AddMedia("/src/a/one.avi", 1000.9, 640, 480);
  rig_.AddMedia("/src/b/two.avi", 61, 720, 576);
  rig_.log.clear();
  rig_.clock.now = 5000;
  rig_.encoder.on_report = [&](int, int) { rig_.clock.now += 10000; };

  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kSucceeded);

  const std::string out = dir_ + "/out";
  // The output folder is no working folder: "Temporary folder" stays as set.
  EXPECT_EQ(rig_.settings.temporary_folder, dir_ + "/tmp/");
  EXPECT_EQ(rig_.ui.temporary_folder_edit, dir_ + "/tmp/");
  EXPECT_TRUE(rig_.Lines("temporary-folder-edit").empty());
  EXPECT_EQ(rig_.log.front(), "output-folder-dialog " + dir_ + "/tmp/");
  EXPECT_EQ(rig_.log[1], "stop-preview");
  EXPECT_EQ(rig_.Lines("encode"),
            (std::vector<std::string>{"encode /src/a/one.avi -> " + out + "/one.vob",
                                      "encode /src/b/two.avi -> " + out + "/two.vob"}));
  EXPECT_EQ(
      Builder(),
      (std::vector<std::string>{
          "builder folder " + StagingFolder(out + "/vobrisk/"), "builder title-set",
          "builder pgc 3 0", "builder source " + out + "/one.vob 1 300 1000",
          "builder source " + out + "/two.vob 2 300 61", "builder menu-language", "builder run"}));
  EXPECT_EQ(rig_.Lines("caption"),
            (std::vector<std::string>{"caption Step 1 of 3, Convert divx files to vob files",
                                      "caption Step 2 of 3, Generate dvd movie",
                                      "caption Step 3 of 3, Fixing dvd movie"}));
  EXPECT_EQ(rig_.Lines("range"), (std::vector<std::string>{"range 0-1000", "range 0-100"}));
  EXPECT_FALSE(Exists(out + "/one.vob")) << "intermediates are deleted";
  EXPECT_FALSE(Exists(out + "/two.vob"));
  EXPECT_TRUE(Exists(out + "/vobrisk/VIDEO_TS/VIDEO_TS.IFO"));
  // Four encoder reports per file, ten seconds each.
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"message[Vobrisk|info] Mission accomplished! Total "
                                     "Time:00:01:20"});
  ExpectWindowBack();
  EXPECT_EQ(rig_.log.back(), "hide");
  EXPECT_TRUE(rig_.Lines("burn ").empty());

  // The encoder got the paddings, the settings and one bitrate for the whole list.
  ASSERT_EQ(rig_.encoder.probes.size(), 2u);
  ASSERT_EQ(rig_.encoder.requests.size(), 2u);
  const EncodeRequest& first = rig_.encoder.requests[0];
  int h = 0, v = 0;
  ComputePadding(rig_.settings.tv_mode, rig_.settings.aspect_ratio, 640, 480, &h, &v);
  EXPECT_EQ(first.horizontal, h);
  EXPECT_EQ(first.vertical, v);
  EXPECT_EQ(first.tv_mode, rig_.settings.tv_mode);
  EXPECT_EQ(first.video_kbps, FitVideoBitrate(1061.9));

  // The next run offers the folder this one wrote to; a cancelled dialog
  // changes nothing.
  rig_.log.clear();
  rig_.ui.output_folder_choice.clear();
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kNotStarted);
  EXPECT_EQ(rig_.log.front(), "output-folder-dialog " + out);
  EXPECT_EQ(rig_.settings.temporary_folder, dir_ + "/tmp/");
}

TEST_F(JobsTest, FilmOnPalDiscsIsFitAndChapteredAtItsFasterLength) {
  const double speed = 25 / (24000.0 / 1001);
  struct Case {
    int tv_mode;
    bool fast;
    double disc_seconds;  // of the 1000 s film
  };
  for (const Case& c : {Case{2, true, 1000 / speed}, Case{2, false, 1000}, Case{1, true, 1000}}) {
    SCOPED_TRACE(testing::Message() << "tv " << c.tv_mode << " fast " << c.fast);
    test::JobRig rig;
    rig.ui.temporary_folder_edit = dir_ + "/tmp/";
    rig.ui.output_folder_choice = dir_ + "/film" + std::to_string(c.tv_mode) + (c.fast ? "f" : "k");
    rig.settings.tv_mode = c.tv_mode;
    rig.settings.film_speed_fast = c.fast;
    // The speed-up is known from the probe, whatever the system and setting.
    rig.encoder.media["/src/film.avi"] = {1000, 640, 480, speed};
    rig.ui.files_to_add = {"/src/film.avi"};
    rig.control->AddChosenFiles();
    // The meter shows the length on the disc, as the fit uses it.
    const int per_mille = static_cast<int>(c.disc_seconds * 1000 / 9720);
    EXPECT_EQ(rig.ui.meter_text, "Use space " + std::to_string(per_mille / 10) + "." +
                                     std::to_string(per_mille % 10) + "%");
    rig.log.clear();
    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    const EncodeRequest& encode = rig.encoder.requests.back();
    EXPECT_EQ(encode.film_fast, c.fast);
    EXPECT_EQ(encode.video_kbps, FitVideoBitrate(c.disc_seconds));
    // Chapters from the length on the disc; the shorter file asks nothing.
    std::vector<std::string> sources = rig.Lines("builder source");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_NE(sources[0].find(" 300 " + std::to_string(static_cast<int>(c.disc_seconds))),
              std::string::npos)
        << sources[0];
    EXPECT_TRUE(rig.Lines("okcancel").empty());
  }
}

TEST_F(JobsTest, PositionCodesFollowTheList) {
  const std::vector<std::pair<int, std::vector<int>>> cases = {
      {1, {3}}, {2, {1, 2}}, {5, {1, 0, 0, 0, 2}}};
  for (const auto& [n, codes] : cases) {
    test::JobRig rig;
    rig.ui.temporary_folder_edit = dir_ + "/tmp/";
    rig.ui.output_folder_choice = dir_ + "/out" + std::to_string(n);
    for (int i = 0; i < n; ++i) rig.AddMedia("/s/f" + std::to_string(i) + ".avi", 10);
    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    std::vector<std::string> sources = rig.Lines("builder source");
    ASSERT_EQ(sources.size(), codes.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_NE(sources[i].find(".vob " + std::to_string(codes[i]) + " 300 10"), std::string::npos)
          << sources[i];
    }
  }
}

TEST_F(JobsTest, SameFileNamesAreBothAuthored) {
  rig_.AddMedia("/a/movie.avi", 10);
  rig_.AddMedia("/b/movie.avi", 20);
  ASSERT_EQ(rig_.control->ConvertToFolder(), JobResult::kSucceeded);
  const std::string out = dir_ + "/out/";
  EXPECT_EQ(rig_.Lines("builder source"),
            (std::vector<std::string>{"builder source " + out + "movie.vob 1 300 10",
                                      "builder source " + out + "movie_2.vob 2 300 20"}));
  EXPECT_FALSE(Exists(out + "movie.vob"));
  EXPECT_FALSE(Exists(out + "movie_2.vob"));
}

TEST_F(JobsTest, ChecksBeforeAnyWork) {
  // Empty list: "Divx to DVD" stops the preview first; "Divx to HD" asks nothing.
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kFailed);
  EXPECT_EQ(rig_.log,
            (std::vector<std::string>{"stop-preview", "message[Vobrisk|] No file in the list"}));
  rig_.log.clear();
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kFailed);
  EXPECT_EQ(rig_.log, std::vector<std::string>{"message[Vobrisk|] No file in the list"});

  List(1);
  rig_.burner.recorders = 0;
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kFailed);
  EXPECT_EQ(Messages(), std::vector<std::string>{"message[Vobrisk|] No DVD recorder found!"});
  rig_.log.clear();
  EXPECT_EQ(rig_.control->BurnExistingMovie(), JobResult::kFailed);
  EXPECT_EQ(rig_.log, std::vector<std::string>{"message[Vobrisk|] No DVD recorder found!"});

  // A folder that cannot be made; the setting keeps the new text.
  rig_.burner.recorders = 1;
  Touch(dir_ + "/blocker");
  rig_.ui.temporary_folder_edit = dir_ + "/blocker/tmp/";
  rig_.log.clear();
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kFailed);
  EXPECT_EQ(Messages(), std::vector<std::string>{"message[Vobrisk|] Fail to create tmp folder " +
                                                 dir_ + "/blocker/tmp/"});
  EXPECT_EQ(rig_.settings.temporary_folder, dir_ + "/blocker/tmp/");
  EXPECT_TRUE(rig_.Lines("disable").empty());

  // Cancel in the output folder dialog.
  rig_.ui.output_folder_choice.clear();
  rig_.log.clear();
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kNotStarted);
  EXPECT_EQ(rig_.log.size(), 1u);
  EXPECT_EQ(rig_.encoder.encodings, 0);
}

TEST_F(JobsTest, PathsTooLongForTheEngineAreRefusedBeforeEncoding) {
  List(1);
  const std::string long_folder = dir_ + "/" + std::string(250 - dir_.size(), 'd') + "/";
  ASSERT_LE(long_folder.size(), 255u);
  rig_.ui.output_folder_choice = long_folder;  // fits; the movie folder under it does not
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kFailed);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "message[Vobrisk|] The movie folder " + long_folder +
                            "vobrisk/ is longer than 238 characters; choose a shorter folder or "
                            "label"});
  EXPECT_EQ(rig_.encoder.encodings, 0);
  EXPECT_TRUE(rig_.Lines("disable").empty());
}

TEST_F(JobsTest, OldDvdFilesAreDeletedOnlyAfterOk) {
  List(1);
  const std::string old = dir_ + "/out/vobrisk/VIDEO_TS/";
  ASSERT_EQ(CreateFolderPath(old), 0);
  Touch(old + "vts_03_2.vob");
  rig_.ui.ok_cancel_answers = {false};
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kNotStarted);
  EXPECT_EQ(rig_.Lines("okcancel"),
            std::vector<std::string>{"okcancel[warning|] Found vob or ifo files in temporary "
                                     "path " +
                                     old + ",delete all of them? -> cancel"});
  EXPECT_TRUE(Exists(old + "vts_03_2.vob"));
  EXPECT_EQ(rig_.encoder.encodings, 0);

  rig_.ui.ok_cancel_answers = {true};
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kSucceeded);
  EXPECT_FALSE(Exists(old + "vts_03_2.vob"));

  // "Divx to DVD" says "output".
  rig_.ui.temporary_folder_edit = dir_ + "/out";
  rig_.log.clear();
  rig_.ui.ok_cancel_answers = {false};
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kNotStarted);
  EXPECT_NE(Last("okcancel").find("Found vob or ifo files in output path " + old),
            std::string::npos);
}

TEST_F(JobsTest, DivxToDvdBurnsTheMovieFolder) {
  List(2);
  rig_.ui.recorder_selection = 0;
  rig_.settings.recorder_index = 999;
  rig_.ui.dvd_label_edit = "HOLIDAY";
  rig_.settings.burn.copies = 2;
  rig_.settings.burn.disc = burning::Dvd9Disc();
  rig_.settings.burn.verify = false;
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kSucceeded);
  EXPECT_EQ(rig_.burner.options, rig_.settings.burn) << "the burn options reach the burner";
  const std::string movie = dir_ + "/tmp/HOLIDAY/";
  EXPECT_EQ(rig_.settings.recorder_index, 0);
  EXPECT_EQ(rig_.settings.dvd_label, "HOLIDAY");
  EXPECT_EQ(rig_.Lines("burn "),
            std::vector<std::string>{"burn " + movie + " #0 label HOLIDAY percent 0"});
  EXPECT_EQ(Last("caption"), "caption Step 4 of 4,Burning DVD...");
  EXPECT_EQ(rig_.ui.status, "Writing data,finished 100%");
  EXPECT_EQ(rig_.ui.position, 100);
  EXPECT_NE(Last("message").find("Mission accomplished! Total Time:"), std::string::npos);
  EXPECT_TRUE(Exists(movie + "VIDEO_TS/VIDEO_TS.IFO")) << "kept: delete temporary files is off";
  ExpectWindowBack();
}

// A failed burn keeps the movie, whatever "Delete temporary files" says, and
// says where it is.
TEST_F(JobsTest, DeleteTemporaryFilesWaitsForASuccessfulBurn) {
  List(1);
  rig_.settings.delete_temporary_files = 1;
  rig_.burner.result = 7;
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kFailed);
  EXPECT_TRUE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_TRUE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VTS_01_1.VOB"));
  EXPECT_NE(Last("message").find("The DVD movie was kept in " + dir_ +
                                 "/tmp/vobrisk/; \"HD to DVD\" burns it again"),
            std::string::npos);
  ExpectWindowBack();

  rig_.burner.result = 0;
  rig_.ui.ok_cancel_answers = {true};  // the old movie is replaced
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kSucceeded);
  EXPECT_FALSE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_FALSE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VTS_01_1.VOB"));
}

TEST_F(JobsTest, HdToDvdBurnsTheChosenFolder) {
  rig_.ui.temporary_folder_edit = "/data/my dvd";
  rig_.ui.burn_folder_choice = "/data/old movie/VIDEO_TS/";
  rig_.control->state().cancel_requested = 1;  // left over from an earlier stop
  EXPECT_EQ(rig_.control->BurnExistingMovie(), JobResult::kSucceeded);
  EXPECT_EQ(rig_.log.front(), "burn-folder-dialog /data/my dvd/vobrisk/VIDEO_TS/");
  EXPECT_EQ(rig_.control->folder_dialog_text(), "/data/my dvd/vobrisk/VIDEO_TS/");
  EXPECT_EQ(rig_.Lines("burn "),
            std::vector<std::string>{"burn /data/old movie/VIDEO_TS/ #0 label vobrisk percent 0"});
  EXPECT_EQ(rig_.Lines("caption"), std::vector<std::string>{"caption Burning DVD..."});
  EXPECT_EQ(rig_.control->state().step_count, 1);
  EXPECT_EQ(rig_.encoder.encodings, 0);
  EXPECT_NE(Last("message").find("Mission accomplished!"), std::string::npos);
  ExpectWindowBack();

  rig_.ui.burn_folder_choice.clear();
  rig_.log.clear();
  EXPECT_EQ(rig_.control->BurnExistingMovie(), JobResult::kNotStarted);
  EXPECT_TRUE(rig_.Lines("burn ").empty());
  EXPECT_TRUE(rig_.Lines("disable").empty());

  rig_.ui.burn_folder_choice = "/x/";
  rig_.burner.result = 1;
  rig_.log.clear();
  EXPECT_EQ(rig_.control->BurnExistingMovie(), JobResult::kFailed);
  EXPECT_TRUE(Messages().empty());
  ExpectWindowBack();
}

// Cancel pressed while file 3 of 5 is encoded, then confirmed.
TEST_F(JobsTest, ConfirmedStopDuringEncodingDeletesWhatWasMade) {
  List(5);
  rig_.encoder.on_report = [&](int index, int report) {
    if (index == 2 && report == 1) rig_.control->RequestCancel();
  };
  rig_.ui.yes_no_answers = {true};
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kStopped);
  EXPECT_EQ(rig_.encoder.encodings, 3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(Exists(dir_ + "/out/f" + std::to_string(i) + ".vob")) << i;
  }
  EXPECT_TRUE(Builder().empty());
  EXPECT_FALSE(Exists(dir_ + "/out/vobrisk"));
  EXPECT_TRUE(Messages().empty());
  ExpectWindowBack();
}

TEST_F(JobsTest, LateCancelIsNeverAskedAndEndsTheJob) {
  List(3);
  // The Cancel arrives in a pump of the encoder's last report for file 2, and no
  // further report comes: the flag is found after that file.
  bool armed = false;
  rig_.encoder.on_report = [&](int index, int report) { armed = index == 1 && report == 3; };
  rig_.ui.on_pump = [&] {
    if (armed) {
      armed = false;
      rig_.control->RequestCancel();
    }
  };
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kStopped);
  EXPECT_TRUE(rig_.Lines("yesno").empty());
  EXPECT_EQ(rig_.encoder.encodings, 2);
  EXPECT_FALSE(Exists(dir_ + "/out/f0.vob"));
  EXPECT_FALSE(Exists(dir_ + "/out/f1.vob"));
  ExpectWindowBack();
}

TEST_F(JobsTest, DeclinedStopGoesOn) {
  List(2);
  rig_.encoder.on_report = [&](int index, int report) {
    if (index == 0 && report == 1) rig_.control->RequestCancel();
  };
  rig_.ui.yes_no_answers = {false};
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kSucceeded);
  EXPECT_EQ(rig_.Lines("yesno").size(), 1u);
  EXPECT_EQ(rig_.encoder.encodings, 2);
  EXPECT_EQ(rig_.control->state().cancel_requested, 0);
}

TEST_F(JobsTest, ConfirmedStopWhileAuthoringRemovesThePartialMovie) {
  List(2);
  rig_.builder_script.on_report = [&](int kind, double value) {
    if (kind == 2 && value == 50) rig_.control->RequestCancel();
  };
  rig_.ui.yes_no_answers = {true};
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kStopped);
  EXPECT_TRUE(rig_.Lines("burn ").empty());
  EXPECT_FALSE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VTS_01_1.VOB"));
  EXPECT_FALSE(Exists(dir_ + "/tmp/vobrisk"));
  EXPECT_FALSE(Exists(dir_ + "/tmp/f0.vob"));
  EXPECT_FALSE(Exists(dir_ + "/tmp/f1.vob"));
  EXPECT_TRUE(Messages().empty());
  ExpectWindowBack();
}

// The window's label edit goes through the same check as the console's --label.
TEST_F(JobsTest, ALabelThatIsNotOneFolderNameStopsEveryJobBeforeAnyWork) {
  List(1);
  for (const char* label : {"", "a/b", "../up", "..", ".", "line\nbreak"}) {
    SCOPED_TRACE(label);
    rig_.ui.dvd_label_edit = label;
    for (auto job : {&JobControl::ConvertToFolder, &JobControl::ConvertAndBurn}) {
      rig_.log.clear();
      EXPECT_EQ(((*rig_.control).*job)(), JobResult::kFailed);
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_NE(Messages()[0].find(*label ? "cannot be used" : "The DVD label is empty"),
                std::string::npos)
          << Messages()[0];
      EXPECT_TRUE(rig_.Lines("okcancel").empty());
    }
  }
  EXPECT_EQ(rig_.encoder.encodings, 0);
  EXPECT_FALSE(Exists(dir_ + "/up"));
}

// Limits the list decides are found when the job starts, never after the encoding.
TEST_F(JobsTest, LimitsOfTheTitleAndTheDiscAreCheckedBeforeEncoding) {
  struct Case {
    const char* what;
    int files;
    double seconds;
    bool dvd;
    const char* message;  // empty: the job runs
    burning::DiscSize disc = burning::Dvd5Disc();
  };
  const Case cases[] = {
      // The first file has its half-second opening chapter: 2 + 253 = 255 chapters.
      {"255 chapters", 254, 1, false, ""},
      {"256 chapters", 255, 1, false,
       "The 255 files of title 1 make 256 chapters, but a DVD title holds at most 255 chapters"},
      {"title clock", 4, 6000, false,
       "Title 1 would play 6:40:00, but a title can last at most "
       "6:37:40; remove files from the list"},
      {"dual-layer disc", 2, 25000, true, "more than the 4150390 sectors of a dual-layer DVD",
       burning::Dvd9Disc()},
      {"single-layer disc", 2, 13000, true,
       "more than the 2294921 sectors of the DVD-5 (4.7 GB) disc chosen; choose DVD-9 (8.5 GB) "
       "as the disc size"},
      {"mini disc", 1, 9000, true,
       "more than the 683593 sectors of the mini DVD (1.4 GB) disc chosen", burning::MiniDisc()},
      // At a lower rate two hours fit the small disc.
      {"the mini disc's rate", 1, 7000, true, "", burning::MiniDisc()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::JobRig rig;
    rig.settings.burn.disc = c.disc;
    rig.ui.temporary_folder_edit = dir_ + "/tmp/";
    rig.ui.output_folder_choice = dir_ + "/out/";
    for (int i = 0; i < c.files; ++i)
      rig.AddMedia("/src/f" + std::to_string(i) + ".avi", c.seconds);
    rig.log.clear();
    const JobResult result = c.dvd ? rig.control->ConvertAndBurn() : rig.control->ConvertToFolder();
    const std::vector<std::string> messages = rig.Lines("message");
    if (*c.message == '\0') {
      EXPECT_EQ(result, JobResult::kSucceeded) << (messages.empty() ? "" : messages[0]);
      EXPECT_EQ(rig.encoder.encodings, c.files);
    } else {
      EXPECT_EQ(result, JobResult::kFailed);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
      EXPECT_EQ(rig.encoder.encodings, 0);
    }
  }
}

TEST_F(JobsTest, AFileNameTooLongForItsCopyAsksForARenameNotAShorterFolder) {
  rig_.AddMedia("/src/" + std::string(252, 'n') + ".avi", 100);
  rig_.log.clear();
  EXPECT_EQ(rig_.control->ConvertToFolder(), JobResult::kFailed);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("(256 characters, 255 allowed); rename the file"), std::string::npos)
      << Messages()[0];
  EXPECT_EQ(rig_.encoder.encodings, 0);
}

TEST_F(JobsTest, StopRequestedAfterAuthoringEndsBeforeTheBurn) {
  List(1);
  rig_.ui.on_pump = [&] {
    if (rig_.ui.status == "Fixing dvd movie...100%") rig_.control->RequestCancel();
  };
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kStopped);
  EXPECT_TRUE(rig_.Lines("burn ").empty());
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"message[Vobrisk|] The DVD movie was kept in " + dir_ +
                                     "/tmp/vobrisk/; \"HD to DVD\" burns it "
                                     "again"});
  EXPECT_TRUE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VIDEO_TS.IFO")) << "the movie was finished";
  ExpectWindowBack();
}

TEST_F(JobsTest, AuthoringErrorIsShownWithTheEngineLine) {
  List(2);
  rig_.builder_script.result = 1;
  rig_.builder_script.last_error = "ERR:  no video in stream";
  EXPECT_EQ(rig_.control->ConvertAndBurn(), JobResult::kFailed);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "message[Vobrisk|] Fail to generate dvd movie\nERR:  no video in "
                            "stream"});
  EXPECT_TRUE(rig_.Lines("burn ").empty());
  EXPECT_FALSE(Exists(dir_ + "/tmp/vobrisk/VIDEO_TS/VTS_01_0.IFO"));
  EXPECT_FALSE(Exists(dir_ + "/tmp/f0.vob"));
  ExpectWindowBack();
}

TEST_F(JobsTest, EncoderFailuresStopTheJobNamingTheSource) {
  struct Case {
    const char* name;
    bool write_output;
    int result;
    const char* error;
    const char* expected;
  };
  const Case cases[] = {
      {"no output", false, 0, "", "Fail to convert /src/0/f0.avi\nNo vob file was written to "},
      {"error", true, 1, "No space left on device",
       "Fail to convert /src/0/f0.avi\nNo space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::JobRig rig;
    rig.ui.temporary_folder_edit = dir_ + "/tmp/";
    rig.ui.output_folder_choice = dir_ + "/" + c.name;
    rig.AddMedia("/src/0/f0.avi", 10);
    rig.AddMedia("/src/1/f1.avi", 10);
    rig.encoder.write_output = c.write_output;
    rig.encoder.result = c.result;
    rig.encoder.error_text = c.error;
    EXPECT_EQ(rig.control->ConvertToFolder(), JobResult::kFailed);
    std::vector<std::string> messages = rig.Lines("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(std::string("message[Vobrisk|] ") + c.expected, 0), 0u)
        << messages[0];
    EXPECT_TRUE(rig.Lines("builder").empty());
    EXPECT_FALSE(Exists(dir_ + "/" + c.name + "/f0.vob"));
    EXPECT_TRUE(rig.ui.enabled);
    EXPECT_FALSE(rig.ui.shown);
  }
}

}  // namespace
}  // namespace vobrisk::jobs
