// SPDX-License-Identifier: GPL-3.0-or-later
// A DVD menu page as a still: its layout (button rectangles on the disc's picture),
// its picture (drawn with FFmpeg's filters), and the program stream that carries it:
// an MPEG-2 still picture, a short silent AC-3 stream and a subpicture that draws
// the button highlights. The stream has the DVD layout (a navigation pack per
// group of pictures), ready for the authoring engine's menu space.
//
// Thread rules: the calls keep no state; several may run at once on their own data.
#pragma once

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

// One item of a page: a title (or chapter) with its name and the picture shown
// for it, taken from `thumbnail_source` at `thumbnail_seconds` (no file: a plain
// panel).
struct PageItem {
  std::string name;
  std::string thumbnail_source;
  double thumbnail_seconds = 0;
  bool chapters_button = false;  // a "Chapters" button under the item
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
};

// Buttons of a page in their order on disc (button 1 first): for each item its
// picture button, then its "Chapters" button when it has one; then "Play all",
// "Previous", "Next", "Back" as the page has them.
enum class ButtonKind { kItem, kChapters, kPlayAll, kPrevious, kNext, kBack };
struct Button {
  ButtonKind kind;
  int item;  // index into PageContent::items for kItem and kChapters, else -1
  Box box;
  // Neighbours (0-based indices into the page's buttons) for the remote's arrows.
  int up = 0, down = 0, left = 0, right = 0;
};
struct PageLayout {
  int width = 720;
  int height = 576;
  std::vector<Button> buttons;
};

// Where everything of the page goes. Pure: the same content always gives the same layout.
PageLayout LayoutPage(const PageContent& content);

// Draws the page into 8-bit RGB, width x height of the disc's picture (the canvas
// is drawn at square pixels and scaled to the disc's shape). Returns false and
// sets *error when FFmpeg cannot draw it (no font, no filter). An item whose
// picture cannot be taken from its file gets a plain panel; with `unreadable`
// its index (into content.items) is listed there.
bool RenderPage(const PageContent& content, const PageLayout& layout,
                std::vector<unsigned char>* rgb, std::string* error,
                std::vector<int>* unreadable = nullptr);

// Writes the page's program stream to `output` (replaced when it exists): the
// picture as an MPEG-2 still, silent AC-3, and the highlight subpicture (pixel 1
// on every button's outline, everything else pixel 0, shown with contrast 0 so
// only the player's highlight colours make it visible). Returns false with
// *error on failure; a partial file is removed.
bool WritePageStream(const PageContent& content, const PageLayout& layout,
                     const std::vector<unsigned char>& rgb, const std::string& output,
                     std::string* error);

// The subpicture unit of a layout (the bytes of one SPU, as the stream carries it).
std::vector<unsigned char> HighlightSubpicture(const PageLayout& layout);

}  // namespace vobrisk::menu
