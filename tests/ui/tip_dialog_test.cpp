// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tip_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <ctime>
#include <memory>

#include "tests/ui/help_test_support.h"
#include "tests/ui/window_test_support.h"
#include "ui/help_menu.h"

namespace vobrisk::ui {
namespace {

using test::MessageRecorder;

constexpr char kFourLines[] = "; a comment\nFirst hint\n an indented line\nSecond hint\n";
constexpr char kThreeHints[] = "Hint A\n;skip\nHint B\n\nHint C\n";

QString CtimeOf(const QString& path) {
  struct stat info {};
  stat(QFile::encodeName(path).constData(), &info);
  char buffer[64] = {};
  ctime_r(&info.st_mtime, buffer);
  return QString::fromLatin1(buffer).trimmed();
}

void SetModificationTime(const QString& path, time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

class TipDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = test::ScratchWithConfig(std::string("tip_") + info->name());
    files_.tips_path = dir_ + "/tips.txt";
    files_.profile_path = dir_ + "/profile.ini";
  }

  std::unique_ptr<CTipDialog> Make() { return std::make_unique<CTipDialog>(nullptr, files_); }
  ProfileFile Profile() const { return ProfileFile(files_.profile_path); }
  QString Stored(const char* key) const { return Profile().GetString("Tip", key, "<missing>"); }

  QString dir_;
  TipFiles files_;
};

TEST_F(TipDialogTest, RotatesThroughHintsSkippingCommentsBlanksAndIndentedLines) {
  test::WriteTextFile(files_.tips_path, kFourLines);
  MessageRecorder messages;
  auto dialog = Make();
  EXPECT_EQ(dialog->tip_text(), "First hint\n");
  dialog->OnNextTip();
  EXPECT_EQ(dialog->tip_text(), "Second hint\n");
  dialog->OnNextTip();
  EXPECT_EQ(dialog->tip_text(), "First hint\n");
  EXPECT_TRUE(messages.messages.empty());
  // The first showing stores the file's time stamp in ctime form without the line end.
  EXPECT_EQ(Stored("TimeStamp"), CtimeOf(files_.tips_path));
}

TEST_F(TipDialogTest, NextShowingContinuesAfterTheLastHintShown) {
  test::WriteTextFile(files_.tips_path, kThreeHints);
  {
    auto first = Make();
    EXPECT_EQ(first->tip_text(), "Hint A\n");
    first->OnNextTip();
    EXPECT_EQ(first->tip_text(), "Hint B\n");
  }
  // Just past "Hint B\n".
  EXPECT_EQ(Stored("FilePos"), QString::number(QByteArray(kThreeHints).indexOf("Hint B") + 7));
  EXPECT_EQ(Make()->tip_text(), "Hint C\n");
  // The position saved after the last hint is the end of the file: the next showing wraps.
  EXPECT_EQ(Stored("FilePos"), QString::number(sizeof kThreeHints - 1));
  EXPECT_EQ(Make()->tip_text(), "Hint A\n");
}

TEST_F(TipDialogTest, ClosingAfterTheSecondOfTwoHintsShowsTheFirstNextTime) {
  test::WriteTextFile(files_.tips_path, kFourLines);
  {
    auto dialog = Make();
    dialog->OnNextTip();
    EXPECT_EQ(dialog->tip_text(), "Second hint\n");
  }
  EXPECT_EQ(Make()->tip_text(), "First hint\n");
}

TEST_F(TipDialogTest, ChangedFileStartsAgainFromTheTop) {
  test::WriteTextFile(files_.tips_path, kThreeHints);
  SetModificationTime(files_.tips_path, 1600000000);
  {
    auto dialog = Make();
    dialog->OnNextTip();  // Hint B
  }
  SetModificationTime(files_.tips_path, 1700000000);
  EXPECT_EQ(Make()->tip_text(), "Hint A\n");
  EXPECT_EQ(Stored("TimeStamp"), CtimeOf(files_.tips_path));
}

TEST_F(TipDialogTest, StoredPositionIsUsedOnlyWithTheMatchingTimeStamp) {
  test::WriteTextFile(files_.tips_path, kThreeHints);
  const int offset_of_c = QByteArray(kThreeHints).indexOf("Hint C");
  struct Case {
    const char* name;
    int position;
    bool stamp_matches;
    const char* expected;
  } cases[] = {
      {"matching stamp", offset_of_c, true, "Hint C\n"},
      {"stale stamp", offset_of_c, false, "Hint A\n"},
      {"beyond the end", 100000, true, "Hint A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile().WriteInt("Tip", "FilePos", c.position);
    Profile().WriteString("Tip", "TimeStamp",
                          c.stamp_matches ? CtimeOf(files_.tips_path) : "Thu Jan  1 00:00:00 1970");
    MessageRecorder messages;
    EXPECT_EQ(Make()->tip_text(), c.expected);
    EXPECT_TRUE(messages.messages.empty());
  }
}

TEST_F(TipDialogTest, FailingSeekToStoredPositionShowsTroubleOnceAndNoHint) {
  test::WriteTextFile(files_.tips_path, kThreeHints);
  Profile().WriteInt("Tip", "FilePos", -5);
  Profile().WriteString("Tip", "TimeStamp", CtimeOf(files_.tips_path));
  MessageRecorder messages;
  auto dialog = Make();
  EXPECT_EQ(dialog->tip_text(), "");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Trouble reading the tips file");
  EXPECT_EQ(messages.messages[0].icon, QMessageBox::Warning);
  // The stream is still open: "&Next Tip" reads on from the start.
  dialog->OnNextTip();
  EXPECT_EQ(dialog->tip_text(), "Hint A\n");
}

TEST_F(TipDialogTest, MissingFileShowsItsTextDisablesNextAndKeepsThePosition) {
  Profile().WriteInt("Tip", "FilePos", 7);
  MessageRecorder messages;
  {
    auto dialog = Make();
    EXPECT_FALSE(dialog->has_tips_file());
    EXPECT_EQ(dialog->tip_text(), "Tips file does not exist in the prescribed directory");
    auto* next = dialog->findChild<QPushButton*>("id1044");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled());
    dialog->OnNextTip();
    EXPECT_EQ(dialog->tip_text(), "Tips file does not exist in the prescribed directory");
  }
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(Stored("FilePos"), "7");
  EXPECT_EQ(Stored("TimeStamp"), "<missing>");
}

TEST_F(TipDialogTest, FileWithoutHintsEndsAfterOnePassWithoutMessages) {
  struct Case {
    const char* name;
    const char* content;
    int position;
  } cases[] = {
      {"empty", "", 0},
      {"comments, blanks and indented lines", "; one\n\n  two\n\tthree\n;four", 0},
      {"started in the middle", "; one\n\n  two\n\tthree\n", 7},
      {"CR LF blank lines", "\r\n\r\n; c\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteTextFile(files_.tips_path, c.content);
    Profile().WriteString("Tip", "TimeStamp", CtimeOf(files_.tips_path));
    Profile().WriteInt("Tip", "FilePos", c.position);
    MessageRecorder messages;
    auto dialog = Make();
    EXPECT_EQ(dialog->tip_text(), "");
    dialog->OnNextTip();
    EXPECT_EQ(dialog->tip_text(), "");
    EXPECT_TRUE(messages.messages.empty());
  }
}

TEST_F(TipDialogTest, StreamThatCannotSeekEndsTheSearchWithOneMessage) {
  // A pipe in place of the file: every seek fails.
  ASSERT_EQ(mkfifo(QFile::encodeName(files_.tips_path).constData(), 0600), 0);
  const int writer = open(QFile::encodeName(files_.tips_path).constData(), O_RDWR);
  ASSERT_GE(writer, 0);
  const char content[] = "; nothing but a comment\n";
  ASSERT_EQ(write(writer, content, sizeof content - 1), static_cast<ssize_t>(sizeof content - 1));
  MessageRecorder messages;
  auto dialog = Make();
  EXPECT_EQ(messages.messages.size(), 1u);  // the seek to the stored position
  close(writer);                            // the reader sees the end after the comment
  dialog->OnNextTip();
  ASSERT_EQ(messages.messages.size(), 2u);  // one for the failed seek back, not one per retry
  EXPECT_EQ(messages.messages[1].text, "Trouble reading the tips file");
  EXPECT_EQ(dialog->tip_text(), "");
  dialog.reset();
  // A stream without a position leaves "FilePos" alone.
  EXPECT_EQ(Stored("FilePos"), "<missing>");
}

TEST_F(TipDialogTest, LongLinesAreReadInPiecesOfNineHundredNinetyNine) {
  QByteArray content = QByteArray(999, 'x') + " tail\n";
  test::WriteTextFile(files_.tips_path, content);
  auto dialog = Make();
  EXPECT_EQ(dialog->tip_text(), QString(999, 'x'));
  dialog->OnNextTip();  // the rest of the line starts with a blank: skipped, wraps
  EXPECT_EQ(dialog->tip_text(), QString(999, 'x'));
}

TEST_F(TipDialogTest, CloseWritesStartUpFromTheCheckBoxEscWritesNothing) {
  test::WriteTextFile(files_.tips_path, kFourLines);
  struct Case {
    const char* name;
    bool uncheck;
    bool use_escape;
    const char* expected;
  } cases[] = {
      {"unchecked, Close", true, false, "1"},
      {"checked, Close", false, false, "0"},
      {"unchecked, Esc", true, true, "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(files_.profile_path);
    auto dialog = Make();
    auto* check = dialog->findChild<QCheckBox*>("id1043");
    auto* close = dialog->findChild<QPushButton*>("id1");
    ASSERT_NE(check, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(check->isChecked());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), test::kEventWaitMs));
    if (c.uncheck) QTest::mouseClick(check, Qt::LeftButton);
    if (c.use_escape) {
      QTest::keyClick(dialog.get(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(close, Qt::LeftButton);
    }
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored("StartUp"), c.expected);
  }
}

TEST_F(TipDialogTest, CheckBoxStartsFromStartUpValue) {
  test::WriteTextFile(files_.tips_path, kFourLines);
  const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {5, false}, {-1, false}};
  for (const auto& [stored, checked] : cases) {
    Profile().WriteInt("Tip", "StartUp", stored);
    auto dialog = Make();
    EXPECT_EQ(dialog->show_at_startup(), checked) << stored;
    EXPECT_EQ(dialog->findChild<QCheckBox*>("id1043")->isChecked(), checked) << stored;
  }
}

TEST_F(TipDialogTest, PaintsPanelBulbHeaderAndHint) {
  test::WriteTextFile(files_.tips_path, "Add files with the Add button beside the list.\n");
  auto dialog = Make();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), test::kEventWaitMs));
  const QImage shot = dialog->grab().toImage();
  shot.save(test::ScreenshotPath("tip_of_the_day.png"));

  QRect panel = dialog->findChild<QLabel*>("id1045")->geometry();
  panel.setBottom(panel.bottom() - 50);
  const QRect hint = dialog->findChild<QLabel*>("id1042")->geometry();
  const qreal ratio = shot.devicePixelRatio();
  auto pixel = [&](int x, int y) { return QColor(shot.pixel(int(x * ratio), int(y * ratio))); };
  // White panel around the bulb and below the text.
  EXPECT_EQ(pixel(panel.right() - 2, panel.bottom() - 2), QColor(Qt::white));
  // Something other than white where the bulb, the header and the hint are drawn.
  auto has_ink = [&](const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (pixel(x, y) != QColor(Qt::white)) return true;
    return false;
  };
  EXPECT_TRUE(has_ink(QRect(panel.topLeft(), QSize(40, 53))));
  EXPECT_TRUE(has_ink(QRect(panel.left() + 40, panel.top(), panel.width() - 40, 53)));
  EXPECT_TRUE(has_ink(hint.intersected(panel)));
  EXPECT_EQ(dialog->windowTitle(), "Tip of the Day");
}

TEST(TipStartupTest, SplashFlagIsClearedOnlyByEmbeddingAndAutomation) {
  struct Case {
    QStringList arguments;
    bool expected;
  } cases[] = {
      {{"vobrisk"}, true},
      {{"vobrisk", "film.avi"}, true},
      {{"vobrisk", "/Embedding"}, false},
      {{"vobrisk", "-embedding"}, false},
      {{"vobrisk", "/AUTOMATION"}, false},
      {{"vobrisk", "/Embeddingx"}, true},
      {{"vobrisk", "Embedding"}, true},
      {{"/Embedding"}, true},  // the program's own name is not a switch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowSplashFlag(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
  }
}

class TipStartupRuleTest : public TipDialogTest {};

TEST_F(TipStartupRuleTest, ShownAtStartUpOnlyWhenAllowed) {
  // The program's own tips.txt sits beside the test program.
  test::EnsureQtApp();
  const ProfileFile profile(ProfilePath());
  struct Case {
    const char* name;
    QStringList arguments;
    int startup;
    bool shown;
  } cases[] = {
      {"default", {"vobrisk"}, 0, true},
      {"switched off", {"vobrisk"}, 1, false},
      {"embedding", {"vobrisk", "/Embedding"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(ProfilePath());
    profile.WriteInt("Tip", "StartUp", c.startup);
    EXPECT_EQ(ShouldShowTipAtStartup(), c.startup == 0);
    QString shown_title;
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown_title = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Escape);
      }
    });
    RunStartupTip(c.arguments);
    QCoreApplication::processEvents();
    EXPECT_EQ(!shown_title.isEmpty(), c.shown);
    if (c.shown) {
      EXPECT_EQ(shown_title, "Tip of the Day");
    }
    // The dialog was constructed (the stamp written) unless the splash flag was cleared.
    EXPECT_EQ(profile.GetString("Tip", "TimeStamp", QString()).isEmpty(), c.arguments.size() > 1);
  }
}

// Every shipped tips file, the translations holding as many hints as the English.
TEST(TipsFileTest, ShippedFilesHoldAtLeastFifteenHints) {
  int english = -1;
  for (const char* name : {"tips.txt", "tips_de.txt", "tips_fr.txt", "tips_es.txt"}) {
    SCOPED_TRACE(name);
    QFile file(QStringLiteral(VOBRISK_SOURCE_DIR "/resources/data/") + QString::fromUtf8(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int hints = 0;
    while (!file.atEnd()) {
      const QByteArray line = file.readLine();
      ASSERT_LT(line.size(), 1000) << "a hint longer than one read: " << line.constData();
      if (!line.isEmpty() && !QByteArray(" \t\n;").contains(line[0])) ++hints;
    }
    EXPECT_GE(hints, 15);
    if (english < 0) english = hints;
    EXPECT_EQ(hints, english);
  }
}

// The longest hint of every language fits the place the dialog draws hints in.
TEST_F(TipDialogTest, EveryShippedHintFitsTheDialog) {
  test::WriteTextFile(files_.tips_path, "Hint\n");
  auto dialog = Make();
  auto* place = dialog->findChild<QLabel*>(QStringLiteral("id1042"));
  ASSERT_NE(place, nullptr);
  const QFontMetrics metrics(dialog->font());
  for (const char* name : {"tips.txt", "tips_de.txt", "tips_fr.txt", "tips_es.txt"}) {
    QFile file(QStringLiteral(VOBRISK_SOURCE_DIR "/resources/data/") + QString::fromUtf8(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
    while (!file.atEnd()) {
      const QString hint = QString::fromUtf8(file.readLine()).trimmed();
      if (hint.isEmpty() || hint.startsWith(';')) continue;
      const QRect needed =
          metrics.boundingRect(place->geometry(), Qt::AlignLeft | Qt::TextWordWrap, hint);
      EXPECT_LE(needed.height(), place->height()) << name << ": " << hint.toStdString();
    }
  }
}

// Under a translation the dialog reads that language's tips.
TEST_F(TipDialogTest, TranslatedTipsComeFromTheirOwnFile) {
  QTranslator german;
  ASSERT_TRUE(german.load(QStringLiteral(VOBRISK_BIN_DIR "/translations/vobrisk_de.qm")));
  QCoreApplication::installTranslator(&german);
  TipFiles files;
  files.profile_path = dir_ + "/profile.ini";
  {
    CTipDialog dialog(nullptr, files);
    EXPECT_TRUE(dialog.tip_text().startsWith(QString::fromUtf8("Drücken Sie „Video auf DVD“")))
        << dialog.tip_text().toStdString();
  }
  QCoreApplication::removeTranslator(&german);
  QFile::remove(files.profile_path);
  CTipDialog english(nullptr, files);
  EXPECT_TRUE(english.tip_text().startsWith("Press \"Divx to DVD\""))
      << english.tip_text().toStdString();
}

}  // namespace
}  // namespace vobrisk::ui
