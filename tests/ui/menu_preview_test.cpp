// SPDX-License-Identifier: GPL-3.0-or-later
// The window's DVD menu and film speed choices: the check boxes kept in
// vobrisk.ini's [Disc] section across a restart, and the "Preview..." dialog that draws the first
// menu page as the disc will show it (size for the TV system, the label as heading, a file that
// cannot be read named). A screenshot of the dialog in <build>/screenshots/.
#include "ui/menu_preview.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "jobs/menu_disc.h"
#include "tests/ui/window_test_support.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

using ui::FindById;

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

TEST(MenuSetting, TheCheckBoxesAreKeptInTheDiscSectionAcrossARestart) {
  struct Box {
    int id;
    const char* key;  // in [Disc]
    const char* on;
    const char* off;
    bool first;  // with nothing saved yet
    bool jobs::JobSettings::*setting;
  };
  for (const Box& b :
       {Box{ids::kCheckDvdMenu, "DVD menu", "1", "0", false, &jobs::JobSettings::dvd_menu},
        Box{ids::kCheckFilmSpeed, "Film speed on PAL discs", "fast", "keep", true,
            &jobs::JobSettings::film_speed_fast}}) {
    SCOPED_TRACE(b.key);
    WindowHarness h(std::string("disc_setting_") + (b.first ? "film" : "menu"));
    auto box = [&] { return FindById<QCheckBox>(&h.dialog(), b.id); };
    ASSERT_EQ(box()->isChecked(), b.first);
    EXPECT_EQ(h.dialog().settings().*b.setting, b.first);
    for (bool on : {!b.first, b.first}) {
      Click(box());
      ASSERT_EQ(box()->isChecked(), on);
      const std::string profile = ReadText(h.profile);
      EXPECT_NE(profile.find(std::string(b.key) + "=" + (on ? b.on : b.off)), std::string::npos)
          << profile;
      h.Restart();
      EXPECT_EQ(box()->isChecked(), on);
      EXPECT_EQ(h.dialog().settings().*b.setting, on);
    }
    // option.ini keeps its six keys and nothing of the disc section.
    const std::string option = ReadText(h.option_ini);
    EXPECT_EQ(std::count(option.begin(), option.end(), '='), 6) << option;
    EXPECT_EQ(option.find(b.key), std::string::npos);
  }
}

TEST(MenuSetting, TheMeterFollowsTheFilmSpeedAndTheTvSystem) {
  WindowHarness h("film_speed_meter");
  ui::CMainDialog& d = h.dialog();
  const std::string film = h.dir + "/film.avi";
  WriteText(film, "video");
  h.encoder.media[film] = {1000, 640, 480, 25 / (24000.0 / 1001)};
  h.files_to_add = {film};
  d.OnCommand(ids::kButtonAdd);
  ASSERT_EQ(d.RowCount(), 1);
  auto meter = [&] { return FindById<QLabel>(&d, ids::kStaticUseSpace)->text().toStdString(); };
  // 1000 s of film take 959 s of a PAL disc when sped up (the default).
  FindById<QRadioButton>(&d, ids::kRadioPal)->click();
  ASSERT_TRUE(FindById<QCheckBox>(&d, ids::kCheckFilmSpeed)->isChecked());
  EXPECT_EQ(meter(), "Use space 9.8%");
  Click(FindById<QCheckBox>(&d, ids::kCheckFilmSpeed));
  EXPECT_EQ(meter(), "Use space 10.2%");
  Click(FindById<QCheckBox>(&d, ids::kCheckFilmSpeed));
  EXPECT_EQ(meter(), "Use space 9.8%");
  FindById<QRadioButton>(&d, ids::kRadioNtsc)->click();
  EXPECT_EQ(meter(), "Use space 10.2%");
}

TEST(MenuPreview, TheButtonWorksOnlyWithTheMenuOnAndFilesListed) {
  WindowHarness h("menu_preview_button");
  ui::CMainDialog& d = h.dialog();
  auto* preview = FindById<QPushButton>(&d, ids::kButtonMenuPreview);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->text(), "Preview...");
  auto* box = FindById<QCheckBox>(&d, ids::kCheckDvdMenu);
  // Right of the check box, in the same row, touching nothing.
  EXPECT_GE(preview->geometry().left(), box->geometry().right());
  EXPECT_TRUE(preview->geometry().intersects(QRect(0, box->geometry().center().y(), 10000, 1)));
  EXPECT_LE(preview->geometry().right(), d.width());
  EXPECT_FALSE(preview->isEnabled());
  Click(box);
  EXPECT_FALSE(preview->isEnabled()) << "no files";
  const std::string a = PreviewAvi(5);
  h.AddFiles({{a, 5}});
  EXPECT_TRUE(preview->isEnabled());
  Click(box);
  EXPECT_FALSE(preview->isEnabled()) << "menu off";
  Click(box);
  d.SelectRow(0);
  d.OnCommand(ids::kButtonRemove);
  EXPECT_FALSE(preview->isEnabled()) << "list emptied";
}

// Opens the preview from the window and waits for its page.
ui::CMenuPreviewDialog* OpenPreview(ui::CMainDialog& d) {
  Click(FindById<QPushButton>(&d, ids::kButtonMenuPreview));
  ui::CMenuPreviewDialog* dialog = d.menu_preview();
  if (dialog == nullptr) return nullptr;
  EXPECT_EQ(dialog->message(), "Drawing the menu page...");
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->drawn(); }, kEventWaitMs));
  return dialog;
}

// The page the window's dialog draws is the job's first main page for the listed
// files: their names, pictures at 10 % of their lengths, the label and the TV
// system and aspect the window is set to.
TEST(MenuPreview, DrawsTheDiscsFirstPageForTheTvSystemAndLabel) {
  const std::string a = PreviewAvi(8, "640x480");
  const std::string b = PreviewAvi(5, "320x240");
  struct Case {
    int tv_radio;
    int aspect_radio;
    bool ntsc;
    bool wide;
    QSize shown;
  };
  for (const Case& c : {Case{ids::kRadioPal, ids::kRadio4x3, false, false, {384, 288}},
                        Case{ids::kRadioNtsc, ids::kRadio16x9, true, true, {426, 240}}}) {
    SCOPED_TRACE(c.ntsc ? "NTSC" : "PAL");
    WindowHarness h(c.ntsc ? "menu_preview_ntsc" : "menu_preview_pal");
    ui::CMainDialog& d = h.dialog();
    h.AddFiles({{a, 8}, {b, 5}});
    Click(FindById<QRadioButton>(&d, c.tv_radio));
    Click(FindById<QRadioButton>(&d, c.aspect_radio));
    Click(FindById<QCheckBox>(&d, ids::kCheckDvdMenu));
    QImage pages[2];
    const char* labels[] = {"Holiday", "Wedding"};
    for (int k = 0; k < 2; ++k) {
      FindById<QLineEdit>(&d, ids::kEditDvdLabel)->setText(labels[k]);
      ui::CMenuPreviewDialog* dialog = OpenPreview(d);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->message(), "");
      pages[k] = dialog->page().convertToFormat(QImage::Format_RGB888);
      ASSERT_EQ(pages[k].size(), QSize(720, c.ntsc ? 480 : 576));
      ASSERT_FALSE(dialog->picture()->pixmap().isNull());
      // At least half size, in the disc's display shape.
      const QSize shown = dialog->picture()->pixmap().size();
      EXPECT_GE(shown.height(), c.shown.height());
      EXPECT_NEAR(shown.width(), shown.height() * c.shown.width() / c.shown.height(), 1);
      if (k == 0 && !c.ntsc) {
        std::filesystem::create_directories(VOBRISK_BUILD_DIR "/screenshots");
        dialog->show();
        QTest::qWait(50);
        EXPECT_TRUE(dialog->grab().save(VOBRISK_BUILD_DIR "/screenshots/menu_preview.png"));
      }
      dialog->close();
    }
    // The heading is the label: the band above the pictures differs, the rest not.
    const int band = pages[0].height() * 116 / 576;
    EXPECT_NE(pages[0].copy(0, 0, 720, band), pages[1].copy(0, 0, 720, band));
    EXPECT_EQ(pages[0].copy(0, band, 720, pages[0].height() - band),
              pages[1].copy(0, band, 720, pages[1].height() - band));

    // What the disc's first page shows for these files and settings.
    jobs::MenuDiscRequest r;
    r.heading = labels[1];
    r.ntsc = c.ntsc;
    r.wide = c.wide;
    // Named as the disc names them: the file names made readable.
    r.titles = {{a, "preview 640x480 8s", 8}, {b, "preview 320x240 5s", 5}};
    std::vector<unsigned char> rgb;
    int w = 0, height = 0;
    std::vector<int> unreadable;
    std::string error;
    ASSERT_TRUE(jobs::RenderFirstMenuPage(r, &rgb, &w, &height, &unreadable, &error)) << error;
    EXPECT_TRUE(unreadable.empty());
    EXPECT_EQ(QImage(rgb.data(), w, height, w * 3, QImage::Format_RGB888), pages[1]);
  }
}

// The highlight shows on the selected button as the player's would, the arrows
// move it along the buttons' links, Enter on "Chapters" opens that title's
// chapter page and "Back" returns; the window keeps a design chosen here.
TEST(MenuPreview, ArrowsMoveTheHighlightAndEnterFollowsTheButtons) {
  WindowHarness h("menu_preview_keys");
  ui::CMainDialog& d = h.dialog();
  // Listed as 800 s: three chapters, so title 1 has a "Chapters" button.
  h.AddFiles({{PreviewAvi(8, "640x480"), 800}, {PreviewAvi(5, "320x240"), 5}});
  Click(FindById<QCheckBox>(&d, ids::kCheckDvdMenu));
  ui::CMenuPreviewDialog* dialog = OpenPreview(d);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(0, dialog->selected());
  const QImage plain = dialog->page().convertToFormat(QImage::Format_RGB888);
  const QImage lit = dialog->Shown();
  const menu::Box first = dialog->layout().buttons[0].box;
  int changed = 0, outside = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == lit.pixel(x, y)) continue;
      ++changed;
      if (x < first.x0 || x > first.x1 || y < first.y0 || y > first.y1) ++outside;
    }
  }
  EXPECT_GT(changed, 500);
  EXPECT_EQ(0, outside);
  // The frame in the player's colour for the default design's selection, yellow.
  const QColor frame = lit.pixelColor(first.x0 + 1, (first.y0 + first.y1) / 2);
  EXPECT_GT(frame.red(), 220);
  EXPECT_GT(frame.green(), 190);
  EXPECT_LT(frame.blue(), 40);
  // Title 1's picture, then down to its "Chapters".
  QTest::keyClick(dialog, Qt::Key_Down);
  EXPECT_EQ(dialog->layout().buttons[0].down, dialog->selected());
  ASSERT_EQ(menu::ButtonKind::kChapters,
            dialog->layout().buttons[static_cast<size_t>(dialog->selected())].kind);
  QTest::keyClick(dialog, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->drawn(); }, kEventWaitMs));
  EXPECT_NE(0, dialog->page_index());
  bool back = false;
  for (size_t b = 0; b < dialog->layout().buttons.size(); ++b) {
    if (dialog->layout().buttons[b].kind != menu::ButtonKind::kBack) continue;
    back = true;
    while (dialog->selected() != static_cast<int>(b)) {
      const int before = dialog->selected();
      QTest::keyClick(dialog, Qt::Key_Down);
      if (dialog->selected() == before) QTest::keyClick(dialog, Qt::Key_Right);
      if (dialog->selected() == before) break;
    }
  }
  ASSERT_TRUE(back);
  QTest::keyClick(dialog, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->drawn(); }, kEventWaitMs));
  EXPECT_EQ(0, dialog->page_index());
  // A design chosen here draws the page again and is kept in the profile.
  auto* designs = FindById<QComboBox>(dialog, ids::kComboMenuDesign);
  ASSERT_NE(designs, nullptr);
  designs->setCurrentIndex(designs->findData(QStringLiteral("paper")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->drawn(); }, kEventWaitMs));
  EXPECT_NE(plain, dialog->page().convertToFormat(QImage::Format_RGB888));
  EXPECT_EQ("paper", jobs::LoadMenuLook(h.profile).design);
  dialog->close();
}

// F2 edits the selected title's name over its row: Enter keeps it, Escape drops
// it, the derived name typed back clears it; the preview's button shows it.
TEST(MenuPreview, AnEditedTitleNameIsKeptAndShownOnTheMenu) {
  WindowHarness h("menu_preview_title_name");
  ui::CMainDialog& d = h.dialog();
  const std::string a = PreviewAvi(8, "640x480");
  const std::string b = PreviewAvi(5, "320x240");
  h.AddFiles({{a, 8}, {b, 5}});
  Click(FindById<QCheckBox>(&d, ids::kCheckDvdMenu));
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, kEventWaitMs));
  const jobs::SourceList& sources = d.project().sources;
  // Types `text` over row 0's name and ends with `key`.
  auto edit = [&](const QString& text, Qt::Key key) {
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kEventWaitMs));
    d.SelectRow(0);
    d.FocusList();
    QTest::keyClick(FindById<QWidget>(&d, ids::kListSources), Qt::Key_F2);
    auto* box = FindById<QLineEdit>(&d, ids::kEditTitleName);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->hasSelectedText()) << "typing replaces the name";
    EXPECT_EQ(box->text().toStdString(), jobs::MenuTitleName(a, sources[0].title_name));
    box->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindById<QLineEdit>(&d, ids::kEditTitleName), nullptr);
  };
  edit("Our Trip to Rome", Qt::Key_Return);
  EXPECT_EQ(sources[0].title_name, "Our Trip to Rome");
  EXPECT_EQ(d.RowCount(), 2) << "Enter does not reach the list";
  edit("Something else", Qt::Key_Escape);
  EXPECT_EQ(sources[0].title_name, "Our Trip to Rome");
  EXPECT_TRUE(d.isVisible()) << "Escape does not close the window";

  ui::CMenuPreviewDialog* dialog = OpenPreview(d);
  ASSERT_NE(dialog, nullptr);
  const QImage shown = dialog->page().convertToFormat(QImage::Format_RGB888);
  dialog->close();
  auto page = [&](const std::string& name) {
    jobs::MenuDiscRequest r;
    r.heading = FindById<QLineEdit>(&d, ids::kEditDvdLabel)->text().toStdString();
    r.titles = {{a, name, 8}, {b, "preview 320x240 5s", 5}};
    r.ntsc = true;
    r.wide = true;
    std::vector<unsigned char> rgb;
    int w = 0, height = 0;
    std::vector<int> unreadable;
    std::string error;
    EXPECT_TRUE(jobs::RenderFirstMenuPage(r, &rgb, &w, &height, &unreadable, &error)) << error;
    return QImage(rgb.data(), w, height, w * 3, QImage::Format_RGB888).copy();
  };
  EXPECT_EQ(shown, page("Our Trip to Rome"));
  EXPECT_NE(shown, page("preview 640x480 8s"));

  // The file's own name typed back, or nothing, leaves the name derived.
  for (const QString& derived : {QStringLiteral("preview 640x480 8s"), QString()}) {
    edit("Our Trip to Rome", Qt::Key_Return);
    ASSERT_EQ(sources[0].title_name, "Our Trip to Rome");
    edit(derived, Qt::Key_Enter);
    EXPECT_EQ(sources[0].title_name, "");
  }
}

// "Chapter every" and "First play" beside the look: kept in the profile, in the
// window's settings for the next job, and shown again after a restart.
TEST(MenuPreview, ChapterIntervalAndFirstPlayAreKeptForTheNextJob) {
  WindowHarness h("menu_preview_disc_controls");
  h.AddFiles({{PreviewAvi(5), 5}});
  Click(FindById<QCheckBox>(&h.dialog(), ids::kCheckDvdMenu));
  ui::CMenuPreviewDialog* dialog = OpenPreview(h.dialog());
  ASSERT_NE(dialog, nullptr);
  auto* minutes = FindById<QSpinBox>(dialog, ids::kSpinChapterEvery);
  auto* first = FindById<QComboBox>(dialog, ids::kComboFirstPlay);
  ASSERT_NE(minutes, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(minutes->value(), 5) << "the default with nothing saved";
  EXPECT_EQ(minutes->minimum(), 1);
  EXPECT_EQ(minutes->maximum(), 999);
  EXPECT_EQ(first->currentText(), "The menu");
  // Typed minutes count at Enter, not digit by digit.
  QTest::keyClick(minutes, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(minutes, "12");
  EXPECT_EQ(jobs::LoadChapterMinutes(h.profile), 0) << "nothing kept before Enter";
  QTest::keyClick(minutes, Qt::Key_Return);
  ASSERT_EQ(minutes->value(), 12);
  first->setCurrentIndex(first->findText("The first title"));
  EXPECT_EQ(jobs::LoadChapterMinutes(h.profile), 12);
  EXPECT_TRUE(jobs::LoadFirstPlaySetting(h.profile));
  EXPECT_EQ(h.dialog().settings().chapter_minutes, 12);
  EXPECT_TRUE(h.dialog().settings().first_play_title);
  dialog->close();

  h.Restart();
  EXPECT_EQ(h.dialog().settings().chapter_minutes, 12);
  EXPECT_TRUE(h.dialog().settings().first_play_title);
  h.AddFiles({{PreviewAvi(5), 5}});
  dialog = OpenPreview(h.dialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FindById<QSpinBox>(dialog, ids::kSpinChapterEvery)->value(), 12);
  EXPECT_EQ(FindById<QComboBox>(dialog, ids::kComboFirstPlay)->currentText(), "The first title");
  dialog->close();
}

TEST(MenuPreview, AFileWithoutAPictureIsNamedAndThePageStillDrawn) {
  WindowHarness h("menu_preview_unreadable");
  ui::CMainDialog& d = h.dialog();
  const std::string bad = h.dir + "/not a film.avi";
  WriteText(bad, "this is no video");
  h.AddFiles({{PreviewAvi(5), 5}, {bad, 60}});
  Click(FindById<QCheckBox>(&d, ids::kCheckDvdMenu));
  ui::CMenuPreviewDialog* dialog = OpenPreview(d);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->message().toStdString(),
            "Cannot read a picture from " + bad + "; its button shows a plain panel.");
  EXPECT_EQ(dialog->page().size(), QSize(720, 480));  // the default: NTSC
  dialog->close();
}

}  // namespace
}  // namespace vobrisk::test
