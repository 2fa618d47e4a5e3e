// SPDX-License-Identifier: GPL-3.0-or-later
// A "Divx to HD" job with the DVD menu setting on and off, against the fake
// builder and page writer: what the job describes to the engine and what each
// menu page shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "authoring/dvd_description_builder.h"
#include "jobs/jobs.h"
#include "jobs/menu_disc.h"
#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs {
namespace {

struct Source {
  std::string path;
  double seconds;
  std::string name;  // on its button
};

// Names with blanks, several dots and upper-case extensions; lengths of one,
// several and two pages of chapters.
const std::vector<Source> kSources = {{"/src/a/Holiday one.avi", 100, "Holiday one"},
                                      {"/src/b/two.part.MKV", 700, "two part"},
                                      {"/src/c/three.mp4", 2000, "three"}};

// What the job gave the encoder as each source's output, in list order.
std::vector<std::string> Intermediates(const test::JobRig& rig) {
  std::vector<std::string> out;
  for (const std::string& line : rig.Lines("encode ")) {
    out.push_back(line.substr(line.find(" -> ") + 4));
  }
  return out;
}

TEST(MenuJob, DivxToHdDescribesOneTitleOrATitlePerFileWithItsMenu) {
  struct Case {
    bool menu;
    int tv_mode;  // 1 NTSC, 2 PAL
    int aspect;   // 1 16:9, 2 4:3
  };
  for (const Case& k : {Case{false, 1, 1}, Case{true, 1, 1}, Case{true, 2, 2}}) {
    const bool menu = k.menu;
    const std::string name = std::string(menu ? "menu" : "plain") + std::to_string(k.tv_mode);
    SCOPED_TRACE(name);
    test::JobRig rig;
    const std::string dir = test::TestDir() + "/" + name;
    rig.settings.tv_mode = k.tv_mode;
    rig.settings.aspect_ratio = k.aspect;
    rig.ui.temporary_folder_edit = dir + "/tmp/";
    rig.ui.output_folder_choice = dir + "/out";
    rig.ui.dvd_label_edit = "Holiday";
    rig.settings.dvd_menu = menu;
    for (const Source& s : kSources) rig.AddMedia(s.path, s.seconds);
    rig.log.clear();

    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    const std::vector<std::string> in = Intermediates(rig);
    ASSERT_EQ(in.size(), 3u);
    const std::string movie = dir + "/out/Holiday/";
    const std::vector<std::string> written = rig.Lines("menu-page-write ");
    if (!menu) {
      // The structure of a disc without a menu: one title of all files.
      EXPECT_EQ(
          rig.Lines("builder"),
          (std::vector<std::string>{
              "builder folder " + StagingFolder(movie), "builder title-set", "builder pgc 3 0",
              "builder source " + in[0] + " 1 300 100", "builder source " + in[1] + " 0 300 700",
              "builder source " + in[2] + " 2 300 2000", "builder menu-language", "builder run"}));
      EXPECT_TRUE(written.empty());
      continue;
    }

    // Each title goes on to the next while "Play all" runs (register 1), else back
    // to the root menu; the last one always back. It starts by noting its number
    // in register 2 and, started from a menu (register 5), ends "Play all".
    const std::string to_menu = " 3008000000830000";
    const std::string ends = " 5300000000050000";
    const std::string from_menu = " 71b0050100000000";
    std::vector<std::string> expected = {
        "builder folder " + StagingFolder(movie), "builder title-set",
        "builder title-commands" + ends + " 3013000000020101" + to_menu + " pre 5300000100020000" +
            from_menu,
        // A chapter every 5 minutes, none shorter than 10 s at the end.
        "builder source " + in[0] + " chapters 0",
        "builder title-commands" + ends + " 3013000000030101" + to_menu + " pre 5300000200020000" +
            from_menu,
        "builder source " + in[1] + " chapters 0 300 600",
        "builder title-commands" + ends + to_menu + " pre 5300000300020000" + from_menu,
        "builder source " + in[2] + " chapters 0 300 600 900 1200 1500 1800"};
    // The main page notes that a menu was shown when entered; then the "Play all" chain, then
    // the chapter pages (none for the title of one chapter, 1 and 2), each with its
    // chapters, "Back" and the paging buttons.
    ASSERT_EQ(written.size(), 4u);
    std::vector<std::string> files;
    for (const std::string& line : written) files.push_back(line.substr(line.find(' ') + 1));
    // Each page clears the register the video manager names a page in and selects
    // its first button; the main page instead the picture (buttons 1, 2, 4: the
    // first title has no "Chapters") of the title in register 2, which it then
    // clears. Return on a chapter page leads to the main page.
    const std::string enter = " 5300000100050000 5300000000040000 5600000004000000";
    expected.push_back("builder menu-page " + files[0] + " root buttons 6" + enter +
                       " 5300000100030000 5620000004000203 5300000200030000 5620000008000203"
                       " 5300000300030000 5620000010000203 5300000000020000");
    expected.push_back("builder menu-chain 5300000100010000 5300000000050000 3003000000010000");
    // 3 and 7 chapters.
    const int chapter_buttons[] = {4, 8, 3};
    for (int p = 1; p < 4; ++p) {
      expected.push_back("builder menu-page " + files[static_cast<size_t>(p)] + " buttons " +
                         std::to_string(chapter_buttons[p - 1]) + enter + " up 1");
    }
    // The Chapter key opens the chapter page of the title playing (register 2),
    // else the root menu.
    expected.push_back(
        "builder menu-entry-chain 128 20a4000200020003 20a4000200030004 2004000000000001");
    // The Title key's menu jumps to the main page of title set 1.
    expected.push_back("builder manager-title-menu 3006000101830000");
    expected.push_back("builder menu-language");
    expected.push_back("builder run");
    EXPECT_EQ(rig.Lines("builder"), expected);

    const std::vector<menu::PageContent>& pages = rig.menu_pages.pages;
    ASSERT_EQ(pages.size(), 4u);
    const menu::PageContent& main = pages[0];
    EXPECT_EQ(main.heading, "Holiday");
    for (const menu::PageContent& p : rig.menu_pages.pages) {
      EXPECT_EQ(p.ntsc, k.tv_mode == 1);
      EXPECT_EQ(p.wide, k.aspect == 1);
    }
    EXPECT_TRUE(main.play_all);
    EXPECT_FALSE(main.next);
    ASSERT_EQ(main.items.size(), 3u);
    for (size_t t = 0; t < 3; ++t) {
      EXPECT_EQ(main.items[t].name, kSources[t].name);
      EXPECT_EQ(main.items[t].thumbnail_source, in[t]);
      EXPECT_DOUBLE_EQ(main.items[t].thumbnail_seconds, kSources[t].seconds * 0.1);
      EXPECT_EQ(main.items[t].chapters_button, t > 0);
    }
    // Chapter pages: a picture at each chapter's start, six to a page.
    size_t page = 1;
    for (size_t t = 1; t < 3; ++t) {
      const int count = t == 1 ? 3 : 7;
      std::vector<CDvdDescriptionBuilder::Range> chapters;
      for (int c = 0; c < count; ++c) chapters.push_back({300.0 * c, -1});
      for (size_t c = 0; c < chapters.size(); ++c, page += c % 6 == 0 ? 1 : 0) {
        ASSERT_LT(page, pages.size());
        const menu::PageContent& p = pages[page];
        EXPECT_EQ(p.heading, kSources[t].name + " - Chapters");
        EXPECT_TRUE(p.back);
        ASSERT_LT(c % 6, p.items.size());
        const menu::PageItem& item = p.items[c % 6];
        EXPECT_EQ(item.name, "Chapter " + std::to_string(c + 1));
        EXPECT_EQ(item.thumbnail_source, in[t]);
        EXPECT_DOUBLE_EQ(item.thumbnail_seconds, chapters[c].start);
      }
      if (chapters.size() % 6 != 0) ++page;
    }
    EXPECT_EQ(page, pages.size());
    EXPECT_TRUE(pages[2].next);
    EXPECT_TRUE(pages[3].previous);
    // The menu's streams go with the intermediate files.
    for (const std::string& f : files) EXPECT_FALSE(test::Exists(f)) << f;
  }
}

// The menu's look goes to every page as chosen, and a moving menu's pages loop.
TEST(MenuJob, TheLookReachesEveryPageAndAMovingMenuLoops) {
  for (bool motion : {false, true}) {
    SCOPED_TRACE(motion ? "moving" : "still");
    test::JobRig rig;
    const std::string dir = test::TestDir() + (motion ? "/moving" : "/still");
    rig.ui.temporary_folder_edit = dir + "/tmp/";
    rig.ui.output_folder_choice = dir + "/out";
    rig.ui.dvd_label_edit = "Holiday";
    rig.settings.dvd_menu = true;
    rig.settings.menu_look.design = "paper";
    rig.settings.menu_look.motion = motion;
    for (const Source& s : kSources) rig.AddMedia(s.path, s.seconds);
    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    // The main page and the chapter pages of the titles of more than one chapter.
    const size_t count = rig.menu_pages.pages.size();
    ASSERT_GE(count, 2u);
    ASSERT_EQ(rig.menu_pages.looks.size(), count);
    for (const menu::PageLook& look : rig.menu_pages.looks) {
      EXPECT_STREQ("paper", menu::DesignOf(look).name);
      EXPECT_EQ(motion, look.motion);
    }
    const std::vector<std::string> pages = rig.Lines("builder menu-page ");
    ASSERT_EQ(pages.size(), count);
    for (const std::string& line : pages) {
      EXPECT_EQ(motion, line.ends_with(" loop")) << line;
    }
  }
}

// Moving chapter pages would outgrow the menu space on a disc of many pages:
// there only the title pages move.
TEST(MenuJob, OnADiscOfManyPagesOnlyTheTitlePagesMove) {
  test::JobRig rig;
  const std::string dir = test::TestDir() + "/many";
  rig.ui.temporary_folder_edit = dir + "/tmp/";
  rig.ui.output_folder_choice = dir + "/out";
  rig.ui.dvd_label_edit = "Many";
  rig.settings.dvd_menu = true;
  rig.settings.menu_look.motion = true;
  // Each of three chapters, so each has a chapter page.
  for (int i = 0; i < 70; ++i) rig.AddMedia("/src/clip" + std::to_string(i) + ".avi", 700);
  ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
  const std::vector<menu::PageContent>& pages = rig.menu_pages.pages;
  ASSERT_GT(pages.size(), kMaxMovingPages);
  int moving = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const bool chapter_page = pages[p].back;
    EXPECT_EQ(!chapter_page, rig.menu_pages.looks[p].motion) << p;
    moving += rig.menu_pages.looks[p].motion ? 1 : 0;
  }
  EXPECT_EQ(12, moving);  // 70 titles, six to a page
}

// "Fast encoding" reaches every encoding of a job (never a probe), and only
// when it is on.
TEST(FastEncoding, EveryFileOfAJobIsEncodedAtTheSettingsQuality) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "best");
    test::JobRig rig;
    const std::string dir = test::TestDir() + (fast ? "/fast" : "/best");
    rig.ui.temporary_folder_edit = dir + "/tmp/";
    rig.ui.output_folder_choice = dir + "/out";
    rig.settings.fast_encoding = fast;
    for (const Source& s : kSources) rig.AddMedia(s.path, s.seconds);
    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    int encodings = 0;
    for (const EncodeRequest& r : rig.encoder.requests) {
      EXPECT_EQ(r.fast, fast) << r.source;
      ++encodings;
    }
    EXPECT_EQ(encodings, static_cast<int>(kSources.size()));
  }
}

// A title is named as the user named it (on the console), else by its file's
// title tag, else by its file name made readable; no two buttons show the
// same label.
TEST(MenuJob, TitlesAreNamedByTheirTagElseTheirFileName) {
  test::JobRig rig;
  const std::string dir = test::TestDir();
  rig.ui.temporary_folder_edit = dir + "/tmp/";
  rig.ui.output_folder_choice = dir + "/out";
  rig.settings.dvd_menu = true;
  const std::vector<std::string> paths = {"/src/a/holiday_2019.part1.avi", "/src/b/tagged.mkv",
                                          "/src/c/Clip.avi", "/src/d/Clip.mp4",
                                          "/src/e/Clip (2).avi"};
  for (const std::string& p : paths) {
    rig.AddMedia(p, 60);
    rig.encoder.listings[p] = "audio\t1\teng\t2\t-\n";
  }
  rig.encoder.listings["/src/b/tagged.mkv"] += "title\t  Our   summer\t\nchapter\t0\tStart\n";
  rig.encoder.listings["/src/a/holiday_2019.part1.avi"] += "title\tTagged too\n";
  rig.project.sources.SetTitleName(0, " Given  name ");
  ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
  ASSERT_FALSE(rig.menu_pages.pages.empty());
  std::vector<std::string> names;
  for (const menu::PageItem& item : rig.menu_pages.pages[0].items) names.push_back(item.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Given name", "Our summer", "Clip", "Clip (3)", "Clip (2)"}));
}

// A file's own chapter marks are its title's chapters, named on the chapter
// page; a file without gets the interval the user set. Without a menu the
// interval replaces the usual one (the lead-in and tail stay).
TEST(MenuJob, ChaptersFromTheFilesMarksElseTheChosenInterval) {
  for (bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "menu" : "plain");
    test::JobRig rig;
    const std::string dir = test::TestDir() + (menu ? "/menu" : "/plain");
    rig.ui.temporary_folder_edit = dir + "/tmp/";
    rig.ui.output_folder_choice = dir + "/out";
    rig.settings.dvd_menu = menu;
    rig.settings.chapter_minutes = 2;
    rig.AddMedia("/src/marked.mkv", 600);
    rig.AddMedia("/src/plain.avi", 300);
    for (const char* p : {"/src/marked.mkv", "/src/plain.avi"}) {
      rig.encoder.listings[p] = "audio\t1\teng\t2\t-\n";
    }
    rig.encoder.listings["/src/marked.mkv"] += "chapter\t0\tIntro\nchapter\t42.5\t-\n";
    ASSERT_EQ(rig.control->ConvertToFolder(), JobResult::kSucceeded);
    const std::vector<std::string> in = Intermediates(rig);
    ASSERT_EQ(in.size(), 2u);
    std::vector<std::string> sources;
    for (const std::string& line : rig.Lines("builder source ")) sources.push_back(line);
    if (!menu) {
      EXPECT_EQ(sources, (std::vector<std::string>{"builder source " + in[0] + " 1 120 600",
                                                   "builder source " + in[1] + " 2 120 300"}));
      continue;
    }
    EXPECT_EQ(sources,
              (std::vector<std::string>{"builder source " + in[0] + " chapters 0 42.5",
                                        "builder source " + in[1] + " chapters 0 120 240"}));
    const std::vector<menu::PageContent>& pages = rig.menu_pages.pages;
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[1].items.size(), 2u);
    EXPECT_EQ(pages[1].items[0].name, "Intro");
    EXPECT_EQ(pages[1].items[1].name, "Chapter 2");
    EXPECT_DOUBLE_EQ(pages[1].items[1].thumbnail_seconds, 42.5);
    ASSERT_EQ(pages[2].items.size(), 3u);
    EXPECT_EQ(pages[2].items[2].name, "Chapter 3");
  }
}

}  // namespace
}  // namespace vobrisk::jobs
