// SPDX-License-Identifier: GPL-3.0-or-later
// A disc with a menu: one title per listed file, a main menu in pages of six
// titles with "Play all", "Previous" and "Next", and for each title chapter pages
// reached by its "Chapters" button. Titles whose audio and subtitle streams
// differ lie in title sets of their own (a title lists only its own streams).
// The main pages are title set 1's menus (VTSM): page 1 is its root menu, which
// the titles call when they end and which the remote's Menu key reaches. A
// title's chapter pages are its own title set's menus. The video manager has the
// title menu without a picture that the first play and the remote's Title key
// start (it jumps to that root menu), and the command chains through which the
// menus and titles of one title set reach those of another: only the video
// manager may jump to a title of any title set or to another set's menus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "jobs/job_services.h"
#include "jobs/settings.h"
#include "jobs/tracks.h"

namespace vobrisk::jobs {

struct MenuDiscTitle {
  std::string stream;  // the encoded program stream
  std::string name;    // shown on its button (the file name without extension)
  double seconds = 0;  // running time
  // Titles with the same value share a title set (the same streams); title sets
  // are numbered in the order their first title comes. Any int.
  int track_layout = 0;
  // The source's own chapter marks in the title's seconds (empty: none); its
  // chapters then start at them, with their names on the chapter page.
  std::vector<ChapterMark> chapters;
  // The languages (two lower-case letters, empty when unknown) of the title's
  // DVD audio and subpicture streams, in stream order; titles of one track
  // layout have the same. Two audio streams or any subtitle give its title
  // set an audio and subtitles page.
  std::vector<std::string> audio_languages, subtitle_languages;
};

struct MenuDiscRequest {
  std::vector<MenuDiscTitle> titles;  // 1 to 99, in list order
  std::string heading;                // the disc label
  bool ntsc = false;
  bool wide = false;
  std::string work_folder;  // receives the menu streams (MENU_nn_nnn.vob), removed by the caller
  // Without marks of its own a title has a chapter every this many seconds
  // (1 or more), none shorter than kShortestLastChapter at its end.
  int chapter_interval = 300;
  MenuLook look;                  // the design, own picture and music, motion
  bool first_play_title = false;  // the disc starts with the first title, not the menu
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
  int number = 0;     // menu program chain number (1-based) in its title set
  int title_set = 0;  // 0-based; main pages are in title set 0
  // The title set's audio and subtitles page (title, first_item and item_count 0).
  bool languages_page = false;
};
struct MenuDiscPlan {
  std::vector<MenuPagePlan> pages;  // main pages first, then each title's chapter pages
  int play_all_chain = 0;           // the command chain that starts "Play all"
  std::vector<int> chapters;        // per title
  int title_sets = 1;
  // Per title: its title set (0-based), its number in that set and on the disc (1-based).
  std::vector<int> title_set, set_title, disc_title;
  // Menu program chains of title sets after the first: 1 is the root menu, which
  // turns to the chapter page kTargetRegister names, else to the main menu;
  // 1 + m leads back to main page m (1-based; the Return key's target).
  // Video manager program chains: 1 the title menu; main_route[m - 1] opens main
  // page m; with several title sets, title_route starts each title and, for a
  // title outside title set 0, chapters_route opens its first chapter page (0
  // elsewhere).
  std::vector<int> main_route, title_route, chapters_route;
  // Per title set: the menu program chain of its audio and subtitles page (after
  // its chapter pages), 0 when its titles offer no choice. The main pages have a
  // "Languages" button where title set 0 has the page; in every title set with
  // one the remote's Audio and Subtitle keys open it.
  std::vector<int> languages_page;
};
MenuDiscPlan PlanMenuDisc(const MenuDiscRequest& request);

// A moving page takes up to 7.5 MB of the title set's menu space, which holds
// 1 GB: on a disc of more pages than this only the title pages move, the
// chapter pages stand still (with their music, if any).
inline constexpr size_t kMaxMovingPages = 60;
// The look of one page of the plan.
menu::PageLook PageLookOfPage(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                              const MenuPagePlan& page);
// A title's last chapter by the interval is at least this long (seconds).
inline constexpr double kShortestLastChapter = 10;
// The chapters of title `t` of a disc with a menu, {start, end} in seconds
// (end -1: to the title's end): the marks of its source (from 0, one that
// comes within a second of the one before or of the end left out), else one
// every chapter_interval seconds. One chapter at least.
std::vector<CDvdDescriptionBuilder::Range> MenuTitleChapters(const MenuDiscRequest& request, int t);

// A disc with a menu holds at most this many titles, one per listed file.
inline constexpr int kMaxMenuTitles = 99;
// Why `count` files cannot make a disc with a menu; empty when they can.
std::string MenuTitleCountProblem(int count);

// What a page of the plan shows: the heading (the disc label, or the title's name
// on its chapter pages), its items with their names and the times their pictures
// are taken at (10 % into a title, just after a chapter's start), its buttons.
menu::PageContent MenuPageContent(const MenuDiscRequest& request, const MenuDiscPlan& plan,
                                  const MenuPagePlan& page);

// The name of a language as its speakers write it ("English", "Deutsch",
// "Français"; names in scripts the menu's fonts lack in English) for two
// lower-case letters; empty when unknown.
std::string LanguageName(const std::string& code);

// A title's name on its button when the file names none: the listed file's
// name made readable (folder and extension dropped, `_` and `.` as blanks,
// runs of blanks as one).
std::string MenuTitleName(const std::string& path);
// The file's own title tag when it has one (trimmed), else MenuTitleName.
std::string MenuTitleName(const std::string& path, const std::string& title_tag);
// The labels as the menu shows them: equal names get " (2)", " (3)" ... from
// the second on, so no two titles show the same label.
std::vector<std::string> DistinctLabels(const std::vector<std::string>& names);

// Describes the streams (languages, palette) of title set `title_set` (0-based)
// to the builder, right after its titles; 0 or the failing call's result.
using TitleSetStreams = std::function<int(int title_set)>;

// Draws and encodes every page into the work folder with `pages` and describes
// titles and menus to the builder (after its first title set is added; it adds
// the others). The menu streams' files are listed in *made. Returns 0, or -1
// with *error saying why.
int DescribeMenuDisc(MovieBuilder* builder, const MenuDiscRequest& request,
                     std::vector<std::string>* made, std::string* error,
                     MenuPageWriter& pages = StillPageWriter(),
                     const TitleSetStreams& streams = {});

// A disc without a menu: each run of listed files with the same streams plays as
// one title (the files its cells, chapters every `chapter_interval` seconds with
// a lead-in and a tail), in a title set per kind of streams; each title goes on
// to the next (through the video manager where it lies in another title set),
// the last one ends the disc. With one kind of streams: one title of all files.
struct PlainDiscFile {
  std::string stream;    // the encoded program stream
  int seconds = 0;       // running time
  int track_layout = 0;  // as MenuDiscTitle's
};
// After the first title set is added (it adds the others). 0, or -1 with *error.
int DescribePlainDisc(MovieBuilder* builder, const std::vector<PlainDiscFile>& files,
                      int chapter_interval, std::string* error,
                      const TitleSetStreams& streams = {});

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
// The encoding quality in the profile's [Encoding] section, key Quality:
// "fast" gives true, anything else (or nothing, "best") false. Save returns
// 0, or -1 when the profile could not be written.
bool LoadQualitySetting(const std::string& profile_path);
int SaveQualitySetting(const std::string& profile_path, bool fast);
std::string ProfilePath();
// "First play" in the profile: true ("title") starts a disc with a menu with its
// first title, false ("menu", the default) with the menu.
bool LoadFirstPlaySetting(const std::string& profile_path);
int SaveFirstPlaySetting(const std::string& profile_path, bool title);
// "Chapter every" (minutes, 1 to 999) in the profile; 0 when missing or out of range.
int LoadChapterMinutes(const std::string& profile_path);
int SaveChapterMinutes(const std::string& profile_path, int minutes);
// The chapter interval (seconds) of a disc with a menu for the setting.
inline int MenuChapterSeconds(int minutes) { return (minutes > 0 ? minutes : 5) * 60; }
// "Film speed on PAL discs" in the profile: true (the default) plays film 4 %
// faster, false keeps its length.
bool LoadFilmSpeedSetting(const std::string& profile_path);
int SaveFilmSpeedSetting(const std::string& profile_path, bool fast);

}  // namespace vobrisk::jobs
