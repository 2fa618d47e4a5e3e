// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "jobs/jobs.h"
#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs {
namespace {

class SourceListTest : public ::testing::Test {
 protected:
  // Rows as "number|path|duration".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < rig_.ui.RowCount(); ++r) {
      rows.push_back(rig_.ui.RowText(r, 0) + "|" + rig_.ui.RowText(r, 1) + "|" +
                     rig_.ui.RowText(r, 2));
    }
    return rows;
  }
  void AddThree() {
    rig_.encoder.media["/m/a.avi"] = {1800, 640, 480};
    rig_.encoder.media["/m/b.avi"] = {3600, 720, 576};
    rig_.encoder.media["/m/c.avi"] = {2700.5, 640, 272};
    rig_.ui.files_to_add = {"/m/a.avi", "/m/b.avi", "/m/c.avi"};
    rig_.control->AddChosenFiles();
  }
  const SourceList& sources() { return rig_.control->sources(); }
  test::JobRig rig_;
};

TEST_F(SourceListTest, AddingProbesEachFileAndFillsRowsAndMeter) {
  AddThree();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"          1|/m/a.avi|00:30:00",
                                              "          2|/m/b.avi|01:00:00",
                                              "          3|/m/c.avi|00:45:00"}));
  EXPECT_EQ(sources().size(), 3);
  EXPECT_DOUBLE_EQ(sources().TotalDuration(), 8100.5);
  EXPECT_EQ(sources()[2].probe.width, 640);
  EXPECT_EQ(sources()[2].probe.height, 272);
  EXPECT_EQ(rig_.ui.meter_text, "Use space 83.3%");
  EXPECT_EQ(rig_.ui.meter_position, 833);
  ASSERT_EQ(rig_.encoder.probes.size(), 3u);
  EXPECT_TRUE(rig_.encoder.requests.empty());
  EXPECT_EQ(rig_.encoder.probes[0].source, "/m/a.avi");
  // Film speed is asked for whatever the settings: they may change before the job.
  EXPECT_TRUE(rig_.encoder.probes[0].film_speed);
}

TEST_F(SourceListTest, MeterTexts) {
  struct Case {
    double total;
    const char* text;
    int bar;
  };
  const Case cases[] = {{0, "Use space 0.0%", 0},
                        {9720, "Use space 100.0%", 1000},
                        {12000, "Use space 123.4%", 1000},  // the bar stays full
                        {4435, "Use space 45.6%", 456}};
  for (const Case& c : cases) {
    SourceList& list = rig_.project.sources;
    while (!list.empty()) list.Remove(0);
    Source source;
    source.path = "/m/a.avi";
    source.probe.duration = c.total;
    source.probe.width = 640;
    source.probe.height = 480;
    if (c.total > 0) list.Append(source);
    rig_.control->ShowSpaceUsed();
    EXPECT_EQ(rig_.ui.meter_text, c.text);
    EXPECT_EQ(rig_.ui.meter_position, c.bar) << c.text;
  }
}

TEST_F(SourceListTest, RemovingRenumbersAndSelectsTheNextRow) {
  AddThree();
  rig_.ui.SelectRow(1);
  rig_.log.clear();
  rig_.control->RemoveSelected();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"          1|/m/a.avi|00:30:00",
                                              "          2|/m/c.avi|00:45:00"}));
  EXPECT_DOUBLE_EQ(sources().TotalDuration(), 4500.5);
  EXPECT_EQ(sources().size(), 2);
  EXPECT_EQ(sources()[1].probe.duration, 2700.5);
  EXPECT_EQ(sources()[1].probe.height, 272);
  EXPECT_EQ(rig_.ui.SelectedRow(), 1);
  EXPECT_EQ(rig_.log.back(), "focus-list");

  rig_.ui.SelectRow(1);  // the last row
  rig_.control->RemoveSelected();
  EXPECT_EQ(rig_.ui.SelectedRow(), -1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"          1|/m/a.avi|00:30:00"});

  rig_.log.clear();
  rig_.control->RemoveSelected();  // nothing selected
  EXPECT_TRUE(rig_.log.empty());
  rig_.ui.SelectRow(0);
  rig_.control->RemoveSelected();
  EXPECT_EQ(sources().size(), 0);
  EXPECT_EQ(sources().TotalDuration(), 0);
  EXPECT_EQ(rig_.ui.meter_text, "Use space 0.0%");
}

TEST_F(SourceListTest, MovingSwapsPathsDurationsAndNumbersStay) {
  AddThree();
  rig_.ui.SelectRow(2);
  rig_.log.clear();
  rig_.control->MoveSelectedUp();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"          1|/m/a.avi|00:30:00",
                                              "          2|/m/c.avi|00:45:00",
                                              "          3|/m/b.avi|01:00:00"}));
  EXPECT_EQ(rig_.ui.SelectedRow(), 1);
  EXPECT_EQ(sources()[1].probe.duration, 2700.5);
  EXPECT_EQ(sources()[1].probe.height, 272);
  EXPECT_EQ(sources()[2].probe.duration, 3600);
  EXPECT_EQ(sources()[2].probe.width, 720);
  EXPECT_EQ(rig_.Lines("select"), std::vector<std::string>{"select 1"});

  rig_.control->MoveSelectedDown();
  EXPECT_EQ(rig_.ui.RowText(2, 1), "/m/c.avi");
  EXPECT_EQ(rig_.ui.SelectedRow(), 2);

  // At the ends only the focus moves.
  for (auto [row, down] : {std::pair{2, true}, std::pair{0, false}}) {
    rig_.ui.SelectRow(row);
    const std::vector<std::string> before = Rows();
    rig_.log.clear();
    down ? rig_.control->MoveSelectedDown() : rig_.control->MoveSelectedUp();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(rig_.log, std::vector<std::string>{"focus-list"});
  }
}

TEST_F(SourceListTest, MovingWithoutSelectionWarnsAndOneFileDoesNothing) {
  AddThree();
  rig_.ui.DeselectRow(rig_.ui.SelectedRow());
  rig_.log.clear();
  rig_.control->MoveSelectedUp();
  rig_.control->MoveSelectedDown();
  EXPECT_EQ(rig_.log, (std::vector<std::string>{"message[Warning|] No item was selected!",
                                                "message[Warning|] No item was selected!"}));

  test::JobRig one;
  one.AddMedia("/x.avi", 5);
  one.log.clear();
  one.control->MoveSelectedUp();
  EXPECT_TRUE(one.log.empty());
}

TEST_F(SourceListTest, UnreadableFilesAreRefusedByName) {
  rig_.AddMedia("/m/ok.avi", 100);
  rig_.encoder.media["/m/sound-only.avi"] = {30, 0, 0};
  rig_.ui.files_to_add = {"/m/garbage.avi", "/m/sound-only.avi", "/m/ok2.avi"};
  rig_.encoder.media["/m/ok2.avi"] = {50, 320, 240};
  rig_.log.clear();
  rig_.control->AddChosenFiles();
  EXPECT_EQ(sources().size(), 2);
  EXPECT_EQ(rig_.ui.RowText(1, 1), "/m/ok2.avi");
  EXPECT_DOUBLE_EQ(sources().TotalDuration(), 150);
  const std::vector<std::string> messages = rig_.Lines("message");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("/m/garbage.avi"), std::string::npos);
  EXPECT_NE(messages[1].find("/m/sound-only.avi"), std::string::npos);

  // A reused place must not keep an older file's numbers.
  rig_.ui.SelectRow(1);
  rig_.control->RemoveSelected();
  rig_.ui.files_to_add = {"/m/garbage.avi"};
  rig_.control->AddChosenFiles();
  EXPECT_EQ(sources().size(), 1);
}

TEST_F(SourceListTest, RefusedFilesAreNamedWithTheProbesReason) {
  const std::string m = test::TestDir();
  for (const char* name : {"/song.mp3", "/list.m3u8", "/odd.mkv", "/film.mkv"}) {
    test::Touch(m + name);
  }
  // A file that is not there is named for that, whatever the probe says.
  rig_.encoder.probe_results = {
      {m + "/song.mp3", 3}, {m + "/list.m3u8", 1}, {m + "/odd.mkv", 4}, {m + "/gone.avi", 1}};
  rig_.encoder.media[m + "/film.mkv"] = {60, 1920, 1080};
  rig_.ui.files_to_add = {m + "/song.mp3", m + "/list.m3u8", m + "/odd.mkv", m + "/gone.avi",
                          m + "/film.mkv"};
  rig_.log.clear();
  rig_.control->AddChosenFiles();
  EXPECT_EQ(sources().size(), 1);
  EXPECT_EQ(rig_.ui.RowText(0, 1), m + "/film.mkv");
  EXPECT_EQ(rig_.Lines("message"),
            (std::vector<std::string>{
                "message[Vobrisk|] " + m + "/song.mp3 was not added: it holds no video",
                "message[Vobrisk|] " + m +
                    "/list.m3u8 was not added: it is not a video file that can be read",
                "message[Vobrisk|] " + m +
                    "/odd.mkv was not added: its video is in a form that cannot be decoded",
                "message[Vobrisk|] Cannot read " + m +
                    "/gone.avi: No such file or directory; it was not added"}));
}

TEST_F(SourceListTest, MissingEncoderLibraryIsReported) {
  rig_.encoder.result = -1;
  rig_.encoder.error_text = "libquillonavs.so: cannot open shared object file";
  rig_.ui.files_to_add = {"/m/a.avi", "/m/b.avi"};
  rig_.control->AddChosenFiles();
  EXPECT_EQ(sources().size(), 0);
  EXPECT_EQ(rig_.Lines("message"),
            std::vector<std::string>{"message[Vobrisk|] Cannot read /m/a.avi\n"
                                     "libquillonavs.so: cannot open shared object file"});
}

TEST_F(SourceListTest, TheListHoldsAtMost1024Files) {
  std::vector<std::string> paths;
  for (int i = 0; i < kMaxSources + 2; ++i) {
    paths.push_back("/many/" + std::to_string(i) + ".avi");
    rig_.encoder.media[paths.back()] = {1, 16, 16};
  }
  rig_.ui.files_to_add = paths;
  rig_.control->AddChosenFiles();
  EXPECT_EQ(sources().size(), kMaxSources);
  EXPECT_EQ(rig_.ui.RowCount(), kMaxSources);
  EXPECT_EQ(rig_.encoder.probes.size(), static_cast<size_t>(kMaxSources));
  EXPECT_EQ(rig_.Lines("message"),
            std::vector<std::string>{"message[Vobrisk|] The list holds at most 1024 files; these "
                                     "were not added:\n/many/1024.avi\n/many/1025.avi"});
  // A stray probe report while the list is full lands nowhere.
  rig_.control->ProgressReport(kProbeDuration, 99);
  EXPECT_EQ(sources()[kMaxSources - 1].probe.duration, 1);
}

// The model tells every change once, in the view's terms, and ignores rows it
// does not hold; a file listed twice shares its track choice.
TEST(SourceListModel, ChangesReachTheObserverAndBadRowsChangeNothing) {
  SourceList list;
  std::vector<std::string> told;
  list.SetObserver([&](const SourceList& l, const SourceListChange& c) {
    const char* kinds[] = {"insert", "remove", "swap", "update"};
    told.push_back(std::string(kinds[static_cast<int>(c.kind)]) + " " + std::to_string(c.row) +
                   " " + std::to_string(c.other) + " of " + std::to_string(l.size()));
  });
  for (const char* path : {"/a.avi", "/b.avi", "/a.avi"}) {
    Source source;
    source.path = path;
    source.probe.duration = 100;
    source.probe.width = 640;
    source.probe.height = 480;
    ASSERT_TRUE(list.Append(source));
  }
  list.Swap(0, 1);
  list.Swap(1, 1);  // nothing to do
  list.Swap(0, 3);
  list.Remove(3);
  list.Remove(-1);
  list.SetTracks("/a.avi", FileTrackChoice{TrackPick{}});
  list.SetTitleName(5, "nowhere");
  list.SetChapters(0, {{0, "Start"}, {60, "Later"}});
  list.Remove(0);
  EXPECT_EQ(told,
            (std::vector<std::string>{"insert 0 -1 of 1", "insert 1 -1 of 2", "insert 2 -1 of 3",
                                      "swap 0 1 of 3", "update 1 -1 of 3", "update 2 -1 of 3",
                                      "update 0 -1 of 3", "remove 0 -1 of 2"}));
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/a.avi", "/a.avi"}));
  EXPECT_EQ(list.TrackChoices().count("/a.avi"), 1u);
  EXPECT_TRUE(list.TracksOf("/a.avi"));
  EXPECT_FALSE(list.TracksOf("/b.avi"));
  EXPECT_DOUBLE_EQ(list.TotalDuration(), 200);

  // A full list takes no more.
  Source one;
  one.path = "/x.avi";
  while (list.Append(one)) {
  }
  EXPECT_EQ(list.size(), kMaxSources);
  EXPECT_TRUE(list.full());
}

TEST_F(SourceListTest, BrowsingForTheTemporaryFolderAddsTheSlash) {
  rig_.ui.temporary_folder_edit = "/old/";
  rig_.ui.browse_choice = "/data/work";
  rig_.control->BrowseForTemporaryFolder();
  EXPECT_TRUE(rig_.HasLine("browse[Select a temporary folder] /old/"));
  EXPECT_EQ(rig_.ui.temporary_folder_edit, "/data/work/");
  EXPECT_EQ(rig_.settings.temporary_folder, "/data/work/");

  rig_.ui.browse_choice = std::nullopt;
  rig_.control->BrowseForTemporaryFolder();
  EXPECT_EQ(rig_.ui.temporary_folder_edit, "/data/work/");
  rig_.ui.browse_choice = "/";
  rig_.control->BrowseForTemporaryFolder();
  EXPECT_EQ(rig_.settings.temporary_folder, "/");
}

}  // namespace
}  // namespace vobrisk::jobs
