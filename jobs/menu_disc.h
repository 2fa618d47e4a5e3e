// SPDX-License-Identifier: GPL-3.0-or-later
// A disc with a menu: one title per listed file, a main menu in pages of six
// titles with "Play all", "Previous" and "Next", and for each title chapter pages
// reached by its "Chapters" button. The menus are the title set's menus (VTSM):
// page 1 is the root menu, which every title calls when it ends and which the
// remote's Menu key reaches. The video manager has one menu, the title menu
// without a picture that the first play and the remote's Title key start: it
// jumps to that root menu.
#pragma once

#include <string>
#include <vector>

#include "jobs/job_services.h"
#include "jobs/settings.h"

namespace vobrisk::jobs {

struct MenuDiscTitle {
  std::string stream;  // the encoded program stream
  std::string name;    // shown on its button (the file name without extension)
  double seconds = 0;  // running time
};

struct MenuDiscRequest {
  std::vector<MenuDiscTitle> titles;  // 1 to 99, in list order
  std::string heading;                // the disc label
  bool ntsc = false;
  bool wide = false;
  std::string work_folder;  // receives the menu streams (MENU_nnn.vob), removed by the caller
  int chapter_interval = 300;
  MenuLook look;  // the design, own picture and music, motion
};

// The look of every page of the request's menu (its design found by name; an
// unknown name gets the first design: MenuLookProblem tells first).
menu::PageLook PageLookOf(const MenuLook& look);
// Why the menu cannot look as asked (an unknown design, a picture or sound that
// cannot be read, named); empty when it can. Reads the files.
std::string MenuLookProblem(const MenuLook& look);
// The built-in designs' names, separated by ", ", for messages and usage texts.
std::string MenuDesignNames();

// Menu program chain numbers and what each page shows, in the order the builder
// gets them; pure, for the layout tests.
struct MenuPagePlan {
  bool chapter_page = false;
  int title = 0;       // chapter pages: the title (0-based)
  int first_item = 0;  // first title or chapter (0-based) shown
  int item_count = 0;
  int number = 0;  // menu program chain number (1-based)
};
struct MenuDiscPlan {
  std::vector<MenuPagePlan> pages;  // main pages first, then each title's chapter pages
  int play_all_chain = 0;           // the command chain that starts "Play all"
  std::vector<int> chapters;        // per title
};
MenuDiscPlan PlanMenuDisc(const MenuDiscRequest& request);

// A moving page takes up to 7.5 MB of the title set's menu space, which holds
// 1 GB: on a disc of more pages than this only the title pages move, the
// chapter pages stand still (with their music, if any).
inline constexpr size_t kMaxMovingPages = 60;
// The look of one page of the plan.
menu::PageLook PageLookOfPage(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                              const MenuPagePlan& page);

// A disc with a menu holds at most this many titles, one per listed file.
inline constexpr int kMaxMenuTitles = 99;
// Why `count` files cannot make a disc with a menu; empty when they can.
std::string MenuTitleCountProblem(int count);

// What a page of the plan shows: the heading (the disc label, or the title's name
// on its chapter pages), its items with their names and the times their pictures
// are taken at (10 % into a title, just after a chapter's start), its buttons.
menu::PageContent MenuPageContent(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                                  const MenuPagePlan& page);

// A title's name on its button: the listed file's name without folder and extension.
std::string MenuTitleName(const std::string& path);

// Draws and encodes every page into the work folder with `pages` and describes
// titles and menus to the builder (after its title set is added). The menu
// streams' files are listed in *made. Returns 0, or -1 with *error saying why.
int DescribeMenuDisc(MovieBuilder* builder, const MenuDiscRequest& request,
                     std::vector<std::string>* made, std::string* error,
                     MenuPageWriter& pages = StillPageWriter());

// The first main page's picture as the disc shows it (the titles' pictures taken
// from their `stream`s), request.ntsc ? 720x480 : 720x576 RGB. Items whose file
// could not be read are listed in *unreadable (0-based titles) and drawn plain.
// False with *error when the page cannot be drawn. Keeps no state; any thread.
bool RenderFirstMenuPage(const MenuDiscRequest& request, std::vector<unsigned char>* rgb,
                         int* width, int* height, std::vector<int>* unreadable, std::string* error);
// The same for page `page` (0-based index into PlanMenuDisc(request).pages).
bool RenderMenuPage(const MenuDiscRequest& request, size_t page, std::vector<unsigned char>* rgb,
                    int* width, int* height, std::vector<int>* unreadable, std::string* error);
// The page (index into plan.pages) the button at `button` of page `page` opens;
// -1 when it plays a title instead.
int MenuButtonPage(const MenuDiscPlan& plan, size_t page, const menu::Button& button);

// The "DVD menu" setting, in section "Disc" of the program's profile
// (vobrisk.ini in the configuration folder). Missing: off.
bool LoadMenuSetting(const std::string& profile_path);
int SaveMenuSetting(const std::string& profile_path, bool on);
// The menu's look in section "Disc" of the profile: "Menu design", "Menu
// background", "Menu music", "Motion menu" (0 or 1). Missing: MenuLook{}.
MenuLook LoadMenuLook(const std::string& profile_path);
int SaveMenuLook(const std::string& profile_path, const MenuLook& look);
std::string ProfilePath();
// "Film speed on PAL discs" in the profile: true (the default) plays film 4 %
// faster, false keeps its length.
bool LoadFilmSpeedSetting(const std::string& profile_path);
int SaveFilmSpeedSetting(const std::string& profile_path, bool fast);

}  // namespace vobrisk::jobs
