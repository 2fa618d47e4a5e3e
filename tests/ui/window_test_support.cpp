// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/window_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "jobs/settings.h"
#include "tests/support/media_fixtures.h"
#include "ui/job_thread.h"
#include "ui/language.h"
#include "ui/progress_dialog.h"

namespace vobrisk::test {

namespace {

// Before any QApplication exists, whichever test file makes it first.
const bool kEnvironment = [] {
  if (std::getenv("QT_MEDIA_BACKEND") == nullptr) setenv("QT_MEDIA_BACKEND", "gstreamer", 1);
  return true;
}();

}  // namespace

QApplication* EnsureWindowApp(bool real_display) {
  (void)kEnvironment;
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  const bool have_display =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!real_display || !have_display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "vobrisk_ui_tests";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  // The windows in the language of the locale, as the program shows them.
  if (qEnvironmentVariableIsSet("VOBRISK_TEST_TRANSLATED")) {
    jobs::SetProgramPath(VOBRISK_BIN_DIR "/vobrisk");
    if (!ui::LoadTranslations(*app)) ADD_FAILURE() << "no translation for " << getenv("LANG");
  }
  return app;
}

testing::AssertionResult WaitWhileProgressing(const std::string& what,
                                              const std::function<bool()>& done,
                                              const std::function<double()>& progress,
                                              int stall_ms) {
  QElapsedTimer still;
  still.start();
  double last = progress();
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(5);
    const double now = progress();
    if (now != last) {
      last = now;
      still.restart();
    } else if (still.elapsed() > stall_ms) {
      return testing::AssertionFailure() << "waited for " << what << ": no progress for "
                                         << stall_ms / 1000 << " s, stuck at " << last;
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult WaitForJob(ui::CMainDialog& dialog) {
  const ui::CProgressDialog* progress = dialog.progress_dialog();
  return WaitWhileProgressing(
      "the job to end", [&] { return !dialog.job_running(); },
      [&] {
        return progress->bar()->value() +
               static_cast<double>(qHash(progress->status()->text()) % 1000) / 1000;
      });
}

void OnWindowThread(ui::CMainDialog& dialog, const std::function<void()>& call) {
  dialog.job_thread().Call(call);
}

testing::AssertionResult WaitForPlayerPosition(ui::CMoviePlayer& player, double seconds) {
  return WaitWhileProgressing(
      "the player to reach " + std::to_string(seconds) + " s",
      [&] { return player.PositionSeconds() >= seconds; },
      [&] { return player.PositionSeconds(); });
}

bool ActivateWindow(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window, kEventWaitMs)) return false;
  window->activateWindow();
  QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowActive(window, kEventWaitMs);
}

// Each test its own folder: ctest runs the tests of one fixture in parallel.
static std::string TestScratchDir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ScratchDir(info != nullptr ? name + "_" + info->name() : name);
}

void DoubleClick(QWidget* widget, QPoint pos) {
  QTest::mousePress(widget, Qt::LeftButton, {}, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(pos),
                  widget->mapToGlobal(QPointF(pos)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(widget, &dbl);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

int ScriptedEncoder::ListTracks(const std::string& source, std::string* listing,
                                std::string* error) {
  ++track_listings;
  const auto found = listings.find(source);
  if (found == listings.end()) {
    if (error) *error = "no such file";
    return -1;
  }
  *listing = found->second;
  return 0;
}

jobs::ProbeInfo ScriptedEncoder::Probe(const std::string& source, bool film_speed) {
  if (during_probe) during_probe(source);
  jobs::ProbeInfo info;
  auto it = media.find(source);
  if (it == media.end()) {
    info.result = jobs::StageResult::Failed("no such file", -1);
    return info;
  }
  info.duration = it->second.duration;
  info.width = it->second.width;
  info.height = it->second.height;
  info.reports = 3;
  if (film_speed && it->second.film_speed > 0) info.film_speed = it->second.film_speed;
  return info;
}

jobs::StageResult ScriptedEncoder::Encode(const jobs::EncodeRequest& request,
                                          jobs::ProgressSink& progress,
                                          const jobs::CancelToken& cancel) {
  ++encodes;
  const Call call{request, progress, cancel};
  if (during_encode) {
    jobs::StageResult result = during_encode(call);
    if (!result.done()) return result;
  }
  std::ofstream(request.output, std::ios::binary) << "not really a program stream";
  // As the library does: the last position is the length of what was written.
  auto it = media.find(request.source);
  if (it != media.end()) call.Report(it->second.duration);
  return {};
}

BoxRecorder::BoxRecorder(QMessageBox::StandardButton a) : answer(a) {
  ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& r) {
    boxes.push_back({r.text, r.caption, r.buttons, r.icon});
    return answer;
  });
}

BoxRecorder::~BoxRecorder() { ui::SetMessageBoxHook({}); }

FolderPickerStub::FolderPickerStub(std::optional<QString> f) : folder(std::move(f)) {
  ui::SetFolderPicker([this](QWidget*, const QString& title) {
    titles.push_back(title);
    return folder;
  });
}

FolderPickerStub::~FolderPickerStub() { ui::SetFolderPicker({}); }

WindowHarness::WindowHarness(const std::string& name, int recorders,
                             const std::string& option_ini_text,
                             jobs::MovieBuilderFactory make_builder) {
  EnsureWindowApp();
  dir = TestScratchDir(name);
  Build(recorders, option_ini_text, std::move(make_builder), Real{});
}

WindowHarness::WindowHarness(const std::string& name, Real real) {
  EnsureWindowApp(real.player);
  dir = TestScratchDir(name);
  Build(1, "", {}, real);
}

void WindowHarness::Build(int recorders, const std::string& option_ini_text,
                          jobs::MovieBuilderFactory make_builder, Real real) {
  real_ = real;
  make_builder_ = make_builder;
  option_ini = dir + "/option.ini";
  if (!option_ini_text.empty()) WriteText(option_ini, option_ini_text);
  burner.recorders = recorders;

  ui::MainDialogOptions options;
  options.settings_files = jobs::SettingsFiles{option_ini, dir + "/version.ini"};
  // Never the user's own profile: each test keeps its list and size in its folder.
  profile = dir + "/vobrisk.ini";
  options.profile_path = QString::fromStdString(profile);
  options.make_player = [this, real](QWidget* parent) -> std::unique_ptr<ui::PreviewPlayer> {
    if (real.player) {
      auto player = std::make_unique<ui::CMoviePlayer>(parent);
      movie_player_ = player.get();
      return player;
    }
    auto player = std::make_unique<FakePlayer>(parent);
    player_ = player.get();
    return player;
  };
  if (!real.workers) {
    options.encoder = &encoder;
    options.make_builder = std::move(make_builder);
  }
  if (!real.burner) options.burner = &burner;
  // Discovery finds as many recorders as the fake burner holds at that moment.
  options.discover = [this, real](burning::RecorderTables& tables, int& index) {
    ++discoveries;
    const int found = real.burner ? 0 : burner.recorders;
    tables.usable.count = 0;
    for (int i = 0; i < found; ++i) {
      tables.usable.records[i].address = "/dev/sr" + std::to_string(i);
      tables.usable.records[i].vendor = "Test";
      tables.usable.records[i].product = "Writer " + std::to_string(i);
      tables.usable.count++;
    }
    if (found > 0 && index >= found) index = 0;
  };
  ui::HelpActions help;
  help.contents = [this](QWidget*) { help_calls.push_back("contents"); };
  help.about = [this](QWidget*, const std::string& version) {
    help_calls.push_back("about " + version);
  };
  help.home_page = [this] { help_calls.push_back("home page"); };
  help.tip_of_the_day = [this](QWidget*) { help_calls.push_back("tip"); };
  options.help = help;
  options.image_path = [this](QWidget*, const QString& suggested) {
    image_suggestions.push_back(suggested);
    return image_path;
  };
  options.popup_driver = [this](QMenu& menu, const QPoint& point) {
    popup_points.push_back(point);
    std::vector<std::pair<QString, int>> items;
    for (QAction* a : menu.actions()) {
      items.push_back({a->isSeparator() ? QStringLiteral("-") : a->text(), a->data().toInt()});
    }
    popups_seen.push_back(items);
    if (popup_commands.empty()) return 0;
    const int command = popup_commands.front();
    popup_commands.erase(popup_commands.begin());
    return command;
  };
  options.tracks_dialog = [this](QDialog& d) {
    return tracks_dialog ? tracks_dialog(d) : static_cast<int>(QDialog::Rejected);
  };
  options.open_files = [this](QWidget*) {
    std::vector<std::string> files = files_to_add;
    files_to_add.clear();
    return files;
  };
  dialog_ = std::make_unique<ui::CMainDialog>(std::move(options));
}

WindowHarness::~WindowHarness() { Close(); }

void WindowHarness::AddFiles(const std::vector<std::pair<std::string, double>>& files) {
  for (const auto& [path, duration] : files) {
    if (duration > 0) encoder.media[path] = ScriptedEncoder::Media{duration, 640, 480};
    files_to_add.push_back(path);
  }
  dialog_->OnCommand(1025);
}

void WindowHarness::Close() {
  dialog_.reset();
  player_ = nullptr;
  movie_player_ = nullptr;
}

void WindowHarness::Restart() {
  Close();
  Build(burner.recorders, "", make_builder_, real_);
}

bool HaveEncoderLibrary() { return std::filesystem::exists(VOBRISK_BIN_DIR "/libquillonavs.so"); }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vobrisk::test
