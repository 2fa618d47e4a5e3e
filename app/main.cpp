// SPDX-License-Identifier: GPL-3.0-or-later
// The vobrisk window program: the tip of the day, then the main window until it
// closes; its destructor saves the settings.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "jobs/settings.h"
#include "ui/help_menu.h"
#include "ui/images.h"
#include "ui/language.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui/single_window.h"
#include "ui/termination_watch.h"

namespace {

// For bench/startup: reports the main window's first paint, then closes it.
class ExitAfterFirstPaint : public QObject {
 public:
  explicit ExitAfterFirstPaint(QDialog* dialog) : dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && watched == dialog_ && event->type() == QEvent::Paint) {
      done_ = true;
      QTimer::singleShot(0, dialog_, [this] {
        std::fprintf(stderr, "vobrisk: main window shown\n");
        std::fflush(stderr);
        dialog_->reject();
      });
    }
    return false;
  }

 private:
  QDialog* dialog_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Qt 6.4's FFmpeg media back end crashes without an audio device; GStreamer
  // plays the previews everywhere.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
  vobrisk::jobs::SetProgramPath(argc > 0 ? argv[0] : nullptr);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vobrisk"));
  QGuiApplication::setDesktopFileName(QStringLiteral("vobrisk"));
  vobrisk::ui::LoadTranslations(app);
  vobrisk::ui::InitResources();
  vobrisk::ui::InstallHelpKey(&app);
  QApplication::setWindowIcon(vobrisk::ui::LoadIconResource(vobrisk::ids::kIconMain));

  // A second start brings the running window to the front instead.
  vobrisk::ui::SingleWindow single(vobrisk::jobs::ConfigDirectory());
  if (!single.first()) {
    if (single.AskFirstToRaise(5000)) {
      std::fprintf(stderr, "vobrisk: already running; its window was brought to the front\n");
      return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "vobrisk: already running, but its window does not answer\n");
    return EXIT_FAILURE;
  }

  vobrisk::ui::RunStartupTip(QCoreApplication::arguments());

  int result = 0;
  {
    vobrisk::ui::CMainDialog dialog;
    ExitAfterFirstPaint probe(&dialog);
    // kill and a closed terminal stop a job and close the window as Cancel and Esc would.
    vobrisk::ui::TerminationWatch termination(&dialog);
    single.SetWindow(&dialog);
    if (qEnvironmentVariableIsSet("VOBRISK_EXIT_AFTER_SHOW")) dialog.installEventFilter(&probe);
    dialog.OpenFiles(vobrisk::ui::FileArguments(QCoreApplication::arguments()));
    result = dialog.exec();
  }
  (void)result;
  return EXIT_SUCCESS;
}
