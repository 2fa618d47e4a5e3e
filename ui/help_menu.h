// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's Help popup (commands 32771-32774), its system-menu about entry and the
// program's start-up call.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QObject;
class QWidget;

namespace vobrisk::ui {

// "Tip of the Day..." (32774): constructs, shows and destroys the tip dialog, whatever the
// "StartUp" profile value holds.
void ShowTipOfTheDay(QWidget* parent);

// The show-splash flag of the command line: set unless the arguments (program name first, as
// QCoreApplication::arguments() gives them) carry the embedding or automation switch.
bool ShowSplashFlag(const QStringList& arguments);

// The files and folders among the arguments (program name first): every argument
// but the embedding and automation switches.
QStringList FileArguments(const QStringList& arguments);

// The start-up choice stored in the tip profile: true when "Tip"/"StartUp" is 0 or missing.
bool ShouldShowTipAtStartup();

// The start-up rule, called once before the main window is shown: when ShowSplashFlag(arguments),
// constructs the tip dialog, shows it modally when its show-at-start-up member is set, and
// destroys it in both cases.
void RunStartupTip(const QStringList& arguments, QWidget* parent = nullptr);

// "About" (32772) and the system menu's "&About Vobrisk..." (16): the about box, modal. version
// is JobSettings' version text (from version.ini, "1.00" when missing).
void ShowAboutBox(QWidget* parent, const std::string& version);

// "Content" (32771): the help viewer at overview/overview.htm. A missing page is shown by the
// viewer itself.
void ShowHelpContents(QWidget* parent);

// The help page (below help/) F1 opens while `window` or a window it owns has the focus.
void SetHelpPage(QWidget* window, const char* page);

// F1 anywhere in the program opens the help page of the window that has the focus
// (SetHelpPage; the overview when none is set). Installs an application-wide event
// filter owned by `app`; call once, on the user-interface thread.
void InstallHelpKey(QObject* app);

// "Home page" (32773): opens the home-page address; a failure shows nothing.
void OpenHomePage();

// The addresses the about box links and "Home page" use: built-in defaults, overridden by the
// keys "Home page" and "Technical support" in section "Links" of the user's profile file
// (ProfilePath(), the file that also holds the "Tip" section).
QString HomePageAddress();
QString SupportAddress();

}  // namespace vobrisk::ui
