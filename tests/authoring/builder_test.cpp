// SPDX-License-Identifier: GPL-3.0-or-later
// The description builder: chapter ranges, commands, and the authoring child.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "authoring/dvd_description_builder.h"
#include "authoring/model.h"
#include "tests/authoring/author_support.h"

namespace vobrisk::test {
namespace {

namespace fs = std::filesystem;
using Range = CDvdDescriptionBuilder::Range;
constexpr double kEnd = -1;

TEST(ChapterRanges, FollowTheChapterRule) {
  struct {
    const char* what;
    int position, interval, duration;
    std::vector<Range> ranges;
  } cases[] = {
      {"only file of 1000 s",
       3,
       300,
       1000,
       {{0, 0.5}, {0.5, 300.5}, {300.5, 600.5}, {600.5, 900.5}, {900.5, 999.5}, {999.5, kEnd}}},
      {"middle file of 1000 s", 0, 300, 1000, {{0, 300}, {300, 600}, {600, 900}, {900, kEnd}}},
      {"last file, exactly 10 s after the last chapter", 2, 300, 310, {{0, 300}, {300, kEnd}}},
      {"last file, 11 s after the last chapter",
       2,
       300,
       311,
       {{0, 300}, {300, 310.5}, {310.5, kEnd}}},
      {"first file shorter than the interval", 1, 300, 100, {{0, 0.5}, {0.5, kEnd}}},
      {"middle file shorter than the interval", 0, 300, 100, {{0, kEnd}}},
      {"first file of 1000 s",
       1,
       300,
       1000,
       {{0, 0.5}, {0.5, 300.5}, {300.5, 600.5}, {600.5, 900.5}, {900.5, kEnd}}},
      {"interval 0", 3, 0, 1000, {{0, kEnd}}},
      {"interval -1", 0, -1, 1000, {{0, 0.5}, {0.5, kEnd}}},
  };
  for (const auto& c : cases) {
    std::vector<Range> got =
        CDvdDescriptionBuilder::ChapterRanges(c.position, c.interval, c.duration);
    ASSERT_EQ(got.size(), c.ranges.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].start, c.ranges[i].start) << c.what << " range " << i;
      EXPECT_EQ(got[i].end, c.ranges[i].end) << c.what << " range " << i;
    }
  }
}

TEST(TitleCommands, BytesOfEveryType) {
  struct {
    int type, argument;
    std::array<unsigned char, 8> bytes;
  } cases[] = {
      {0, 0, {0x30, 0x03, 0, 0, 0, 0x01, 0, 0}},
      {0, 5, {0x30, 0x03, 0, 0, 0, 0x05, 0, 0}},
      {0, 0x105, {0x30, 0x03, 0, 0, 0, 0x05, 0, 0}},
      {1, 9, {0x30, 0x08, 0, 0, 0, 0xC0, 0, 0}},
      {2, 9, {0x30, 0x08, 0, 0, 0, 0x83, 0, 0}},
      {3, 0, {}},
      {7, 4, {}},
  };
  for (const auto& c : cases) {
    std::array<unsigned char, 8> got;
    got.fill(0xEE);
    CDvdDescriptionBuilder::MakeTitleCommand(c.type, c.argument, got.data());
    EXPECT_EQ(got, c.bytes) << "type " << c.type << " argument " << c.argument;
  }
}

TEST(DescriptionBuilder, RecordsHoldTheTitleAndItsSources) {
  CDvdDescriptionBuilder b;
  EXPECT_EQ(b.AddSource("early.vob", 3, 300, 10), -1);  // before any title
  ASSERT_EQ(b.AddTitleSet(), 0);
  EXPECT_EQ(b.AddSource("early.vob", 3, 300, 10), -1);  // before the title PGC
  ASSERT_EQ(b.AddTitleProgramChain(7, 0), 0);
  ASSERT_EQ(b.AddSource("/tmp/a.vob", 1, 300, 1000), 0);
  ASSERT_EQ(b.AddSource("/tmp/b.vob", 2, 300, 20), 0);
  EXPECT_EQ(b.MenuLanguage(), 0);
  EXPECT_EQ(b.TitleSetCount(), 1);

  const authoring::pgc_table* titles = b.TitleTable(0);
  ASSERT_NE(titles, nullptr);
  EXPECT_EQ(titles->kind, authoring::kDomainVts);
  ASSERT_EQ(titles->pgc_count, 1);
  const authoring::pgc* p = titles->pgcs[0];
  ASSERT_EQ(p->post_count, 1);
  EXPECT_EQ(std::vector<uint8_t>(p->post_commands[0], p->post_commands[0] + 8),
            std::vector<uint8_t>(8, 0));
  ASSERT_EQ(p->source_count, 2);
  EXPECT_STREQ(p->sources[0]->file_name, "/tmp/a.vob");
  ASSERT_EQ(p->sources[0]->range_count, 5);
  const authoring::cell_range& lead = p->sources[0]->ranges[0];
  EXPECT_EQ(lead.start, 0);
  EXPECT_EQ(lead.end, 45000);
  EXPECT_EQ(lead.chapter_kind, authoring::kChapterProgram);
  EXPECT_EQ(lead.pause, 0);
  EXPECT_EQ(p->sources[0]->ranges[1].end, 300.5 * 90000);
  EXPECT_LT(p->sources[0]->ranges[4].end, 0);  // to the end of the source
  ASSERT_EQ(p->sources[1]->range_count, 2);
  EXPECT_EQ(p->sources[1]->ranges[1].start, 19.5 * 90000);
  const authoring::menu_set* menus = b.TitleSetMenus(0);
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->unit_count, 0);
}

// The video manager's title menu is one command-only chain under the title
// entry; a second one, or one without commands, is refused and changes nothing.
TEST(DescriptionBuilder, ManagerTitleMenuOnceWithItsCommands) {
  CDvdDescriptionBuilder b;
  const unsigned char jump[1][8] = {{0x30, 0x06, 0, 1, 1, 0x83, 0, 0}};
  EXPECT_EQ(b.AddManagerTitleMenu(jump, 0), -1);
  EXPECT_EQ(b.AddManagerTitleMenu(nullptr, 1), -1);
  EXPECT_EQ(b.ManagerMenus(), nullptr);
  ASSERT_EQ(b.AddManagerTitleMenu(jump, 1), 0);
  EXPECT_EQ(b.AddManagerTitleMenu(jump, 1), -1);
  const authoring::menu_set* menus = b.ManagerMenus();
  ASSERT_NE(menus, nullptr);
  ASSERT_EQ(menus->unit_count, 1);
  EXPECT_STREQ(menus->units[0].language, "en");
  const authoring::pgc_table* table = menus->units[0].table;
  EXPECT_EQ(table->kind, authoring::kDomainVmgm);
  ASSERT_EQ(table->pgc_count, 1);
  const authoring::pgc* p = table->pgcs[0];
  EXPECT_EQ(p->entry_mask, 1 << 2);
  EXPECT_EQ(p->source_count, 0);
  ASSERT_EQ(p->pre_count, 1);
  EXPECT_EQ(std::vector<uint8_t>(p->pre_commands[0], p->pre_commands[0] + 8),
            std::vector<uint8_t>(jump[0], jump[0] + 8));
  EXPECT_NE(b.DescriptionText().find("manager\nmenus en\npgc 4 0\npre 3006000101830000\n"),
            std::string::npos)
      << b.DescriptionText();
  // Further command chains follow it; the first play is one chain, set once.
  const unsigned char title[1][8] = {{0x30, 0x02, 0, 0, 0, 1, 0, 0}};
  ASSERT_EQ(b.AddManagerCommandChain(title, 1), 0);
  EXPECT_EQ(table->pgc_count, 2);
  EXPECT_EQ(table->pgcs[1]->entry_mask, 0);
  EXPECT_EQ(b.SetFirstPlay(title, 0), -1);
  ASSERT_EQ(b.SetFirstPlay(title, 1), 0);
  EXPECT_EQ(b.SetFirstPlay(title, 1), -1);
  EXPECT_EQ(CDvdDescriptionBuilder().AddManagerCommandChain(title, 1), -1) << "no title menu";
}

TEST(DescriptionBuilder, StreamLanguagesGoToTheTitleSpace) {
  CDvdDescriptionBuilder b;
  EXPECT_EQ(b.SetAudioLanguage(0, "en"), -1) << "no title table yet";
  ASSERT_EQ(b.AddTitleSet(), 0);
  ASSERT_EQ(b.AddTitleProgramChain(3, 0), 0);
  EXPECT_EQ(b.SetAudioLanguage(1, "DE"), 0);
  EXPECT_EQ(b.SetSubpictureLanguage(31, "fr"), 0);
  for (const char* bad : {"e", "eng", "e1", "", " n"}) {
    EXPECT_EQ(b.SetAudioLanguage(0, bad), -1) << bad;
  }
  EXPECT_EQ(b.SetAudioLanguage(0, nullptr), -1);
  EXPECT_EQ(b.SetAudioLanguage(8, "en"), -1);
  EXPECT_EQ(b.SetAudioLanguage(-1, "en"), -1);
  EXPECT_EQ(b.SetSubpictureLanguage(32, "en"), -1);
  const vobrisk::authoring::vob_set* vs = b.TitleTable(0)->vobs;
  EXPECT_EQ(vs->audio[0].language_flag, 0);
  EXPECT_EQ(vs->audio[1].language_flag, 2);
  EXPECT_STREQ(vs->audio[1].language, "de");
  EXPECT_EQ(vs->subpicture[31].language_flag, 2);
  EXPECT_STREQ(vs->subpicture[31].language, "fr");
  EXPECT_EQ(vs->audio_track_count, 0) << "the scan still numbers the tracks";
}

TEST(DescriptionBuilder, OutputFolderIsNeverCutShort) {
  CDvdDescriptionBuilder b;
  EXPECT_EQ(b.SetOutputFolder(nullptr), -1);
  EXPECT_STREQ(b.OutputFolder(), "");
  std::string fits(255, 'f');
  EXPECT_EQ(b.SetOutputFolder(fits.c_str()), 0);
  EXPECT_EQ(b.OutputFolder(), fits);
  testing::internal::CaptureStderr();
  EXPECT_EQ(b.SetOutputFolder(std::string(300, 'g').c_str()), -1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(b.OutputFolder(), fits);
  EXPECT_NE(said.find("ERR:  Output folder is longer than 255 characters"), std::string::npos);
  EXPECT_EQ(b.LastError().rfind("ERR:  Output folder is longer", 0), 0u);
}

TEST(DescriptionBuilder, TwentyTitleSetsAtMost) {
  CDvdDescriptionBuilder b;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(b.AddTitleSet(), 0);
  }
  EXPECT_EQ(b.AddTitleSet(), -1);
  EXPECT_EQ(b.TitleSetCount(), 20);
}

// Progress reports the parent relayed, in order.
std::vector<std::pair<int, double>> g_reports;
int g_stop_after = -1;

int RecordReport(int kind, double value) {
  g_reports.emplace_back(kind, value);
  return g_stop_after >= 0 && static_cast<int>(g_reports.size()) >= g_stop_after ? -1 : 0;
}

void Describe(CDvdDescriptionBuilder& b, const std::string& folder,
              const std::vector<std::string>& files) {
  b.SetOutputFolder(folder.c_str());
  b.AddTitleSet();
  b.AddTitleProgramChain(3, 0);
  for (size_t i = 0; i < files.size(); ++i) {
    b.AddSource(files[i].c_str(),
                files.size() == 1       ? 3
                : i == 0                ? 1
                : i + 1 == files.size() ? 2
                                        : 0,
                300, 12);
  }
  b.MenuLanguage();
}

DvdStreamSpec TwelveSeconds() {
  DvdStreamSpec s;
  s.seconds = 12;
  return s;
}

TEST(DescriptionBuilderRun, RelaysChangedProgressAndAuthorsTheFolder) {
  std::string folder = ScratchDir("builder_run") + "/DISC";
  std::string source = DvdProgramStream(TwelveSeconds());
  CDvdDescriptionBuilder b;
  Describe(b, folder, {source});
  g_reports.clear();
  g_stop_after = -1;
  b.SetProgressHook(&RecordReport);
  testing::internal::CaptureStderr();
  int result = b.Run();
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(result, 0) << b.LastError();
  EXPECT_EQ(b.LastError(), "");
  // The child's log reaches the caller's standard error.
  EXPECT_NE(log.find("INFO: creating VTS\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: creating table of contents\n"), std::string::npos);
  EXPECT_NE(log.find("STAT: fixed "), std::string::npos);

  ASSERT_FALSE(g_reports.empty());
  EXPECT_EQ(g_reports.front().first, 2);
  EXPECT_EQ(g_reports.back(), std::make_pair(3, 100.0));
  bool fixing = false;
  for (size_t i = 0; i < g_reports.size(); ++i) {
    if (i > 0) {
      EXPECT_NE(g_reports[i], g_reports[i - 1]) << "repeated report " << i;
    }
    fixing = fixing || g_reports[i].first == 3;
    EXPECT_EQ(g_reports[i].first, fixing ? 3 : 2) << "kind 2 after kind 3 at " << i;
  }
  for (const char* name :
       {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"}) {
    EXPECT_TRUE(fs::exists(folder + "/VIDEO_TS/" + name)) << name;
  }
  EXPECT_EQ(b.Run(), 1);  // a description is authored once
}

TEST(DescriptionBuilderRun, AnAuthoringErrorReturnsTheChildStatusAndItsErrorLine) {
  const std::string scratch = ScratchDir("builder_error");
  std::string folder = scratch + "/DISC";
  CDvdDescriptionBuilder b;
  Describe(b, folder, {folder + "/../missing.vob"});
  testing::internal::CaptureStderr();
  int result = b.Run();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(b.LastError(),
            "ERR:  Error opening " + folder + "/../missing.vob: No such file or directory");
  EXPECT_FALSE(fs::exists(folder + "/VIDEO_TS/VIDEO_TS.IFO"));

  // A source that is no program stream at all must not author an empty movie.
  std::string junk = scratch + "/junk.vob";
  std::ofstream(junk) << std::string(20000, 'x');
  CDvdDescriptionBuilder no_video;
  Describe(no_video, folder, {junk});
  testing::internal::CaptureStderr();
  EXPECT_EQ(no_video.Run(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(no_video.LastError(),
            "ERR:  No DVD video found in the title sources (no navigation pack)");
  // The failed run takes back what it wrote, and only that.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(junk));

  // NTSC with MPEG audio alone plays silent on NTSC players; as a second track
  // beside AC-3, or on PAL, it is fine.
  DvdStreamSpec mp2;
  mp2.ntsc = true;
  mp2.seconds = 1;
  mp2.audio = "mp2";
  CDvdDescriptionBuilder mp2_only;
  Describe(mp2_only, folder, {DvdProgramStream(mp2)});
  testing::internal::CaptureStderr();
  EXPECT_EQ(mp2_only.Run(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(mp2_only.LastError().rfind("ERR:  The titles are NTSC and their only audio is MPEG", 0),
            0u)
      << mp2_only.LastError();
  EXPECT_FALSE(fs::exists(folder));
  mp2.ntsc = false;
  CDvdDescriptionBuilder pal_mp2;
  Describe(pal_mp2, folder, {DvdProgramStream(mp2)});
  testing::internal::CaptureStderr();
  EXPECT_EQ(pal_mp2.Run(), 0) << pal_mp2.LastError();
  testing::internal::GetCapturedStderr();
  fs::remove_all(folder);

  CDvdDescriptionBuilder empty;
  empty.SetOutputFolder(folder.c_str());
  empty.AddTitleSet();
  testing::internal::CaptureStderr();
  EXPECT_EQ(empty.Run(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(empty.LastError(), "ERR:  no titles defined");
}

TEST(DescriptionBuilderRun, AHookAnsweringMinusOneEndsTheChild) {
  std::string folder = ScratchDir("builder_stop") + "/DISC";
  std::string source = DvdProgramStream(TwelveSeconds());
  CDvdDescriptionBuilder b;
  Describe(b, folder, {source, source, source, source});
  g_reports.clear();
  g_stop_after = 1;
  b.SetProgressHook(&RecordReport);
  testing::internal::CaptureStderr();
  int result = b.Run();
  testing::internal::GetCapturedStderr();
  g_stop_after = -1;
  EXPECT_EQ(result, CDvdDescriptionBuilder::kStopped);
  EXPECT_EQ(g_reports.size(), 1u);
  // The child is gone: nothing more is written, the video manager never appears.
  std::string vob = folder + "/VIDEO_TS/VTS_01_1.VOB";
  auto size_of = [&] { return fs::exists(vob) ? fs::file_size(vob) : 0; };
  auto before = size_of();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(size_of(), before);
  EXPECT_FALSE(fs::exists(folder + "/VIDEO_TS/VIDEO_TS.IFO"));
}

// The first report is held until the other thread has asked for the stop, so
// the child is still at work when the stop comes, however the threads are
// scheduled on a busy machine.
std::mutex g_stop_mutex;
std::condition_variable g_stop_signal;
bool g_first_report = false;
bool g_stop_asked = false;

int HoldFirstReportUntilStopped(int, double) {
  std::unique_lock<std::mutex> lock(g_stop_mutex);
  if (!g_first_report) {
    g_first_report = true;
    g_stop_signal.notify_all();
    g_stop_signal.wait(lock, [] { return g_stop_asked; });
  }
  return 0;
}

TEST(DescriptionBuilderRun, StopFromAnotherThreadEndsTheChild) {
  std::string folder = ScratchDir("builder_stop_thread") + "/DISC";
  std::string source = DvdProgramStream(TwelveSeconds());
  CDvdDescriptionBuilder b;
  Describe(b, folder, std::vector<std::string>(8, source));
  b.SetProgressHook(&HoldFirstReportUntilStopped);
  std::thread stopper([&] {
    std::unique_lock<std::mutex> lock(g_stop_mutex);
    g_stop_signal.wait(lock, [] { return g_first_report; });
    b.Stop();
    g_stop_asked = true;
    g_stop_signal.notify_all();
  });
  testing::internal::CaptureStderr();
  int result = b.Run();
  testing::internal::GetCapturedStderr();
  stopper.join();
  EXPECT_EQ(result, CDvdDescriptionBuilder::kStopped);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(folder + "/VIDEO_TS/VIDEO_TS.IFO"));
}

TEST(AuthorCommand, AuthorsTheStreamsIntoTheLabelledFolder) {
  DvdStreamSpec first = TwelveSeconds();
  first.seconds = 8;
  DvdStreamSpec last = TwelveSeconds();
  last.seconds = 14;
  std::string out = ScratchDir("author_command");
  std::string cli = std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli";
  std::string log = out + "/log.txt";
  ASSERT_EQ(RunToFile({cli, "author", "--label", "MOVIE", out, DvdProgramStream(first),
                       DvdProgramStream(last)},
                      log),
            0);
  std::vector<uint8_t> text = ReadFileBytes(log);
  EXPECT_NE(std::string(text.begin(), text.end()).find("INFO: creating VTS"), std::string::npos);
  std::string listing = CaptureProgram({"lsdvd", "-c", out + "/MOVIE"});
  // 8 s first file: lead-in and the rest; 14 s last file: up to the final half second.
  EXPECT_NE(listing.find("Chapters: 04"), std::string::npos) << listing;

  ASSERT_EQ(RunToFile({cli, "author", out, DvdProgramStream(first)}, log), 0);
  EXPECT_TRUE(fs::exists(out + "/vobrisk/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_EQ(RunToFile({cli, "author", out, out + "/missing.mpg"}, log), 1);
  EXPECT_EQ(RunToFile({cli, "author", out}, log), 2);
}

}  // namespace
}  // namespace vobrisk::test
