// SPDX-License-Identifier: GPL-3.0-or-later
// A DVD menu page: its layout (button rectangles on the disc's picture), its
// picture (drawn with FFmpeg's filters in one of the built-in designs, perhaps
// over the user's own picture), and the program stream that carries it: MPEG-2
// video (a still, or the titles' pictures moving), AC-3 sound (silence, or the
// user's music) and a subpicture that draws the button highlights. The stream has
// the DVD layout (a navigation pack per group of pictures), ready for the
// authoring engine's menu space.
//
// Thread rules: the calls keep no state; several may run at once on their own data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vobrisk::menu {

// Most titles or chapters one page shows.
constexpr int kItemsPerPage = 6;

// A rectangle in the disc's picture pixels (720 wide, 576 or 480 high); the end
// values are inclusive, as the highlight information writes them.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The page's text is never drawn smaller than this many lines of the picture's
// height (about a TV caption: 23 lines on PAL, 19 on NTSC).
inline int MinimumTextSize(int picture_height) { return picture_height / 25; }

// The title-safe area of a picture `height` lines high (720 wide): the middle
// 80 %, where every set shows everything. All text and buttons stay inside.
Box TitleSafe(int height);

struct Rgb {
  unsigned char r = 0, g = 0, b = 0;
};

// How a design places the items: a grid of three columns of pictures with the
// name and "Chapters" under each, or a list of one row per item: a small
// picture, the name beside it, "Chapters" at the row's end.
enum class Arrangement { kGrid, kList };
// How the selected button shows: a frame around it, a bar under it, or a tinted
// box over it with a frame.
enum class HighlightStyle { kFrame, kUnderline, kBox };

// A built-in look of the menu.
struct MenuDesign {
  const char* name;          // for --menu-design and the profile, lower case
  const char* description;   // one line for the console's list and the window
  Rgb top, bottom;           // the background, blended from top to bottom
  int stripes;               // 0 none, else the width of faint diagonal stripes
  const char* heading_font;  // DejaVu font files (fonts-dejavu-core)
  const char* text_font;
  Rgb text, shadow;
  Rgb panel;  // behind text buttons
  Rgb frame;  // round the pictures
  Rgb shade;  // the band behind text over the user's own picture
  Arrangement arrangement;
  HighlightStyle highlight;
  uint32_t selected;   // highlight colour of the selected button, 0x00YYCrCb
  uint32_t activated;  // and of the button being activated
};

// The built-in designs, the default first. Never empty; lives for the process.
const std::vector<MenuDesign>& MenuDesigns();
// The design named `name` (any case); nullptr when there is none.
const MenuDesign* FindMenuDesign(const std::string& name);

// How a page looks and sounds.
struct PageLook {
  const MenuDesign* design = nullptr;  // nullptr: MenuDesigns().front()
  std::string background;              // the user's picture (any image FFmpeg reads); "" none
  std::string music;                   // the user's sound (any audio FFmpeg reads); "" silent
  bool motion = false;                 // the items' pictures move
};
const MenuDesign& DesignOf(const PageLook& look);

// Seconds a moving or musical page plays before it starts again; a silent still
// page is one second shown as a still.
constexpr int kLoopSeconds = 20;
// True when the page plays and loops (music or motion) rather than stands still.
inline bool Loops(const PageLook& look) { return look.motion || !look.music.empty(); }

// The subpicture colours the design's highlight needs: 16 palette entries
// (0x00YYCrCb) and the selected and activated colour and contrast words of the
// highlight information (as menu_model.h's menu_highlight holds them).
struct HighlightColours {
  int palette[16];
  unsigned select_colours;
  unsigned action_colours;
};
HighlightColours HighlightColoursOf(const MenuDesign& design);

// One item of a page: a title (or chapter) with its name and the picture shown
// for it, taken from `thumbnail_source` at `thumbnail_seconds` (no file: a plain
// panel).
struct PageItem {
  std::string name;
  std::string thumbnail_source;
  double thumbnail_seconds = 0;
  bool chapters_button = false;  // a "Chapters" button with the item
};

struct PageContent {
  bool ntsc = false;  // 720x480 at 29.97, else 720x576 at 25
  bool wide = false;  // 16:9, else 4:3
  std::string heading;
  std::string page_label;       // "Page 1 of 2" under the heading; empty: none
  std::vector<PageItem> items;  // at most kItemsPerPage
  bool play_all = false;        // a "Play all" button
  bool previous = false;        // a "Previous" button
  bool next = false;            // a "Next" button
  bool back = false;            // a "Back" button (to the main menu)
  bool languages = false;       // a "Languages" button (to the audio and subtitles page)
  // The audio and subtitles page: a button per audio stream (its label, e.g.
  // "Audio: English") in one column, and per subtitle stream (at most
  // kLanguageRows - 1) and "Subtitles off" in the other. Empty elsewhere.
  std::vector<std::string> audio;
  std::vector<std::string> subtitles;
};

// Rows of a column of the audio and subtitles page.
constexpr int kLanguageRows = 8;

// Buttons of a page in their order on disc (button 1 first): for each item its
// picture button, then its "Chapters" button when it has one; then the bottom
// bar's "Previous", "Play all", "Languages", "Back", "Next" as the page has them
// (the bar's table in menu_still.cpp: a new text button is one line there). The
// audio and subtitles page has its audio buttons, then its subtitle buttons and
// "Subtitles off", before the bar.
enum class ButtonKind {
  kItem,
  kChapters,
  kPlayAll,
  kPrevious,
  kNext,
  kBack,
  kLanguages,
  kAudio,
  kSubtitle,
  kSubtitlesOff
};
struct Button {
  ButtonKind kind;
  // Index into PageContent::items for kItem and kChapters, into
  // PageContent::audio for kAudio and PageContent::subtitles for kSubtitle; else -1.
  int item;
  Box box;
  // Neighbours (0-based indices into the page's buttons) for the remote's arrows.
  int up = 0, down = 0, left = 0, right = 0;
};
struct PageLayout {
  int width = 720;
  int height = 576;
  std::vector<Button> buttons;
};

// Where everything of the page goes. Pure: the same content always gives the same
// layout. Every button lies inside TitleSafe.
PageLayout LayoutPage(const PageContent& content, const PageLook& look = {});

// The subpicture's pixels (width x height, values 0-3) that show the highlight
// of every button in the design's style; the player colours those of the
// selected button only.
std::vector<unsigned char> HighlightPixels(const PageLayout& layout, const MenuDesign& design);

// Draws the page into 8-bit RGB, width x height of the disc's picture (the canvas
// is drawn at square pixels and scaled to the disc's shape). Each item's picture
// keeps its shape (its rotation and pixel shape applied, fitted inside a box of
// the disc's display shape with black bars, as the encoder frames it); the
// user's own picture fills the frame, scaled and cropped. Returns false and sets
// *error when FFmpeg cannot draw it (no font, no filter) or the own picture
// cannot be read. An item whose picture cannot be taken from its file gets a
// plain panel; with `unreadable` its index (into content.items) is listed there.
// With `ink`, the box each label was drawn in (disc pixels): the heading first,
// then one per button in layout order.
bool RenderPage(const PageContent& content, const PageLayout& layout,
                std::vector<unsigned char>* rgb, std::string* error,
                std::vector<int>* unreadable = nullptr, const PageLook& look = {},
                std::vector<Box>* ink = nullptr);

// Writes the page's program stream to `output` (replaced when it exists): the
// picture (the still `rgb`, or with look.motion kLoopSeconds of it with the
// items' pictures moving), AC-3 sound (silence, or look.music faded in and out
// over the loop), and the highlight subpicture (HighlightPixels, shown with
// contrast 0 so only the player's highlight colours make it visible). Returns
// false with *error on failure; a partial file is removed.
bool WritePageStream(const PageContent& content, const PageLayout& layout,
                     const std::vector<unsigned char>& rgb, const std::string& output,
                     std::string* error, const PageLook& look = {});

// The subpicture unit of a layout (the bytes of one SPU, as the stream carries it).
std::vector<unsigned char> HighlightSubpicture(const PageLayout& layout,
                                               const MenuDesign& design = MenuDesigns().front());

// Why the look's own picture or music cannot be used ("cannot read ..."); empty
// when both read (or there are none).
std::string LookProblem(const PageLook& look);

// The sound of look.music as the menu plays it: `seconds` of 48 kHz stereo
// (left and right interleaved), looped when shorter, faded in at the start and
// out at the end. False with *error when the file has no sound FFmpeg reads.
bool MenuMusic(const std::string& path, int seconds, std::vector<float>* samples,
               std::string* error);

}  // namespace vobrisk::menu
