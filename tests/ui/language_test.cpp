// SPDX-License-Identifier: GPL-3.0-or-later
// The window's languages and its F1 key: the shipped translations are complete and
// keep every value of their texts, the jobs' English texts reach the window
// translated with their values, and F1 opens the page of the window in front.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <algorithm>

#include "tests/ui/help_test_support.h"
#include "ui/about_dialog.h"
#include "ui/help_menu.h"
#include "ui/help_viewer.h"
#include "ui/job_texts.h"

namespace vobrisk::ui {
namespace {

// The values of a text: Qt's %1..%n and the jobs' printf parts, sorted for Qt's
// (a translation may reorder those) and in order for printf's (it may not).
QStringList Values(const QString& text) {
  QStringList qt, printf;
  static const QRegularExpression re(
      QStringLiteral("%(\\d+)|%(?:%|0?1?(?:d|s|zu|lld|llu|ld|u)|\\.\\df)"));
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    (m.capturedLength(1) > 0 ? qt : printf) << m.captured();
  }
  qt.sort();
  return qt + printf;
}

TEST(Translations, EveryTextIsTranslatedWithTheSameValues) {
  for (const char* language : {"de", "fr", "es"}) {
    QFile file(QStringLiteral(VOBRISK_SOURCE_DIR "/ui/translations/vobrisk_%1.ts").arg(language));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
    QXmlStreamReader xml(&file);
    int messages = 0;
    QString source;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QLatin1String("source")) {
        source = xml.readElementText();
      } else if (xml.name() == QLatin1String("translation")) {
        const QString kind = xml.attributes().value(QLatin1String("type")).toString();
        const QString translation = xml.readElementText();
        ++messages;
        SCOPED_TRACE(std::string(language) + ": " + source.toStdString());
        EXPECT_TRUE(kind.isEmpty()) << kind.toStdString();
        EXPECT_FALSE(translation.trimmed().isEmpty());
        EXPECT_EQ(Values(translation), Values(source)) << translation.toStdString();
        // An accelerator stays one accelerator.
        EXPECT_EQ(translation.count(QLatin1Char('&')) > 0, source.count(QLatin1Char('&')) > 0)
            << translation.toStdString();
      }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 100) << language;
  }
}

TEST(Translations, JobTextsArriveTranslatedWithTheirValues) {
  test::EnsureQtApp();
  struct Case {
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {"Step 2 of 3, Generate dvd movie", "Schritt 2 von 3: DVD-Film erstellen"},
      {"Total time:00:10:00;Elapsed time:00:04:12;Finished 42.0%",
       "Gesamtzeit: 00:10:00; vergangen: 00:04:12; fertig: 42,0 %"},
      {"Use space 12.5%", "Belegt 12,5 %"},
      {"Writing data,finished 100%", "Daten geschrieben, 100 % fertig"},
      {"Mission accomplished! Total Time:00:01:02", "Fertig! Gesamtzeit: 00:01:02"},
      // A value holding a pattern's own signs goes in as it is.
      {"Fail to convert /films/100%s (1).avi", "/films/100%s (1).avi ließ sich nicht umwandeln"},
      {"Disc image file (ISO)", "Disc-Abbilddatei (ISO)"},
      {"file 3 of 10, time left 00:05:00", "Datei 3 von 10, noch 00:05:00"},
      {"Another job is using the folder /m/; wait until it ends, or choose another folder",
       "Ein anderer Auftrag verwendet den Ordner /m/; warten Sie, bis er endet, oder wählen Sie "
       "einen anderen Ordner"},
      // A %.1f value, and a value running over lines.
      {"A job that ended without cleaning up (process 42) left these in /t/, 1.5 MB in "
       "all:\n/t/a.vob\n/t/b.vob\nRemove them?",
       "Ein Auftrag, der ohne Aufräumen endete (Prozess 42), hat dies in /t/ hinterlassen, 1.5 MB "
       "insgesamt:\n/t/a.vob\n/t/b.vob\nEntfernen?"},
      {"The DVD movie was kept in /t/my dvd/; \"HD to DVD\" burns it again",
       "Der DVD-Film wurde in /t/my dvd/ aufbewahrt; „HD auf DVD“ brennt ihn erneut"},
      {"custom (4.30 GB)", "eigene (4.30 GB)"},
      {"No cell of the movie starts where a dual-layer disc of 4000000 sectors can change layers "
       "(sectors 1000000 to 2084960); add or remove a file so that a chapter starts there",
       "Keine Zelle des Films beginnt dort, wo eine Dual-Layer-Disc mit 4000000 Sektoren die "
       "Schicht wechseln kann (Sektoren 1000000 bis 2084960); fügen Sie eine Datei hinzu oder "
       "entfernen Sie eine, damit dort ein Kapitel beginnt"},
      // A specific form wins over the general one that would also match it.
      {"Cannot write the disc image: /m/a.iso is a folder; name the file to write",
       "Das Disc-Abbild lässt sich nicht schreiben: /m/a.iso ist ein Ordner; geben Sie den Namen "
       "der Datei an"},
      // Texts the window does not know stay English.
      {"Cannot read /x/y.avi: Permission denied; it was not added",
       "Cannot read /x/y.avi: Permission denied; it was not added"},
      {"Use space 12.5% more", "Use space 12.5% more"},
  };
  for (const Case& c : cases) EXPECT_EQ(JobText(c.english).toStdString(), c.english) << "English";

  QTranslator german;
  ASSERT_TRUE(german.load(QStringLiteral(VOBRISK_BIN_DIR "/translations/vobrisk_de.qm")));
  QCoreApplication::installTranslator(&german);
  for (const Case& c : cases) EXPECT_EQ(JobText(c.english).toStdString(), c.german) << c.english;
  QCoreApplication::removeTranslator(&german);
}

TEST(Translations, JobTextsBuiltFromPartsArriveTranslatedPartByPart) {
  test::EnsureQtApp();
  struct Case {
    const char* english;
    const char* separator;
    const char* german;
  };
  const Case cases[] = {
      // The burn detail: known parts translated, the speed kept as it is.
      {"copy 2 of 3, 4.0\u00d7 (5.5 MB/s), 00:12:00 left, buffer 98%", ", ",
       "Kopie 2 von 3, 4.0\u00d7 (5.5 MB/s), noch 00:12:00, Puffer 98 %"},
      // A text known as a whole keeps its own translation.
      {"file 3 of 10, time left 00:05:00", ", ", "Datei 3 von 10, noch 00:05:00"},
      // Dropped items the window refused, a line each; an unknown line stays English.
      {"http://x/a.avi is not a file on this computer and was not added\n/v holds no video "
       "file and was not added\nsomething else",
       "\n",
       "http://x/a.avi ist keine Datei auf diesem Computer und wurde nicht hinzugefügt\n/v "
       "enthält keine Videodatei und wurde nicht hinzugefügt\nsomething else"},
      {"", ", ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JobTextList(c.english, c.separator).toStdString(), c.english) << "English";
  }
  QTranslator german;
  ASSERT_TRUE(german.load(QStringLiteral(VOBRISK_BIN_DIR "/translations/vobrisk_de.qm")));
  QCoreApplication::installTranslator(&german);
  for (const Case& c : cases) {
    EXPECT_EQ(JobTextList(c.english, c.separator).toStdString(), c.german) << c.english;
  }
  QCoreApplication::removeTranslator(&german);
}

TEST(Translations, AboutBoxNamesTheLicenceInEveryLanguage) {
  test::EnsureQtApp();
  for (const char* language : {"en", "de", "fr", "es"}) {
    QTranslator translator;
    if (std::string(language) != "en") {
      ASSERT_TRUE(translator.load(
          QStringLiteral(VOBRISK_BIN_DIR "/translations/vobrisk_%1.qm").arg(language)));
      QCoreApplication::installTranslator(&translator);
    }
    {
      CAboutDialog dialog("1.00");
      auto* licence = dialog.findChild<QLabel*>(QStringLiteral("licence"));
      ASSERT_NE(licence, nullptr);
      EXPECT_TRUE(licence->text().contains(QStringLiteral("GPL-3.0-or-later"))) << language;
      EXPECT_TRUE(licence->wordWrap());
      EXPECT_LE(licence->heightForWidth(licence->width()), licence->height())
          << language << ": the text fits";
    }
    QCoreApplication::removeTranslator(&translator);
  }
}

CHelpViewer* OpenViewer() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* v = qobject_cast<CHelpViewer*>(w); v != nullptr && v->isVisible()) return v;
  }
  return nullptr;
}

void CloseViewers() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<CHelpViewer*>(w) != nullptr) w->close();
  }
  QApplication::processEvents();
}

TEST(HelpKey, F1OpensThePageOfTheWindowInFront) {
  test::EnsureQtApp();
  static bool installed = false;
  if (!installed) InstallHelpKey(qApp);
  installed = true;

  // A window with a text field in focus; F1 pressed in the field; the page shown.
  auto press_f1 = [](QDialog& window) -> QString {
    auto* field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    CHelpViewer* viewer = OpenViewer();
    return viewer != nullptr ? viewer->current_page().toLocalFile() : QStringLiteral("(none)");
  };

  QDialog owner;
  SetHelpPage(&owner, "list/source_list.htm");
  EXPECT_TRUE(press_f1(owner).endsWith("help/list/source_list.htm"));
  CloseViewers();

  // A window without a page of its own, owned by one with a page: the owner's.
  QDialog child(&owner);
  EXPECT_TRUE(press_f1(child).endsWith("help/list/source_list.htm"));
  // F1 in the help itself opens nothing more; Shift+F1 is not F1.
  const auto before = QApplication::topLevelWidgets().size();
  QTest::keyClick(OpenViewer(), Qt::Key_F1);
  QTest::keyClick(child.focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
  CloseViewers();

  // No page anywhere: the overview.
  QDialog lone;
  EXPECT_TRUE(press_f1(lone).endsWith("help/overview/overview.htm"));
  CloseViewers();
}

}  // namespace
}  // namespace vobrisk::ui
