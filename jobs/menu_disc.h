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
};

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

// Draws and encodes every page into the work folder and describes titles and
// menus to the builder (after its title set is added). The menu streams' files are
// listed in *made. Returns 0, or -1 with *error saying why.
int DescribeMenuDisc(MovieBuilder* builder, const MenuDiscRequest& request,
                     std::vector<std::string>* made, std::string* error);

// The "DVD menu" setting, in section "Disc" of the program's profile
// (vobrisk.ini in the configuration folder). Missing: off.
bool LoadMenuSetting(const std::string& profile_path);
int SaveMenuSetting(const std::string& profile_path, bool on);
std::string ProfilePath();

}  // namespace vobrisk::jobs
