// The vobrisk window program: the tip of the day, then the main window until it
// closes; its destructor saves the settings.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "jobs/settings.h"
#include "ui/help_menu.h"
#include "ui/images.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"

int main(int argc, char** argv) {
  // Qt 6.4's FFmpeg media back end crashes without an audio device; GStreamer
  // plays the previews everywhere.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
  vobrisk::jobs::SetProgramPath(argc > 0 ? argv[0] : nullptr);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vobrisk"));
  QGuiApplication::setDesktopFileName(QStringLiteral("vobrisk"));
  vobrisk::ui::InitResources();
  QApplication::setWindowIcon(vobrisk::ui::LoadIconResource(vobrisk::ids::kIconMain));

  vobrisk::ui::RunStartupTip(QCoreApplication::arguments());

  int result = 0;
  {
    vobrisk::ui::CMainDialog dialog;
    // For bench/startup: report the first show and leave at once.
    if (qEnvironmentVariableIsSet("VOBRISK_EXIT_AFTER_SHOW")) {
      QTimer::singleShot(0, &dialog, [&dialog] {
        std::fprintf(stderr, "vobrisk: main window shown\n");
        std::fflush(stderr);
        dialog.reject();
      });
    }
    result = dialog.exec();
  }
  (void)result;
  return EXIT_SUCCESS;
}
