// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/menu_disc.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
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

// Menu colours (0x00YYCrCb): 0 black, 1 yellow (selected), 2 red (activated), 3 white.
constexpr int kPalette[16] = {0x00108080, 0x00D29210, 0x0051F05A, 0x00EB8080};
// Pattern pixels (the outline) opaque in colour 1 or 2; everything else clear.
constexpr unsigned kSelectColours = 0x001000F0;
constexpr unsigned kActionColours = 0x002000F0;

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
  for (const MenuPagePlan& page : plan.pages) {
    const menu::PageContent content = MenuPageContent(request, plan, page);
    const menu::PageLayout layout = menu::LayoutPage(content);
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
    if (pages.Write(content, layout, file, &why) != 0) {
      *error = "Cannot make the DVD menu: " + why;
      return -1;
    }
    made->push_back(file);
    // Return on a chapter page goes back to its title's main page.
    const int up = page.chapter_page ? page.title / kPerPage + 1 : 0;
    if (builder->AddMenuPage(file, buttons, page.number == 1, enter, kPalette, kSelectColours,
                             kActionColours, up) != 0) {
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
  if (request.titles.empty()) {
    *error = "The list is empty";
    return false;
  }
  const MenuDiscPlan plan = PlanMenuDisc(request);
  const menu::PageContent content = MenuPageContent(request, plan, plan.pages.front());
  const menu::PageLayout layout = menu::LayoutPage(content);
  if (!menu::RenderPage(content, layout, rgb, error, unreadable)) return false;
  *width = layout.width;
  *height = layout.height;
  return true;
}

std::string ProfilePath() { return ConfigDirectory() + "vobrisk.ini"; }

bool LoadMenuSetting(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  return std::string(ini.GetValue("Disc", "DVD menu", "0")) == "1";
}

namespace {

int SaveProfileValue(const std::string& profile_path, const char* section, const char* key,
                     const char* value) {
  CSimpleIniA ini;
  ini.SetSpaces(false);
  ini.LoadFile(profile_path.c_str());  // other sections stay
  ini.SetValue(section, key, value);
  std::string text;
  if (ini.Save(text) < 0) return -1;
  return WriteFileReplacing(profile_path, text) ? 0 : -1;
}

constexpr char kFilmSpeedKey[] = "Film speed on PAL discs";

}  // namespace

int SaveMenuSetting(const std::string& profile_path, bool on) {
  return SaveProfileValue(profile_path, "Disc", "DVD menu", on ? "1" : "0");
}

bool LoadFilmSpeedSetting(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  return std::string(ini.GetValue("Disc", kFilmSpeedKey, "fast")) != "keep";
}

int SaveFilmSpeedSetting(const std::string& profile_path, bool fast) {
  return SaveProfileValue(profile_path, "Disc", kFilmSpeedKey, fast ? "fast" : "keep");
}

bool LoadQualitySetting(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  return std::string(ini.GetValue("Encoding", "Quality", "best")) == "fast";
}

int SaveQualitySetting(const std::string& profile_path, bool fast) {
  return SaveProfileValue(profile_path, "Encoding", "Quality", fast ? "fast" : "best");
}

}  // namespace vobrisk::jobs
