// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "jobs/settings.h"
#include "tests/ui/help_test_support.h"
#include "tests/ui/window_test_support.h"
#include "ui/controls/hyperlink_static.h"
#include "ui/controls/label_static.h"
#include "ui/help_menu.h"
#include "ui/help_viewer.h"

namespace vobrisk::ui {
namespace {

using test::MessageRecorder;
using test::UrlRecorder;

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = test::ScratchWithConfig(std::string("about_") + info->name());
  }
  QString dir_;
};

TEST_F(AboutTest, VersionLineComesFromVersionIni) {
  struct Case {
    const char* name;
    const char* version_ini;  // nullptr: no file
    const char* expected;
  } cases[] = {
      {"with version.ini", "[General]\nVersion=2.10\n", "Vobrisk 2.10"},
      {"without version.ini", nullptr, "Vobrisk 1.00"},
      {"file without the key", "[General]\nName=x\n", "Vobrisk 1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jobs::SettingsFiles files{(dir_ + "/option.ini").toStdString(),
                              (dir_ + "/version.ini").toStdString()};
    QFile::remove(QString::fromStdString(files.version_ini));
    if (c.version_ini != nullptr) {
      test::WriteTextFile(QString::fromStdString(files.version_ini), c.version_ini);
    }
    jobs::JobSettings settings;
    jobs::LoadSettings(settings, files);
    CAboutDialog dialog(settings.version);
    EXPECT_EQ(dialog.version_label()->text(), c.expected);
    EXPECT_EQ(dialog.findChild<CLabelStatic*>("id1046"), dialog.version_label());
  }
}

TEST_F(AboutTest, VersionLineIsCutToSixtyThreeCharacters) {
  EXPECT_EQ(AboutVersionLine(""), "Vobrisk ");
  const QString line = AboutVersionLine(std::string(100, '9'));
  EXPECT_EQ(line.size(), 63);
  EXPECT_TRUE(line.startsWith("Vobrisk 999"));
  EXPECT_EQ(AboutVersionLine(std::string(55, '1')).size(), 63);
}

TEST_F(AboutTest, LinksAreUnderlinedAtOnceWithTheirAddressesAsTooltips) {
  CAboutDialog dialog("1.00");
  auto* home = dialog.findChild<CHyperlinkStatic*>("id1047");
  auto* support = dialog.findChild<CHyperlinkStatic*>("id1049");
  ASSERT_NE(home, nullptr);
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(home->text(), "Home page");
  EXPECT_EQ(support->text(), "Technical support");
  for (CHyperlinkStatic* link : {home, support}) {
    EXPECT_EQ(link->underline(), 1);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->toolTip(), link->url());
    EXPECT_FALSE(link->url().isEmpty());
  }
  EXPECT_EQ(home->url(), HomePageAddress());
  EXPECT_EQ(support->url(), SupportAddress());
  EXPECT_NE(home->url(), support->url());
  EXPECT_EQ(dialog.windowTitle(), "About Vobrisk");
}

TEST_F(AboutTest, ProfileOverridesTheBuiltInAddresses) {
  const QString built_in_home = HomePageAddress();
  const QString built_in_support = SupportAddress();
  EXPECT_TRUE(built_in_home.startsWith("https://"));
  EXPECT_TRUE(built_in_support.startsWith("https://"));
  const ProfileFile profile(ProfilePath());
  profile.WriteString("Links", "Home page", "https://home.example.org/");
  profile.WriteString("Links", "Technical support", "mailto:help@example.org");
  EXPECT_EQ(HomePageAddress(), "https://home.example.org/");
  EXPECT_EQ(SupportAddress(), "mailto:help@example.org");
  CAboutDialog dialog("1.00");
  EXPECT_EQ(dialog.home_page_link()->url(), "https://home.example.org/");
  // An empty value does not empty the link.
  profile.WriteString("Links", "Home page", "");
  EXPECT_EQ(HomePageAddress(), built_in_home);
}

TEST_F(AboutTest, ClickingALinkOpensItsAddressAndTurnsItPurple) {
  UrlRecorder opener(true);
  CAboutDialog dialog("1.00", nullptr, "https://home.example.org/", "https://help.example.org/");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, test::kEventWaitMs));
  QTest::mouseClick(dialog.support_link(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  ASSERT_EQ(opener.urls.size(), 1u);
  EXPECT_EQ(opener.urls[0], QUrl("https://help.example.org/"));
  EXPECT_TRUE(dialog.support_link()->visited());
  EXPECT_FALSE(dialog.home_page_link()->visited());
}

TEST_F(AboutTest, OkEnterAndEscCloseTheBox) {
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    CAboutDialog dialog("1.00");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, test::kEventWaitMs));
    QTest::keyClick(&dialog, Qt::Key(key));
    EXPECT_FALSE(dialog.isVisible()) << key;
  }
  CAboutDialog dialog("1.00");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, test::kEventWaitMs));
  auto* ok = dialog.findChild<QPushButton*>("id1");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AboutTest, ScreenshotShowsIconVersionAndLinks) {
  CAboutDialog dialog("1.00");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, test::kEventWaitMs));
  const QImage shot = dialog.grab().toImage();
  EXPECT_TRUE(shot.save(test::ScreenshotPath("about_box.png")));
  // The links are drawn in their link colour.
  const QRect home = dialog.home_page_link()->geometry();
  bool blue = false;
  for (int y = home.top(); y <= home.bottom() && !blue; ++y)
    for (int x = home.left(); x <= home.right() && !blue; ++x)
      blue = QColor(shot.pixel(x, y)) == QColor(0, 0, 238);
  EXPECT_TRUE(blue);
}

TEST_F(AboutTest, ShowAboutBoxRunsTheBoxModally) {
  QString title;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      title = modal->windowTitle();
      if (auto* label = modal->findChild<CLabelStatic*>("id1046")) title += "|" + label->text();
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  ShowAboutBox(nullptr, "3.5");
  EXPECT_EQ(title, "About Vobrisk|Vobrisk 3.5");
}

TEST_F(AboutTest, HomePageCommandOpensTheAddressAndReportsNothing) {
  MessageRecorder messages;
  {
    UrlRecorder opener(true);
    OpenHomePage();
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0].toString(), HomePageAddress());
  }
  UrlRecorder failing(false);
  OpenHomePage();
  EXPECT_EQ(failing.urls.size(), 1u);
  EXPECT_TRUE(messages.messages.empty());
}

// Every shipped page, resolved the way the viewer resolves links.
QStringList HelpPages() {
  QStringList pages;
  QDirIterator it(QStringLiteral(VOBRISK_SOURCE_DIR "/resources/help"), {"*.htm"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) pages << it.next();
  pages.sort();
  return pages;
}

TEST(HelpPagesTest, ContentOpensTheViewerAtTheOverview) {
  test::EnsureQtApp();
  const QString start = HelpStartPage();
  EXPECT_TRUE(start.endsWith("/help/overview/overview.htm")) << start.toStdString();
  ASSERT_TRUE(QFileInfo::exists(start)) << "the help pages are copied beside the program";
  ShowHelpContents(nullptr);
  CHelpViewer* viewer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* v = qobject_cast<CHelpViewer*>(w); v != nullptr && v->isVisible()) viewer = v;
  }
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->current_page(), QUrl::fromLocalFile(start));
  EXPECT_EQ(viewer->browser()->documentTitle(), "Vobrisk overview");
  EXPECT_TRUE(viewer->browser()->toPlainText().contains("Divx to DVD"));
  viewer->grab().save(test::ScreenshotPath("help_overview.png"));

  // A link to another page is followed inside the viewer; a web address goes to the desktop.
  emit viewer->browser()->anchorClicked(QUrl("../jobs/hd_to_dvd.htm"));
  EXPECT_TRUE(viewer->current_page().path().endsWith("/help/jobs/hd_to_dvd.htm"));
  EXPECT_EQ(viewer->browser()->documentTitle(), "HD to DVD");
  UrlRecorder opener(true);
  emit viewer->browser()->anchorClicked(QUrl("https://www.example.org/"));
  ASSERT_EQ(opener.urls.size(), 1u);
  EXPECT_TRUE(viewer->current_page().path().endsWith("/help/jobs/hd_to_dvd.htm"));

  // Opening it again brings the same window back at the overview.
  ShowHelpContents(nullptr);
  EXPECT_EQ(viewer->current_page(), QUrl::fromLocalFile(start));
  viewer->close();
}

TEST(HelpPagesTest, MissingPageShowsANoteInTheViewer) {
  test::EnsureQtApp();
  CHelpViewer viewer("/nonexistent/help/overview/overview.htm");
  EXPECT_TRUE(viewer.browser()->toPlainText().contains("Help page not found"));
  EXPECT_TRUE(viewer.browser()->toPlainText().contains("/nonexistent/help/overview/overview.htm"));
}

TEST(HelpPagesTest, PagesCoverTheTopicsAndTheirLinksResolve) {
  test::EnsureQtApp();
  const QStringList pages = HelpPages();
  ASSERT_FALSE(pages.isEmpty());
  QString all_text;
  const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
  for (const QString& page : pages) {
    SCOPED_TRACE(page.toStdString());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains("<title>")) << "every page names itself";
    for (auto match = href.globalMatch(html); match.hasNext();) {
      const QUrl link(match.next().captured(1));
      if (!link.scheme().isEmpty()) continue;
      const QString target = QUrl::fromLocalFile(page).resolved(link).toLocalFile();
      EXPECT_TRUE(QFileInfo::exists(target)) << "broken link " << link.toString().toStdString();
    }
    CHelpViewer viewer(page);
    all_text += viewer.browser()->toPlainText() + "\n";
  }
  for (const char* topic :
       {"Divx to DVD", "Divx to HD", "HD to DVD", "TV mode", "Aspect ratio", "Temporary folder",
        "DVD label", "Delete tmp files", "preview", "Use space", "No DVD recorder found!",
        "No file in the list", "Troubleshooting"}) {
    EXPECT_TRUE(all_text.contains(topic)) << topic;
  }
}

}  // namespace
}  // namespace vobrisk::ui
