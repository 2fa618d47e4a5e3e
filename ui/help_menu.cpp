// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include "ui/about_dialog.h"
#include "ui/controls/hyperlink_static.h"
#include "ui/help_support.h"
#include "ui/help_viewer.h"
#include "ui/tip_dialog.h"

namespace vobrisk::ui {
namespace {

const QString kDefaultHomePage = QStringLiteral("https://www.vobrisk.org/");
const QString kDefaultSupport = QStringLiteral("https://www.vobrisk.org/support/");

constexpr char kHelpPageProperty[] = "vobriskHelpPage";

class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    // Every widget on the way to the focus sees the key: answer it once, for the window.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) focus = QApplication::activeWindow();
    if (focus == nullptr || watched != focus) return false;
    QWidget* window = focus->window();
    if (qobject_cast<CHelpViewer*>(window) != nullptr) return false;
    QString page = QStringLiteral("overview/overview.htm");
    // A message box or a dialog without a page of its own shows its owner's page.
    for (QWidget* w = window; w != nullptr;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
      const QVariant set = w->property(kHelpPageProperty);
      if (set.isValid()) {
        page = set.toString();
        break;
      }
    }
    OpenHelpViewer(ProgramDataFile(QStringLiteral("help/") + page), window);
    return true;
  }
};

// The embedding and automation switches: case-insensitive, after '/' or '-'.
bool IsStartSwitch(const QString& argument) {
  if (argument.size() < 2 || (argument[0] != QLatin1Char('/') && argument[0] != QLatin1Char('-')))
    return false;
  const QString name = argument.mid(1);
  return name.compare(QStringLiteral("Embedding"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("Automation"), Qt::CaseInsensitive) == 0;
}

QString ProfileAddress(const char* key, const QString& fallback) {
  const QString value = ProfileFile(ProfilePath()).GetString("Links", key, QString()).trimmed();
  return value.isEmpty() ? fallback : value;
}

}  // namespace

void ShowTipOfTheDay(QWidget* parent) {
  CTipDialog dialog(parent);
  dialog.exec();
}

bool ShowSplashFlag(const QStringList& arguments) {
  // Only the embedding and automation switches clear the flag; they are case-insensitive and
  // start with '/' or '-'.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (IsStartSwitch(arguments[i])) return false;
  }
  return true;
}

QStringList FileArguments(const QStringList& arguments) {
  QStringList files;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!IsStartSwitch(arguments[i])) files << arguments[i];
  }
  return files;
}

bool ShouldShowTipAtStartup() {
  return ProfileFile(ProfilePath()).GetInt("Tip", "StartUp", 0) == 0;
}

void RunStartupTip(const QStringList& arguments, QWidget* parent) {
  if (!ShowSplashFlag(arguments)) return;
  CTipDialog dialog(parent);
  if (dialog.show_at_startup()) dialog.exec();
}

void ShowAboutBox(QWidget* parent, const std::string& version) {
  CAboutDialog dialog(version, parent);
  dialog.exec();
}

void SetHelpPage(QWidget* window, const char* page) {
  window->setProperty(kHelpPageProperty, QString::fromUtf8(page));
}

void InstallHelpKey(QObject* app) { app->installEventFilter(new HelpKeyFilter(app)); }

void ShowHelpContents(QWidget* parent) { OpenHelpViewer(HelpStartPage(), parent); }

void OpenHomePage() { OpenUrl(HomePageAddress(), kShowNormal); }

QString HomePageAddress() { return ProfileAddress("Home page", kDefaultHomePage); }

QString SupportAddress() { return ProfileAddress("Technical support", kDefaultSupport); }

}  // namespace vobrisk::ui
