// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/job_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <vector>

namespace vobrisk::ui {
namespace {

// The job texts the window shows, as the jobs write them.
constexpr const char* kJobTexts[] = {
    QT_TRANSLATE_NOOP("Jobs", "Disc image file (ISO)"),
    QT_TRANSLATE_NOOP("Jobs", "Use space %d.%01d%%"),
    QT_TRANSLATE_NOOP("Jobs", "Step 1 of %d, Convert divx files to vob files"),
    QT_TRANSLATE_NOOP("Jobs", "Step 2 of %d, Generate dvd movie"),
    QT_TRANSLATE_NOOP("Jobs", "Step 3 of %d, Fixing dvd movie"),
    QT_TRANSLATE_NOOP("Jobs", "Step 4 of 4,Burning DVD..."),
    QT_TRANSLATE_NOOP("Jobs", "Burning DVD..."),
    QT_TRANSLATE_NOOP("Jobs", "Blanking..."),
    QT_TRANSLATE_NOOP("Jobs", "Burning..."),
    QT_TRANSLATE_NOOP("Jobs", "Total time:%s;Elapsed time:%s;Finished %d.%01d%%"),
    QT_TRANSLATE_NOOP("Jobs", "file %d of %d, time left %s"),
    QT_TRANSLATE_NOOP("Jobs", "file %d of %d"),
    QT_TRANSLATE_NOOP("Jobs", "time left %s"),
    QT_TRANSLATE_NOOP("Jobs", "Generate dvd movie...%d%%"),
    QT_TRANSLATE_NOOP("Jobs", "Fixing dvd movie...%d%%"),
    QT_TRANSLATE_NOOP("Jobs", "Writing data,finished %d%% "),
    QT_TRANSLATE_NOOP("Jobs", "Writing data,finished 100%"),
    QT_TRANSLATE_NOOP("Jobs", "Cancel processing..."),
    QT_TRANSLATE_NOOP("Jobs", "Mission accomplished! Total Time:%s"),
    QT_TRANSLATE_NOOP("Jobs", "No file in the list"),
    QT_TRANSLATE_NOOP("Jobs", "No DVD recorder found!"),
    QT_TRANSLATE_NOOP("Jobs", "No item was selected!"),
    QT_TRANSLATE_NOOP("Jobs", "Warning"),
    QT_TRANSLATE_NOOP("Jobs", "Do you really want to stop?"),
    QT_TRANSLATE_NOOP("Jobs", "Select a temporary folder"),
    QT_TRANSLATE_NOOP("Jobs", "Fail to convert %s"),
    QT_TRANSLATE_NOOP("Jobs", "Fail to generate dvd movie"),
    QT_TRANSLATE_NOOP("Jobs", "Fail to create tmp folder %s"),
    QT_TRANSLATE_NOOP("Jobs", "Found vob or ifo files in %s path %s,delete all of them?"),
    QT_TRANSLATE_NOOP("Jobs", "The list holds at most %d files; %s was not added"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Cannot read %s: it has no duration or picture size and was not added"),
    QT_TRANSLATE_NOOP("Jobs", "The DVD label is empty: type a name for the movie folder"),
    QT_TRANSLATE_NOOP("Jobs",
                      "No disc in the writer,please insert a blank disc to the writer,and then "
                      "press 'OK'"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then "
                      "press 'OK'"),
    QT_TRANSLATE_NOOP("Jobs", "DVD source is too large to fit on one disc."),
    QT_TRANSLATE_NOOP("Jobs", "The disc image %s was kept as it was"),
};

// %s, %d, %zu, %lld, %ld and %01d stand for a value; %% for a percent sign.
const QRegularExpression& Specifier() {
  static const QRegularExpression re(QStringLiteral("%(?:%|0?1?(?:d|s|zu|lld|ld))"));
  return re;
}

struct Pattern {
  const char* source;
  QRegularExpression match;
};

const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = [] {
    std::vector<Pattern> list;
    for (const char* text : kJobTexts) {
      const QString source = QString::fromUtf8(text);
      QString expression = QStringLiteral("^");
      qsizetype at = 0;
      for (auto it = Specifier().globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        expression += QRegularExpression::escape(source.mid(at, m.capturedStart() - at));
        expression +=
            m.captured() == QLatin1String("%%") ? QStringLiteral("%") : QStringLiteral("(.*?)");
        at = m.capturedEnd();
      }
      expression += QRegularExpression::escape(source.mid(at)) + QStringLiteral("$");
      list.push_back(
          {text, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption)});
    }
    return list;
  }();
  return patterns;
}

}  // namespace

QString JobText(const std::string& english) {
  const QString text = QString::fromStdString(english);
  for (const Pattern& p : Patterns()) {
    const QRegularExpressionMatch m = p.match.match(text);
    if (!m.hasMatch()) continue;
    const QString translated = QCoreApplication::translate("Jobs", p.source);
    if (translated == QString::fromUtf8(p.source)) return text;
    // The values go into the translation's specifiers in their order.
    QString out;
    qsizetype at = 0;
    int value = 1;
    for (auto it = Specifier().globalMatch(translated); it.hasNext();) {
      const QRegularExpressionMatch s = it.next();
      out += translated.mid(at, s.capturedStart() - at);
      out += s.captured() == QLatin1String("%%") ? QStringLiteral("%") : m.captured(value++);
      at = s.capturedEnd();
    }
    return out + translated.mid(at);
  }
  return text;
}

}  // namespace vobrisk::ui
