// A disc with a menu, driven through libdvdnav's virtual machine (the library the
// Linux players use): first play, buttons, titles, "Play all", chapter pages,
// the return to the menu and the Menu key; and the page plan and layout.
#include "jobs/menu_disc.h"

#include <dvdnav/dvdnav.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "encoder/menu/menu_still.h"
#include "jobs/job_services.h"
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
  // 2 s titles have the lead-in and one more chapter; 2000 s ones 1 + 7 + tail = 9.
  for (const Case& c : {Case{1, 2, 1, 1}, Case{6, 2, 1, 1}, Case{7, 2, 2, 1}, Case{13, 2, 3, 1},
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
    EXPECT_EQ(plan.play_all_chain + 1, plan.pages[static_cast<size_t>(main)].number);
  }
}

TEST(MenuPageLayout, ButtonsStayInsideThePictureApartAndLinked) {
  for (bool ntsc : {false, true}) {
    menu::PageSpec spec;
    spec.ntsc = ntsc;
    for (int i = 0; i < 6; ++i) spec.items.push_back({"T", "", 0, true});
    spec.play_all = spec.previous = spec.next = true;
    menu::PageLayout layout = menu::LayoutPage(spec);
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
  };
  // Runs until a still in a menu (true) or a stop / block limit (false). With
  // `leave_after_blocks` the Menu key is pressed after that many title blocks.
  bool RunToMenu(std::vector<Played>* played, int leave_after_blocks = -1) {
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
            played->push_back({title, pci->pci_gi.vobu_s_ptm});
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
        dvdnav_menu_call(nav_, DVD_MENU_Root);
      }
    }
    return false;
  }
  pci_t* Pci() { return dvdnav_get_current_nav_pci(nav_); }
  int Buttons() { return Pci()->hli.hl_gi.btn_ns; }
  void Activate(int button) { dvdnav_button_select_and_activate(nav_, Pci(), button); }
  // Presses the Menu key while a title plays: runs until the title's first block.
  dvdnav_t* nav() { return nav_; }

 private:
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

const MenuFolder& Author(int count) {
  static std::map<int, MenuFolder> cache;
  auto found = cache.find(count);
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
  std::string dir =
      test::ScratchDir("menu_disc_" + std::to_string(count) + "_" + std::to_string(::getpid()));
  folders.dirs.push_back(dir);
  MenuDiscRequest r;
  r.heading = "Holiday";
  r.work_folder = dir;
  for (int i = 0; i < count; ++i) {
    test::DvdStreamSpec spec;
    spec.seconds = 1 + 0.2 * i;  // distinct files
    r.titles.push_back(
        {test::DvdProgramStream(spec), "Title " + std::to_string(i + 1), spec.seconds});
  }
  std::unique_ptr<MovieBuilder> builder = MakeEngineBuilder();
  m.folder = dir + "/DISC";
  std::vector<std::string> made;
  builder->SetOutputFolder(m.folder);
  builder->AddTitleSet();
  if (DescribeMenuDisc(builder.get(), r, &made, &m.error) == 0 && builder->MenuLanguage() == 0) {
    m.rc = builder->Run();
    if (m.rc != 0) m.error = builder->LastError();
  }
  return cache.emplace(count, m).first->second;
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
    menu::PageSpec spec;
    for (int i = 0; i < 3; ++i) spec.items.push_back({"", "", 0, true});
    spec.play_all = true;
    menu::PageLayout layout = menu::LayoutPage(spec);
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
}

TEST(MenuDiscPlayer, MenuKeyFromATitleReachesTheMenu) {
  const MenuFolder& m = Author(3);
  ASSERT_EQ(0, m.rc) << m.error;
  Player p(m.folder);
  std::vector<Player::Played> played;
  ASSERT_TRUE(p.RunToMenu(&played));
  p.Activate(5);  // title 3
  ASSERT_TRUE(p.RunToMenu(&played, /*leave_after_blocks=*/20));
  ASSERT_EQ(1u, played.size());
  EXPECT_EQ(3, played[0].title);
  EXPECT_EQ(7, p.Buttons());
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

}  // namespace
}  // namespace vobrisk::jobs
