// SPDX-License-Identifier: GPL-3.0-or-later
// Every path of one burn, against the scripted library.
#include "burning/burn_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "tests/burning/dvd_folder.h"
#include "tests/burning/fake_burn_library.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

constexpr const char* kNoDisc =
    "No disc in the writer,please insert a blank disc to the writer,and then press 'OK'";
constexpr const char* kNotEmpty =
    "Disc is not empty or rewritable,please insert an empty disc or a rewitable disc,and then "
    "press 'OK'";
constexpr const char* kNotEmptyDl =
    "Disc is not empty or rewritable,please insert a 8.5G empty or rewitable disc,and then press "
    "'OK'";
constexpr const char* kNeedDl =
    "Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then press 'OK'";

int g_events = 0;
int CountEvents(int, void*, long long*, long long*) {
  ++g_events;
  return 0;
}

const std::vector<DvdFile> kSmallMovie = {{"VIDEO_TS.IFO", 6144},
                                          {"VIDEO_TS.BUP", 6144},
                                          {"VTS_01_0.IFO", 8192},
                                          {"VTS_01_1.VOB", 40960},
                                          {"VTS_01_0.BUP", 8192}};

class BurnSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base =
        ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    movie_parent_ = base + "/holiday";
    folder_ = MakeVideoTsFolder(movie_parent_, kSmallMovie);
    library_.watch = &burner_;
    request_.folder = folder_;
    request_.recorder_address = "/dev/sr0";
    request_.progress = &CountEvents;
    request_.burn_percent = &burn_percent_;
    request_.burner = &burner_;
    g_events = 0;
  }

  long Burn() { return BurnDvdFolder(library_, prompts_, request_); }

  // The session leaves nothing behind, whatever the path.
  void ExpectCleanedUp() {
    EXPECT_EQ(library_.live_recorders, 0);
    EXPECT_EQ(burner_.recorder, nullptr);
    EXPECT_EQ(burner_.library, nullptr);
  }

  std::string movie_parent_, folder_;
  FakeBurnLibrary library_;
  ScriptedPrompts prompts_;
  BurnerReference burner_;
  long long burn_percent_ = 77;
  BurnRequest request_;
};

TEST_F(BurnSessionTest, BlankDiscIsWrittenClosedAndEjected) {
  EXPECT_EQ(Burn(), 0);
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_TRUE(prompts_.questions.empty());
  const std::vector<std::string> expected = {"CreateImage",
                                             "CreateRecorder",
                                             "ProbeSupportedWriteModes",
                                             "TestUnitReady",
                                             "GetTrackInformation",
                                             "GetDiscInformation",
                                             "GetInsertedDiscType",
                                             "GetBufferUnderrunProtection",
                                             "SetBufferUnderrunProtection",
                                             "SetSpeeds",
                                             "SendOpc",
                                             "TrackAtOnceFromTree",
                                             "CloseSession",
                                             "Eject",
                                             "DestroyRecorder"};
  EXPECT_EQ(library_.calls, expected);
  EXPECT_TRUE(library_.published_during_write);
  EXPECT_GT(library_.written_bytes, 0);
  EXPECT_EQ(burn_percent_, 0);
  EXPECT_GT(g_events, 0);                     // the caller's callback reached the library
  EXPECT_EQ(library_.last_label, "holiday");  // the folder above VIDEO_TS
  ExpectCleanedUp();
}

TEST_F(BurnSessionTest, LabelSettingWinsAndTestWriteSkipsCalibrationAndClosing) {
  request_.label_setting = "MY FILM";
  request_.test_write = true;
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(library_.last_label, "MY FILM");
  EXPECT_EQ(library_.Count("SendOpc"), 0);
  EXPECT_EQ(library_.Count("CloseSession"), 0);
  EXPECT_EQ(library_.Count("Eject"), 1);
}

TEST_F(BurnSessionTest, FolderAboveVideoTsIsRetriedOneLevelDown) {
  request_.folder = movie_parent_ + "/";
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(request_.folder, movie_parent_ + "/VIDEO_TS/");
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(library_.last_label, "holiday");
}

TEST_F(BurnSessionTest, FolderWithoutDvdFilesShowsTheSecondTreesMessage) {
  const std::string empty = ScratchDir("burn_session_empty_folder");
  request_.folder = empty + "/";
  EXPECT_EQ(Burn(), kStatusUnset);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], "Could not find file " + empty + "/VIDEO_TS/video_ts.ifo");
  EXPECT_EQ(library_.Count("CreateRecorder"), 0);
  ExpectCleanedUp();
}

TEST_F(BurnSessionTest, TooLargeMovieIsRefusedBeforeAnyRecorderCall) {
  const std::string base = ScratchDir("burn_session_too_large");
  std::vector<DvdFile> files = {
      {"VIDEO_TS.IFO", 2048}, {"VIDEO_TS.BUP", 2048}, {"VTS_01_0.IFO", 2048}};
  for (int part = 1; part <= 8; ++part) {
    files.push_back({"VTS_01_" + std::to_string(part) + ".VOB", 1073739776, true});
  }
  request_.folder = MakeVideoTsFolder(base + "/big", files);
  EXPECT_EQ(Burn(), kStatusUnset);
  EXPECT_EQ(prompts_.messages,
            std::vector<std::string>{"DVD source is too large to fit on one disc."});
  EXPECT_EQ(library_.Count("CreateImage"), 0);
  EXPECT_EQ(library_.Count("CreateRecorder"), 0);
}

TEST_F(BurnSessionTest, RecorderWithoutTrackAtOnceWritesNothing) {
  library_.track_at_once = false;
  EXPECT_NE(Burn(), 0);
  EXPECT_EQ(prompts_.messages, std::vector<std::string>{"Track-At-Once is unsupported!!!"});
  EXPECT_EQ(library_.Count("TestUnitReady"), 0);
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 0);
  ExpectCleanedUp();
}

TEST_F(BurnSessionTest, NoDiscThenABlankDisc) {
  FakeDisc none;
  none.present = false;
  library_.discs = {none, FakeDisc{}};
  prompts_.answers = {true};
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(prompts_.questions, std::vector<std::string>{kNoDisc});
  EXPECT_EQ(library_.Count("TestUnitReady"), 2);
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 1);
}

TEST_F(BurnSessionTest, FullDiscPromptRepeatsUntilCancel) {
  FakeDisc full;
  full.not_empty = true;
  library_.discs = {full};
  prompts_.answers = {true, true, false};
  const long status = Burn();
  EXPECT_NE(status, 0);
  EXPECT_EQ(prompts_.questions, (std::vector<std::string>{kNotEmpty, kNotEmpty, kNotEmpty}));
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 0);
  EXPECT_EQ(library_.Count("Blank"), 0);
  EXPECT_TRUE(prompts_.messages.empty());
  ExpectCleanedUp();
}

TEST_F(BurnSessionTest, UsedRewritableDiscIsBlankedThenWritten) {
  FakeDisc used;
  used.not_empty = true;
  used.erasable = true;
  used.type = kDiscDvdRw;
  library_.discs = {used};
  prompts_.answers = {true};
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(prompts_.questions,
            std::vector<std::string>{"The DVD-RW in the recorder holds data. Erase it and write "
                                     "the movie?"});
  EXPECT_EQ(prompts_.status_texts, (std::vector<std::string>{"Blanking...", "Burning..."}));
  const auto blank = std::find(library_.calls.begin(), library_.calls.end(), "Blank");
  const auto write = std::find(library_.calls.begin(), library_.calls.end(), "TrackAtOnceFromTree");
  ASSERT_NE(blank, library_.calls.end());
  EXPECT_LT(blank, write);
}

TEST_F(BurnSessionTest, EmptyRewritableDiscIsNotBlanked) {
  FakeDisc fresh;
  fresh.erasable = true;
  library_.discs = {fresh};
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(library_.Count("Blank"), 0);
  EXPECT_TRUE(prompts_.status_texts.empty());
}

class DualLayerSessionTest : public BurnSessionTest {
 protected:
  void SetUp() override {
    BurnSessionTest::SetUp();
    // 2294922 sectors: one more than a single-layer disc holds.
    std::vector<DvdFile> files = {{"VIDEO_TS.IFO", 2048},
                                  {"VIDEO_TS.BUP", 2048},
                                  {"VTS_01_0.IFO", 2048},
                                  {"VTS_01_0.BUP", 2048}};
    std::uint64_t left = 2294922 - 5;
    std::vector<std::uint32_t> cells;
    for (int part = 1; left > 0; ++part) {
      const std::uint64_t sectors = std::min<std::uint64_t>(left, 524287);
      cells.push_back(static_cast<std::uint32_t>(2294922 - 5 - left));
      files.insert(files.end() - 1,
                   {"VTS_01_" + std::to_string(part) + ".VOB", sectors * 2048, true});
      left -= sectors;
    }
    request_.folder = MakeVideoTsFolder(
        ScratchDir(std::string("burn_session_dl_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "/dl",
        files);
    // The title set's cells start where each VOB file does.
    WriteVtsIfoWithCells(request_.folder + "VTS_01_0.IFO", cells);
    cells_ = cells;
  }
  std::vector<std::uint32_t> cells_;
};

TEST_F(DualLayerSessionTest, SingleLayerDiscsArePromptedAwayUntilADualLayerDisc) {
  FakeDisc single;  // blank DVD-R
  FakeDisc dual;
  dual.type = kDiscDvdPlusRDualLayer;
  library_.discs = {single, single, dual};
  prompts_.answers = {true, true};
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(prompts_.questions, (std::vector<std::string>{kNeedDl, kNeedDl}));
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 1);
}

TEST_F(DualLayerSessionTest, UsedDualLayerDiscAsksForAnEmptyOne) {
  FakeDisc used;
  used.type = kDiscDvdMinusRDualLayer;
  used.not_empty = true;
  library_.discs = {used};
  prompts_.answers = {false};
  EXPECT_NE(Burn(), 0);
  EXPECT_EQ(prompts_.questions, std::vector<std::string>{kNotEmptyDl});
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 0);
}

TEST_F(BurnSessionTest, CancelledWriteEndsSilently) {
  library_.failures["TrackAtOnceFromTree"] = {kExceptionCancelled, kStatusUnset, "stopped"};
  EXPECT_EQ(Burn(), kStatusUnset);
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(library_.Count("CloseSession"), 0);
  EXPECT_EQ(library_.Count("Eject"), 0);
  ExpectCleanedUp();
}

TEST_F(BurnSessionTest, CancelThroughThePublishedRecorderStopsTheWrite) {
  library_.cancel_during_write = &burner_;
  EXPECT_EQ(Burn(), kStatusUnset);
  EXPECT_EQ(library_.Count("Cancel"), 1);
  EXPECT_TRUE(prompts_.messages.empty());
  ExpectCleanedUp();
  // Once the burn is over a cancel reaches nothing.
  CancelPublishedBurner(burner_);
  EXPECT_EQ(library_.Count("Cancel"), 1);
}

// Failures of single calls: the message shown (exception 3, status 44, text
// 'bad'), and whether the burn went on to write and eject.
struct CallFailure {
  const char* call;
  const char* message;  // empty: no message
  bool writes;
  long status;  // the session's result
};

class CallFailureTest : public BurnSessionTest,
                        public ::testing::WithParamInterface<CallFailure> {};

TEST_P(CallFailureTest, ShowsItsMessageAndGoesOnOrCleansUp) {
  const CallFailure& f = GetParam();
  library_.failures[f.call] = {3, 44, "bad"};
  EXPECT_EQ(Burn(), f.status);
  if (f.message[0] != '\0') {
    EXPECT_EQ(prompts_.messages, std::vector<std::string>{f.message});
  } else {
    EXPECT_TRUE(prompts_.messages.empty());
  }
  EXPECT_EQ(library_.written_bytes > 0, f.writes);
  ExpectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallFailureTest,
    ::testing::Values(
        CallFailure{"CreateImage", "Create UDF system failed, exception 3, status 44, text 'bad'",
                    false, 44},
        CallFailure{"CreateRecorder",
                    "Construct DVD burner failed, exception 3, status 44, text 'bad'", false, 44},
        CallFailure{"ProbeSupportedWriteModes",
                    "Probe supported write modes failed, exception 3, status 44, text 'bad'\n",
                    false, 44},
        CallFailure{"GetTrackInformation",
                    "DVDVideoTrackAtOnceFromTree: StarBurn_CdvdBurnerGrabber_GetTrackInformation() "
                    "failed, exception 3, status 44, text 'bad'\n",
                    false, 44},
        CallFailure{"GetDiscInformation",
                    "Get disc information failed, exception 3, status 44, text 'bad'\n", false, 44},
        CallFailure{"GetBufferUnderrunProtection",
                    "Getting buffer underrun protection failed, exception 3, status 44, text "
                    "'bad'\n",
                    false, 44},
        CallFailure{"SetBufferUnderrunProtection",
                    "Setting buffer underrun protection failed, exception 3, status 44, text "
                    "'bad'\n",
                    false, 44},
        // These go on: a slower burn, an uncalibrated one, a disc left open.
        CallFailure{"SetSpeeds",
                    "Setting maximum supported DVD speed failed, exception 3, status 44, text "
                    "'bad'\n",
                    true, 0},
        CallFailure{"SendOpc", "", true, 0},
        CallFailure{"CloseSession", "Closing disc failed, exception 3, status 44, text 'bad'\n",
                    true, 0},
        CallFailure{"TrackAtOnceFromTree", "Writting failed, exception 3, status 44, text 'bad'\n",
                    false, 44},
        CallFailure{"Eject", "Ejecting the disc failed, exception 3, status 44, text 'bad'\n", true,
                    44}));

TEST_F(BurnSessionTest, CancelExceptionWithADeviceStatusIsAFailureLikeAnyOther) {
  library_.failures["TrackAtOnceFromTree"] = {kExceptionCancelled, 9, "aborted"};
  EXPECT_EQ(Burn(), 9);
  EXPECT_EQ(prompts_.messages,
            std::vector<std::string>{"Writting failed, exception 14, status 9, text 'aborted'\n"});
}

TEST_F(BurnSessionTest, FailingCloseStillEjects) {
  library_.failures["CloseSession"] = {1, 5, "no"};
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(library_.Count("Eject"), 1);
}

TEST_F(BurnSessionTest, BlankFailureStopsBeforeWriting) {
  FakeDisc used;
  used.not_empty = true;
  used.erasable = true;
  library_.discs = {used};
  library_.failures["Blank"] = {2, 7, "worn out"};
  prompts_.answers = {true};
  EXPECT_EQ(Burn(), 7);
  EXPECT_EQ(prompts_.status_texts, std::vector<std::string>{"Blanking..."});
  EXPECT_EQ(prompts_.messages, std::vector<std::string>{
                                   "Blank disc failed, exception 2, status 7, text 'worn out'\n"});
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 0);
}

TEST_F(BurnSessionTest, NoUnderrunProtectionIsNotSwitchedOn) {
  library_.underrun_protection_supported = false;
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(library_.Count("SetBufferUnderrunProtection"), 0);
}

}  // namespace
}  // namespace vobrisk::test

namespace vobrisk::test {
namespace {

TEST_F(BurnSessionTest, EachCopyAsksForTheNextDiscAndComesOut) {
  request_.copies = 3;
  prompts_.answers = {true, false};  // the second disc, then no third
  EXPECT_NE(Burn(), 0);
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 2);
  EXPECT_EQ(library_.Count("Eject"), 2);
  EXPECT_EQ(prompts_.questions,
            (std::vector<std::string>{
                "Copy 1 of 3 is written. Insert the next blank disc, and then press 'OK'",
                "Copy 2 of 3 is written. Insert the next blank disc, and then press 'OK'"}));
  EXPECT_EQ(prompts_.copy_texts, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  ExpectCleanedUp();
}

TEST_F(BurnSessionTest, EjectSpeedAndSimulationReachTheLibrary) {
  struct Case {
    bool eject;
    int speed;
    bool simulate;
    int ejects, expected_speed, closes, opcs;
  };
  const Case cases[] = {{true, 0, false, 1, 0xFFFF, 1, 1},
                        {false, 5540, false, 0, 5540, 1, 1},
                        {true, 0, true, 1, 0xFFFF, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.eject << " " << c.speed << " " << c.simulate);
    library_ = FakeBurnLibrary{};
    request_.eject = c.eject;
    request_.write_speed = c.speed;
    request_.test_write = c.simulate;
    EXPECT_EQ(Burn(), 0);
    EXPECT_EQ(library_.Count("Eject"), c.ejects);
    EXPECT_EQ(library_.last_write_speed, c.expected_speed);
    EXPECT_EQ(library_.Count("CloseSession"), c.closes);
    EXPECT_EQ(library_.Count("SendOpc"), c.opcs);
    EXPECT_EQ(library_.live_recorders, 0);
  }
}

TEST_F(BurnSessionTest, DeclinedEraseAsksForAnotherDisc) {
  FakeDisc used;
  used.not_empty = true;
  used.erasable = true;
  used.type = kDiscDvdPlusRw;
  library_.discs = {used};
  prompts_.answers = {false, false};
  EXPECT_NE(Burn(), 0);
  EXPECT_EQ(
      prompts_.questions,
      (std::vector<std::string>{
          "The DVD+RW in the recorder holds data. Erase it and write the movie?", kNotEmpty}));
  EXPECT_EQ(library_.Count("Blank"), 0);
  EXPECT_EQ(library_.Count("TrackAtOnceFromTree"), 0);
}

TEST_F(BurnSessionTest, MovieLargerThanTheChosenDiscIsRefused) {
  // 5000 sectors of files against the smallest custom disc (4882 sectors).
  request_.folder = MakeVideoTsFolder(movie_parent_ + "2", {{"VIDEO_TS.IFO", 2048},
                                                            {"VIDEO_TS.BUP", 2048},
                                                            {"VTS_01_0.IFO", 2048},
                                                            {"VTS_01_1.VOB", 4996 * 2048, true},
                                                            {"VTS_01_0.BUP", 2048}});
  std::string error;
  ASSERT_TRUE(ParseDiscSize("10M", &request_.disc, &error)) << error;
  EXPECT_NE(Burn(), 0);
  EXPECT_EQ(prompts_.messages,
            std::vector<std::string>{"DVD source is too large for the disc: it takes at least "
                                     "4999 sectors and a custom (0.01 GB) disc holds 4882; "
                                     "choose a larger disc."});
  EXPECT_EQ(library_.Count("CreateRecorder"), 0);
}

TEST_F(DualLayerSessionTest, LayerBreakIsTheLastFittingCellStartAndIsLogged) {
  FakeDisc dual;
  dual.type = kDiscDvdPlusRDualLayer;
  library_.discs = {dual};
  char* text = nullptr;
  std::size_t size = 0;
  request_.log = open_memstream(&text, &size);
  EXPECT_EQ(Burn(), 0);
  std::fclose(request_.log);
  const std::string log(text, size);
  std::free(text);
  // The cells start at each part's first sector; VTS_01_1.VOB follows the
  // metadata and three small files.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("INFO: Layer break at sector (\\d+), "))) << log;
  const long long sector = std::stoll(m[1]);
  EXPECT_LE(sector, 2084960);
  // The fourth cell is the last that leaves the first layer within its limit.
  const long long first_vob = sector - cells_[3];
  EXPECT_GT(first_vob, 0);
  EXPECT_LT(first_vob, 600);
  EXPECT_GT(cells_[4] + first_vob, 2084960);
}

TEST_F(DualLayerSessionTest, NoCellWhereTheLayerMayChangeIsRefused) {
  WriteVtsIfoWithCells(request_.folder + "VTS_01_0.IFO", {0});
  EXPECT_NE(Burn(), 0);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].find("No cell of the movie starts where a dual-layer disc"), 0u)
      << prompts_.messages[0];
  EXPECT_EQ(library_.Count("CreateRecorder"), 0);
}

}  // namespace
}  // namespace vobrisk::test
