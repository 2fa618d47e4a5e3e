// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <string>

#include "jobs/settings.h"

namespace vobrisk::ui {

// Searches two folders in turn for the program's own texts and installs the first translation that
// loads, then tries Qt's texts separately.
bool LoadTranslations(QCoreApplication& app) {
  const QLocale locale;
  bool found = false;
  auto* own = new QTranslator(&app);
  for (const std::string& folder : {jobs::ProgramDirectory(), jobs::InstalledDataDirectory()}) {
    // The folder's text must end in a slash, since "translations" is appended to it as it stands.
    if (own->load(locale, QStringLiteral("vobrisk"), QStringLiteral("_"),
                  QString::fromStdString(folder) + QStringLiteral("translations"))) {
      QCoreApplication::installTranslator(own);
      found = true;
      break;
    }
  }
  auto* qt = new QTranslator(&app);
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  }
  // Qt's texts have no say here: finding just those still gives false.
  return found;
}

}  // namespace vobrisk::ui
