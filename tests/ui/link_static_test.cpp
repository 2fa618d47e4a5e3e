// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "tests/ui/help_test_support.h"
#include "tests/ui/window_test_support.h"
#include "ui/controls/hyperlink_static.h"
#include "ui/controls/label_static.h"

namespace vobrisk::ui {
namespace {

using test::MessageRecorder;
using test::UrlRecorder;

const QColor kLink(0, 0, 238);
const QColor kVisited(85, 26, 139);
const QColor kHover(255, 0, 0);

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = test::ScratchWithConfig(std::string("link_") + info->name());
    parent_ = std::make_unique<QWidget>();
    parent_->resize(400, 200);
  }

  // A link placed at (10, 10, 200, 40), attached with the given address.
  CHyperlinkStatic* MakeLink(const QString& text, const QString& url = QString()) {
    auto* link = new CHyperlinkStatic(text, parent_.get());
    link->setGeometry(10, 10, 200, 40);
    if (!url.isEmpty()) link->SetUrl(url);
    link->Attach();
    // The pointer is far outside unless a test moves it in.
    link->SetPointerSource([this] { return pointer_; });
    return link;
  }

  // Whether the control's picture holds a pixel of colour c.
  static bool Shows(CHyperlinkStatic* link, const QColor& c) {
    const QImage image = link->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == c) return true;
    return false;
  }

  QString dir_;
  std::unique_ptr<QWidget> parent_;
  QPoint pointer_{-10000, -10000};
};

TEST_F(LinkTest, ColourFollowsHoverAndVisitedStates) {
  UrlRecorder opener(true);
  auto* link = MakeLink("Home page", "https://www.example.org/");
  EXPECT_EQ(link->CurrentColour(), kLink);
  EXPECT_TRUE(Shows(link, kLink));

  pointer_ = link->mapToGlobal(QPoint(2, 2));
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(link, &move);
  EXPECT_TRUE(link->over());
  EXPECT_TRUE(link->hover_timer_active());
  EXPECT_EQ(link->CurrentColour(), kHover);
  EXPECT_TRUE(Shows(link, kHover));

  link->OnHoverTick();  // still inside
  EXPECT_TRUE(link->over());

  pointer_ = link->mapToGlobal(QPoint(-5, -5));
  link->OnHoverTick();
  EXPECT_FALSE(link->over());
  EXPECT_FALSE(link->hover_timer_active());
  EXPECT_EQ(link->CurrentColour(), kLink);

  link->OnClicked();
  ASSERT_EQ(opener.urls.size(), 1u);
  EXPECT_EQ(opener.urls[0], QUrl("https://www.example.org/"));
  EXPECT_TRUE(link->visited());
  EXPECT_EQ(link->CurrentColour(), kVisited);
  EXPECT_TRUE(Shows(link, kVisited));

  // Visited for good; hovering still shows the hover colour.
  QCoreApplication::sendEvent(link, &move);
  EXPECT_EQ(link->CurrentColour(), kHover);
  link->OnHoverTick();
  EXPECT_EQ(link->CurrentColour(), kVisited);
}

TEST_F(LinkTest, HoverTimerEndsTheHoverWithinAFewTicks) {
  auto* link = MakeLink("Technical support", "https://www.example.org/support");
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), link->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(link, &move);
  ASSERT_TRUE(link->over());
  // The pointer source answers "outside": the 100 ms timer notices it by itself.
  QTRY_VERIFY_WITH_TIMEOUT(!link->over(), 2000);
  EXPECT_FALSE(link->hover_timer_active());
}

TEST_F(LinkTest, FailedOpenBeepsReportsAndStaysUnvisited) {
  UrlRecorder opener(false);
  MessageRecorder messages;
  auto* link = MakeLink("Home page", "https://www.example.org/");
  link->OnClicked();
  EXPECT_FALSE(link->visited());
  EXPECT_EQ(link->CurrentColour(), kLink);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text,
            "Unable to open hyperlink:\n\nThere is no application associated\nwith the given "
            "filename extension.");
  EXPECT_EQ(messages.messages[0].icon, QMessageBox::Warning);
}

TEST_F(LinkTest, ClickWithTheMouseOpensTheAddress) {
  UrlRecorder opener(true);
  auto* link = MakeLink("Home page", "https://www.example.org/");
  parent_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(parent_.get(), test::kEventWaitMs));
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  ASSERT_EQ(opener.urls.size(), 1u);
  EXPECT_TRUE(link->visited());
}

TEST_F(LinkTest, TextStandsInForAMissingAddressAndTheOtherWayRound) {
  UrlRecorder opener(true);
  MessageRecorder messages;
  auto* text_only = MakeLink("Home page");
  EXPECT_EQ(text_only->url(), "Home page");
  EXPECT_EQ(text_only->toolTip(), "Home page");
  text_only->OnClicked();  // not an address: nothing is handed to the desktop
  EXPECT_TRUE(opener.urls.empty());
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text,
            "Unable to open hyperlink:\n\nThe specified file was not found.");

  auto* url_only = MakeLink("", "https://www.example.org/");
  EXPECT_EQ(url_only->text(), "https://www.example.org/");

  // Setting the address later updates the tooltip.
  text_only->SetUrl("https://www.example.org/later");
  EXPECT_EQ(text_only->toolTip(), "https://www.example.org/later");
  EXPECT_EQ(text_only->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LinkTest, UnderlineModeOneStaysUnderlinedAfterHover) {
  auto* plain = MakeLink("Home page", "https://www.example.org/");
  EXPECT_FALSE(plain->font().underline());  // mode -1 keeps the font it was made with
  auto* underlined = MakeLink("Home page", "https://www.example.org/");
  underlined->SetUnderline(1);
  EXPECT_TRUE(underlined->font().underline());

  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  for (CHyperlinkStatic* link : {plain, underlined}) {
    QCoreApplication::sendEvent(link, &move);
    link->OnHoverTick();  // pointer outside
  }
  EXPECT_TRUE(underlined->font().underline());
  EXPECT_FALSE(plain->font().underline());

  underlined->SetUnderline(0);
  EXPECT_FALSE(underlined->font().underline());
}

TEST_F(LinkTest, ResizeToFitKeepsTheAlignedEdge) {
  const QString text = "Technical support";
  struct Case {
    const char* name;
    Qt::Alignment alignment;
    int frame_width;
  } cases[] = {
      {"left, top", Qt::AlignLeft | Qt::AlignTop, 0},
      {"centred", Qt::AlignHCenter | Qt::AlignTop, 0},
      {"right", Qt::AlignRight | Qt::AlignTop, 0},
      {"centre image", Qt::AlignLeft | Qt::AlignVCenter, 0},
      {"left with a border", Qt::AlignLeft | Qt::AlignTop, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* link = new CHyperlinkStatic(text, parent_.get());
    link->setAlignment(c.alignment);
    if (c.frame_width > 0) {
      link->setFrameStyle(QFrame::Box | QFrame::Plain);
      link->setLineWidth(c.frame_width);
    }
    const QRect before(10, 10, 201, 41);
    link->setGeometry(before);
    link->Attach();
    QFont underlined = link->font();
    underlined.setUnderline(true);
    const QFontMetrics metrics(underlined);
    const int border = 2 * c.frame_width;
    const QRect after = link->geometry();
    const int width = metrics.horizontalAdvance(text) + border;
    const int height = metrics.height() + border;

    if (c.alignment & Qt::AlignHCenter) {
      EXPECT_NEAR(after.center().x(), before.center().x(), 1);
      EXPECT_NEAR(after.width(), width, 1);
    } else if (c.alignment & Qt::AlignRight) {
      EXPECT_EQ(after.right(), before.right());
      EXPECT_EQ(after.width(), width);
    } else {
      EXPECT_EQ(after.left(), before.left());
      EXPECT_EQ(after.width(), width);
    }
    if (c.alignment & Qt::AlignVCenter) {
      EXPECT_NEAR(after.center().y(), before.center().y(), 1);
      EXPECT_NEAR(after.height(), height, 1);
    } else {
      EXPECT_EQ(after.top(), before.top());
      EXPECT_EQ(after.height(), height);
    }
  }
}

TEST_F(LinkTest, NoResizeWhenAdjustToFitIsOff) {
  auto* link = new CHyperlinkStatic("Home page", parent_.get());
  link->setGeometry(10, 10, 200, 40);
  link->SetAdjustToFit(false);
  link->Attach();
  EXPECT_EQ(link->geometry(), QRect(10, 10, 200, 40));
}

TEST(OpenErrorTest, ReportTextsByCode) {
  test::EnsureQtApp();
  const std::pair<int, const char*> cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {3, "The specified path was not found."},
      {5, "The operating system denied\naccess to the specified file."},
      {8, "There was not enough memory to complete the operation."},
      {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {27, "The filename association is\nincomplete or invalid."},
      {28, "The DDE transaction could not\nbe completed because the request timed out."},
      {29, "The DDE transaction failed."},
      {30,
       "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
       "processed."},
      {31, "There is no application associated\nwith the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
      {7, "Unknown Error (7) occurred."},
      {-1, "Unknown Error (-1) occurred."},
      {33, "Unknown Error (33) occurred."},
  };
  for (const auto& [code, text] : cases) {
    MessageRecorder messages;
    ReportOpenError(code);
    ASSERT_EQ(messages.messages.size(), 1u) << code;
    EXPECT_EQ(messages.messages[0].text, QString("Unable to open hyperlink:\n\n") + text) << code;
    EXPECT_EQ(messages.messages[0].icon, QMessageBox::Warning);
  }
}

TEST(OpenUrlTest, MapsAddressesAndFailuresOntoCodes) {
  test::EnsureQtApp();
  const QString dir = test::ScratchWithConfig("link_open_url");
  const QString page = dir + "/page.htm";
  test::WriteTextFile(page, "<html></html>");
  struct Case {
    QString address;
    bool handler_answers;
    int expected;
    QString handed_over;  // empty: nothing reaches the handler
  } cases[] = {
      {"https://www.example.org/a?b=c d", true, 33, "https://www.example.org/a?b=c%20d"},
      {"mailto:support@example.org", true, 33, "mailto:support@example.org"},
      {"www.example.org", true, 33, "http://www.example.org"},
      {page, true, 33, QUrl::fromLocalFile(page).toString()},
      {"file://" + page, true, 33, QUrl::fromLocalFile(page).toString()},
      {"https://www.example.org/", false, 31, "https://www.example.org/"},
      {"", true, 2, ""},
      {"   ", true, 2, ""},
      {"Home page", true, 2, ""},
      {dir + "/missing.htm", true, 2, ""},
      {dir + "/no/such/folder/page.htm", true, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    UrlRecorder opener(c.handler_answers);
    EXPECT_EQ(OpenUrl(c.address), c.expected);
    if (c.handed_over.isEmpty()) {
      EXPECT_TRUE(opener.urls.empty());
    } else {
      ASSERT_EQ(opener.urls.size(), 1u);
      EXPECT_EQ(opener.urls[0].toString(QUrl::FullyEncoded), c.handed_over);
    }
  }
}

TEST(LabelStaticTest, HeavyArialOnButtonFace) {
  test::EnsureQtApp();
  QWidget parent;
  auto* label = new CLabelStatic("Vobrisk 1.00", &parent);
  label->setGeometry(0, 0, 200, 20);
  EXPECT_EQ(label->label_font().pixelSize(), 14);
  EXPECT_EQ(label->label_font().weight(), 956);
  EXPECT_EQ(label->font().family(), label->label_font().family());
  EXPECT_EQ(label->background().color(), label->palette().color(QPalette::Button));
  EXPECT_EQ(label->text_colour(), label->palette().color(QPalette::WindowText));
  const QImage image = label->grab().toImage();
  // The corner is background, and the text is drawn in the window-text colour somewhere.
  EXPECT_EQ(QColor(image.pixel(image.width() - 1, image.height() - 1)),
            label->background().color());
  bool ink = false;
  for (int y = 0; y < image.height() && !ink; ++y)
    for (int x = 0; x < image.width() && !ink; ++x)
      ink = QColor(image.pixel(x, y)) == label->text_colour();
  EXPECT_TRUE(ink);
}

}  // namespace
}  // namespace vobrisk::ui
