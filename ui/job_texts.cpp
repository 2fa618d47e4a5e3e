// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/job_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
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
    QT_TRANSLATE_NOOP("Jobs", "Stopped"),
    QT_TRANSLATE_NOOP("Jobs", "Verifying..."),
    QT_TRANSLATE_NOOP("Jobs", "Verifying DVD..."),
    QT_TRANSLATE_NOOP("Jobs", "Verifying data,finished %lld%% "),
    QT_TRANSLATE_NOOP("Jobs", "Verifying data,finished 100%"),
    QT_TRANSLATE_NOOP("Jobs", "copy %d of %d"),
    QT_TRANSLATE_NOOP("Jobs", "buffer %d%%"),
    QT_TRANSLATE_NOOP("Jobs", "DVD-5 (4.7 GB)"),
    QT_TRANSLATE_NOOP("Jobs", "DVD-9 (8.5 GB)"),
    QT_TRANSLATE_NOOP("Jobs", "mini DVD (1.4 GB)"),
    QT_TRANSLATE_NOOP("Jobs", "custom (%.2f GB)"),
    QT_TRANSLATE_NOOP("Jobs",
                      "a disc size is dvd5, dvd9, mini or a size such as 4.3G or 4300M, not %s"),
    QT_TRANSLATE_NOOP("Jobs", "a custom disc size lies between 10M and 8.5G, not %s"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Another job is using the folder %s; wait until it ends, or choose another "
                      "folder"),
    QT_TRANSLATE_NOOP("Jobs", "Cannot write in %s: %s"),
    QT_TRANSLATE_NOOP("Jobs", "Cannot lock %s: it keeps being replaced"),
    QT_TRANSLATE_NOOP("Jobs", "Cannot lock %s: %s"),
    QT_TRANSLATE_NOOP("Jobs",
                      "A job that ended without cleaning up (process %d) left these in %s, %.1f "
                      "MB in all:%s\nRemove them?"),
    QT_TRANSLATE_NOOP("Jobs", "The DVD movie was kept in %s; \"HD to DVD\" burns it again"),
    QT_TRANSLATE_NOOP("Jobs",
                      "%s lies in %sVIDEO_TS, which this job writes; move it or choose "
                      "another folder or label"),
    QT_TRANSLATE_NOOP("Jobs", "Fail to start the burning library: %s"),
    // The output file's conflicts, before the general form that would take them.
    QT_TRANSLATE_NOOP("Jobs",
                      "Cannot write the disc image: %s is a folder; name the file to write"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Cannot write the disc image: %s is a device, pipe or socket, not a file; "
                      "name a regular file to write"),
    QT_TRANSLATE_NOOP(
        "Jobs", "Cannot write the disc image: %s is the input %s; choose another output file"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Cannot write the disc image: %s lies inside %s, which is read to make it; "
                      "choose a file outside that folder"),
    QT_TRANSLATE_NOOP("Jobs", "Cannot write the disc image: %s"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The DVD label \"%s\" cannot be used: it names a folder that already exists; "
                      "choose a name"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The DVD label \"%s\" cannot be used: a label is one folder name and may not "
                      "contain '/'"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The DVD label \"%s\" cannot be used: it contains a control character"),
    QT_TRANSLATE_NOOP("Jobs", "The DVD label \"%s\" cannot be used: it is longer than %s bytes"),
    QT_TRANSLATE_NOOP("Jobs", "Cannot write the disc image %s\n%s"),
    QT_TRANSLATE_NOOP("Jobs", "The file %s already exists. Replace it?"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Disc is not empty or rewritable,please insert an empty disc or a rewitable "
                      "disc,and then press 'OK'"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Disc is not empty or rewritable,please insert a 8.5G empty or rewitable "
                      "disc,and then press 'OK'"),
    QT_TRANSLATE_NOOP("Jobs",
                      "Copy %d of %d is written. Insert the next blank disc, and then press 'OK'"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The %s in the recorder (volume \"%s\") holds data. Erase it and write the "
                      "movie?"),
    QT_TRANSLATE_NOOP("Jobs", "The %s in the recorder holds data. Erase it and write the movie?"),
    QT_TRANSLATE_NOOP("Jobs", "The written disc does not match the movie folder: %s"),
    QT_TRANSLATE_NOOP("Jobs", "Track-At-Once is unsupported!!!"),
    QT_TRANSLATE_NOOP("Jobs",
                      "DVD source is too large for the disc: it takes at least %llu sectors and a "
                      "%s disc holds %llu; choose a larger disc."),
    QT_TRANSLATE_NOOP("Jobs",
                      "The list plays %s; even at the lowest video rate that is about %lld "
                      "sectors, more than the %lld sectors of a dual-layer DVD; remove files from "
                      "the list"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The list plays %s; even at the lowest video rate that is about %lld "
                      "sectors, more than the %lld sectors of the %s disc chosen; choose DVD-9 "
                      "(8.5 GB) as the disc size or remove files from the list"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The list plays %s min, more than a single-layer disc holds at full "
                      "quality. Make the movie for a DVD-9 (8.5 GB) dual-layer disc?\n(No keeps "
                      "the %s disc at a lower video rate.)"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The disk holding %s is too full for this list: it needs about %lld MB for "
                      "the converted files and the DVD movie, and %lld MB are free; free some "
                      "space or choose another folder"),
    QT_TRANSLATE_NOOP("Jobs",
                      "A disc with a menu holds 1 to %s titles, one per file; the list has %s "
                      "files: remove some, or turn the DVD menu off"),
    QT_TRANSLATE_NOOP("Jobs", "%s is no longer there; put it back or remove it from the list"),
    QT_TRANSLATE_NOOP("Jobs", "Cannot read the tracks of %s"),
    QT_TRANSLATE_NOOP("Jobs", "%s is not a file on this computer and was not added"),
    QT_TRANSLATE_NOOP("Jobs", "%s holds no video file and was not added"),
    QT_TRANSLATE_NOOP("Jobs", "warning"),
    QT_TRANSLATE_NOOP("Jobs",
                      "%s comes out %.1f s long, but its header gives %.1f s (a damaged or partly "
                      "downloaded file).\nUse the shorter file anyway?"),
    QT_TRANSLATE_NOOP("Jobs", "%s was not added: it is not a video file that can be read"),
    QT_TRANSLATE_NOOP("Jobs", "%s was not added: it holds no video"),
    QT_TRANSLATE_NOOP("Jobs", "%s was not added: its video is in a form that cannot be decoded"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The movie folder %s is longer than %zu characters; choose a shorter folder "
                      "or label"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The path %s is longer than %zu characters; choose a shorter folder or "
                      "rename the file"),
    QT_TRANSLATE_NOOP("Jobs", "The path %s is longer than %zu characters; rename the file"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The disk holding %s is too full for the disc image: it needs about %lld MB "
                      "with the converted files and the DVD movie, and %lld MB are free; free some "
                      "space or write the image elsewhere"),
    QT_TRANSLATE_NOOP("Jobs",
                      "The disk holding %s is too full for the disc image: it needs about %lld "
                      "MB, and %lld MB are free; free some space or write the image elsewhere"),
    QT_TRANSLATE_NOOP("Jobs", "Could not find file %s"),
    QT_TRANSLATE_NOOP("Jobs", "%s is a folder, not a file of the DVD movie"),
    QT_TRANSLATE_NOOP("Jobs", "%s is a named pipe, not a file of the DVD movie"),
    QT_TRANSLATE_NOOP("Jobs", "%s is a device or special file, not a file of the DVD movie"),
    QT_TRANSLATE_NOOP("Jobs",
                      "No cell of the movie starts where a dual-layer disc of %u sectors can "
                      "change layers (sectors %llu to %llu); add or remove a file so that a "
                      "chapter starts there"),
    QT_TRANSLATE_NOOP("Jobs", "Writting failed, exception %ld, status %ld, text '%s'\n"),
    QT_TRANSLATE_NOOP("Jobs", "Blank disc failed, exception %ld, status %ld, text '%s'\n"),
    QT_TRANSLATE_NOOP("Jobs", "Closing disc failed, exception %ld, status %ld, text '%s'\n"),
    // Matches any text ending so: kept last.
    QT_TRANSLATE_NOOP("Jobs", "%s left"),
};

// %s, %d, %u, %zu, %lld, %llu, %ld, %01d and %.1f (any one digit) stand for a value; %% for a
// percent sign.
const QRegularExpression& Specifier() {
  // Both the English patterns and their translations are cut up with this expression, so the two
  // sides agree on what counts as a value. "%%" is matched as one unit, which keeps its second
  // sign from starting a specifier. A lone percent sign, as in "finished 100%", does not match and
  // stays ordinary text. A job text that uses a form not covered here, such as %5d, would have
  // that form taken literally and would not match the text with its number filled in, so extend
  // the expression first.
  static const QRegularExpression re(QStringLiteral("%(?:%|0?1?(?:d|s|zu|lld|llu|ld|u)|\\.\\df)"));
  return re;
}

// One known text in two forms. The source is the untouched literal, because it is the key that the
// translation is looked up by; it points into kJobTexts and so stays valid for the whole run. The
// expression recognises the same text after the job has filled in its values.
struct Pattern {
  const char* source;
  QRegularExpression match;
};

// Built on the first call and kept, since compiling an expression for each known text on every
// message would be wasteful. The list keeps the order of kJobTexts, which Translate relies on.
// Translations are not stored here but looked up at each use, so the patterns do not depend on the
// language.
const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = [] {
    std::vector<Pattern> list;
    for (const char* text : kJobTexts) {
      const QString source = QString::fromUtf8(text);
      // Turns the printf text into an anchored expression by copying the text between specifiers
      // and replacing each specifier with a group. For example, "Use space %d.%01d%%" becomes "Use
      // space ", a group, an escaped dot, a group and a percent sign. The finished text "Use space
      // 45.3%" then yields the values "45" and "3". The anchors at both ends matter: without them
      // a short text such as "Warning" would also be found inside longer messages.
      QString expression = QStringLiteral("^");
      qsizetype at = 0;
      for (auto it = Specifier().globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The literal stretches are escaped because the texts contain dots, brackets, question
        // marks and other characters that mean something in an expression.
        expression += QRegularExpression::escape(source.mid(at, m.capturedStart() - at));
        // A percent sign is matched but not captured, so group numbers count values only. The
        // groups are lazy: each value ends at the earliest place where the remainder still fits.
        // "Cannot lock /a: b: c" against "Cannot lock %s: %s" gives "/a" and "b: c". A group also
        // accepts an empty value.
        expression +=
            m.captured() == QLatin1String("%%") ? QStringLiteral("%") : QStringLiteral("(.*?)");
        at = m.capturedEnd();
      }
      expression += QRegularExpression::escape(source.mid(at)) + QStringLiteral("$");
      // The dot has to match line breaks too, because a value can run over several lines, such as
      // a list of leftover files or a reason placed after a line break. Otherwise such a message
      // would stay in English.
      list.push_back(
          {text, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption)});
    }
    return list;
  }();
  return patterns;
}

// The translation of `text` by the first known text that matches it and holds
// `within` (any when empty), or `text` itself.
QString Translate(const QString& text, const QString& within) {
  // The first match wins, so the order of the table decides between texts that overlap. "Cannot
  // lock /a: it keeps being replaced" also fits the general "Cannot lock %s: %s"; it gets its full
  // translation only because the specific text stands earlier. Put a new specific text before any
  // general one that would take it.
  for (const Pattern& p : Patterns()) {
    // The filter looks at the known text, not at the message, because a value inside the message
    // may hold the separator by chance.
    if (!within.isEmpty() && !QString::fromUtf8(p.source).contains(within)) continue;
    const QRegularExpressionMatch m = p.match.match(text);
    if (!m.hasMatch()) continue;
    const QString translated = QCoreApplication::translate("Jobs", p.source);
    // Qt returns the source itself when it has no translation. The message already has its values
    // filled in, so it is returned as it came, and later, more general patterns are not tried.
    if (translated == QString::fromUtf8(p.source)) return text;
    // The values go into the translation's specifiers in their order.
    QString out;
    qsizetype at = 0;
    // Group 0 is the whole match, so the values start at 1. They are placed by position and not by
    // type: a translation that begins with %d.%01d%% receives "45", "3" and a percent sign, giving
    // 45.3%. A translator may therefore move words around the values but must keep the values in
    // their English order. A specifier beyond the last value gets an empty string, and values left
    // over are dropped.
    int value = 1;
    for (auto it = Specifier().globalMatch(translated); it.hasNext();) {
      const QRegularExpressionMatch s = it.next();
      out += translated.mid(at, s.capturedStart() - at);
      out += s.captured() == QLatin1String("%%") ? QStringLiteral("%") : m.captured(value++);
      at = s.capturedEnd();
    }
    // The text after the last specifier, or the whole translation when it has none.
    return out + translated.mid(at);
  }
  return text;
}

}  // namespace

// The empty second argument switches the filter off, so every known text is a candidate.
QString JobText(const std::string& english) {
  return Translate(QString::fromStdString(english), QString());
}

QString JobTextList(const std::string& english, const std::string& separator) {
  // Only a known text that holds the separator itself may take the whole: a part's
  // pattern ending in a value would swallow the parts after it.
  const QString text = QString::fromStdString(english);
  // The parts are cut from the UTF-8 string but joined as QString, so the separator is needed in
  // both forms.
  const QString glue = QString::fromStdString(separator);
  // First try the message as one text. With the separator ", ", the message "file 2 of 5, time
  // left 00:10" is matched here as a whole. "copy 1 of 2, buffer 90%" is not, as no known text
  // with a comma and space fits it; without the filter, "copy %d of %d" would take it with "2,
  // buffer 90%" as its second value.
  const QString whole = Translate(text, glue);
  // An unchanged result means either no match or no translation for it; in both cases the parts
  // are tried one by one.
  if (whole != text) return whole;
  QStringList parts;
  size_t at = 0;
  for (;;) {
    const size_t next = english.find(separator, at);
    // When no further separator is found, npos serves as the length and takes everything up to the
    // end. A part that no known text matches comes back as it is, so one unknown part does not
    // keep its neighbours from being translated. An empty part, as after a trailing separator,
    // stays empty and keeps its place in the join.
    parts << JobText(english.substr(at, next == std::string::npos ? next : next - at));
    if (next == std::string::npos) break;
    // Progress depends on the separator having a length, which is why it must not be empty.
    at = next + separator.size();
  }
  return parts.join(glue);
}

}  // namespace vobrisk::ui
