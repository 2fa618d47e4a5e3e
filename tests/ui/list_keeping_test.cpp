// SPDX-License-Identifier: GPL-3.0-or-later
// The window between runs and at any size: the list and the size kept in the
// program's profile, a file gone missing since refused by name, the list growing
// with the window, and files and folders dropped from a file manager.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/media_fixtures.h"
#include "tests/ui/window_test_support.h"
#include "ui/dialog_units.h"
#include "ui/help_menu.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::test {
namespace {

using ui::FindById;

std::string Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteText(path, "video");
  return path;
}

std::vector<std::string> Paths(ui::CMainDialog& d) {
  std::vector<std::string> paths;
  for (int i = 0; i < d.RowCount(); ++i) paths.push_back(d.RowText(i, 1));
  return paths;
}

TEST(ListKeeping, TheListAndItsNumbersComeBackAfterARestart) {
  WindowHarness h("keep_list");
  // Names an INI value could not hold as they are.
  const std::string a = Touch(h.dir + "/in/  holiday %20 one.avi");
  const std::string b = Touch(h.dir +
                              "/in/b\xc3\xa9"
                              "b\xc3\xa9.avi");
  const std::string c = Touch(h.dir + "/in/c.avi");
  h.AddFiles({{a, 100.25}, {b, 3600}, {c, 59.9}});
  ASSERT_EQ(h.dialog().RowCount(), 3);
  h.dialog().project().sources.SetTitleName(1, " Our  =trip; %20 ");
  h.Restart();
  ui::CMainDialog& d = h.dialog();
  EXPECT_EQ(Paths(d), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(d.jobs().sources()[1].title_name, " Our  =trip; %20 ");
  EXPECT_EQ(d.jobs().sources()[0].title_name, "");
  EXPECT_EQ(d.RowText(1, 0), "          2");
  EXPECT_EQ(d.RowText(1, 2), "01:00:00");
  EXPECT_EQ(d.jobs().sources().size(), 3);
  EXPECT_DOUBLE_EQ(d.jobs().sources()[0].probe.duration, 100.25);
  EXPECT_EQ(d.jobs().sources()[2].probe.width, 640);
  EXPECT_DOUBLE_EQ(d.jobs().sources().TotalDuration(), 100.25 + 3600 + 59.9);
  EXPECT_EQ(FindById<QLabel>(&d, ids::kStaticUseSpace)->text(), "Use space 38.6%");
  // Nothing was probed again, and option.ini holds its six keys as before.
  EXPECT_EQ(h.encoder.media.size(), 3u);
  const std::string option = ReadText(h.option_ini);
  EXPECT_EQ(std::count(option.begin(), option.end(), '='), 6) << option;
  EXPECT_EQ(option.find("List"), std::string::npos);
  EXPECT_NE(ReadText(h.profile).find("[List]"), std::string::npos);

  // An emptied list stays empty.
  d.SelectRow(0);
  d.OnCommand(ids::kButtonRemove);
  d.SelectRow(0);
  d.OnCommand(ids::kButtonRemove);
  d.SelectRow(0);
  d.OnCommand(ids::kButtonRemove);
  h.Restart();
  EXPECT_EQ(h.dialog().RowCount(), 0);
}

// A German desktop writes decimal commas through printf and reads them through
// strtod; the list must read back under any locale. The locale is compiled into
// the test's folder (localedef), so no system locale is needed.
TEST(ListKeeping, DurationsAreWrittenWithoutTheLocale) {
  WindowHarness h("keep_list_locale");
  const std::string locales = h.dir + "/locales";
  std::filesystem::create_directories(locales);
  if (RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}) != 0) {
    GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 (package locales)";
  }
  setenv("LOCPATH", locales.c_str(), 1);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 10.08);
  EXPECT_STREQ(probe, "10,08") << "the locale is in force";

  const std::string a = Touch(h.dir + "/in/a.avi");
  h.AddFiles({{a, 10.08}});
  h.Restart();
  EXPECT_NE(ReadText(h.profile).find("Duration1 = 10.08\n"), std::string::npos)
      << ReadText(h.profile);
  ASSERT_EQ(h.dialog().RowCount(), 1);
  EXPECT_DOUBLE_EQ(h.dialog().jobs().sources()[0].probe.duration, 10.08);
  setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  // Read back under the C locale too.
  h.Restart();
  ASSERT_EQ(h.dialog().RowCount(), 1);
  EXPECT_DOUBLE_EQ(h.dialog().jobs().sources()[0].probe.duration, 10.08);
}

TEST(ListKeeping, AFileGoneMissingIsShownAndRefusedByNameAtTheJobsStart) {
  WindowHarness h("keep_missing");
  const std::string a = Touch(h.dir + "/in/a.avi");
  const std::string gone = Touch(h.dir + "/in/gone.avi");
  h.AddFiles({{a, 60}, {gone, 60}});
  h.Restart();
  std::filesystem::remove(gone);
  h.Restart();
  ui::CMainDialog& d = h.dialog();
  ASSERT_EQ(Paths(d), (std::vector<std::string>{a, gone}));
  QTreeWidgetItem* row = d.list()->topLevelItem(1);
  EXPECT_TRUE(row->toolTip(1).contains("file not found")) << row->toolTip(1).toStdString();
  EXPECT_NE(row->foreground(1).color(), d.list()->topLevelItem(0)->foreground(1).color());
  for (int job : {ids::kButtonDivxToDvd, ids::kButtonDivxToHd}) {
    BoxRecorder boxes;
    d.OnCommand(job);
    EXPECT_TRUE(WaitForJob(d));
    ASSERT_EQ(boxes.boxes.size(), 1u) << job;
    EXPECT_EQ(boxes.boxes[0].text.toStdString(),
              gone + " is no longer there; put it back or remove it from the list");
    EXPECT_EQ(h.encoder.encodes, 0);
    EXPECT_TRUE(d.main_window_enabled());
  }
}

TEST(WindowSize, TheListGrowsWithTheWindowAndTheSizeIsKept) {
  WindowHarness h("resize");
  ui::CMainDialog& d = h.dialog();
  const ui::DialogUnits du(d.font());
  EXPECT_EQ(d.size(), du.Size(429, 304));
  EXPECT_EQ(d.minimumSize(), du.Size(429, 304));
  QWidget* list = d.list();
  QWidget* add = FindById<QWidget>(&d, ids::kButtonAdd);
  QWidget* meter = FindById<QWidget>(&d, ids::kProgressUseSpace);
  QWidget* label = FindById<QWidget>(&d, ids::kEditDvdLabel);
  QWidget* job = FindById<QWidget>(&d, ids::kButtonHelp);
  const QRect list0 = list->geometry(), add0 = add->geometry(), meter0 = meter->geometry(),
              label0 = label->geometry(), job0 = job->geometry();
  const int column0 = d.list()->columnWidth(1);
  d.show();
  d.resize(d.size() + QSize(200, 150));
  QApplication::processEvents();
  EXPECT_EQ(list->geometry(), list0.adjusted(0, 0, 200, 150));
  EXPECT_EQ(d.list()->columnWidth(1), column0 + 200);
  EXPECT_EQ(add->geometry(), add0.translated(200, 0));
  EXPECT_EQ(meter->geometry(), meter0.translated(0, 150).adjusted(0, 0, 200, 0));
  EXPECT_EQ(label->geometry(), label0.translated(0, 150));
  EXPECT_EQ(job->geometry(), job0);
  // A long path is cut in its middle; the tooltip holds all of it.
  const std::string path = "/media/" + std::string(200, 'x') + "/end.avi";
  h.AddFiles({{path, 60}});
  EXPECT_EQ(d.list()->textElideMode(), Qt::ElideMiddle);
  EXPECT_TRUE(d.list()->topLevelItem(0)->toolTip(1).startsWith(QString::fromStdString(path)));

  // Kept, within the screen the window opens on.
  const QSize kept =
      d.size().boundedTo(d.screen()->availableGeometry().size()).expandedTo(du.Size(429, 304));
  h.Restart();
  EXPECT_EQ(h.dialog().size(), kept);
  EXPECT_EQ(h.dialog().list()->geometry(),
            list0.adjusted(0, 0, kept.width() - du.Size(429, 304).width(),
                           kept.height() - du.Size(429, 304).height()));
}

// A drop as the file manager makes it: text/uri-list with file addresses.
bool Drop(QWidget* target, QPoint at, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QUrl File(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

TEST(Drops, FilesAndFoldersAreAddedInOrderThroughTheProbe) {
  WindowHarness h("drops");
  ui::CMainDialog& d = h.dialog();
  const std::string single = Touch(h.dir + "/single.avi");
  const std::string folder = h.dir + "/season";
  const std::string e10 = Touch(folder + "/ep10.mkv");
  const std::string e2 = Touch(folder + "/ep2.avi");
  const std::string e1 = Touch(folder + "/Ep1.AVI");
  Touch(folder + "/notes.txt");
  const std::string unreadable = Touch(h.dir + "/broken.avi");
  for (const std::string& p : {single, e10, e2, e1}) {
    h.encoder.media[p] = ScriptedEncoder::Media{30, 640, 480};
  }
  const QPoint on_list = d.list()->geometry().center();
  BoxRecorder boxes;
  ASSERT_TRUE(Drop(&d, on_list, {File(single), File(folder), File(unreadable)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() == 1; }, kEventWaitMs));
  EXPECT_EQ(Paths(d), (std::vector<std::string>{single, e1, e2, e10}));
  EXPECT_EQ(FindById<QLabel>(&d, ids::kStaticUseSpace)->text(), "Use space 1.2%");
  // The add button's refusal, word for word.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(boxes.boxes[0].text.startsWith(QString::fromStdString("Cannot read " + unreadable)))
      << boxes.boxes[0].text.toStdString();

  // Addresses of other machines and folders without video are named, the rest added.
  boxes.boxes.clear();
  const std::string empty = h.dir + "/empty";
  std::filesystem::create_directories(empty);
  ASSERT_TRUE(
      Drop(&d, QPoint(5, 5), {QUrl("https://example.org/a.avi"), File(empty), File(single)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.RowCount() == 5; }, kEventWaitMs));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text.toStdString(),
            "https://example.org/a.avi is not a file on this computer and was not added\n" + empty +
                " holds no video file and was not added");
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);

  // Nothing local, or a job running: the window does not take the drop.
  EXPECT_FALSE(Drop(&d, on_list, {QUrl("https://example.org/b.avi")}));
  d.EnableMainWindow(false);
  EXPECT_FALSE(Drop(&d, on_list, {File(single)}));
  d.EnableMainWindow(true);
  QTest::qWait(20);
  EXPECT_EQ(d.RowCount(), 5);
}

// The program started with files ("Open with", the desktop entry's %F): the files,
// folders and file:// addresses among its arguments join the list as a drop would,
// the start-up switches do not.
TEST(Drops, FilesTheProgramIsStartedWithAreAdded) {
  WindowHarness h("open_files");
  ui::CMainDialog& d = h.dialog();
  const std::string a = Touch(h.dir + "/a film.avi");
  const std::string b = Touch(h.dir + "/shows/b.mkv");
  const std::string c = Touch(h.dir + "/c.mp4");
  for (const std::string& p : {a, b, c}) h.encoder.media[p] = ScriptedEncoder::Media{30, 640, 480};
  const QStringList arguments = {QStringLiteral("vobrisk"), QStringLiteral("-Embedding"),
                                 QString::fromStdString(a),
                                 QString::fromStdString(h.dir + "/shows"), File(c).toString()};
  EXPECT_EQ(ui::FileArguments(arguments), arguments.mid(2));
  d.OpenFiles(ui::FileArguments(arguments));
  EXPECT_EQ(d.RowCount(), 0) << "added once the event loop runs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.RowCount() == 3; }));
  EXPECT_EQ(Paths(d), (std::vector<std::string>{a, b, c}));
}

// The file manager gets its drop back before any probe; then, with probes slower
// than the window's time slice, the rows come one by one with the window taking
// input between them, and a job started meanwhile takes the whole drop first.
TEST(Drops, RowsComeOneByOneAndAJobTakesTheWholeDrop) {
  WindowHarness h("drops_one_by_one");
  ui::CMainDialog& d = h.dialog();
  std::vector<std::string> files;
  QList<QUrl> urls;
  for (int i = 1; i <= 6; ++i) {
    files.push_back(Touch(h.dir + "/part" + std::to_string(i) + ".avi"));
    h.encoder.media[files.back()] = ScriptedEncoder::Media{60, 640, 480};
    urls.push_back(File(files.back()));
  }
  h.encoder.during_probe = [](const std::string&) { QThread::msleep(60); };
  // The turns of the event loop, and at which turn each row came.
  int turns = 0;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  std::vector<int> turn_of_row;
  QObject::connect(d.list()->model(), &QAbstractItemModel::rowsInserted,
                   [&] { turn_of_row.push_back(turns); });
  ticker.start();
  ASSERT_TRUE(Drop(&d, d.list()->geometry().center(), urls.mid(0, 3)));
  EXPECT_EQ(d.RowCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.RowCount() == 3; }, kEventWaitMs));
  EXPECT_EQ(Paths(d), (std::vector<std::string>{files[0], files[1], files[2]}));
  ASSERT_EQ(turn_of_row.size(), 3u);
  EXPECT_LT(turn_of_row[0], turn_of_row[1]);
  EXPECT_LT(turn_of_row[1], turn_of_row[2]);

  // A job asked for while rows are still coming: it sees all of them (its folder
  // dialog, cancelled here, comes after the list is complete).
  ASSERT_TRUE(Drop(&d, d.list()->geometry().center(), urls.mid(3)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.RowCount() == 4; }, kEventWaitMs));
  int rows_at_dialog = -1;
  ui::SetFolderDialogDriver([&](ui::CFolderDialogBase& dialog) {
    rows_at_dialog = d.RowCount();
    dialog.reject();
    return dialog.result();
  });
  d.OnCommand(ids::kButtonDivxToHd);
  EXPECT_TRUE(WaitForJob(d));
  ui::SetFolderDialogDriver({});
  EXPECT_EQ(rows_at_dialog, 6);
  QTest::qWait(20);
  EXPECT_EQ(Paths(d), files);
}

}  // namespace
}  // namespace vobrisk::test
