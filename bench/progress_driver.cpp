// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the progress callback the way the engine does while it scans: one report
// per 2048-byte pack of a 4.7 GB disc, the percent changing only now and then.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "jobs/jobs.h"

using namespace vobrisk::jobs;

namespace {

struct CountingUi : JobPrompts, ProgressView, MessagePump, MainWindowView, SourceListView {
  long pumps = 0, texts = 0;
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
  bool AskOkCancel(const std::string&, const std::string&, MessageIcon) override { return false; }
  void SetCaption(const std::string&) override {}
  void SetStatusText(const std::string&) override { ++texts; }
  void SetRange(int, int) override {}
  void SetPosition(int) override {}
  void Show() override {}
  void Hide() override {}
  void Repaint() override {}
  void PumpOneMessage() override { ++pumps; }
  void PumpAllMessages() override { ++pumps; }
  void EnableMainWindow(bool) override {}
  std::string TemporaryFolderText() override { return ""; }
  void SetTemporaryFolderText(const std::string&) override {}
  std::string DvdLabelText() override { return ""; }
  int RecorderSelection() override { return 0; }
  void StopPreviewForJob() override {}
  bool AskOutputFolder(std::string&) override { return false; }
  bool AskMovieFolderToBurn(const std::string&, std::string&) override { return false; }
  std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  int RowCount() override { return 0; }
  void InsertRow(int, const std::string&, const std::string&, const std::string&) override {}
  void DeleteRow(int) override {}
  std::string RowText(int, int) override { return ""; }
  void SetRowText(int, int, const std::string&) override {}
  int SelectedRow() override { return -1; }
  void SelectRow(int) override {}
  void DeselectRow(int) override {}
  void FocusList() override {}
  void SetMeter(const std::string&, int) override {}
  std::vector<std::string> AskFilesToAdd() override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  const long packs = argc > 1 ? std::atol(argv[1]) : 4700000000L / 2048;
  CountingUi ui;
  JobUi job_ui{&ui, &ui, &ui, &ui, &ui, &SystemClock()};
  JobSettings settings = DefaultSettings();
  JobControl control(settings, job_ui, JobServices{});
  control.state().step_count = 3;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < packs; ++i) {
    ProgressCallback(2, static_cast<double>(i * 100 / packs));
  }
  for (long i = 0; i < packs / 8; ++i) {  // the NAV fix reports once per VOBU
    ProgressCallback(3, static_cast<double>(i * 100 / (packs / 8)));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long reports = packs + packs / 8;
  std::printf("reports: %ld\n", reports);
  std::printf("time: %.3f s (%.1f ns per report)\n", seconds, seconds * 1e9 / reports);
  std::printf("status texts set: %ld\n", ui.texts);
  std::printf("pumps: %ld (%.2f per report)\n", ui.pumps, static_cast<double>(ui.pumps) / reports);
  return 0;
}
