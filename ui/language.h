// SPDX-License-Identifier: GPL-3.0-or-later
// The window's language: the user's locale picks the translation of Vobrisk's own
// texts and of Qt's (dialog buttons and the like).
#pragma once

class QCoreApplication;

namespace vobrisk::ui {

// Installs the translations for the locale of the environment (LC_ALL, LC_MESSAGES,
// LANG): translations/vobrisk_LANG.qm beside the program first (the build tree),
// then in the installed data folder, and Qt's own. English, the source language,
// and a language without a file leave the texts as they are. The translators are
// owned by `app`. Call once after constructing `app`, on its thread; true when
// Vobrisk's own translation was found.
bool LoadTranslations(QCoreApplication& app);

}  // namespace vobrisk::ui
