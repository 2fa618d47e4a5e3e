// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/menu_disc.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "authoring/dvd_description_builder.h"
#include "authoring/vm_commands.h"
#include "encoder/menu/menu_still.h"
#include "jobs/settings.h"

namespace vobrisk::jobs {
namespace {

namespace vm = authoring::vm;
using Commands = std::vector<std::array<uint8_t, 8>>;

constexpr int kPerPage = menu::kItemsPerPage;

int Pages(int items) { return std::max(1, (items + kPerPage - 1) / kPerPage); }

std::vector<CDvdDescriptionBuilder::Range> TitleChapters(const MenuDiscRequest& r, int t) {
  return CDvdDescriptionBuilder::ChapterRanges(3, r.chapter_interval,
                                               static_cast<int>(r.titles[t].seconds));
}

// What a page runs as it opens. The button selected before (a number from another
// page, perhaps past this page's last) never carries over: the page selects its
// first button, or the picture of the title just played when that is on it. The
// root page (where every title returns) first turns to the main page holding
// that title.
Commands PageEntryCommands(const MenuDiscPlan& plan, const MenuPagePlan& page,
                           const menu::PageLayout& layout) {
  Commands enter = {vm::SetRegister(vm::kPlayAllRegister, 0)};
  if (page.chapter_page) {
    enter.push_back(vm::SetButton(1));
    return enter;
  }
  if (page.number == 1) {
    for (auto p = plan.pages.rbegin(); p != plan.pages.rend(); ++p) {
      if (p->chapter_page || p->number == 1) continue;
      enter.push_back(
          vm::LinkProgramChainIfAtLeast(p->number, vm::kLastTitleRegister, p->first_item + 1));
    }
  }
  enter.push_back(vm::SetButton(1));
  for (size_t b = 0; b < layout.buttons.size(); ++b) {
    if (layout.buttons[b].kind != menu::ButtonKind::kItem) continue;
    enter.push_back(
        vm::SetRegister(vm::kScratchRegister, page.first_item + layout.buttons[b].item + 1));
    enter.push_back(vm::SetButtonIfEqual(static_cast<int>(b) + 1, vm::kLastTitleRegister,
                                         vm::kScratchRegister));
  }
  enter.push_back(vm::SetRegister(vm::kLastTitleRegister, 0));
  return enter;
}

}  // namespace

menu::PageLook PageLookOfPage(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                              const MenuPagePlan& page) {
  menu::PageLook look = PageLookOf(request.look);
  look.motion = look.motion && (!page.chapter_page || plan.pages.size() <= kMaxMovingPages);
  return look;
}

MenuDiscPlan PlanMenuDisc(const MenuDiscRequest& request) {
  MenuDiscPlan plan;
  const int n = static_cast<int>(request.titles.size());
  int number = 1;
  for (int p = 0; p < Pages(n); ++p) {
    plan.pages.push_back({false, 0, p * kPerPage, std::min(kPerPage, n - p * kPerPage), number++});
  }
  plan.play_all_chain = number++;
  for (int t = 0; t < n; ++t) {
    int chapters = static_cast<int>(TitleChapters(request, t).size());
    plan.chapters.push_back(chapters);
    for (int p = 0; p < Pages(chapters); ++p) {
      plan.pages.push_back(
          {true, t, p * kPerPage, std::min(kPerPage, chapters - p * kPerPage), number++});
    }
  }
  return plan;
}

menu::PageContent MenuPageContent(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                                  const MenuPagePlan& page) {
  menu::PageContent content;
  content.ntsc = request.ntsc;
  content.wide = request.wide;
  const int page_index = page.first_item / kPerPage;
  int page_count = Pages(static_cast<int>(request.titles.size()));
  if (page.chapter_page) {
    const MenuDiscTitle& title = request.titles[page.title];
    page_count = Pages(plan.chapters[page.title]);
    content.heading = title.name + " - Chapters";
    std::vector<CDvdDescriptionBuilder::Range> ranges = TitleChapters(request, page.title);
    for (int c = page.first_item; c < page.first_item + page.item_count; ++c) {
      // The lead-in chapter is half a second: its picture is taken a little later.
      double at = std::min(ranges[c].start + 1.0, std::max(0.0, title.seconds - 0.5));
      content.items.push_back({"Chapter " + std::to_string(c + 1), title.stream, at, false});
    }
    content.back = true;
  } else {
    content.heading = request.heading;
    for (int t = page.first_item; t < page.first_item + page.item_count; ++t) {
      const MenuDiscTitle& title = request.titles[t];
      content.items.push_back({title.name, title.stream, title.seconds * 0.1, true});
    }
    content.play_all = true;
  }
  content.previous = page_index > 0;
  content.next = page_index + 1 < page_count;
  return content;
}

std::string MenuTitleName(const std::string& path) {
  std::string name = path;
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

std::string MenuTitleCountProblem(int count) {
  if (count >= 1 && count <= kMaxMenuTitles) return "";
  return "A disc with a menu holds 1 to " + std::to_string(kMaxMenuTitles) +
         " titles, one per file; the list has " + std::to_string(count) +
         " files: remove some, or turn the DVD menu off";
}

int DescribeMenuDisc(MovieBuilder* builder, const MenuDiscRequest& request,
                     std::vector<std::string>* made, std::string* error, MenuPageWriter& pages) {
  const int n = static_cast<int>(request.titles.size());
  *error = MenuTitleCountProblem(n);
  if (!error->empty()) return -1;
  MenuDiscPlan plan = PlanMenuDisc(request);
  // First chain number of each title's chapter pages, and of each main page.
  std::vector<int> chapter_page_of(static_cast<size_t>(n), 0);
  for (const MenuPagePlan& page : plan.pages) {
    if (page.chapter_page && page.first_item == 0) chapter_page_of[page.title] = page.number;
  }

  // Titles: each ends by going on to the next while "Play all" runs, else to the menu.
  for (int t = 0; t < n; ++t) {
    Commands post;
    if (t + 1 < n) post.push_back(vm::JumpTitleIfRegister(t + 2, vm::kPlayAllRegister));
    post.push_back(vm::CallRootMenu());
    // The menu that opens after the title selects its button.
    const Commands pre = {vm::SetRegister(vm::kLastTitleRegister, t + 1)};
    if (builder->AddTitleProgramChainWithCommands(post, pre) != 0 ||
        builder->AddSource(request.titles[t].stream, 3, request.chapter_interval,
                           static_cast<int>(request.titles[t].seconds)) != 0) {
      *error = "Cannot describe title " + std::to_string(t + 1);
      return -1;
    }
  }

  const int main_pages = Pages(n);
  const menu::HighlightColours colours =
      menu::HighlightColoursOf(menu::DesignOf(PageLookOf(request.look)));
  for (const MenuPagePlan& page : plan.pages) {
    const menu::PageLook look = PageLookOfPage(request, plan, page);
    const menu::PageContent content = MenuPageContent(request, plan, page);
    const menu::PageLayout layout = menu::LayoutPage(content, look);
    const Commands enter = PageEntryCommands(plan, page, layout);
    std::vector<CDvdDescriptionBuilder::MenuButton> buttons;
    for (const menu::Button& b : layout.buttons) {
      CDvdDescriptionBuilder::MenuButton m{b.box.x0,   b.box.y0,   b.box.x1,    b.box.y1, b.up + 1,
                                           b.down + 1, b.left + 1, b.right + 1, {}};
      vm::Command c{};
      switch (b.kind) {
        case menu::ButtonKind::kItem:
          c = page.chapter_page ? vm::JumpChapter(page.title + 1, page.first_item + b.item + 1)
                                : vm::JumpTitle(page.first_item + b.item + 1);
          break;
        case menu::ButtonKind::kChapters:
          c = vm::LinkProgramChain(chapter_page_of[page.first_item + b.item]);
          break;
        case menu::ButtonKind::kPlayAll:
          c = vm::LinkProgramChain(plan.play_all_chain);
          break;
        case menu::ButtonKind::kPrevious:
          c = vm::LinkProgramChain(page.number - 1);
          break;
        case menu::ButtonKind::kNext:
          c = vm::LinkProgramChain(page.number + 1);
          break;
        case menu::ButtonKind::kBack:
          c = vm::LinkProgramChain(page.title / kPerPage + 1);
          break;
      }
      std::copy(c.begin(), c.end(), m.command);
      buttons.push_back(m);
    }

    char name[32];
    std::snprintf(name, sizeof name, "MENU_%03d.vob", page.number);
    std::string file = request.work_folder + "/" + name;
    std::string why;
    if (pages.Write(content, layout, look, file, &why) != 0) {
      *error = "Cannot make the DVD menu: " + why;
      return -1;
    }
    made->push_back(file);
    // Return on a chapter page goes back to its title's main page.
    const int up = page.chapter_page ? page.title / kPerPage + 1 : 0;
    if (builder->AddMenuPage(file, buttons, page.number == 1, enter, colours.palette,
                             colours.select_colours, colours.action_colours, up,
                             menu::Loops(look)) != 0) {
      *error = "Cannot describe the DVD menu";
      return -1;
    }
    // The "Play all" chain follows the main pages.
    if (!page.chapter_page && page.first_item / kPerPage + 1 == main_pages) {
      Commands play_all = {vm::SetRegister(vm::kPlayAllRegister, 1), vm::JumpTitle(1)};
      if (builder->AddMenuCommandChain(play_all) != 0) {
        *error = "Cannot describe the DVD menu";
        return -1;
      }
    }
  }
  // The Title key leads to the video manager's title menu; it has no picture of
  // its own and goes on to the main page.
  if (builder->AddManagerTitleMenu({vm::JumpFirstRootMenu()}) != 0) {
    *error = "Cannot describe the DVD menu";
    return -1;
  }
  return 0;
}

bool RenderFirstMenuPage(const MenuDiscRequest& request, std::vector<unsigned char>* rgb,
                         int* width, int* height, std::vector<int>* unreadable,
                         std::string* error) {
  return RenderMenuPage(request, 0, rgb, width, height, unreadable, error);
}

int MenuButtonPage(const MenuDiscPlan& plan, size_t page, const menu::Button& button) {
  const MenuPagePlan& p = plan.pages[page];
  int number = 0;  // the menu program chain the button links to, as DescribeMenuDisc links it
  switch (button.kind) {
    case menu::ButtonKind::kChapters:
      for (const MenuPagePlan& q : plan.pages) {
        if (q.chapter_page && q.first_item == 0 && q.title == p.first_item + button.item) {
          number = q.number;
        }
      }
      break;
    case menu::ButtonKind::kPrevious:
      number = p.number - 1;
      break;
    case menu::ButtonKind::kNext:
      number = p.number + 1;
      break;
    case menu::ButtonKind::kBack:
      number = p.title / kPerPage + 1;
      break;
    default:
      return -1;
  }
  for (size_t i = 0; i < plan.pages.size(); ++i) {
    if (plan.pages[i].number == number) return static_cast<int>(i);
  }
  return -1;
}

bool RenderMenuPage(const MenuDiscRequest& request, size_t page, std::vector<unsigned char>* rgb,
                    int* width, int* height, std::vector<int>* unreadable, std::string* error) {
  if (request.titles.empty()) {
    *error = "The list is empty";
    return false;
  }
  const MenuDiscPlan plan = PlanMenuDisc(request);
  if (page >= plan.pages.size()) {
    *error = "The menu has no page " + std::to_string(page + 1);
    return false;
  }
  const menu::PageLook look = PageLookOfPage(request, plan, plan.pages[page]);
  const menu::PageContent content = MenuPageContent(request, plan, plan.pages[page]);
  const menu::PageLayout layout = menu::LayoutPage(content, look);
  if (!menu::RenderPage(content, layout, rgb, error, unreadable, look)) return false;
  *width = layout.width;
  *height = layout.height;
  return true;
}

menu::PageLook PageLookOf(const MenuLook& look) {
  menu::PageLook page;
  page.design = menu::FindMenuDesign(look.design);
  page.background = look.background;
  page.music = look.music;
  page.motion = look.motion;
  return page;
}

std::string MenuDesignNames() {
  std::string names;
  for (const menu::MenuDesign& d : menu::MenuDesigns()) {
    names += (names.empty() ? "" : ", ") + std::string(d.name);
  }
  return names;
}

std::string MenuLookProblem(const MenuLook& look) {
  if (!look.design.empty() && menu::FindMenuDesign(look.design) == nullptr) {
    return "There is no menu design \"" + look.design + "\"; the designs are " + MenuDesignNames();
  }
  std::string why = menu::LookProblem(PageLookOf(look));
  if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
  return why;
}

std::string ProfilePath() { return ConfigDirectory() + "vobrisk.ini"; }

bool LoadMenuSetting(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  return std::string(ini.GetValue("Disc", "DVD menu", "0")) == "1";
}

namespace {

int SaveDiscValue(const std::string& profile_path, const char* key, const char* value) {
  CSimpleIniA ini;
  ini.SetSpaces(false);
  ini.LoadFile(profile_path.c_str());  // other sections stay
  ini.SetValue("Disc", key, value);
  std::string text;
  if (ini.Save(text) < 0) return -1;
  return WriteFileReplacing(profile_path, text) ? 0 : -1;
}

constexpr char kFilmSpeedKey[] = "Film speed on PAL discs";

}  // namespace

int SaveMenuSetting(const std::string& profile_path, bool on) {
  return SaveDiscValue(profile_path, "DVD menu", on ? "1" : "0");
}

MenuLook LoadMenuLook(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  MenuLook look;
  look.design = ini.GetValue("Disc", "Menu design", "");
  look.background = ini.GetValue("Disc", "Menu background", "");
  look.music = ini.GetValue("Disc", "Menu music", "");
  look.motion = std::string(ini.GetValue("Disc", "Motion menu", "0")) == "1";
  return look;
}

int SaveMenuLook(const std::string& profile_path, const MenuLook& look) {
  CSimpleIniA ini;
  ini.SetSpaces(false);
  ini.LoadFile(profile_path.c_str());  // other keys and sections stay
  ini.SetValue("Disc", "Menu design", look.design.c_str());
  ini.SetValue("Disc", "Menu background", look.background.c_str());
  ini.SetValue("Disc", "Menu music", look.music.c_str());
  ini.SetValue("Disc", "Motion menu", look.motion ? "1" : "0");
  std::string text;
  if (ini.Save(text) < 0) return -1;
  return WriteFileReplacing(profile_path, text) ? 0 : -1;
}

bool LoadFilmSpeedSetting(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  return std::string(ini.GetValue("Disc", kFilmSpeedKey, "fast")) != "keep";
}

int SaveFilmSpeedSetting(const std::string& profile_path, bool fast) {
  return SaveDiscValue(profile_path, kFilmSpeedKey, fast ? "fast" : "keep");
}

}  // namespace vobrisk::jobs
