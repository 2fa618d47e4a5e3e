// SPDX-License-Identifier: GPL-3.0-or-later
// How the menu looks and sounds: every design legible on every picture shape,
// the user's own picture filling the frame in its own shape, the user's music
// as the menu's AC-3 sound, and a moving, looping menu whose buttons keep
// working, driven through libdvdnav.
#include <dvdnav/dvdnav.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "encoder/menu/menu_still.h"
#include "jobs/job_services.h"
#include "jobs/menu_disc.h"
#include "tests/jobs/disc_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

namespace fs = std::filesystem;

menu::PageContent FullPage(bool ntsc, bool wide, bool chapter_page) {
  menu::PageContent content;
  content.ntsc = ntsc;
  content.wide = wide;
  content.heading =
      chapter_page ? "A summer in Brittany with the whole family, 2026 - Chapters" : "Holiday";
  for (int i = 0; i < 6; ++i) {
    content.items.push_back({"Title WWWWWWWWWWWWWW " + std::to_string(i), "", 0, !chapter_page});
  }
  content.play_all = !chapter_page;
  content.back = chapter_page;
  content.previous = content.next = true;
  return content;
}

bool Inside(const menu::Box& in, const menu::Box& out) {
  return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
}

int Luma(const unsigned char* p) { return (66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16; }

// Every design on PAL 16:9 and NTSC 4:3, a title page and a chapter page with a
// long heading: all text inside the title-safe area and inside its own button,
// no smaller than a TV caption, and the highlight far from the brightness of
// what it is drawn over on every button.
TEST(MenuDesigns, LegibleOnEveryShape) {
  ASSERT_GE(menu::MenuDesigns().size(), 4u);
  for (const menu::MenuDesign& design : menu::MenuDesigns()) {
    for (bool ntsc : {false, true}) {
      for (bool chapter_page : {false, true}) {
        SCOPED_TRACE(std::string(design.name) + (ntsc ? " NTSC 4:3" : " PAL 16:9") +
                     (chapter_page ? " chapters" : " titles"));
        const menu::PageContent content = FullPage(ntsc, !ntsc, chapter_page);
        menu::PageLook look;
        look.design = &design;
        const menu::PageLayout layout = menu::LayoutPage(content, look);
        std::vector<unsigned char> rgb;
        std::vector<menu::Box> ink;
        std::string error;
        ASSERT_TRUE(menu::RenderPage(content, layout, &rgb, &error, nullptr, look, &ink)) << error;
        ASSERT_EQ(layout.buttons.size() + 1, ink.size());
        const menu::Box safe = menu::TitleSafe(layout.height);
        EXPECT_TRUE(Inside(ink[0], safe)) << "heading " << ink[0].x0 << "-" << ink[0].x1;
        const int caption = menu::MinimumTextSize(layout.height);
        // Capitals and the shadow of a line of caption size are at least this tall.
        EXPECT_GE(ink[0].y1 - ink[0].y0 + 1, caption * 7 / 10);
        const unsigned selected_y = design.selected >> 16 & 0xFF;
        const std::vector<unsigned char> pixels = menu::HighlightPixels(layout, design);
        for (size_t b = 0; b < layout.buttons.size(); ++b) {
          const menu::Box& box = layout.buttons[b].box;
          EXPECT_TRUE(Inside(box, safe)) << "button " << b;
          EXPECT_TRUE(Inside(ink[b + 1], box)) << "label of button " << b;
          EXPECT_GE(ink[b + 1].y1 - ink[b + 1].y0 + 1, caption * 7 / 10) << "button " << b;
          long sum = 0, count = 0;
          for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
              const size_t at = static_cast<size_t>(y) * layout.width + x;
              if (pixels[at] != 1) continue;
              sum += Luma(&rgb[at * 3]);
              ++count;
            }
          }
          ASSERT_GT(count, 0) << "button " << b << " has no highlight";
          EXPECT_GE(std::abs(static_cast<int>(sum / count) - static_cast<int>(selected_y)), 60)
              << "button " << b;
        }
      }
    }
  }
}

// A picture four times as wide as high, its left quarter red: filling a 16:9
// frame it is scaled to the frame's height and cropped at the sides, so no red
// is left and no black bar shows; stretched, the left edge would be red.
TEST(MenuOwnPicture, FillsTheFrameScaledAndCroppedNeverStretched) {
  const std::string picture =
      test::FfmpegFixture("menu_background_4to1_red_quarter.png",
                          {"-f", "lavfi", "-i", "color=green:s=1600x400", "-vf",
                           "drawbox=x=0:y=0:w=400:h=400:color=red:t=fill", "-frames:v", "1"});
  for (bool ntsc : {false, true}) {
    SCOPED_TRACE(ntsc ? "NTSC 4:3" : "PAL 16:9");
    const menu::PageContent content = FullPage(ntsc, !ntsc, false);
    menu::PageLook look;
    look.background = picture;
    const menu::PageLayout layout = menu::LayoutPage(content, look);
    std::vector<unsigned char> rgb;
    std::string error;
    ASSERT_TRUE(menu::RenderPage(content, layout, &rgb, &error, nullptr, look)) << error;
    for (int y : {2, layout.height - 3}) {
      for (int x : {1, 360, 718}) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * 720 + x) * 3];
        EXPECT_LT(p[0], 60) << x << "," << y << " is red";
        EXPECT_GT(p[1], 90) << x << "," << y << " is not green";
      }
    }
  }
  // A camera's photograph held sideways (EXIF orientation 6): turned upright its
  // red quarter is the top, cropped away; left lying, the left edge is red.
  const std::string lying =
      test::FfmpegFixture("menu_background_2to1_red_quarter.jpg",
                          {"-f", "lavfi", "-i", "color=green:s=400x200", "-vf",
                           "drawbox=x=0:y=0:w=100:h=200:color=red:t=fill", "-frames:v", "1"});
  const std::string photo = test::ScratchDir("menu_photo") + "/photo.jpg";
  {
    std::ifstream in(lying, std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // APP1 "Exif": a big-endian TIFF header and one entry, Orientation = 6.
    const char app1[] =
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
        "\x00\x00\x00\x00";
    std::ofstream out(photo, std::ios::binary);
    out << jpeg.substr(0, 2) << std::string(app1, sizeof app1 - 1) << jpeg.substr(2);
  }
  {
    const menu::PageContent content = FullPage(false, true, false);
    menu::PageLook look;
    look.background = photo;
    std::vector<unsigned char> rgb;
    std::string error;
    ASSERT_TRUE(
        menu::RenderPage(content, menu::LayoutPage(content, look), &rgb, &error, nullptr, look))
        << error;
    for (int x : {1, 40}) {
      const unsigned char* p = &rgb[(static_cast<size_t>(2) * 720 + x) * 3];
      EXPECT_LT(p[0], 60) << x << " is red: the photograph lies on its side";
      EXPECT_GT(p[1], 90) << x;
    }
  }
  menu::PageLook missing;
  missing.background = "/nowhere/holiday.jpg";
  std::vector<unsigned char> rgb;
  std::string error;
  const menu::PageContent content = FullPage(false, true, false);
  EXPECT_FALSE(menu::RenderPage(content, menu::LayoutPage(content, missing), &rgb, &error, nullptr,
                                missing));
  EXPECT_NE(std::string::npos, error.find("/nowhere/holiday.jpg")) << error;
  MenuLook look;
  look.design = "no such design";
  EXPECT_NE(std::string::npos, MenuLookProblem(look).find("classic"));
  look = {};
  look.music = "/nowhere/song.mp3";
  EXPECT_NE(std::string::npos, MenuLookProblem(look).find("/nowhere/song.mp3"));
}

// The loudness (RMS, 0-32768) of the mono 8 kHz sound ffmpeg decodes from
// `file`, per tenth of a second.
std::vector<double> Loudness(const std::string& file, int* status) {
  const std::string raw = file + ".s16";
  *status = test::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", file, "-map", "0:a:0", "-ac",
                              "1", "-ar", "8000", "-f", "s16le", raw});
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> tenths;
  const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data());
  const size_t n = bytes.size() / 2;
  for (size_t i = 0; i + 800 <= n; i += 800) {
    double sum = 0;
    for (size_t k = i; k < i + 800; ++k) sum += static_cast<double>(s[k]) * s[k];
    tenths.push_back(std::sqrt(sum / 800));
  }
  fs::remove(raw);
  return tenths;
}

std::string Codecs(const std::string& file) {
  return test::CaptureProgram(
      {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", file});
}

// Three seconds of a tone become the loop's 20 s of AC-3: heard all through
// (played again from its start), faded in at the start and out at the end.
TEST(MenuMusic, ToneLoopedOverTheMenuAsAc3AndFaded) {
  const std::string tone =
      test::FfmpegFixture("menu_tone_3s.flac",
                          {"-f", "lavfi", "-i", "sine=frequency=440:duration=3:sample_rate=44100"});
  const std::string dir = test::ScratchDir("menu_music");
  const menu::PageContent content = FullPage(false, true, false);
  menu::PageLook look;
  look.music = tone;
  const menu::PageLayout layout = menu::LayoutPage(content, look);
  std::vector<unsigned char> rgb;
  std::string error;
  ASSERT_TRUE(menu::RenderPage(content, layout, &rgb, &error, nullptr, look)) << error;
  const std::string vob = dir + "/menu.vob";
  ASSERT_TRUE(menu::WritePageStream(content, layout, rgb, vob, &error, look)) << error;
  EXPECT_NE(std::string::npos, Codecs(vob).find("ac3")) << Codecs(vob);
  int status = -1;
  const std::vector<double> tenths = Loudness(vob, &status);
  ASSERT_EQ(0, status);
  ASSERT_GE(tenths.size(), 195u);
  EXPECT_LE(tenths.size(), 205u);
  for (size_t t = 5; t + 20 < tenths.size(); ++t) EXPECT_GT(tenths[t], 2000) << t / 10.0 << " s";
  EXPECT_LT(tenths.back(), tenths[tenths.size() / 2] / 4) << "faded out";
  EXPECT_LT(tenths[0], tenths[tenths.size() / 2] / 2) << "faded in";

  // Without music the menu stays silent and one second long.
  ASSERT_TRUE(menu::WritePageStream(content, layout, rgb, vob, &error)) << error;
  const std::vector<double> silent = Loudness(vob, &status);
  ASSERT_EQ(0, status);
  EXPECT_LE(silent.size(), 11u);
  for (double level : silent) EXPECT_LT(level, 50);
}

// A disc whose menu has a picture of its own, music and moving pictures: the
// menu's sound is the music, its pictures move, it plays past its end back to
// its start in the same page with the highlight in every navigation pack, and
// a button chosen after the loop still starts its title.
TEST(MenuMotion, LoopingMenuKeepsItsButtonsAndPlaysTheMusic) {
  const std::string dir = test::ScratchDir("menu_motion");
  MenuDiscRequest r;
  r.heading = "Holiday";
  r.work_folder = dir;
  for (int i = 0; i < 2; ++i) {
    test::DvdStreamSpec stream;
    stream.seconds = 2 + i;
    r.titles.push_back({test::DvdProgramStream(stream), "Title " + std::to_string(i + 1), 2.0 + i});
  }
  r.look.design = "slate";
  r.look.background =
      test::FfmpegFixture("menu_background_4to1_red_quarter.png",
                          {"-f", "lavfi", "-i", "color=green:s=1600x400", "-vf",
                           "drawbox=x=0:y=0:w=400:h=400:color=red:t=fill", "-frames:v", "1"});
  r.look.music =
      test::FfmpegFixture("menu_tone_3s.flac",
                          {"-f", "lavfi", "-i", "sine=frequency=440:duration=3:sample_rate=44100"});
  r.look.motion = true;
  ASSERT_EQ("", MenuLookProblem(r.look));
  const std::string folder = dir + "/DISC";
  const StageResult authored = test::AuthorMenuDisc(r, folder);
  ASSERT_TRUE(authored.done()) << authored.message;

  const std::string menu_vob = folder + "/VIDEO_TS/VTS_01_0.VOB";
  int status = -1;
  const std::vector<double> tenths = Loudness(menu_vob, &status);
  ASSERT_EQ(0, status);
  ASSERT_GT(tenths.size(), 100u);
  EXPECT_GT(tenths[50], 2000) << "the menu plays the music";
  // The thumbnails move: two pictures a second apart differ.
  auto frame = [&](const char* at) {
    return test::CaptureProgram({"ffmpeg", "-v", "error", "-ss", at, "-i", menu_vob, "-frames:v",
                                 "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  };
  const std::string a = frame("2"), b = frame("3");
  ASSERT_EQ(a.size(), 720u * 576u);
  EXPECT_NE(a, b);

  dvdnav_t* nav = nullptr;
  ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_open(&nav, folder.c_str()));
  std::unique_ptr<dvdnav_t, dvdnav_status_t (*)(dvdnav_t*)> hold(nav, dvdnav_close);
  uint8_t block[DVD_VIDEO_LB_LEN];
  int menu_navs = 0, without_buttons = 0, loops = 0;
  uint32_t last_start = 0;
  bool in_title = false;
  for (int n = 0; n < 400000 && !in_title; ++n) {
    int event = 0, len = 0;
    ASSERT_EQ(DVDNAV_STATUS_OK, dvdnav_get_next_block(nav, block, &event, &len));
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    ASSERT_NE(DVDNAV_STOP, event);
    if (event != DVDNAV_NAV_PACKET) continue;
    if (dvdnav_is_domain_vts(nav)) {
      in_title = true;
      break;
    }
    if (!dvdnav_is_domain_vtsm(nav)) continue;
    pci_t* pci = dvdnav_get_current_nav_pci(nav);
    ++menu_navs;
    if (pci->hli.hl_gi.btn_ns == 0) ++without_buttons;
    if (menu_navs > 1 && pci->pci_gi.vobu_s_ptm < last_start) ++loops;
    last_start = pci->pci_gi.vobu_s_ptm;
    // After the second loop, the first title's picture button.
    if (loops == 2) dvdnav_button_select_and_activate(nav, pci, 1);
  }
  EXPECT_TRUE(in_title) << menu_navs << " menu navigation packs, " << loops << " loops";
  EXPECT_EQ(2, loops);
  EXPECT_EQ(0, without_buttons);
  int32_t title = 0, part = 0;
  dvdnav_current_title_info(nav, &title, &part);
  EXPECT_EQ(1, title);
}

// A picture asked for at or past the end of its stream (a title's last
// chapter) shows the stream's last picture, never an empty panel.
TEST(MenuThumbnails, TimesAtOrPastTheEndShowTheLastPicture) {
  test::DvdStreamSpec recipe;
  recipe.seconds = 3;
  const std::string stream = test::DvdProgramStream(recipe);
  for (double at : {2.96, 3.0, 3.5, 40.0}) {
    SCOPED_TRACE(at);
    menu::PageContent content;
    content.wide = true;
    content.heading = "Chapters";
    content.items.push_back({"Chapter 3", stream, at, false});
    const menu::PageLayout layout = menu::LayoutPage(content);
    std::vector<unsigned char> rgb;
    std::vector<int> unreadable;
    std::string error;
    ASSERT_TRUE(menu::RenderPage(content, layout, &rgb, &error, &unreadable)) << error;
    EXPECT_TRUE(unreadable.empty());
  }
}

// What the window's preview draws from the listed files equals the menu the
// job puts on the disc, decoded from its VOB: a phone video turned a quarter
// and a 4:3 film on a 16:9 disc keep their shapes alike in both; the console's
// --title names the film's button.
TEST(MenuPreviewIsTheDisc, RotatedAnd43SourcesAsTheDiscShowsThem) {
  const std::string plain = test::FfmpegFixture(
      "menu_phone_640x360_4s.mp4",
      {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=4", "-c:v", "mpeg4", "-q:v", "3"});
  const std::string phone =
      test::FfmpegFixture("menu_phone_640x360_4s_rotated.mp4",
                          {"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
  const std::string film = test::FfmpegFixture(
      "menu_film_320x240_4s.avi",
      {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=4", "-c:v", "mpeg4", "-q:v", "3"});
  const std::string dir = test::ScratchDir("menu_preview_disc");
  int status = -1;
  const std::string log =
      test::RunCliHd({"--tv", "pal", "--aspect", "16:9", "--menu", "--menu-design", "classic",
                      "--label", "Preview", "--title", "2=Old film", "--yes", dir, phone, film},
                     &status);
  ASSERT_EQ(0, status) << log;
  const std::string vob = dir + "/Preview/VIDEO_TS/VTS_01_0.VOB";
  const std::string disc = test::CaptureProgram({"ffmpeg", "-v", "error", "-i", vob, "-frames:v",
                                                 "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  ASSERT_EQ(720u * 576u * 3u, disc.size()) << vob;

  MenuDiscRequest r;
  r.heading = "Preview";
  r.wide = true;
  r.look.design = "classic";
  r.titles = {{phone, MenuTitleName(phone), 4}, {film, "Old film", 4}};
  std::vector<unsigned char> preview;
  int width = 0, height = 0;
  std::vector<int> unreadable;
  std::string error;
  ASSERT_TRUE(RenderFirstMenuPage(r, &preview, &width, &height, &unreadable, &error)) << error;
  ASSERT_TRUE(unreadable.empty());
  const menu::PageLayout layout = menu::LayoutPage(
      MenuPageContent(r, PlanMenuDisc(r), PlanMenuDisc(r).pages[0]), PageLookOf(r.look));
  // Each title's button, picture and name, within the error of MPEG-2 coding.
  for (int item = 0; item < 2; ++item) {
    SCOPED_TRACE(item == 0 ? "rotated phone video" : "4:3 film");
    const menu::Box& box = layout.buttons[static_cast<size_t>(2 * item)].box;
    double sum = 0;
    long count = 0;
    for (int y = box.y0; y <= box.y1; ++y) {
      for (int x = box.x0; x <= box.x1; ++x) {
        for (int k = 0; k < 3; ++k) {
          const size_t at = (static_cast<size_t>(y) * 720 + x) * 3 + k;
          sum += std::abs(static_cast<int>(static_cast<unsigned char>(disc[at])) - preview[at]);
          ++count;
        }
      }
    }
    EXPECT_LT(sum / count, 10) << "mean difference per channel";
  }
  // Where the given name and the file's own would differ, the disc shows the given one.
  MenuDiscRequest derived = r;
  derived.titles[1].name = MenuTitleName(film);
  std::vector<unsigned char> other;
  ASSERT_TRUE(RenderFirstMenuPage(derived, &other, &width, &height, &unreadable, &error)) << error;
  long given_off = 0, derived_off = 0, differing = 0;
  for (size_t at = 0; at < other.size() && at < disc.size(); ++at) {
    if (other[at] == preview[at]) continue;
    ++differing;
    const int shown = static_cast<unsigned char>(disc[at]);
    given_off += std::abs(shown - preview[at]);
    derived_off += std::abs(shown - other[at]);
  }
  ASSERT_GT(differing, 100);
  EXPECT_LT(given_off * 3, derived_off);
}

// The console lists the designs, refuses a design it does not know with their
// names, and refuses a picture or music it cannot read before anything is
// encoded; the profile keeps the window's choice, which the options override.
TEST(MenuLookConsole, DesignsListedAndBadChoicesRefusedFirst) {
  int status = -1;
  const std::string list = test::CaptureProgram(
      {std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli", "menu-designs"}, &status);
  EXPECT_EQ(0, status);
  for (const menu::MenuDesign& d : menu::MenuDesigns()) {
    EXPECT_NE(std::string::npos, list.find(std::string(d.name) + "\t")) << list;
  }
  const std::string dir = test::ScratchDir("menu_look_console");
  const std::string film = test::FfmpegFixture(
      "menu_film_320x240_4s.avi",
      {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=4", "-c:v", "mpeg4", "-q:v", "3"});
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string says;
  };
  for (const Case& c : {Case{{"--menu-design", "gothic"}, 2, "classic, cinema, slate, paper"},
                        Case{{"--menu-background", "/nowhere/x.jpg"},
                             1,
                             "Cannot read a picture from /nowhere/x.jpg"},
                        Case{{"--menu-music", film}, 1, "Cannot read sound from " + film}}) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = {"--menu", "--yes"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {dir, film});
    const std::string log = test::RunCliHd(args, &status);
    EXPECT_EQ(c.status, status) << log;
    EXPECT_NE(std::string::npos, log.find(c.says)) << log;
    EXPECT_EQ(std::string::npos, log.find("Convert divx files")) << "nothing was encoded";
  }

  const std::string profile = dir + "/vobrisk.ini";
  {
    std::ofstream out(profile);
    out << "[Disc]\nDVD menu=1\nOther=kept\n";
  }
  EXPECT_EQ(MenuLook{}, LoadMenuLook(profile));
  const MenuLook look{"cinema", "/pictures/sea.jpg", "/music/song.ogg", true};
  ASSERT_EQ(0, SaveMenuLook(profile, look));
  EXPECT_EQ(look, LoadMenuLook(profile));
  EXPECT_TRUE(LoadMenuSetting(profile));
  std::ifstream in(profile);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, text.find("Other=kept")) << text;
}

}  // namespace
}  // namespace vobrisk::jobs
