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
#include <vector>

#include "encoder/menu/menu_still.h"
#include "encoder/subpicture_unit.h"
#include "jobs/job_services.h"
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
    test::DvdStreamSpec stream;
    stream.seconds = 1 + 0.2 * i;  // distinct files
    r.titles.push_back(
        {test::DvdProgramStream(stream), "Title " + std::to_string(i + 1), stream.seconds});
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
  EXPECT_EQ(0x80, vts->pgci_ut->lu[0].exists);  // a root menu only
  const pgcit_t* menus = vts->pgci_ut->lu[0].pgcit;
  // Main page, "Play all" chain, one chapter page per title.
  ASSERT_EQ(5, menus->nr_of_pgci_srp);
  EXPECT_EQ(0x83, menus->pgci_srp[0].entry_id);  // the root menu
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
  const std::vector<unsigned char> vlc = test::VlcPicture(run, run.frames - 1);
  ASSERT_EQ(page.plain.size(), vlc.size());
  KeepScreenshot(vlc, m.folder + "/..", "menu_page_vlc.png");
  // Per pixel: the largest difference of a colour component.
  auto apart = [&](const std::vector<unsigned char>& a, size_t i) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i * 3 + c] - vlc[i * 3 + c]));
    return most;
  };
  // Pixels inside an edge's three (chroma blends across the edge), and a ring of
  // pixels around the button and its inside, away from its edges.
  int outline = 0, highlit = 0, unlike_plain = 0, around = 0, as_plain = 0;
  for (int y = page.y0 - 8; y <= page.y1 + 8; ++y) {
    for (int x = page.x0 - 8; x <= page.x1 + 8; ++x) {
      if (x < 0 || y < 0 || x >= MainPage::kWidth || y >= MainPage::kHeight) continue;
      const size_t i = static_cast<size_t>(y * MainPage::kWidth + x);
      const int edge =
          std::min(std::min(x - page.x0, page.x1 - x), std::min(y - page.y0, page.y1 - y));
      if (edge == 1 && page.drawn[i]) {
        ++outline;
        highlit += apart(page.highlighted, i) <= 48 ? 1 : 0;
        unlike_plain += apart(page.plain, i) > 48 ? 1 : 0;
      } else if (edge < -4 || (edge > 8 && y < page.y0 + 20)) {
        ++around;
        as_plain += apart(page.plain, i) <= 24 ? 1 : 0;
      }
    }
  }
  ASSERT_GT(outline, 100);
  EXPECT_GE(highlit * 10, outline * 9) << highlit << " of " << outline;
  EXPECT_GE(unlike_plain * 10, outline * 9) << unlike_plain << " of " << outline;
  EXPECT_GE(as_plain * 10, around * 9) << as_plain << " of " << around;
}

}  // namespace
}  // namespace vobrisk::jobs
