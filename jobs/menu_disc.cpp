// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/menu_disc.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "authoring/dvd_description_builder.h"
#include "authoring/vm_commands.h"
#include "encoder/menu/menu_still.h"
#include "jobs/job_limits.h"
#include "jobs/settings.h"

namespace vobrisk::jobs {
namespace {

namespace vm = authoring::vm;
using Commands = std::vector<std::array<uint8_t, 8>>;

constexpr int kPerPage = menu::kItemsPerPage;

int Pages(int items) { return std::max(1, (items + kPerPage - 1) / kPerPage); }

// A page that lists titles (not a title's chapters, nor the languages).
bool MainPage(const MenuPagePlan& p) { return !p.chapter_page && !p.languages_page; }

std::vector<CDvdDescriptionBuilder::Range> TitleChapters(const MenuDiscRequest& r, int t) {
  return MenuTitleChapters(r, t);
}

// What a page runs as it opens. The button selected before (a number from another
// page, perhaps past this page's last) never carries over: the page selects its
// first button, or the picture of the title just played when that is on it. The
// root page (where every title returns) first turns to the main page the video
// manager sent it to, else to the main page holding that title.
Commands PageEntryCommands(const MenuDiscPlan& plan, const MenuPagePlan& page,
                           const menu::PageLayout& layout) {
  // "Play all" stays on, for the Resume key; the title chosen next ends it.
  Commands enter = {vm::SetRegister(vm::kMenuShownRegister, 1)};
  if (MainPage(page) && page.number == 1) {
    for (const MenuPagePlan& p : plan.pages) {
      if (!MainPage(p) || p.number == 1) continue;
      enter.push_back(vm::LinkProgramChainIfEqual(p.number, vm::kTargetRegister, p.number));
    }
  }
  enter.push_back(vm::SetRegister(vm::kTargetRegister, 0));
  if (!MainPage(page)) {
    enter.push_back(vm::SetButton(1));
    return enter;
  }
  if (page.number == 1) {
    for (auto p = plan.pages.rbegin(); p != plan.pages.rend(); ++p) {
      if (!MainPage(*p) || p->number == 1) continue;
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

// Why a disc cannot hold `sets` title sets (a kind of tracks each); empty when it can.
std::string TitleSetCountProblem(int sets) {
  if (sets <= CDvdDescriptionBuilder::kMaxTitleSets) return "";
  return "The files' audio and subtitle tracks come in " + std::to_string(sets) +
         " different kinds; a disc holds at most " +
         std::to_string(CDvdDescriptionBuilder::kMaxTitleSets) +
         ": give the files the same tracks, or make two discs";
}

std::vector<double> ChapterStarts(const MenuDiscRequest& request, int t) {
  std::vector<double> starts;
  for (const CDvdDescriptionBuilder::Range& r : MenuTitleChapters(request, t)) {
    starts.push_back(r.start);
  }
  return starts;
}

// An arrow with no button that way wraps round to the farthest button the
// other way, one in line first (the remote's arrows never do nothing).
void WrapArrows(std::vector<CDvdDescriptionBuilder::MenuButton>* buttons) {
  using Button = CDvdDescriptionBuilder::MenuButton;
  auto& b = *buttons;
  struct Way {
    int Button::*link;
    int dx, dy;  // the arrow's direction
  };
  const Way ways[] = {
      {&Button::up, 0, -1}, {&Button::down, 0, 1}, {&Button::left, -1, 0}, {&Button::right, 1, 0}};
  for (size_t i = 0; i < b.size(); ++i) {
    for (const Way& w : ways) {
      if (b[i].*w.link != static_cast<int>(i) + 1) continue;
      const int cx = (b[i].x0 + b[i].x1) / 2, cy = (b[i].y0 + b[i].y1) / 2;
      int best = -1;
      long best_key[3] = {0, 0, 0};
      for (size_t j = 0; j < b.size(); ++j) {
        if (j == i) continue;
        const bool in_line = w.dx == 0 ? b[j].x0 <= b[i].x1 && b[i].x0 <= b[j].x1
                                       : b[j].y0 <= b[i].y1 && b[i].y0 <= b[j].y1;
        const int jx = (b[j].x0 + b[j].x1) / 2, jy = (b[j].y0 + b[j].y1) / 2;
        // Far the other way, then near across.
        const long key[3] = {in_line ? 0 : 1, (jx - cx) * w.dx + (jy - cy) * w.dy,
                             w.dx == 0 ? std::abs(jx - cx) : std::abs(jy - cy)};
        if (best < 0 || std::lexicographical_compare(key, key + 3, best_key, best_key + 3)) {
          best = static_cast<int>(j);
          std::copy(key, key + 3, best_key);
        }
      }
      if (best >= 0) b[i].*w.link = best + 1;
    }
  }
}

// The main page (1-based) that holds title t's button.
int MainPageOf(int t) { return t / kPerPage + 1; }

}  // namespace

std::vector<CDvdDescriptionBuilder::Range> MenuTitleChapters(const MenuDiscRequest& request,
                                                             int t) {
  const MenuDiscTitle& title = request.titles[static_cast<size_t>(t)];
  std::vector<double> starts = {0};
  for (const ChapterMark& mark : title.chapters) {
    // Marks too close to be told apart, or past the end, make no chapter.
    if (mark.start >= starts.back() + 1 && mark.start + 1 <= title.seconds) {
      starts.push_back(mark.start);
    }
  }
  if (title.chapters.empty()) {
    const int every = std::max(1, request.chapter_interval);
    for (double at = every; at + kShortestLastChapter <= title.seconds; at += every) {
      starts.push_back(at);
    }
  }
  std::vector<CDvdDescriptionBuilder::Range> ranges;
  for (size_t c = 0; c < starts.size(); ++c) {
    ranges.push_back({starts[c], c + 1 < starts.size() ? starts[c + 1] : -1});
  }
  return ranges;
}

namespace {

// The name of chapter c (0-based) of title t on its chapter page.
std::string ChapterName(const MenuDiscRequest& request, int t, int c,
                        const std::vector<CDvdDescriptionBuilder::Range>& ranges) {
  for (const ChapterMark& mark : request.titles[static_cast<size_t>(t)].chapters) {
    if (mark.start == ranges[static_cast<size_t>(c)].start && !mark.name.empty()) {
      return mark.name;
    }
  }
  return "Chapter " + std::to_string(c + 1);
}

}  // namespace

menu::PageLook PageLookOfPage(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                              const MenuPagePlan& page) {
  menu::PageLook look = PageLookOf(request.look);
  // The languages page has no pictures to move.
  look.motion = look.motion && !page.languages_page &&
                (!page.chapter_page || plan.pages.size() <= kMaxMovingPages);
  return look;
}

MenuDiscPlan PlanMenuDisc(const MenuDiscRequest& request) {
  MenuDiscPlan plan;
  const int n = static_cast<int>(request.titles.size());
  // Title sets in the order their first title comes.
  std::vector<int> layouts;
  std::vector<int> set_titles;
  for (const MenuDiscTitle& title : request.titles) {
    auto found = std::find(layouts.begin(), layouts.end(), title.track_layout);
    const int set = static_cast<int>(found - layouts.begin());
    if (found == layouts.end()) {
      layouts.push_back(title.track_layout);
      set_titles.push_back(0);
    }
    plan.title_set.push_back(set);
    plan.set_title.push_back(++set_titles[static_cast<size_t>(set)]);
  }
  plan.title_sets = std::max(1, static_cast<int>(layouts.size()));
  for (int t = 0; t < n; ++t) {
    int before = 0;
    for (int s = 0; s < plan.title_set[t]; ++s) before += set_titles[static_cast<size_t>(s)];
    plan.disc_title.push_back(before + plan.set_title[t]);
  }

  const int main_pages = Pages(n);
  for (int p = 0; p < main_pages; ++p) {
    plan.pages.push_back({false, 0, p * kPerPage, std::min(kPerPage, n - p * kPerPage), p + 1, 0});
  }
  plan.play_all_chain = main_pages + 1;
  // Next free menu chain of each title set: after "Play all" in the first, after
  // the root and the ways back to each main page in the others.
  std::vector<int> next(static_cast<size_t>(plan.title_sets), main_pages + 2);
  for (int t = 0; t < n; ++t) {
    int chapters = static_cast<int>(TitleChapters(request, t).size());
    plan.chapters.push_back(chapters);
    int& number = next[static_cast<size_t>(plan.title_set[t])];
    // A title of one chapter has no chapter page.
    for (int p = 0; chapters > 1 && p < Pages(chapters); ++p) {
      plan.pages.push_back({true, t, p * kPerPage, std::min(kPerPage, chapters - p * kPerPage),
                            number++, plan.title_set[t]});
    }
  }

  // Each title set whose titles offer a choice of streams has its languages
  // page after its chapter pages.
  plan.languages_page.assign(static_cast<size_t>(plan.title_sets), 0);
  for (int t = 0; t < n; ++t) {
    const int set = plan.title_set[t];
    const MenuDiscTitle& title = request.titles[static_cast<size_t>(t)];
    if (plan.set_title[t] != 1 ||
        (title.audio_languages.size() < 2 && title.subtitle_languages.empty())) {
      continue;
    }
    const int number = next[static_cast<size_t>(set)]++;
    plan.languages_page[static_cast<size_t>(set)] = number;
    plan.pages.push_back({false, 0, 0, 0, number, set, true});
  }

  int route = 2;  // video manager chain 1 is the title menu
  if (plan.title_sets > 1) {
    for (int p = 0; p < main_pages; ++p) plan.main_route.push_back(route++);
  }
  plan.title_route.assign(static_cast<size_t>(n), 0);
  plan.chapters_route.assign(static_cast<size_t>(n), 0);
  // Titles are reached through the video manager from titles of another title
  // set ("Play all"), chapter pages outside title set 0 from the main pages.
  for (int t = 0; t < n && plan.title_sets > 1; ++t) {
    plan.title_route[t] = route++;
    if (plan.title_set[t] != 0 && plan.chapters[t] > 1) plan.chapters_route[t] = route++;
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
  if (page.languages_page) {
    content.heading = "Audio and subtitles";
    // The streams of the title set's first title, each by its language's name.
    for (size_t t = 0; t < request.titles.size(); ++t) {
      if (plan.title_set[t] != page.title_set) continue;
      const MenuDiscTitle& title = request.titles[t];
      std::vector<std::string> audio, subtitles;
      for (size_t k = 0; title.audio_languages.size() > 1 && k < title.audio_languages.size();
           ++k) {
        const std::string name = LanguageName(title.audio_languages[k]);
        audio.push_back(name.empty() ? "Audio " + std::to_string(k + 1) : "Audio: " + name);
      }
      for (size_t k = 0; k < title.subtitle_languages.size(); ++k) {
        const std::string name = LanguageName(title.subtitle_languages[k]);
        subtitles.push_back(name.empty() ? "Subtitles " + std::to_string(k + 1)
                                         : "Subtitles: " + name);
      }
      // Two streams of one language (a commentary) are still told apart.
      content.audio = DistinctLabels(audio);
      content.subtitles = DistinctLabels(subtitles);
      break;
    }
    content.back = true;
    return content;
  }
  if (page.chapter_page) {
    const MenuDiscTitle& title = request.titles[page.title];
    page_count = Pages(plan.chapters[page.title]);
    content.heading = title.name + " - Chapters";
    std::vector<CDvdDescriptionBuilder::Range> ranges = TitleChapters(request, page.title);
    for (int c = page.first_item; c < page.first_item + page.item_count; ++c) {
      // The picture at the chapter's start (the last picture or so of a short title).
      const double at = std::min(ranges[c].start, std::max(0.0, title.seconds - 0.5));
      content.items.push_back(
          {ChapterName(request, page.title, c, ranges), title.stream, at, false});
    }
    content.back = true;
  } else {
    content.heading = request.heading;
    for (int t = page.first_item; t < page.first_item + page.item_count; ++t) {
      const MenuDiscTitle& title = request.titles[t];
      content.items.push_back(
          {title.name, title.stream, title.seconds * 0.1, plan.chapters[t] > 1});
    }
    content.play_all = true;
    content.languages = !plan.languages_page.empty() && plan.languages_page[0] != 0;
  }
  content.previous = page_index > 0;
  content.next = page_index + 1 < page_count;
  if (page_count > 1) {
    content.page_label =
        "Page " + std::to_string(page_index + 1) + " of " + std::to_string(page_count);
  }
  return content;
}

namespace {

// Runs of blanks as one, none at either end.
std::string Tidy(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string LanguageName(const std::string& code) {
  static const char* const kNames[][2] = {
      {"ar", "Arabic"},     {"bg", "Български"},  {"ca", "Català"},      {"cs", "Čeština"},
      {"da", "Dansk"},      {"de", "Deutsch"},    {"el", "Ελληνικά"},    {"en", "English"},
      {"es", "Español"},    {"et", "Eesti"},      {"eu", "Euskara"},     {"fa", "Persian"},
      {"fi", "Suomi"},      {"fr", "Français"},   {"ga", "Gaeilge"},     {"gl", "Galego"},
      {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Hrvatski"},    {"hu", "Magyar"},
      {"id", "Indonesia"},  {"is", "Íslenska"},   {"it", "Italiano"},    {"ja", "Japanese"},
      {"ko", "Korean"},     {"lt", "Lietuvių"},   {"lv", "Latviešu"},    {"nl", "Nederlands"},
      {"no", "Norsk"},      {"pl", "Polski"},     {"pt", "Português"},   {"ro", "Română"},
      {"ru", "Русский"},    {"sk", "Slovenčina"}, {"sl", "Slovenščina"}, {"sr", "Srpski"},
      {"sv", "Svenska"},    {"th", "Thai"},       {"tr", "Türkçe"},      {"uk", "Українська"},
      {"vi", "Tiếng Việt"}, {"zh", "Chinese"},
  };
  for (const auto& entry : kNames) {
    if (code == entry[0]) return entry[1];
  }
  return "";
}

std::string MenuTitleName(const std::string& path) {
  std::string name = path;
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  std::string readable = name;
  for (char& c : readable) {
    if (c == '_' || c == '.') c = ' ';
  }
  // A name of nothing but those stays as it is.
  readable = Tidy(readable);
  return readable.empty() ? name : readable;
}

std::string MenuTitleName(const std::string& path, const std::string& title_tag) {
  const std::string tag = Tidy(title_tag);
  return tag.empty() ? MenuTitleName(path) : tag;
}

std::vector<std::string> DistinctLabels(const std::vector<std::string>& names) {
  std::vector<std::string> labels;
  auto among = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  for (const std::string& name : names) {
    // A numbered label never takes another file's own name either.
    std::string label = name;
    for (int k = 2; among(labels, label) || (label != name && among(names, label)); ++k) {
      label = name + " (" + std::to_string(k) + ")";
    }
    labels.push_back(label);
  }
  return labels;
}

std::string MenuTitleCountProblem(int count) {
  if (count >= 1 && count <= kMaxMenuTitles) return "";
  return "A disc with a menu holds 1 to " + std::to_string(kMaxMenuTitles) +
         " titles, one per file; the list has " + std::to_string(count) +
         " files: remove some, or turn the DVD menu off";
}

int DescribeMenuDisc(MovieBuilder* builder, const MenuDiscRequest& request,
                     std::vector<std::string>* made, std::string* error, MenuPageWriter& pages,
                     const TitleSetStreams& streams) {
  const int n = static_cast<int>(request.titles.size());
  *error = MenuTitleCountProblem(n);
  if (!error->empty()) return -1;
  const MenuDiscPlan plan = PlanMenuDisc(request);
  *error = TitleSetCountProblem(plan.title_sets);
  if (!error->empty()) return -1;
  auto cannot = [&](const std::string& why) {
    *error = why;
    return -1;
  };
  // First chain number of each title's chapter pages.
  std::vector<int> chapter_page_of(static_cast<size_t>(n), 0);
  for (const MenuPagePlan& page : plan.pages) {
    if (page.chapter_page && page.first_item == 0) chapter_page_of[page.title] = page.number;
  }
  const int main_pages = Pages(n);
  const menu::HighlightColours colours =
      menu::HighlightColoursOf(menu::DesignOf(PageLookOf(request.look)));

  for (int set = 0; set < plan.title_sets; ++set) {
    if (set > 0 && builder->AddTitleSet() != 0)
      return cannot("Cannot describe title set " + std::to_string(set + 1));
    // Titles: each ends by going on to the next while "Play all" runs, else to the menu.
    for (int t = 0; t < n; ++t) {
      if (plan.title_set[t] != set) continue;
      Commands post = {vm::SetRegister(vm::kMenuShownRegister, 0)};
      if (t + 1 < n && plan.title_set[t + 1] == set) {
        post.push_back(vm::JumpTitleIfRegister(plan.set_title[t + 1], vm::kPlayAllRegister));
      } else if (t + 1 < n) {
        post.push_back(vm::CallManagerChain(plan.title_route[t + 1], vm::kPlayAllRegister));
      }
      post.push_back(vm::CallRootMenu());
      // The menu that opens after the title selects its button.
      // Chosen from a menu (not the one before ending, nor resumed), it ends "Play all".
      const Commands pre = {vm::SetRegister(vm::kLastTitleRegister, t + 1),
                            vm::SetRegisterIf(vm::kPlayAllRegister, 0, vm::kMenuShownRegister)};
      if (builder->AddTitleProgramChainWithCommands(post, pre) != 0 ||
          builder->AddSourceWithChapters(request.titles[t].stream, ChapterStarts(request, t)) !=
              0) {
        return cannot("Cannot describe title " + std::to_string(t + 1));
      }
    }
    if (streams && streams(set) != 0) {
      return cannot("Cannot describe the streams of title set " + std::to_string(set + 1));
    }
    if (set > 0) {
      // The root menu turns to the chapter page the video manager sent it to,
      // else (the Menu key, a title's end) to the main menu.
      Commands root;
      for (int t = 0; t < n; ++t) {
        if (plan.title_set[t] != set || chapter_page_of[t] == 0) continue;
        root.push_back(vm::LinkProgramChainIfEqual(chapter_page_of[t], vm::kTargetRegister,
                                                   chapter_page_of[t]));
      }
      root.push_back(vm::SetRegister(vm::kTargetRegister, 0));
      root.push_back(vm::JumpManagerChain(1));
      if (builder->AddMenuEntryChain(root, MovieBuilder::kRootEntry) != 0) {
        return cannot("Cannot describe the DVD menu");
      }
      for (int m = 0; m < main_pages; ++m) {
        if (builder->AddMenuCommandChain({vm::JumpManagerChain(plan.main_route[m])}) != 0) {
          return cannot("Cannot describe the DVD menu");
        }
      }
    }
    for (const MenuPagePlan& page : plan.pages) {
      if (page.title_set != set) continue;
      const menu::PageLook look = PageLookOfPage(request, plan, page);
      const menu::PageContent content = MenuPageContent(request, plan, page);
      const menu::PageLayout layout = menu::LayoutPage(content, look);
      const Commands enter = PageEntryCommands(plan, page, layout);
      // Back to the title's main page: a chain of this title set leads there.
      const int back = set == 0 ? MainPageOf(page.title) : 1 + MainPageOf(page.title);
      std::vector<CDvdDescriptionBuilder::MenuButton> buttons;
      for (const menu::Button& b : layout.buttons) {
        CDvdDescriptionBuilder::MenuButton m{b.box.x0,   b.box.y0,    b.box.x1,
                                             b.box.y1,   b.up + 1,    b.down + 1,
                                             b.left + 1, b.right + 1, {}};
        const int t = page.first_item + b.item;  // the title of a main page's item
        vm::Command c{};
        switch (b.kind) {
          case menu::ButtonKind::kItem:
            c = page.chapter_page        ? vm::JumpChapter(plan.set_title[page.title], t + 1)
                : plan.title_set[t] == 0 ? vm::JumpTitle(plan.set_title[t])
                                         : vm::JumpManagerChain(plan.title_route[t]);
            break;
          case menu::ButtonKind::kChapters:
            c = plan.title_set[t] == 0 ? vm::LinkProgramChain(chapter_page_of[t])
                                       : vm::JumpManagerChain(plan.chapters_route[t]);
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
            c = vm::LinkProgramChain(back);
            break;
          case menu::ButtonKind::kLanguages:
            c = vm::LinkProgramChain(plan.languages_page[0]);
            break;
          // The stream changes, the page stays with the button chosen.
          case menu::ButtonKind::kAudio:
            c = vm::SetAudioStream(b.item);
            break;
          case menu::ButtonKind::kSubtitle:
            c = vm::SetSubpictureStream(b.item, true);
            break;
          case menu::ButtonKind::kSubtitlesOff:
            c = vm::SetSubpictureStream(0, false);
            break;
        }
        std::copy(c.begin(), c.end(), m.command);
        buttons.push_back(m);
      }
      WrapArrows(&buttons);

      char name[32];
      std::snprintf(name, sizeof name, "MENU_%02d_%03d.vob", set + 1, page.number);
      std::string file = request.work_folder + "/" + name;
      std::string why;
      if (pages.Write(content, layout, look, file, &why) != 0) {
        return cannot("Cannot make the DVD menu: " + why);
      }
      made->push_back(file);
      // Return on a chapter page goes back to its title's main page, on the
      // languages page to the first.
      const int up = MainPage(page) ? 0 : back;
      if (builder->AddMenuPage(file, buttons, set == 0 && page.number == 1, enter, colours.palette,
                               colours.select_colours, colours.action_colours, up,
                               menu::Loops(look)) != 0) {
        return cannot("Cannot describe the DVD menu");
      }
      // The "Play all" chain follows the main pages.
      if (MainPage(page) && page.number == main_pages) {
        Commands play_all = {vm::SetRegister(vm::kPlayAllRegister, 1),
                             vm::SetRegister(vm::kMenuShownRegister, 0), vm::JumpTitle(1)};
        if (builder->AddMenuCommandChain(play_all) != 0) {
          return cannot("Cannot describe the DVD menu");
        }
      }
    }
    // The remote's Chapter key during a title opens that title's chapter page,
    // else (a title of one chapter) the root menu.
    Commands chapter_key;
    for (int t = 0; t < n; ++t) {
      if (plan.title_set[t] != set || chapter_page_of[t] == 0) continue;
      chapter_key.push_back(
          vm::LinkProgramChainIfEqual(chapter_page_of[t], vm::kLastTitleRegister, t + 1));
    }
    if (chapter_key.size() > 127) chapter_key.resize(127);
    chapter_key.push_back(vm::LinkProgramChain(1));
    if (builder->AddMenuEntryChain(chapter_key, MovieBuilder::kChapterEntry) != 0) {
      return cannot("Cannot describe the DVD menu");
    }
    // The remote's Audio and Subtitle keys open the languages page.
    const int languages = plan.languages_page[static_cast<size_t>(set)];
    if (languages != 0 && (builder->AddMenuEntryChain({vm::LinkProgramChain(languages)},
                                                      MovieBuilder::kAudioEntry) != 0 ||
                           builder->AddMenuEntryChain({vm::LinkProgramChain(languages)},
                                                      MovieBuilder::kSubtitleEntry) != 0)) {
      return cannot("Cannot describe the DVD menu");
    }
  }
  // The Title key leads to the video manager's title menu; it has no picture of
  // its own and goes on to the main page. Its further chains are the ways
  // between title sets.
  if (builder->AddManagerTitleMenu({vm::JumpFirstRootMenu()}) != 0 ||
      (request.first_play_title && builder->SetFirstPlay({vm::JumpDiscTitle(1)}) != 0)) {
    return cannot("Cannot describe the DVD menu");
  }
  for (int m = 0; m < static_cast<int>(plan.main_route.size()); ++m) {
    if (builder->AddManagerCommandChain(
            {vm::SetRegister(vm::kTargetRegister, m + 1), vm::JumpFirstRootMenu()}) != 0) {
      return cannot("Cannot describe the DVD menu");
    }
  }
  for (int t = 0; t < n && plan.title_sets > 1; ++t) {
    const int set = plan.title_set[t] + 1;
    if (builder->AddManagerCommandChain({vm::JumpDiscTitle(plan.disc_title[t])}) != 0 ||
        (plan.chapters_route[t] != 0 &&
         builder->AddManagerCommandChain({vm::SetRegister(vm::kTargetRegister, chapter_page_of[t]),
                                          vm::JumpRootMenu(set)}) != 0)) {
      return cannot("Cannot describe the DVD menu");
    }
  }
  return 0;
}

int DescribePlainDisc(MovieBuilder* builder, const std::vector<PlainDiscFile>& files,
                      int chapter_interval, std::string* error, const TitleSetStreams& streams) {
  // Runs of files with the same streams, each a title, grouped into title sets
  // as the menu disc groups its titles.
  MenuDiscRequest runs;
  std::vector<size_t> run_start;
  for (size_t i = 0; i < files.size(); ++i) {
    if (i == 0 || files[i].track_layout != files[i - 1].track_layout) {
      runs.titles.push_back({"", "", 0, files[i].track_layout});
      run_start.push_back(i);
    }
  }
  run_start.push_back(files.size());
  const MenuDiscPlan plan = PlanMenuDisc(runs);
  const int n = static_cast<int>(runs.titles.size());
  *error = TitleSetCountProblem(plan.title_sets);
  if (!error->empty()) return -1;
  for (int set = 0; set < plan.title_sets; ++set) {
    if (set > 0 && builder->AddTitleSet() != 0) {
      *error = builder->LastError();
      return -1;
    }
    for (int r = 0; r < n; ++r) {
      if (plan.title_set[r] != set) continue;
      int rc = 0;
      if (r + 1 == n) {
        rc = builder->AddTitleProgramChain(3, 0);
      } else {
        const vm::Command next = plan.title_set[r + 1] == set
                                     ? vm::JumpTitle(plan.set_title[r + 1])
                                     : vm::CallManagerChain(plan.disc_title[r + 1] + 1);
        rc = builder->AddTitleProgramChainWithCommands({next}, {});
      }
      if (rc != 0) {
        *error = builder->LastError();
        return -1;
      }
      const size_t first = run_start[r], end = run_start[r + 1];
      for (size_t i = first; i < end; ++i) {
        const int position = TitlePosition(i - first, end - first);
        if (builder->AddSource(files[i].stream, position, chapter_interval, files[i].seconds) !=
            0) {
          *error = "Cannot use the vob file " + files[i].stream;
          return -1;
        }
      }
    }
    if (streams && streams(set) != 0) {
      *error = builder->LastError();
      return -1;
    }
  }
  if (plan.title_sets == 1) return 0;
  // The first play and the Title key start the first title; video manager chain
  // 1 + k starts title k of the disc.
  bool ok = builder->AddManagerTitleMenu({vm::JumpDiscTitle(1)}) == 0;
  for (int title = 1; ok && title <= n; ++title) {
    ok = builder->AddManagerCommandChain({vm::JumpDiscTitle(title)}) == 0;
  }
  if (!ok) *error = "Cannot describe the disc's titles";
  return ok ? 0 : -1;
}

bool RenderFirstMenuPage(const MenuDiscRequest& request, std::vector<unsigned char>* rgb,
                         int* width, int* height, std::vector<int>* unreadable,
                         std::string* error) {
  return RenderMenuPage(request, 0, rgb, width, height, unreadable, error);
}

int MenuButtonPage(const MenuDiscPlan& plan, size_t page, const menu::Button& button) {
  const MenuPagePlan& p = plan.pages[page];
  // The page the button leads to, found by what it shows (chain numbers repeat
  // across title sets).
  auto find = [&](auto&& wanted) {
    for (size_t i = 0; i < plan.pages.size(); ++i) {
      if (wanted(plan.pages[i])) return static_cast<int>(i);
    }
    return -1;
  };
  switch (button.kind) {
    case menu::ButtonKind::kChapters:
      return find([&](const MenuPagePlan& q) {
        return q.chapter_page && q.first_item == 0 && q.title == p.first_item + button.item;
      });
    case menu::ButtonKind::kPrevious:
    case menu::ButtonKind::kNext: {
      const int step = button.kind == menu::ButtonKind::kNext ? 1 : -1;
      return find([&](const MenuPagePlan& q) {
        return q.chapter_page == p.chapter_page && q.languages_page == p.languages_page &&
               q.title_set == p.title_set && (!p.chapter_page || q.title == p.title) &&
               q.number == p.number + step;
      });
    }
    case menu::ButtonKind::kBack:
      return find([&](const MenuPagePlan& q) {
        return MainPage(q) && q.first_item <= p.title && p.title < q.first_item + q.item_count;
      });
    case menu::ButtonKind::kLanguages:
      return find([&](const MenuPagePlan& q) { return q.languages_page && q.title_set == 0; });
    default:
      return -1;
  }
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

struct ProfileValue {
  const char* key;
  const char* value;
};

// Sets the values in one section of the profile; other keys and sections stay.
int SaveProfileValues(const std::string& profile_path, const char* section,
                      std::initializer_list<ProfileValue> values) {
  CSimpleIniA ini;
  ini.SetSpaces(false);
  ini.LoadFile(profile_path.c_str());
  for (const ProfileValue& v : values) ini.SetValue(section, v.key, v.value);
  std::string text;
  if (ini.Save(text) < 0) return -1;
  return WriteFileReplacing(profile_path, text) ? 0 : -1;
}

int SaveProfileValue(const std::string& profile_path, const char* section, const char* key,
                     const char* value) {
  return SaveProfileValues(profile_path, section, {{key, value}});
}

constexpr char kFilmSpeedKey[] = "Film speed on PAL discs";
constexpr char kFirstPlayKey[] = "First play";
constexpr char kChapterKey[] = "Chapter every";

}  // namespace

int SaveMenuSetting(const std::string& profile_path, bool on) {
  return SaveProfileValue(profile_path, "Disc", "DVD menu", on ? "1" : "0");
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
  return SaveProfileValues(profile_path, "Disc",
                           {{"Menu design", look.design.c_str()},
                            {"Menu background", look.background.c_str()},
                            {"Menu music", look.music.c_str()},
                            {"Motion menu", look.motion ? "1" : "0"}});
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

bool LoadFirstPlaySetting(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  return std::string(ini.GetValue("Disc", kFirstPlayKey, "menu")) == "title";
}

int SaveFirstPlaySetting(const std::string& profile_path, bool title) {
  return SaveProfileValue(profile_path, "Disc", kFirstPlayKey, title ? "title" : "menu");
}

int LoadChapterMinutes(const std::string& profile_path) {
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  const long minutes = ini.GetLongValue("Disc", kChapterKey, 0);
  return minutes >= 1 && minutes <= 999 ? static_cast<int>(minutes) : 0;
}

int SaveChapterMinutes(const std::string& profile_path, int minutes) {
  return SaveProfileValue(profile_path, "Disc", kChapterKey, std::to_string(minutes).c_str());
}

}  // namespace vobrisk::jobs
