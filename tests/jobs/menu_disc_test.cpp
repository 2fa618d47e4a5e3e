// SPDX-License-Identifier: GPL-3.0-or-later
// A disc with a menu, driven through libdvdnav's virtual machine (the library the
// Linux players use): first play, buttons, titles, "Play all", chapter pages,
// the return to the menu and the Menu key; and the page plan and layout.
#include "jobs/menu_disc.h"

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "encoder/menu/menu_still.h"
#include "encoder/subpicture_unit.h"
#include "jobs/job_services.h"
#include "tests/jobs/disc_support.h"
#include "tests/support/disc_streams.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

namespace fs = std::filesystem;

MenuDiscRequest Request(int titles, double seconds = 2) {
  MenuDiscRequest r;
  r.heading = "Holiday";
  for (int i = 0; i < titles; ++i) {
    r.titles.push_back(
        {"/nowhere/t" + std::to_string(i) + ".vob", "Title " + std::to_string(i + 1), seconds});
  }
  return r;
}

TEST(MenuDiscPlan, PagesOfSixThenPlayAllThenChapterPages) {
  struct Case {
    int titles;
    double seconds;
    int main_pages;
    int chapter_pages_of_first;
  };
  // 2 s titles have one chapter and no chapter page; 2000 s ones one every 5
  // minutes, 7 on two pages.
  for (const Case& c : {Case{1, 2, 1, 0}, Case{6, 2, 1, 0}, Case{7, 2, 2, 0}, Case{13, 2, 3, 0},
                        Case{2, 2000, 1, 2}}) {
    MenuDiscPlan plan = PlanMenuDisc(Request(c.titles, c.seconds));
    int main = 0, first_title_chapters = 0;
    for (size_t i = 0; i < plan.pages.size(); ++i) {
      const MenuPagePlan& p = plan.pages[i];
      if (!p.chapter_page) {
        EXPECT_EQ(static_cast<int>(i) + 1, p.number);
        ++main;
      } else if (p.title == 0) {
        ++first_title_chapters;
      }
      EXPECT_LE(p.item_count, 6);
      EXPECT_GE(p.item_count, 1);
    }
    EXPECT_EQ(c.main_pages, main) << c.titles;
    EXPECT_EQ(c.main_pages + 1, plan.play_all_chain);
    EXPECT_EQ(c.chapter_pages_of_first, first_title_chapters) << c.seconds;
    // Chapter pages come after the "Play all" chain, numbered on.
    if (plan.pages.size() > static_cast<size_t>(main)) {
      EXPECT_EQ(plan.play_all_chain + 1, plan.pages[static_cast<size_t>(main)].number);
    }
  }
}

// A title's chapters: its source's marks (from 0, none within a second of the
// one before or of the end), else one every interval with no short last one;
// never a half-second lead-in or tail.
TEST(MenuTitleChapters, TheSourcesMarksElseOneEveryInterval) {
  struct Case {
    const char* what;
    double seconds;
    std::vector<double> marks;
    int interval;
    std::vector<double> starts;
  };
  const Case cases[] = {
      {"short: one chapter", 2, {}, 300, {0}},
      {"every 5 minutes", 1000, {}, 300, {0, 300, 600, 900}},
      {"no last chapter under 10 s", 905, {}, 300, {0, 300, 600}},
      {"every minute", 150, {}, 60, {0, 60, 120}},
      {"marks from 0", 100, {0, 12.5, 40}, 300, {0, 12.5, 40}},
      {"a first mark later than 0", 100, {5, 50}, 300, {0, 5, 50}},
      {"marks too close or past the end", 100, {0, 0.4, 30, 30.5, 99.5, 150}, 300, {0, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuDiscRequest r = Request(1, c.seconds);
    r.chapter_interval = c.interval;
    for (double m : c.marks) r.titles[0].chapters.push_back({m, ""});
    std::vector<double> starts;
    const std::vector<CDvdDescriptionBuilder::Range> ranges = MenuTitleChapters(r, 0);
    for (size_t k = 0; k < ranges.size(); ++k) {
      starts.push_back(ranges[k].start);
      EXPECT_EQ(ranges[k].end, k + 1 < ranges.size() ? ranges[k + 1].start : -1);
    }
    EXPECT_EQ(c.starts, starts);
  }
}

// "Page 1 of 3" on every page of a run of more than one, none on a lone page.
TEST(MenuDiscPlan, PagesOfARunAreNumbered) {
  MenuDiscRequest r = Request(13, 2);
  r.titles[0].seconds = 3000;  // 10 chapters, two pages
  const MenuDiscPlan plan = PlanMenuDisc(r);
  std::vector<std::string> labels;
  for (const MenuPagePlan& page : plan.pages) {
    labels.push_back(MenuPageContent(r, plan, page).page_label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3",
                                              "Page 1 of 2", "Page 2 of 2"}));
  const MenuDiscRequest one = Request(2, 2);
  EXPECT_EQ("", MenuPageContent(one, PlanMenuDisc(one), PlanMenuDisc(one).pages[0]).page_label);
}

// A title set per kind of tracks, at most as many as the engine holds: a disc
// that would need more is refused with a message before anything is drawn.
TEST(MenuDiscPlan, MoreKindsOfTracksThanTitleSetsAreRefused) {
  MenuDiscRequest r = Request(CDvdDescriptionBuilder::kMaxTitleSets + 1);
  for (size_t t = 0; t < r.titles.size(); ++t) r.titles[t].track_layout = static_cast<int>(t);
  std::unique_ptr<MovieBuilder> builder = MakeEngineBuilder();
  builder->AddTitleSet();
  std::vector<std::string> made;
  std::string error;
  EXPECT_EQ(-1, DescribeMenuDisc(builder.get(), r, &made, &error));
  EXPECT_NE(std::string::npos, error.find("21 different kinds")) << error;
  EXPECT_TRUE(made.empty());
  r.titles.pop_back();
  EXPECT_EQ(CDvdDescriptionBuilder::kMaxTitleSets, PlanMenuDisc(r).title_sets);
}

TEST(MenuTitleName, TheTagElseTheFileNameMadeReadable) {
  struct Case {
    const char* path;
    const char* tag;
    const char* name;
  };
  for (const Case& c :
       {Case{"/films/The_Big.Day.2019.mkv", "", "The Big Day 2019"},
        Case{"/films/a__b..c.avi", "", "a b c"}, Case{"/f/.hidden", "", "hidden"},
        Case{"/f/noext", " ", "noext"}, Case{"/f/x.avi", " Tagged\tname ", "Tagged name"},
        Case{"/f/_.avi", "", "_"}}) {
    EXPECT_EQ(c.name, MenuTitleName(c.path, c.tag)) << c.path;
  }
  EXPECT_EQ((std::vector<std::string>{"A", "B", "A (2)", "A (3)", "B (2)"}),
            DistinctLabels({"A", "B", "A", "A", "B"}));
  // A numbered label never takes a name another title has of its own.
  EXPECT_EQ((std::vector<std::string>{"A", "A (2)", "A (3)"}), DistinctLabels({"A", "A (2)", "A"}));
}

TEST(MenuPageLayout, ButtonsStayInsideThePictureApartAndLinked) {
  for (bool ntsc : {false, true}) {
    menu::PageContent content;
    content.ntsc = ntsc;
    for (int i = 0; i < 6; ++i) content.items.push_back({"T", "", 0, true});
    content.play_all = content.previous = content.next = true;
    menu::PageLayout layout = menu::LayoutPage(content);
    ASSERT_EQ(15u, layout.buttons.size());
    EXPECT_EQ(ntsc ? 480 : 576, layout.height);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      const menu::Box& a = layout.buttons[i].box;
      EXPECT_GE(a.x0, 0);
      EXPECT_LT(a.x1, 720);
      EXPECT_LT(a.y1, layout.height);
      for (size_t j = i + 1; j < layout.buttons.size(); ++j) {
        const menu::Box& b = layout.buttons[j].box;
        bool apart = a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
        EXPECT_TRUE(apart) << i << " " << j;
      }
    }
    // Item 0's picture: right goes to item 1's picture, down to its "Chapters".
    EXPECT_EQ(2, layout.buttons[0].right);
    EXPECT_EQ(1, layout.buttons[0].down);
    EXPECT_EQ(0, layout.buttons[0].up);  // nothing above
  }
}

// On a full page of titles with "Play all" and "Next" (the 8-file disc's first
// page) the arrows go to the nearest button in line before one barely ahead.
TEST(MenuPageLayout, ArrowsPreferTheNearestButtonInLine) {
  menu::PageContent content;
  for (int i = 0; i < 6; ++i) content.items.push_back({"T", "", 0, true});
  content.play_all = content.next = true;
  const menu::PageLayout layout = menu::LayoutPage(content);
  ASSERT_EQ(14u, layout.buttons.size());
  struct Case {
    int from;
    int right, left, up, down;
  };
  // 0-based: item i's picture 2i, its "Chapters" 2i+1; "Play all" 12, "Next" 13.
  for (const Case& c : {Case{9, 11, 7, 8, 12}, Case{13, 13, 12, 11, 13}, Case{12, 13, 7, 9, 12},
                        Case{3, 5, 1, 2, 8}, Case{0, 2, 0, 0, 1}}) {
    SCOPED_TRACE(c.from);
    const menu::Button& b = layout.buttons[static_cast<size_t>(c.from)];
    EXPECT_EQ(c.right, b.right);
    EXPECT_EQ(c.left, b.left);
    EXPECT_EQ(c.up, b.up);
    EXPECT_EQ(c.down, b.down);
  }
}

// Every label is drawn inside its button's highlight frame and a long heading
// inside the picture, on every picture shape.
TEST(MenuPageRender, LabelsStayInTheirButtonsAndTheHeadingInThePicture) {
  for (bool ntsc : {false, true}) {
    for (bool wide : {false, true}) {
      for (bool chapter_page : {false, true}) {
        SCOPED_TRACE(std::string(ntsc ? "NTSC " : "PAL ") + (wide ? "16:9" : "4:3") +
                     (chapter_page ? " chapters" : " titles"));
        menu::PageContent content;
        content.ntsc = ntsc;
        content.wide = wide;
        content.heading = chapter_page ? std::string(39, 'W') + " - Chapters" : "Holiday";
        for (int i = 0; i < 6; ++i) {
          content.items.push_back(
              {"Title WWWWWWWWWWWWWW " + std::to_string(i), "", 0, !chapter_page});
        }
        content.play_all = !chapter_page;
        content.back = chapter_page;
        content.previous = content.next = true;
        content.page_label = "Page 12 of 17";
        const menu::PageLayout layout = menu::LayoutPage(content);
        std::vector<unsigned char> rgb;
        std::string error;
        ASSERT_TRUE(menu::RenderPage(content, layout, &rgb, &error)) << error;
        const int h = layout.height, w = layout.width;
        const int heading_end = ntsc ? 118 * 480 / 576 : 118;
        int outside = 0, heading = 0, at_edges = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (p[0] < 236 || p[1] < 236 || p[2] < 236) continue;  // text is white
            if (y < heading_end) {
              ++heading;
              if (x < 36 || x >= w - 36) ++at_edges;
              continue;
            }
            bool inside = false;
            for (const menu::Button& b : layout.buttons) {
              inside = inside || (x >= b.box.x0 && x <= b.box.x1 && y >= b.box.y0 && y <= b.box.y1);
            }
            if (!inside) ++outside;
          }
        }
        EXPECT_EQ(0, outside);
        EXPECT_GT(heading, 100);
        EXPECT_EQ(0, at_edges) << "the heading keeps 5 % from the edges";
      }
    }
  }
}

// libdvdnav's machine on an authored folder: runs blocks until a menu waits in its
// still, and records the titles it played on the way and their first VOBU time.
class Player {
 public:
  explicit Player(const std::string& folder) {
    if (dvdnav_open(&nav_, folder.c_str()) != DVDNAV_STATUS_OK) nav_ = nullptr;
    if (nav_) dvdnav_set_PGC_positioning_flag(nav_, 1);
  }
  ~Player() {
    if (nav_) dvdnav_close(nav_);
  }
  bool ok() const { return nav_ != nullptr; }

  struct Played {
    int title;
    uint32_t first_pts;  // VOBU_S_PTM of the first navigation pack met in the title
    int part;            // the chapter it started in
  };
  // Runs until a still in a menu (true) or a stop / block limit (false). With
  // `leave_after_blocks` the `key` is pressed after that many title blocks; its
  // answer is kept in key_status().
  bool RunToMenu(std::vector<Played>* played, int leave_after_blocks = -1,
                 DVDMenuID_t key = DVD_MENU_Root) {
    int title_blocks = 0;
    for (int n = 0; n < 200000; ++n) {
      int event = 0, len = 0;
      if (dvdnav_get_next_block(nav_, buf_, &event, &len) != DVDNAV_STATUS_OK) return false;
      int32_t title = 0, part = 0;
      dvdnav_current_title_info(nav_, &title, &part);
      switch (event) {
        case DVDNAV_STILL_FRAME:
          if (dvdnav_is_domain_vtsm(nav_)) return true;
          dvdnav_still_skip(nav_);
          break;
        case DVDNAV_WAIT:
          dvdnav_wait_skip(nav_);
          break;
        case DVDNAV_NAV_PACKET:
          if (title > 0 && dvdnav_is_domain_vts(nav_) &&
              (played->empty() || played->back().title != title || new_title_)) {
            pci_t* pci = dvdnav_get_current_nav_pci(nav_);
            played->push_back({title, pci->pci_gi.vobu_s_ptm, part});
            new_title_ = false;
          }
          break;
        case DVDNAV_VTS_CHANGE:
        case DVDNAV_CELL_CHANGE:
          if (event == DVDNAV_VTS_CHANGE) new_title_ = true;
          break;
        case DVDNAV_STOP:
          return false;
        default:
          break;
      }
      if (event == DVDNAV_BLOCK_OK && dvdnav_is_domain_vts(nav_) && leave_after_blocks >= 0 &&
          ++title_blocks == leave_after_blocks) {
        key_status_ = dvdnav_menu_call(nav_, key);
      }
    }
    return false;
  }
  // The remote's Return key in a menu's still: true when the machine goes on to
  // a menu page (its navigation pack read). libdvdnav leaves that page's still
  // out after this key, so the caller moves on with another key.
  bool Return() {
    dvdnav_still_skip(nav_);
    if (dvdnav_go_up(nav_) != DVDNAV_STATUS_OK) return false;
    for (int n = 0; n < 10000; ++n) {
      int event = 0, len = 0;
      if (dvdnav_get_next_block(nav_, buf_, &event, &len) != DVDNAV_STATUS_OK) return false;
      if (event == DVDNAV_NAV_PACKET) return dvdnav_is_domain_vtsm(nav_) != 0;
      if (event == DVDNAV_STOP) return false;
      if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav_);
    }
    return false;
  }
  pci_t* Pci() { return dvdnav_get_current_nav_pci(nav_); }
  int Buttons() { return Pci()->hli.hl_gi.btn_ns; }
  void Activate(int button) { dvdnav_button_select_and_activate(nav_, Pci(), button); }
  dvdnav_t* nav() { return nav_; }
  dvdnav_status_t key_status() const { return key_status_; }

 private:
  dvdnav_status_t key_status_ = DVDNAV_STATUS_ERR;
  dvdnav_t* nav_ = nullptr;
  uint8_t buf_[DVD_VIDEO_LB_LEN];
  bool new_title_ = false;
};

// Authors `count` titles of different short streams with the menu.
struct MenuFolder {
  std::string folder;
  std::string error;
  int rc = -1;
  std::vector<uint32_t> first_pts;  // per title, of its stream's first VOBU
};

// The streams of a title of track layout k: 0 stereo AC-3, 1 no audio, 2 5.1 AC-3.
test::DvdStreamSpec LayoutStream(int layout, double seconds) {
  test::DvdStreamSpec stream;
  stream.seconds = seconds;
  if (layout == 1) stream.audio = "none";
  if (layout == 2) stream.channels = 6;
  return stream;
}

// `count` titles, title i of track layout layouts[i] (all 0 when empty).
const MenuFolder& Author(int count, const std::vector<int>& layouts = {},
                         bool first_play_title = false) {
  static std::map<std::tuple<int, std::vector<int>, bool>, MenuFolder> cache;
  auto found = cache.find({count, layouts, first_play_title});
  if (found != cache.end()) return found->second;
  MenuFolder m;
  // Test processes run in parallel: each authors into a folder of its own, removed
  // when it ends.
  static struct Folders {
    std::vector<std::string> dirs;
    ~Folders() {
      std::error_code ignored;
      for (const std::string& d : dirs) fs::remove_all(d, ignored);
    }
  } folders;
  // One folder per disc of this process.
  std::string dir = test::ScratchDir("menu_disc_" + std::to_string(cache.size()) + "_" +
                                     std::to_string(::getpid()));
  folders.dirs.push_back(dir);
  MenuDiscRequest r;
  r.heading = "Holiday";
  r.work_folder = dir;
  r.first_play_title = first_play_title;
  for (int i = 0; i < count; ++i) {
    const int layout = layouts.empty() ? 0 : layouts[static_cast<size_t>(i)];
    const test::DvdStreamSpec stream = LayoutStream(layout, 2.5 + 0.2 * i);  // distinct files
    // Two chapters, the second from the file's mark.
    r.titles.push_back({test::DvdProgramStream(stream),
                        "Title " + std::to_string(i + 1),
                        stream.seconds,
                        layout,
                        {{1.2, "Middle"}}});
  }
  std::unique_ptr<MovieBuilder> builder = MakeEngineBuilder();
  m.folder = dir + "/DISC";
  std::vector<std::string> made;
  builder->SetOutputFolder(m.folder);
  builder->AddTitleSet();
  if (DescribeMenuDisc(builder.get(), r, &made, &m.error) == 0 && builder->MenuLanguage() == 0) {
    NoProgress progress;
    const StageResult authored = builder->Run(progress, CancelToken());
    m.rc = authored.code;
    m.error = authored.message;
  }
  if (m.rc == 0) {
    EXPECT_EQ("", vobrisk::test::DiscStreamFaults(m.folder)) << count << " titles";
  }
  return cache.emplace(std::make_tuple(count, layouts, first_play_title), m).first->second;
}

TEST(MenuDiscPlayer, FirstPlayLandsInTheMenuAndEachButtonOnItsTitle) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  // Buttons: 3 pictures with their "Chapters", then "Play all".
  for (int button = 1; button <= 7; button += 2) {
    Player p(m.folder);
    ASSERT_TRUE(p.ok());
    std::vector<Player::Played> played;
    ASSERT_TRUE(p.RunToMenu(&played));
    EXPECT_TRUE(played.empty());
    ASSERT_EQ(7, p.Buttons());
    const btni_t& b = p.Pci()->hli.btnit[0];
    menu::PageContent content;
    for (int i = 0; i < 3; ++i) content.items.push_back({"", "", 0, true});
    content.play_all = true;
    menu::PageLayout layout = menu::LayoutPage(content);
    EXPECT_EQ(layout.buttons[0].box.x0, static_cast<int>(b.x_start));
    EXPECT_EQ(layout.buttons[0].box.y1, static_cast<int>(b.y_end));
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(layout.buttons[i].box.x1, static_cast<int>(p.Pci()->hli.btnit[i].x_end)) << i;
    }
    p.Activate(button);
    played.clear();
    // After the title (or all titles) the machine is back in the menu.
    ASSERT_TRUE(p.RunToMenu(&played)) << button;
    if (button == 7) {  // "Play all"
      ASSERT_EQ(3u, played.size());
      for (int t = 0; t < 3; ++t) EXPECT_EQ(t + 1, played[t].title);
    } else {
      ASSERT_EQ(1u, played.size());
      EXPECT_EQ((button + 1) / 2, played[0].title);
      // The title starts at its stream's first picture (the muxer's 0.54 s lead).
      EXPECT_EQ(48600u, played[0].first_pts);
    }
  }
}

TEST(MenuDiscPlayer, ChapterPageButtonsLandOnTheirChapters) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  Player p(m.folder);
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  p.Activate(4);  // title 2's "Chapters"
  ASSERT_TRUE(p.RunToMenu(&played));
  // Two chapters (the lead-in and the rest), then "Back".
  ASSERT_EQ(3, p.Buttons());
  p.Activate(2);
  int32_t title = 0, part = 0;
  int event = 0, len = 0;
  uint8_t buf[DVD_VIDEO_LB_LEN];
  for (int n = 0; n < 1000 && title == 0; ++n) {
    dvdnav_get_next_block(p.nav(), buf, &event, &len);
    dvdnav_current_title_info(p.nav(), &title, &part);
  }
  EXPECT_EQ(2, title);
  EXPECT_EQ(2, part);
  ASSERT_TRUE(p.RunToMenu(&played));
  // "Back" returns to the main page.
  p.Activate(3);
  ASSERT_TRUE(p.RunToMenu(&played));
  EXPECT_EQ(7, p.Buttons());
  // So does the remote's Return key.
  p.Activate(4);
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(3, p.Buttons());
  ASSERT_TRUE(p.Return());
  EXPECT_EQ(7, p.Buttons());
}

// The Menu key calls the title set's root menu; the Title key the video manager's
// title menu, which goes on to the same page. Either is pressed well before the
// title ends (which would also lead back to the menu), and must be answered.
TEST(MenuDiscPlayer, MenuAndTitleKeysFromATitleReachTheMainPage) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  struct Case {
    DVDMenuID_t key;
    int button;  // the title's picture
    int title;
  };
  for (const Case& c : {Case{DVD_MENU_Root, 5, 3}, Case{DVD_MENU_Title, 3, 2}}) {
    SCOPED_TRACE(c.key);
    Player p(m.folder);
    std::vector<Player::Played> played;
    ASSERT_TRUE(p.RunToMenu(&played));
    p.Activate(c.button);
    ASSERT_TRUE(p.RunToMenu(&played, /*leave_after_blocks=*/20, c.key));
    EXPECT_EQ(DVDNAV_STATUS_OK, p.key_status());
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ(c.title, played[0].title);
    EXPECT_TRUE(dvdnav_is_domain_vtsm(p.nav()));
    int32_t title = -1, menu = 0;
    dvdnav_current_title_info(p.nav(), &title, &menu);
    EXPECT_EQ(0, title);
    EXPECT_EQ(DVD_MENU_Root, menu);
    EXPECT_EQ(7, p.Buttons());
  }
}

// "Play all" interrupted by the Menu key: Resume goes back into the title and
// on through the titles after it; a title chosen in the menu instead plays
// alone. On one disc and on a disc of title sets.
TEST(MenuDiscPlayer, PlayAllGoesOnAfterTheMenuAndResume) {
  struct Case {
    std::vector<int> layouts;
    std::vector<int> disc_titles;  // of the list's titles
  };
  for (const Case& c : {Case{{}, {1, 2, 3}}, Case{{0, 1, 0}, {1, 3, 2}}}) {
    SCOPED_TRACE(c.layouts.size());
    const MenuFolder& m = Author(3, c.layouts);
    ASSERT_EQ(0, m.rc) << m.error;
    for (bool resume : {true, false}) {
      SCOPED_TRACE(resume ? "resume" : "title 1 from the menu");
      Player p(m.folder);
      std::vector<Player::Played> played;
      ASSERT_TRUE(p.RunToMenu(&played));
      p.Activate(7);  // "Play all"
      // The first title plays whole; the Menu key early in the second.
      std::vector<Player::Played> before;
      for (int n = 0; n < 2000 && (before.size() < 2); ++n) {
        int event = 0, len = 0;
        uint8_t buf[DVD_VIDEO_LB_LEN];
        ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_next_block(p.nav(), buf, &event, &len));
        int32_t title = 0, part = 0;
        dvdnav_current_title_info(p.nav(), &title, &part);
        if (event == DVDNAV_NAV_PACKET && title > 0 &&
            (before.empty() || before.back().title != title)) {
          before.push_back({title, 0, part});
        }
      }
      ASSERT_EQ(2u, before.size());
      EXPECT_EQ(c.disc_titles[1], before[1].title);
      ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_menu_call(p.nav(), DVD_MENU_Root));
      ASSERT_TRUE(p.RunToMenu(&played));
      EXPECT_TRUE(played.empty());
      std::vector<int> titles;
      if (resume) {
        ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_menu_call(p.nav(), DVD_MENU_Escape));
      } else {
        p.Activate(1);
      }
      ASSERT_TRUE(p.RunToMenu(&played));
      for (const Player::Played& one : played) {
        if (titles.empty() || titles.back() != one.title) titles.push_back(one.title);
      }
      if (resume) {
        EXPECT_EQ(titles, (std::vector<int>{c.disc_titles[1], c.disc_titles[2]}));
      } else {
        EXPECT_EQ(titles, (std::vector<int>{c.disc_titles[0]}));
      }
    }
  }
}

// With the first play set to the first title, the disc plays it before any
// menu, then shows the menu with that title's picture selected; the Title key
// still leads to the menu.
TEST(MenuDiscPlayer, FirstPlayCanStartTheFirstTitle) {
  for (const std::vector<int>& layouts : {std::vector<int>{}, std::vector<int>{1, 0, 0}}) {
    SCOPED_TRACE(layouts.size());
    const MenuFolder& m = Author(3, layouts, /*first_play_title=*/true);
    ASSERT_EQ(0, m.rc) << m.error;
    Player p(m.folder);
    std::vector<Player::Played> played;
    ASSERT_TRUE(p.RunToMenu(&played));
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ(1, played[0].title);
    EXPECT_EQ(7, p.Buttons());
    int32_t selected = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_current_highlight(p.nav(), &selected));
    EXPECT_EQ(1, selected);
    p.Activate(3);
    played.clear();
    ASSERT_TRUE(p.RunToMenu(&played, 20, DVD_MENU_Title));
    EXPECT_EQ(DVDNAV_STATUS_OK, p.key_status());
    EXPECT_EQ(7, p.Buttons());
  }
}

// The remote's Chapter key during a title opens that title's chapter page, in
// its own title set too.
TEST(MenuDiscPlayer, ChapterKeyOpensThePlayingTitlesChapterPage) {
  struct Case {
    std::vector<int> layouts;
    int button;      // the title's picture on the main page
    int disc_title;  // what plays
  };
  for (const Case& c : {Case{{}, 3, 2}, Case{{0, 1, 0}, 3, 3}, Case{{0, 1, 0}, 5, 2}}) {
    SCOPED_TRACE(std::to_string(c.layouts.size()) + " " + std::to_string(c.button));
    const MenuFolder& m = Author(3, c.layouts);
    ASSERT_EQ(0, m.rc) << m.error;
    Player p(m.folder);
    std::vector<Player::Played> played;
    ASSERT_TRUE(p.RunToMenu(&played));
    p.Activate(c.button);
    ASSERT_TRUE(p.RunToMenu(&played, 20, DVD_MENU_Part));
    EXPECT_EQ(DVDNAV_STATUS_OK, p.key_status());
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ(c.disc_title, played[0].title);
    ASSERT_EQ(3, p.Buttons());  // its two chapters and "Back"
    played.clear();
    p.Activate(2);
    ASSERT_TRUE(p.RunToMenu(&played));
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ(c.disc_title, played[0].title);
    EXPECT_EQ(2, played[0].part);
  }
}

// The remote's arrows never leave the highlight where it is: an arrow with no
// button that way wraps round to the far side, on main and chapter pages.
TEST(MenuDiscPlayer, ArrowsWrapRound) {
  const MenuFolder& m = Author(13);
  ASSERT_EQ(0, m.rc) << m.error;
  Player p(m.folder);
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  using Press = dvdnav_status_t (*)(dvdnav_t*, pci_t*);
  const Press arrows[] = {dvdnav_upper_button_select, dvdnav_lower_button_select,
                          dvdnav_left_button_select, dvdnav_right_button_select};
  auto check_page = [&](const char* page) {
    SCOPED_TRACE(page);
    const int count = p.Buttons();
    for (int b = 1; b <= count; ++b) {
      for (int a = 0; a < 4; ++a) {
        ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_button_select(p.nav(), p.Pci(), b));
        arrows[a](p.nav(), p.Pci());
        int32_t now = 0;
        ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_current_highlight(p.nav(), &now));
        EXPECT_NE(b, now) << "button " << b << " arrow " << a;
        EXPECT_GE(now, 1);
        EXPECT_LE(now, count);
      }
    }
  };
  ASSERT_EQ(14, p.Buttons());
  check_page("page 1");
  // Up from the first picture: the farthest button below in its column (the
  // fourth title's "Chapters"); Left from it: the last in its row.
  ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_button_select(p.nav(), p.Pci(), 1));
  dvdnav_upper_button_select(p.nav(), p.Pci());
  int32_t now = 0;
  dvdnav_get_current_highlight(p.nav(), &now);
  EXPECT_EQ(8, now);
  dvdnav_button_select(p.nav(), p.Pci(), 1);
  dvdnav_left_button_select(p.nav(), p.Pci());
  dvdnav_get_current_highlight(p.nav(), &now);
  EXPECT_EQ(5, now);
  p.Activate(2);  // the first title's chapter page
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(3, p.Buttons());
  check_page("chapters");
}

TEST(MenuDiscPlayer, ThirteenTitlesPageWithNextAndPrevious) {
  const MenuFolder& m = Author(13);
  ASSERT_EQ(0, m.rc) << m.error;
  Player p(m.folder);
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  // 6 pictures + 6 "Chapters" + "Play all" + "Next".
  ASSERT_EQ(14, p.Buttons());
  p.Activate(14);
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(15, p.Buttons());  // now with "Previous"
  p.Activate(15);              // "Next"
  ASSERT_TRUE(p.RunToMenu(&played));
  // The last page: title 13, its "Chapters", "Previous", "Play all".
  ASSERT_EQ(4, p.Buttons());
  p.Activate(1);
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(1u, played.size());
  EXPECT_EQ(13, played[0].title);
}

// One player walks the 13-title disc, never starting afresh: on each page it takes
// the next button it has not yet taken there (round robin, so every button of
// every page is taken from whatever state the walk left), now and then leaves a
// title early with the Menu or Title key.
// Every page it lands on has a button selected within its count: the picture of
// the title just played when it comes from a title, else the first button.
TEST(MenuDiscPlayer, EveryPageFromEveryPathSelectsAButtonItHas) {
  const MenuFolder& m = Author(13);
  ASSERT_EQ(0, m.rc) << m.error;
  Player p(m.folder);
  ASSERT_TRUE(p.ok());
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  // A page is known by its buttons' commands.
  auto page_key = [&] {
    std::string key;
    for (int b = 0; b < p.Buttons(); ++b) {
      for (uint8_t byte : p.Pci()->hli.btnit[b].cmd.bytes) key += std::to_string(byte) + ".";
    }
    return key;
  };
  auto is_jump_to_title = [&](int button, int title) {
    const uint8_t* c = p.Pci()->hli.btnit[button - 1].cmd.bytes;
    return c[0] == 0x30 && c[1] == 0x03 && c[5] == title;
  };
  std::map<std::string, int> next_button;
  std::map<std::string, std::vector<bool>> taken;
  int title_from = 0;  // the title just played, 0 for a move between pages
  int keys = 0;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::string key = page_key();
    const int count = p.Buttons();
    ASSERT_GE(count, 1);
    int32_t selected = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_current_highlight(p.nav(), &selected));
    ASSERT_GE(selected, 1);
    ASSERT_LE(selected, count);
    if (title_from > 0) {
      EXPECT_TRUE(is_jump_to_title(selected, title_from)) << "after title " << title_from;
    } else {
      EXPECT_EQ(1, selected);
    }
    std::vector<bool>& done = taken[key];
    done.resize(static_cast<size_t>(count));
    played.clear();
    int& next = next_button[key];
    const int button = next % count + 1;
    ++next;
    done[static_cast<size_t>(button - 1)] = true;
    p.Activate(button);
    const bool into_title = p.Pci()->hli.btnit[button - 1].cmd.bytes[0] == 0x30;
    if (into_title && step % 4 == 0) {
      ++keys;
      ASSERT_TRUE(p.RunToMenu(&played, 20, step % 8 == 0 ? DVD_MENU_Root : DVD_MENU_Title));
    } else {
      ASSERT_TRUE(p.RunToMenu(&played));
    }
    title_from = played.empty() ? 0 : played.back().title;
    bool all = true;
    for (const auto& [page, buttons] : taken) {
      for (bool b : buttons) all = all && b;
    }
    // 3 main pages and a chapter page per title.
    if (all && taken.size() == 16 && keys >= 4) break;
  }
  EXPECT_EQ(16u, taken.size());
  for (const auto& [page, buttons] : taken) {
    for (size_t b = 0; b < buttons.size(); ++b) EXPECT_TRUE(buttons[b]) << page << " " << b + 1;
  }
  EXPECT_GE(keys, 4);
}

// A disc of titles with three kinds of streams: stereo, none, 5.1 (title sets
// 1, 2 and 3 in the order their first title comes).
const std::vector<int> kMixedLayouts = {0, 1, 0, 2, 1, 0, 0, 1};

// The disc's title numbers: title set 1's titles first, in list order, then set 2's ...
std::vector<int> DiscTitles(const std::vector<int>& layouts) {
  std::vector<int> order;  // layouts in the order they first come
  for (int l : layouts) {
    if (std::find(order.begin(), order.end(), l) == order.end()) order.push_back(l);
  }
  std::vector<int> numbers(layouts.size());
  int next = 1;
  for (int l : order) {
    for (size_t t = 0; t < layouts.size(); ++t) {
      if (layouts[t] == l) numbers[t] = next++;
    }
  }
  return numbers;
}

TEST(MenuDiscTitleSets, EachTitleListsOnlyItsOwnStreams) {
  const MenuFolder& m = Author(8, kMixedLayouts);
  ASSERT_EQ(0, m.rc) << m.error;
  dvd_reader_t* dvd = DVDOpen(m.folder.c_str());
  ASSERT_NE(nullptr, dvd);
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  ASSERT_NE(nullptr, vmg);
  EXPECT_EQ(3, vmg->vmgi_mat->vmg_nr_of_title_sets);
  ASSERT_EQ(8, vmg->tt_srpt->nr_of_srpts);
  const std::vector<int> disc = DiscTitles(kMixedLayouts);
  for (size_t t = 0; t < kMixedLayouts.size(); ++t) {
    const title_info_t& info = vmg->tt_srpt->title[disc[t] - 1];
    EXPECT_EQ(kMixedLayouts[t] + 1, info.title_set_nr) << "title " << t + 1;
  }
  ifoClose(vmg);
  struct Expected {
    int audio_streams;
    int channels;
  };
  const Expected sets[] = {{1, 2}, {0, 0}, {1, 6}};
  for (int set = 1; set <= 3; ++set) {
    SCOPED_TRACE("title set " + std::to_string(set));
    ifo_handle_t* vts = ifoOpen(dvd, set);
    ASSERT_NE(nullptr, vts);
    const vtsi_mat_t* mat = vts->vtsi_mat;
    EXPECT_EQ(sets[set - 1].audio_streams, mat->nr_of_vts_audio_streams);
    if (mat->nr_of_vts_audio_streams > 0) {
      EXPECT_EQ(sets[set - 1].channels, mat->vts_audio_attr[0].channels + 1);
    }
    EXPECT_EQ(0, mat->nr_of_vts_subp_streams);
    // Each title's second chapter starts at its file's mark (1.2 s), at the
    // navigation pack nearest to it.
    for (int k = 0; k < vts->vts_pgcit->nr_of_pgci_srp; ++k) {
      const pgc_t* pgc = vts->vts_pgcit->pgci_srp[k].pgc;
      ASSERT_EQ(2, pgc->nr_of_programs);
      const dvd_time_t& t = pgc->cell_playback[pgc->program_map[1] - 2].playback_time;
      auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
      const double fps = (t.frame_u >> 6) == 1 ? 25 : 30000.0 / 1001;
      const double first =
          bcd(t.hour) * 3600 + bcd(t.minute) * 60 + bcd(t.second) + bcd(t.frame_u & 0x3f) / fps;
      EXPECT_NEAR(1.2, first, 0.3) << "title " << k + 1;
    }
    ifoClose(vts);
  }
  DVDClose(dvd);
}

// One player walks the disc of three title sets, never starting afresh, against
// a model of where each button leads: on each page it takes the next button it
// has not taken there, now and then leaves a title early with the Menu or Title
// key or leaves a chapter page with Return. Each page it lands on is the one the
// model expects (its buttons where the layout puts them) with the expected button
// selected; each title button plays its own title, each chapter button its title
// from that chapter, "Play all" every title in list order.
TEST(MenuDiscTitleSets, EveryButtonFromEveryPathLeadsWhereItsLabelSays) {
  const std::vector<int>& layouts = kMixedLayouts;
  const int n = static_cast<int>(layouts.size());
  const MenuFolder& m = Author(n, layouts);
  ASSERT_EQ(0, m.rc) << m.error;
  const std::vector<int> disc = DiscTitles(layouts);
  const int main_pages = (n + 5) / 6;

  struct Where {
    int main = 1;      // main page (1-based), or 0 on a chapter page
    int title = 0;     // chapter page: its title (0-based)
    int first = 0;     // first title or chapter shown
    int selected = 1;  // the button the page should select
    std::string Key() const {
      return main > 0 ? "main " + std::to_string(main)
                      : "chapters " + std::to_string(title) + "." + std::to_string(first);
    }
  };
  auto chapters_of = [](int) { return 2; };  // the title's start and its mark
  auto layout_of = [&](const Where& w) {
    menu::PageContent content;
    if (w.main > 0) {
      for (int t = w.first; t < std::min(n, w.first + 6); ++t)
        content.items.push_back({"", "", 0, true});
      content.play_all = true;
      content.previous = w.main > 1;
      content.next = w.main < main_pages;
    } else {
      const int count = chapters_of(w.title);
      for (int c = w.first; c < std::min(count, w.first + 6); ++c) {
        content.items.push_back({"", "", 0, false});
      }
      content.back = true;
      content.previous = w.first > 0;
      content.next = w.first + 6 < count;
    }
    return menu::LayoutPage(content);
  };
  // The main page holding title t, with its picture selected.
  auto after_title = [&](int t) {
    Where w;
    w.main = t / 6 + 1;
    w.first = (w.main - 1) * 6;
    w.selected = 2 * (t - w.first) + 1;
    return w;
  };
  auto main_page = [&](int page) {
    Where w;
    w.main = page;
    w.first = (page - 1) * 6;
    return w;
  };

  Player p(m.folder);
  ASSERT_TRUE(p.ok());
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  EXPECT_TRUE(played.empty());
  Where at = main_page(1);
  std::map<std::string, int> next_button;
  std::map<std::string, std::vector<bool>> taken;
  int keys = 0;
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE("step " + std::to_string(step) + " on " + at.Key());
    const menu::PageLayout layout = layout_of(at);
    const int count = static_cast<int>(layout.buttons.size());
    ASSERT_EQ(count, p.Buttons());
    for (int b = 0; b < count; ++b) {
      ASSERT_EQ(layout.buttons[b].box.x0, static_cast<int>(p.Pci()->hli.btnit[b].x_start));
      ASSERT_EQ(layout.buttons[b].box.y0, static_cast<int>(p.Pci()->hli.btnit[b].y_start));
    }
    int32_t selected = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_current_highlight(p.nav(), &selected));
    ASSERT_EQ(at.selected, selected);

    std::vector<bool>& done = taken[at.Key()];
    done.resize(static_cast<size_t>(count));
    const int button = next_button[at.Key()]++ % count + 1;
    done[static_cast<size_t>(button - 1)] = true;
    const menu::Button& b = layout.buttons[static_cast<size_t>(button - 1)];
    std::vector<int> expect_titles;  // disc titles played, in order
    int expect_part = 0;
    Where then;
    switch (b.kind) {
      case menu::ButtonKind::kItem:
        if (at.main > 0) {
          expect_titles = {disc[at.first + b.item]};
          then = after_title(at.first + b.item);
        } else {
          expect_titles = {disc[at.title]};
          expect_part = at.first + b.item + 1;
          then = after_title(at.title);
        }
        break;
      case menu::ButtonKind::kChapters:
        then.main = 0;
        then.title = at.first + b.item;
        break;
      case menu::ButtonKind::kPlayAll:
        for (int t = 0; t < n; ++t) expect_titles.push_back(disc[t]);
        then = after_title(n - 1);
        break;
      case menu::ButtonKind::kPrevious:
      case menu::ButtonKind::kNext: {
        const int way = b.kind == menu::ButtonKind::kNext ? 1 : -1;
        if (at.main > 0) {
          then = main_page(at.main + way);
        } else {
          then = at;
          then.first += 6 * way;
          then.selected = 1;
        }
        break;
      }
      case menu::ButtonKind::kBack:
        then = main_page(at.title / 6 + 1);
        break;
      case menu::ButtonKind::kLanguages:
      case menu::ButtonKind::kAudio:
      case menu::ButtonKind::kSubtitle:
      case menu::ButtonKind::kSubtitlesOff:
        FAIL() << "titles of one audio stream and no subtitles offer no languages";
    }
    played.clear();
    p.Activate(button);
    if (expect_titles.size() == 1 && step % 3 == 0) {
      ++keys;
      ASSERT_TRUE(p.RunToMenu(&played, 20, step % 2 == 0 ? DVD_MENU_Root : DVD_MENU_Title));
      EXPECT_EQ(DVDNAV_STATUS_OK, p.key_status());
    } else {
      ASSERT_TRUE(p.RunToMenu(&played));
    }
    std::vector<int> titles;
    for (const Player::Played& one : played) titles.push_back(one.title);
    ASSERT_EQ(expect_titles, titles) << "button " << button;
    if (expect_part > 0) {
      EXPECT_EQ(expect_part, played[0].part) << "button " << button;
    }
    at = then;

    bool all = true;
    for (const auto& [page, buttons] : taken) {
      for (bool one : buttons) all = all && one;
    }
    if (all && static_cast<int>(taken.size()) == main_pages + n && keys >= 4) break;
  }
  EXPECT_EQ(static_cast<size_t>(main_pages + n), taken.size());
  for (const auto& [page, buttons] : taken) {
    for (size_t b = 0; b < buttons.size(); ++b) EXPECT_TRUE(buttons[b]) << page << " " << b + 1;
  }
  EXPECT_GE(keys, 4);
}

// The remote's Return key on each title's chapter page (in its own title set)
// leads to the main page that holds the title.
TEST(MenuDiscTitleSets, ReturnFromEveryChapterPageReachesItsMainPage) {
  const MenuFolder& m = Author(8, kMixedLayouts);
  ASSERT_EQ(0, m.rc) << m.error;
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE("title " + std::to_string(t + 1));
    Player p(m.folder);
    std::vector<Player::Played> played;
    ASSERT_TRUE(p.RunToMenu(&played));
    // Page 1: 6 titles, their "Chapters", "Play all", "Next"; page 2: 2 titles,
    // their "Chapters", "Play all", "Previous".
    if (t >= 6) {
      p.Activate(14);
      ASSERT_TRUE(p.RunToMenu(&played));
    }
    const int page_buttons = t >= 6 ? 6 : 14;
    ASSERT_EQ(page_buttons, p.Buttons());
    p.Activate(2 * (t % 6) + 2);
    ASSERT_TRUE(p.RunToMenu(&played));
    ASSERT_EQ(3, p.Buttons());  // two chapters and "Back"
    ASSERT_TRUE(p.Return());
    EXPECT_EQ(page_buttons, p.Buttons());
    int32_t selected = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_current_highlight(p.nav(), &selected));
    EXPECT_EQ(1, selected);
  }
}

// Every subpicture unit of every menu page reads as a player's decoder reads it.
TEST(MenuDiscSubpictures, EveryHighlightUnitIsValid) {
  const MenuFolder& m = Author(13);
  ASSERT_EQ(0, m.rc) << m.error;
  std::ifstream in(m.folder + "/VIDEO_TS/VTS_01_0.VOB", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  std::vector<unsigned char> unit;
  int units = 0;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    const unsigned char* pack = bytes.data() + at;
    if (pack[14] != 0 || pack[15] != 0 || pack[16] != 1 || pack[17] != 0xBD) continue;
    const int payload = 23 + pack[22];
    if ((pack[payload] & 0xE0) != 0x20) continue;
    const int length = (pack[18] << 8 | pack[19]) + 20 - payload - 1;
    unit.insert(unit.end(), pack + payload + 1, pack + payload + 1 + length);
    if (unit.size() >= 2 && unit.size() >= static_cast<size_t>(unit[0] << 8 | unit[1])) {
      EXPECT_EQ("", quillonavs::CheckSubpictureUnit(unit.data(), unit.size(), 720, 576))
          << "unit " << units;
      ++units;
      unit.clear();
    }
  }
  EXPECT_GE(units, 16);  // one per page at least
  EXPECT_TRUE(unit.empty());
}

// VLC plays the menu disc through libdvdnav: its subpicture decoder takes the
// main page's highlight subpicture without a complaint.
TEST(MenuDiscSubpictures, VlcDecodesTheHighlight) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  std::string disc;
  std::vector<std::string> argv = test::AsPlayer(m.folder, &disc);
  argv.insert(argv.end(), {"cvlc", "-vv", "--intf", "dummy", "--vout", "dummy", "--aout", "dummy",
                           "--no-video-title-show", "dvd://" + disc});
  const std::string log = m.folder + "/../vlc.txt";
  // The menu waits for the viewer: VLC is stopped three seconds after it gave the
  // highlight to its subpicture decoder (a minute at most).
  std::string line = "\"$@\" >'" + log + "' 2>&1 & p=$!; for i in $(seq 120); do sleep 0.5; " +
                     "grep -q 'buttonUpdate 1' '" + log + "' && break; done; sleep 3; " +
                     "kill -INT $p; wait $p; exit 0";
  argv.insert(argv.begin(), {"sh", "-c", line, "vlc"});
  int status = test::RunProgram(argv);
  if (disc != m.folder) fs::remove_all(fs::path(disc).parent_path());
  std::ifstream in(log);
  std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(0, status) << said.substr(0, 2000);
  EXPECT_NE(said.find("using spu decoder module \"spudec\""), std::string::npos)
      << said.substr(0, 4000);
  EXPECT_EQ(said.find("unknown SPU command"), std::string::npos);
  EXPECT_EQ(said.find("Invalid"), std::string::npos);
}

// libdvdread opens every information file of the menu disc and its menu tables
// without a word; lsdvd and mpv still read the titles.
TEST(MenuDiscReaders, LibdvdreadLsdvdAndMpvReadTheDisc) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  dvd_reader_t* dvd = DVDOpen(m.folder.c_str());
  ASSERT_NE(dvd, nullptr);
  testing::internal::CaptureStderr();
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  ifo_handle_t* vts = ifoOpen(dvd, 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ("", said);
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vts, nullptr);
  EXPECT_EQ(3, vmg->tt_srpt->nr_of_srpts);
  // The video manager's title menu: commands only, no menu VOB to point at.
  ASSERT_NE(vmg->pgci_ut, nullptr);
  ASSERT_EQ(1, vmg->pgci_ut->nr_of_lus);
  EXPECT_EQ(0x80, vmg->pgci_ut->lu[0].exists);
  const pgcit_t* manager = vmg->pgci_ut->lu[0].pgcit;
  ASSERT_EQ(1, manager->nr_of_pgci_srp);
  EXPECT_EQ(0x82, manager->pgci_srp[0].entry_id);
  EXPECT_EQ(0, manager->pgci_srp[0].pgc->nr_of_cells);
  EXPECT_EQ(0u, vmg->vmgi_mat->vmgm_vobs);
  EXPECT_FALSE(fs::exists(m.folder + "/VIDEO_TS/VIDEO_TS.VOB"));
  ASSERT_NE(vts->pgci_ut, nullptr);
  ASSERT_NE(vts->menu_c_adt, nullptr);
  ASSERT_NE(vts->menu_vobu_admap, nullptr);
  ASSERT_EQ(1, vts->pgci_ut->nr_of_lus);
  EXPECT_EQ(0x88, vts->pgci_ut->lu[0].exists);  // a root and a chapter menu
  const pgcit_t* menus = vts->pgci_ut->lu[0].pgcit;
  // Main page, "Play all" chain, one chapter page per title, the Chapter key's chain.
  ASSERT_EQ(6, menus->nr_of_pgci_srp);
  EXPECT_EQ(0x83, menus->pgci_srp[0].entry_id);  // the root menu
  EXPECT_EQ(0x87, menus->pgci_srp[5].entry_id);  // the chapter menu
  EXPECT_EQ(0, menus->pgci_srp[5].pgc->nr_of_cells);
  EXPECT_EQ(0, menus->pgci_srp[1].pgc->nr_of_cells);
  EXPECT_EQ(255, menus->pgci_srp[0].pgc->cell_playback[0].still_time);
  // Return on a chapter page leads to the main page.
  for (int c = 2; c < 5; ++c) EXPECT_EQ(1, menus->pgci_srp[c].pgc->goup_pgc_nr) << c;
  EXPECT_EQ(0, menus->pgci_srp[0].pgc->goup_pgc_nr);
  ifoClose(vts);
  ifoClose(vmg);
  DVDClose(dvd);

  int status = -1;
  std::string listing = test::CaptureProgram({"lsdvd", m.folder}, &status);
  EXPECT_EQ(0, status);
  EXPECT_NE(listing.find("Title: 03"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Title: 04"), std::string::npos);
  std::string log = m.folder + "/../mpv.txt";
  int mpv =
      test::RunProgram({"mpv", "--no-config", "--dvd-device=" + m.folder, "dvd://", "--vo=null",
                        "--ao=null", "--untimed", "--end=1", "--msg-level=all=error"},
                       log);
  EXPECT_EQ(0, mpv);
}

// The main page as a player shows it: the menu VOB's picture (ffmpeg, RGB) with
// the highlight subpicture of the selected first button laid over in the PCI's
// select colours and the PGC's palette.
struct MainPage {
  static constexpr int kWidth = 720, kHeight = 576;
  std::vector<unsigned char> plain;        // the picture alone, RGB
  std::vector<unsigned char> highlighted;  // with the highlight
  std::vector<bool> drawn;                 // the pixels the highlight draws
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;      // button 1
  std::string error;
};

MainPage ShowMainPage(const MenuFolder& m) {
  MainPage page;
  const int w = MainPage::kWidth, h = MainPage::kHeight;
  const std::string vob = m.folder + "/VIDEO_TS/VTS_01_0.VOB";
  std::string raw = m.folder + "/../menu.rgb";
  if (test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", vob, "-frames:v", "1",
                        "-f", "rawvideo", "-pix_fmt", "rgb24", raw}) != 0) {
    page.error = "ffmpeg could not decode the menu picture";
    return page;
  }
  std::ifstream in_rgb(raw, std::ios::binary);
  std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(in_rgb)),
                                 std::istreambuf_iterator<char>());
  if (static_cast<size_t>(w * h * 3) != rgb.size()) {
    page.error = "a menu picture of " + std::to_string(rgb.size()) + " bytes";
    return page;
  }
  page.plain = rgb;

  // The subpicture unit: the payload of the 0x20 packets of the first VOBU.
  std::ifstream in_vob(vob, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in_vob)),
                                   std::istreambuf_iterator<char>());
  std::vector<unsigned char> spu;
  const unsigned char* pci = nullptr;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    const unsigned char* p = bytes.data() + at;
    if (pci == nullptr && p[17] == 0xBB) pci = p + 45;
    if (p[14] != 0 || p[15] != 0 || p[16] != 1 || p[17] != 0xBD) continue;
    int payload = 23 + p[22];
    if (p[payload] != 0x20) continue;
    int length = (p[18] << 8 | p[19]) + 20 - payload - 1;
    spu.insert(spu.end(), p + payload + 1, p + payload + 1 + length);
    if (spu.size() >= 2 && spu.size() >= static_cast<size_t>(spu[0] << 8 | spu[1])) break;
  }
  if (spu.size() < 4 || pci == nullptr) {
    page.error = "no highlight subpicture or PCI in the menu";
    return page;
  }
  const int dcsq = spu[2] << 8 | spu[3];
  // SET_DSPXA gives the two fields' offsets.
  int fields[2] = {0, 0};
  for (int i = dcsq + 4; i < static_cast<int>(spu.size()) && spu[i] != 0xFF;) {
    int cmd = spu[i];
    if (cmd == 0x06) {
      fields[0] = spu[i + 1] << 8 | spu[i + 2];
      fields[1] = spu[i + 3] << 8 | spu[i + 4];
    }
    i += cmd == 0x03 || cmd == 0x04 ? 3 : cmd == 0x05 ? 7 : cmd == 0x06 ? 5 : 1;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(w * h), 0);
  for (int field = 0; field < 2; ++field) {
    size_t nib = static_cast<size_t>(fields[field]) * 2;
    auto get = [&] {
      unsigned char b = spu[nib / 2];
      unsigned v = nib % 2 == 0 ? b >> 4 : b & 0xF;
      ++nib;
      return v;
    };
    for (int y = field; y < h; y += 2) {
      int x = 0;
      while (x < w) {
        // 4, 8, 12 or 16 bits: each longer code starts with more zero bits.
        unsigned v = get();
        if (v < 0x4) {
          v = v << 4 | get();
          if (v < 0x10) {
            v = v << 4 | get();
            if (v < 0x40) v = v << 4 | get();
          }
        }
        int run = static_cast<int>(v >> 2);
        if (run == 0) run = w - x;
        std::fill_n(pixels.begin() + y * w + x, std::min(run, w - x), v & 3);
        x += run;
      }
      if (nib % 2) ++nib;
    }
  }
  // Button 1's rectangle and select colours; the palette from the menu PGC.
  const unsigned char* hli = pci + 96;
  uint32_t select = static_cast<uint32_t>(hli[22] << 24 | hli[23] << 16 | hli[24] << 8 | hli[25]);
  const unsigned char* b = hli + 46;
  const int x0 = (b[0] & 0x3F) << 4 | b[1] >> 4, x1 = (b[1] & 3) << 8 | b[2];
  const int y0 = (b[3] & 0x3F) << 4 | b[4] >> 4, y1 = (b[4] & 3) << 8 | b[5];
  page.x0 = x0, page.y0 = y0, page.x1 = x1, page.y1 = y1;
  dvd_reader_t* dvd = DVDOpen(m.folder.c_str());
  ifo_handle_t* vts = dvd ? ifoOpen(dvd, 1) : nullptr;
  if (vts == nullptr) {
    if (dvd) DVDClose(dvd);
    page.error = "libdvdread cannot open the title set";
    return page;
  }
  uint32_t palette[16];
  const pgc_t* menu_pgc = vts->pgci_ut->lu[0].pgcit->pgci_srp[0].pgc;
  for (int i = 0; i < 16; ++i) palette[i] = menu_pgc->palette[i];
  ifoClose(vts);
  DVDClose(dvd);
  page.drawn.assign(static_cast<size_t>(w * h), false);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      unsigned kind = pixels[static_cast<size_t>(y * w + x)];
      unsigned colour = select >> (16 + 4 * kind) & 0xF;
      unsigned contrast = select >> (4 * kind) & 0xF;
      if (contrast == 0) continue;
      page.drawn[static_cast<size_t>(y * w + x)] = true;
      uint32_t ycrcb = palette[colour];
      double Y = ycrcb >> 16 & 0xFF, cr = (ycrcb >> 8 & 0xFF) - 128.0, cb = (ycrcb & 0xFF) - 128.0;
      double a = (contrast + 1) / 16.0;
      double out[3] = {Y + 1.402 * cr, Y - 0.344 * cb - 0.714 * cr, Y + 1.772 * cb};
      for (int c = 0; c < 3; ++c) {
        unsigned char& px = rgb[static_cast<size_t>((y * w + x) * 3 + c)];
        px = static_cast<unsigned char>(std::clamp(a * out[c] + (1 - a) * px, 0.0, 255.0));
      }
    }
  }
  page.highlighted = std::move(rgb);
  return page;
}

// Keeps an RGB picture of the page's size as build/screenshots/`name` (a PNG),
// made through a PPM file in `scratch`.
void KeepScreenshot(const std::vector<unsigned char>& rgb, const std::string& scratch,
                    const std::string& name) {
  fs::create_directories(VOBRISK_BUILD_DIR "/screenshots");
  const std::string ppm = scratch + "/" + name + ".ppm";
  std::ofstream(ppm, std::ios::binary) << "P6\n"
                                       << MainPage::kWidth << " " << MainPage::kHeight << "\n255\n";
  std::ofstream(ppm, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  EXPECT_EQ(0, test::RunProgram({"convert", ppm, VOBRISK_BUILD_DIR "/screenshots/" + name}));
}

// Kept in build/screenshots/.
TEST(MenuDiscScreenshot, PictureWithTheFirstButtonHighlighted) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  const MainPage page = ShowMainPage(m);
  ASSERT_EQ("", page.error);
  // Only the outline is drawn: three pixels along each edge of the button.
  const int bw = page.x1 - page.x0 + 1, bh = page.y1 - page.y0 + 1;
  EXPECT_EQ(bw * bh - (bw - 6) * (bh - 6), std::count(page.drawn.begin(), page.drawn.end(), true));
  KeepScreenshot(page.highlighted, m.folder + "/..", "menu_page.png");
}

// VLC, playing the menu disc through libdvdnav into raw pictures (its YUV video
// output, which needs no display), draws the selected button's highlight: the
// pixels of the outline are in the highlight's colour, those around and inside it
// as the picture has them. Its last picture is kept in build/screenshots/.
TEST(MenuDiscScreenshot, VlcDrawsTheHighlightOfTheSelectedButton) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  const MainPage page = ShowMainPage(m);
  ASSERT_EQ("", page.error);
  // Stopped two seconds after the highlight reached the decoder.
  const test::VlcPictures run = test::PlayInVlc(m.folder, {}, "buttonUpdate 1", m.folder + "/..");
  if (run.error == "VLC (cvlc) is not installed") GTEST_SKIP() << run.error;
  ASSERT_EQ("", run.error) << run.log.substr(0, 4000);
  EXPECT_EQ(run.log.find("unknown SPU command"), std::string::npos);
  // Per pixel of a VLC picture: the largest difference of a colour component.
  struct Counts {
    int outline = 0, highlit = 0, unlike_plain = 0, around = 0, as_plain = 0;
  };
  auto measure = [&](const std::vector<unsigned char>& vlc) {
    auto apart = [&](const std::vector<unsigned char>& a, size_t i) {
      int most = 0;
      for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i * 3 + c] - vlc[i * 3 + c]));
      return most;
    };
    // Pixels inside an edge's three (chroma blends across the edge), and a ring of
    // pixels around the button and its inside, away from its edges.
    Counts n;
    for (int y = page.y0 - 8; y <= page.y1 + 8; ++y) {
      for (int x = page.x0 - 8; x <= page.x1 + 8; ++x) {
        if (x < 0 || y < 0 || x >= MainPage::kWidth || y >= MainPage::kHeight) continue;
        const size_t i = static_cast<size_t>(y * MainPage::kWidth + x);
        const int edge =
            std::min(std::min(x - page.x0, page.x1 - x), std::min(y - page.y0, page.y1 - y));
        if (edge == 1 && page.drawn[i]) {
          ++n.outline;
          n.highlit += apart(page.highlighted, i) <= 48 ? 1 : 0;
          n.unlike_plain += apart(page.plain, i) > 48 ? 1 : 0;
        } else if (edge < -4 || (edge > 8 && y < page.y0 + 20)) {
          ++n.around;
          n.as_plain += apart(page.plain, i) <= 24 ? 1 : 0;
        }
      }
    }
    return n;
  };
  // The picture of the last ten that shows the most of the highlight: a busy
  // machine may still show the page before the highlight in some of them.
  Counts best;
  std::vector<unsigned char> shown;
  for (int f = std::max(0, run.frames - 10); f < run.frames; ++f) {
    std::vector<unsigned char> vlc = test::VlcPicture(run, f);
    ASSERT_EQ(page.plain.size(), vlc.size());
    const Counts n = measure(vlc);
    if (shown.empty() || n.highlit > best.highlit) {
      best = n;
      shown = std::move(vlc);
    }
  }
  KeepScreenshot(shown, m.folder + "/..", "menu_page_vlc.png");
  const int outline = best.outline, highlit = best.highlit, unlike_plain = best.unlike_plain,
            around = best.around, as_plain = best.as_plain;
  ASSERT_GT(outline, 100);
  EXPECT_GE(highlit * 10, outline * 9) << highlit << " of " << outline;
  EXPECT_GE(unlike_plain * 10, outline * 9) << unlike_plain << " of " << outline;
  EXPECT_GE(as_plain * 10, around * 9) << as_plain << " of " << around;
}

// Which title sets get the languages page and what it lists: a choice needs two
// audio streams or any subtitle; names from the codes, numbers where unknown,
// two streams of one language told apart.
TEST(MenuLanguagesPage, OnlyWhereTheStreamsOfferAChoice) {
  struct Case {
    std::vector<std::string> audio, subtitles;
    std::vector<std::string> audio_labels, subtitle_labels;  // empty: no page
  };
  const Case cases[] = {
      {{"en"}, {}, {}, {}},
      {{}, {}, {}, {}},
      {{"en", "de"}, {}, {"Audio: English", "Audio: Deutsch"}, {}},
      {{"en"}, {"fr"}, {}, {"Subtitles: Français"}},
      {{"", "en", "en"},
       {"", "xx"},
       {"Audio 1", "Audio: English", "Audio: English (2)"},
       {"Subtitles 1", "Subtitles 2"}},
  };
  for (const Case& c : cases) {
    MenuDiscRequest r = Request(7);
    for (MenuDiscTitle& t : r.titles) {
      t.audio_languages = c.audio;
      t.subtitle_languages = c.subtitles;
    }
    const MenuDiscPlan plan = PlanMenuDisc(r);
    const bool page = !c.audio_labels.empty() || !c.subtitle_labels.empty();
    ASSERT_EQ(page ? 1 : 0, std::count_if(plan.pages.begin(), plan.pages.end(),
                                          [](const MenuPagePlan& p) { return p.languages_page; }));
    for (size_t i = 0; i < 2; ++i) {  // both main pages have the button
      EXPECT_EQ(page, MenuPageContent(r, plan, plan.pages[i]).languages);
    }
    if (!page) continue;
    // After "Play all" (chain 3) on a disc of two main pages.
    EXPECT_EQ(4, plan.languages_page[0]);
    const MenuPagePlan& lp = plan.pages.back();
    EXPECT_EQ(4, lp.number);
    const menu::PageContent content = MenuPageContent(r, plan, lp);
    EXPECT_EQ("Audio and subtitles", content.heading);
    EXPECT_EQ(c.audio_labels, content.audio);
    EXPECT_EQ(c.subtitle_labels, content.subtitles);
    EXPECT_TRUE(content.back);
    EXPECT_TRUE(content.items.empty());
    // The main page's button leads there, its Back to main page 1.
    const menu::PageLayout main = menu::LayoutPage(MenuPageContent(r, plan, plan.pages[0]));
    const auto languages = std::find_if(main.buttons.begin(), main.buttons.end(), [](auto& b) {
      return b.kind == menu::ButtonKind::kLanguages;
    });
    ASSERT_NE(main.buttons.end(), languages);
    EXPECT_EQ(static_cast<int>(plan.pages.size()) - 1, MenuButtonPage(plan, 0, *languages));
    const menu::PageLayout layout = menu::LayoutPage(content);
    ASSERT_EQ(c.audio_labels.size() + c.subtitle_labels.size() + (c.subtitles.empty() ? 1 : 2),
              layout.buttons.size());
    EXPECT_EQ(0, MenuButtonPage(plan, plan.pages.size() - 1, layout.buttons.back()));
  }
  // Title sets of their own: the page where the set's titles have the choice;
  // the main pages (title set 1's) offer it only for their own titles.
  MenuDiscRequest r = Request(3);
  r.titles[1].track_layout = 1;
  r.titles[1].audio_languages = {"en", "de"};
  MenuDiscPlan plan = PlanMenuDisc(r);
  EXPECT_EQ((std::vector<int>{0, 3}), plan.languages_page);  // after root and the way back
  EXPECT_FALSE(MenuPageContent(r, plan, plan.pages[0]).languages);
  EXPECT_EQ(1, plan.pages.back().title_set);
}

// The fullest languages page (8 audio streams, more subtitles than a column
// holds) and the main bar with "Languages": every button inside the title-safe
// area, apart from the others, its label drawn inside it, in every design.
TEST(MenuLanguagesPage, FullColumnsStayInsideAndApart) {
  for (bool ntsc : {false, true}) {
    menu::PageContent page;
    page.ntsc = ntsc;
    page.heading = "Audio and subtitles";
    for (int k = 0; k < 8; ++k)
      page.audio.push_back("Audio: Português (" + std::to_string(k) + ")");
    for (int k = 0; k < 12; ++k)
      page.subtitles.push_back("Subtitles: Русский " + std::to_string(k));
    page.back = true;
    menu::PageContent main;
    main.ntsc = ntsc;
    main.items.push_back({"Film", "", 0, false});
    main.play_all = main.languages = true;
    for (const menu::MenuDesign& design : menu::MenuDesigns()) {
      for (const menu::PageContent* content : {&page, &main}) {
        SCOPED_TRACE(std::string(design.name) + (ntsc ? " NTSC " : " PAL ") + content->heading);
        const menu::PageLook look{&design};
        const menu::PageLayout layout = menu::LayoutPage(*content, look);
        if (content == &page) {
          // 8 audio, 7 subtitles and "Subtitles off", "Back".
          ASSERT_EQ(17u, layout.buttons.size());
          EXPECT_EQ(menu::ButtonKind::kSubtitlesOff, layout.buttons[15].kind);
          EXPECT_LT(layout.buttons[7].box.x1, layout.buttons[8].box.x0) << "two columns";
        }
        const menu::Box safe = menu::TitleSafe(layout.height);
        std::vector<unsigned char> rgb;
        std::vector<menu::Box> ink;
        std::string error;
        ASSERT_TRUE(menu::RenderPage(*content, layout, &rgb, &error, nullptr, look, &ink)) << error;
        ASSERT_EQ(layout.buttons.size() + 1, ink.size());
        for (size_t i = 0; i < layout.buttons.size(); ++i) {
          const menu::Box& a = layout.buttons[i].box;
          EXPECT_TRUE(a.x0 >= safe.x0 && a.x1 <= safe.x1 && a.y0 >= safe.y0 && a.y1 <= safe.y1)
              << i;
          const menu::Box& t = ink[i + 1];
          EXPECT_TRUE(t.x0 >= a.x0 && t.x1 <= a.x1 && t.y0 >= a.y0 && t.y1 <= a.y1) << i;
          for (size_t j = i + 1; j < layout.buttons.size(); ++j) {
            const menu::Box& b = layout.buttons[j].box;
            EXPECT_TRUE(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0) << i << " " << j;
          }
        }
      }
    }
  }
}

// A title of two audio streams (the tone twice) and one subpicture stream (a
// menu page's highlight), muxed as the encoder's streams are.
std::string LanguagesStream(const std::string& dir) {
  test::DvdStreamSpec recipe;
  recipe.seconds = 3;
  const std::string film = test::DvdProgramStream(recipe);
  menu::PageContent content;
  content.heading = "Subtitle";
  content.back = true;
  const menu::PageLayout layout = menu::LayoutPage(content);
  std::vector<unsigned char> rgb;
  std::string error;
  EXPECT_TRUE(menu::RenderPage(content, layout, &rgb, &error)) << error;
  const std::string page = dir + "/page.vob";
  EXPECT_TRUE(menu::WritePageStream(content, layout, rgb, page, &error)) << error;
  const std::string out = dir + "/languages.mpg";
  EXPECT_EQ(0,
            test::RunProgram({"ffmpeg",   "-v",          "error", "-y",   "-i",  film,   "-i",
                              page,       "-map",        "0:v",   "-map", "0:a", "-map", "0:a",
                              "-map",     "1:s",         "-c",    "copy", "-f",  "dvd",  "-muxrate",
                              "10080000", "-packetsize", "2048",  out}));
  return out;
}

// Runs the title the machine is in until its first navigation pack and gives
// the active audio and subpicture streams there.
void StreamsInTitle(dvdnav_t* nav, int* audio, int* spu) {
  uint8_t buf[DVD_VIDEO_LB_LEN];
  for (int n = 0; n < 20000; ++n) {
    int event = 0, len = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_next_block(nav, buf, &event, &len));
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    if (event == DVDNAV_NAV_PACKET && dvdnav_is_domain_vts(nav)) {
      *audio = dvdnav_get_active_audio_stream(nav);
      *spu = dvdnav_get_active_spu_stream(nav) & 0xFF;  // bit 7: hidden
      return;
    }
  }
  FAIL() << "the title never started";
}

TEST(MenuDiscPlayer, LanguagesPageSetsTheStreamsAndTheKeysReachIt) {
  const std::string dir = test::ScratchDir("menu_languages_" + std::to_string(::getpid()));
  MenuDiscRequest r;
  r.heading = "Holiday";
  r.work_folder = dir;
  r.titles.push_back({LanguagesStream(dir), "Film", 3, 0, {}, {"en", "de"}, {"fr"}});
  const std::string folder = dir + "/DISC";
  const StageResult authored = test::AuthorMenuDisc(r, folder);
  ASSERT_TRUE(authored.done()) << authored.message;

  const MenuDiscPlan plan = PlanMenuDisc(r);
  const menu::PageLayout languages = menu::LayoutPage(MenuPageContent(r, plan, plan.pages.back()));
  // Audio: English, Audio: Deutsch, Subtitles: Français, Subtitles off, Back.
  ASSERT_EQ(5u, languages.buttons.size());
  Player p(folder);
  ASSERT_TRUE(p.ok());
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(3, p.Buttons());  // the title, "Play all", "Languages"
  auto on_languages_page = [&] {
    if (p.Buttons() != 5) return false;
    for (int b = 0; b < 5; ++b) {
      if (languages.buttons[b].box.x0 != static_cast<int>(p.Pci()->hli.btnit[b].x_start) ||
          languages.buttons[b].box.y0 != static_cast<int>(p.Pci()->hli.btnit[b].y_start)) {
        return false;
      }
    }
    return true;
  };
  struct Choice {
    int button;
    int audio, spu;  // in the title after it
  };
  // Each choice in turn, the title played after each; stream 0 shown is
  // libdvdnav's 0, hidden 0x80.
  const Choice choices[] = {{2, 1, 0x80}, {3, 1, 0}, {1, 0, 0}, {4, 0, 0x80}};
  for (const Choice& c : choices) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    p.Activate(3);  // "Languages"
    ASSERT_TRUE(p.RunToMenu(&played));
    ASSERT_TRUE(on_languages_page());
    p.Activate(c.button);
    int32_t selected = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_current_highlight(p.nav(), &selected));
    EXPECT_EQ(c.button, selected) << "the page stays with the choice";
    p.Activate(5);  // "Back"
    ASSERT_TRUE(p.RunToMenu(&played));
    ASSERT_EQ(3, p.Buttons());
    p.Activate(1);
    int audio = -1, spu = -1;
    StreamsInTitle(p.nav(), &audio, &spu);
    EXPECT_EQ(c.audio, audio);
    EXPECT_EQ(c.spu, spu);
    played.clear();
    ASSERT_TRUE(p.RunToMenu(&played));
  }
  // The remote's Audio and Subtitle keys during the title open the page.
  for (DVDMenuID_t key : {DVD_MENU_Audio, DVD_MENU_Subpicture}) {
    p.Activate(1);
    played.clear();
    ASSERT_TRUE(p.RunToMenu(&played, 20, key));
    EXPECT_EQ(DVDNAV_STATUS_OK, p.key_status());
    ASSERT_EQ(1u, played.size());
    EXPECT_TRUE(on_languages_page()) << key;
    p.Activate(5);
    ASSERT_TRUE(p.RunToMenu(&played));
    ASSERT_EQ(3, p.Buttons());
  }
  // The arrows: down the audio column, across to the subtitles, round again.
  p.Activate(3);
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_TRUE(on_languages_page());
  struct Arrow {
    dvdnav_status_t (*press)(dvdnav_t*, pci_t*);
    int from, to;
  };
  const Arrow arrows[] = {{dvdnav_lower_button_select, 1, 2},
                          {dvdnav_right_button_select, 1, 3},
                          {dvdnav_lower_button_select, 3, 4},
                          {dvdnav_left_button_select, 3, 1},
                          {dvdnav_upper_button_select, 2, 1}};
  for (const Arrow& a : arrows) {
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_button_select(p.nav(), p.Pci(), a.from));
    a.press(p.nav(), p.Pci());
    int32_t now = 0;
    dvdnav_get_current_highlight(p.nav(), &now);
    EXPECT_EQ(a.to, now) << "from " << a.from;
  }
  // Every button has a way on (the arrows wrap).
  for (int b = 1; b <= 5; ++b) {
    const btni_t& info = p.Pci()->hli.btnit[b - 1];
    for (unsigned to :
         {unsigned{info.up}, unsigned{info.down}, unsigned{info.left}, unsigned{info.right}}) {
      EXPECT_NE(static_cast<unsigned>(b), to) << b;
    }
  }
  // Return leads back to the main page.
  ASSERT_TRUE(p.Return());
  ASSERT_EQ(3, p.Buttons());
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// A title set of its own with the choice: the main pages (title set 1's, one
// stream) have no "Languages" button; its title's Audio key opens its own
// page, whose choice holds in its title and whose "Back" reaches the main page.
TEST(MenuDiscPlayer, LanguagesPageOfAnotherTitleSet) {
  const std::string dir = test::ScratchDir("menu_languages_sets_" + std::to_string(::getpid()));
  test::DvdStreamSpec plain;
  plain.seconds = 2.5;
  MenuDiscRequest r;
  r.heading = "Holiday";
  r.work_folder = dir;
  r.titles.push_back({test::DvdProgramStream(plain), "Plain", 2.5, 0, {}, {"en"}, {}});
  r.titles.push_back({LanguagesStream(dir), "Film", 3, 1, {}, {"en", "de"}, {"fr"}});
  const std::string folder = dir + "/DISC";
  const StageResult authored = test::AuthorMenuDisc(r, folder);
  ASSERT_TRUE(authored.done()) << authored.message;
  Player p(folder);
  ASSERT_TRUE(p.ok());
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(3, p.Buttons());  // two titles and "Play all"
  p.Activate(2);
  ASSERT_TRUE(p.RunToMenu(&played, 20, DVD_MENU_Audio));
  EXPECT_EQ(DVDNAV_STATUS_OK, p.key_status());
  ASSERT_EQ(5, p.Buttons());
  p.Activate(2);  // "Audio: Deutsch"
  p.Activate(5);  // "Back"
  ASSERT_TRUE(p.RunToMenu(&played));
  ASSERT_EQ(3, p.Buttons());
  p.Activate(2);
  int audio = -1, spu = -1;
  StreamsInTitle(p.nav(), &audio, &spu);
  EXPECT_EQ(1, audio);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vobrisk::jobs
