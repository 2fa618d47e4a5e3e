// SPDX-License-Identifier: GPL-3.0-or-later
// Fakes of every interface the jobs reach: they record each call as one line of
// text in a shared log, so a test can check both what happened and in what order.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jobs/console_job_ui.h"
#include "jobs/jobs.h"

namespace vobrisk::jobs::test {

using Log = std::vector<std::string>;

class FakeClock : public Clock {
 public:
  std::uint32_t NowMs() override { return now; }
  std::uint32_t now = 1000;
};

class FakeUi : public JobPrompts,
               public ProgressView,
               public MessagePump,
               public MainWindowView,
               public MemorySourceList {
 public:
  explicit FakeUi(Log& log) : log_(log) {}
  JobUi Ui();

  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool AskOkCancel(const std::string& text, const std::string& caption, MessageIcon icon) override;

  void SetCaption(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetDetailText(const std::string& text) override { detail = text; }
  void SetRange(int low, int high) override;
  void SetPosition(int position) override;
  void Show() override;
  void Hide() override;
  void Repaint() override;

  void PumpOneMessage() override;
  void PumpAllMessages() override;

  void EnableMainWindow(bool enable) override;
  std::string TemporaryFolderText() override { return temporary_folder_edit; }
  void SetTemporaryFolderText(const std::string& text) override;
  std::string DvdLabelText() override { return dvd_label_edit; }
  int RecorderSelection() override { return recorder_selection; }
  void StopPreviewForJob() override;
  bool AskOutputFolder(std::string& folder_text) override;
  bool AskMovieFolderToBurn(const std::string& folder_text,
                            std::string& burn_source_folder) override;
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& start) override;

  void SelectRow(int row) override;
  void DeselectRow(int row) override;
  void FocusList() override;
  void SetMeter(const std::string& text, int position) override;

  // Answers, taken in order; when empty the defaults answer.
  std::deque<bool> yes_no_answers;
  std::deque<bool> ok_cancel_answers;
  bool default_yes_no = true;
  bool default_ok_cancel = true;
  // Runs at every pump (a Cancel press can be simulated from here).
  std::function<void()> on_pump;

  std::string temporary_folder_edit;
  std::string dvd_label_edit = "vobrisk";
  int recorder_selection = 0;
  // The folder dialogs: empty means Cancel.
  std::string output_folder_choice;
  std::string burn_folder_choice;
  std::optional<std::string> browse_choice;

  std::string caption;
  std::string status;
  std::string detail;
  // Every question box stays open this long on `clock` (when set).
  FakeClock* clock = nullptr;
  std::uint32_t question_open_ms = 0;
  int position = -1;
  bool shown = false;
  bool enabled = true;
  int pumps = 0;

 private:
  void Record(const std::string& line) { log_.push_back(line); }
  Log& log_;
};

// The encoder library: probes answer from `media`, encodings report positions
// and write the output file.
class FakeEncoder : public EncoderCall {
 public:
  struct Media {
    double duration = 0;
    int width = 0;
    int height = 0;
    double film_speed = 0;  // > 0: film, reported as kind -4 when the probe asks
  };
  explicit FakeEncoder(Log& log) : log_(log) {}
  StageResult Encode(const EncodeRequest& request, ProgressSink& progress,
                     const CancelToken& cancel) override;
  ProbeInfo Probe(const std::string& source, bool film_speed) override;
  int ListTracks(const std::string& source, std::string* listing, std::string* error) override;

  std::map<std::string, Media> media;  // by source path; a missing path reports nothing
  std::map<std::string, int>
      probe_results;  // by source path: a probe returns this, reporting nothing
  // Track listings by source path; a missing path answers -1 (not known).
  std::map<std::string, std::string> listings;
  std::vector<EncodeRequest> requests;  // the encodings
  struct ProbeCall {
    std::string source;
    bool film_speed = false;
  };
  std::vector<ProbeCall> probes;
  // Positions reported (kind 1) while encoding; the last one is the duration.
  int reports_per_file = 4;
  // Runs before report `report` of encoding number `index` (0-based among encodings).
  std::function<void(int index, int report)> on_report;
  bool write_output = true;
  // When set, the output is a copy of this file (a real program stream).
  std::string content_file;
  int result = 0;  // != 0: every call fails with this code and error_text
  std::string error_text;
  int encodings = 0;

 private:
  Log& log_;
};

// The description builder: records the description, reports kinds 2 and 3 and
// writes a few DVD files into the output folder.
class FakeBuilder : public MovieBuilder {
 public:
  struct Script {
    int result = 0;
    std::string last_error;
    std::vector<double> kind2 = {0, 50, 100};
    std::vector<double> kind3 = {0, 50, 100};
    // Runs before each report with its kind and value.
    std::function<void(int kind, double value)> on_report;
  };
  FakeBuilder(Log& log, Script& script) : log_(log), script_(script) {}

  int SetOutputFolder(const std::string& folder) override;
  int AddTitleSet() override;
  int AddTitleProgramChain(int type, int argument) override;
  int AddSource(const std::string& file, int position, int interval, int duration) override;
  int MenuLanguage() override;
  int SetAudioLanguage(int stream, const std::string& language) override;
  int SetSubpictureLanguage(int stream, const std::string& language) override;
  int SetSubpicturePalette(const std::vector<uint32_t>& colours) override;
  int ShowSubpicture(int stream) override;
  StageResult Run(ProgressSink& progress, const CancelToken& cancel) override;
  std::string LastError() override { return script_.last_error; }
  // The menu disc's calls, logged with their commands in hexadecimal.
  int AddTitleProgramChainWithCommands(const Commands& post, const Commands& pre) override;
  int AddMenuPage(const std::string& file,
                  const std::vector<CDvdDescriptionBuilder::MenuButton>& buttons, bool root,
                  const Commands& pre, const int palette[16], unsigned select_colours,
                  unsigned action_colours, int go_up, bool loop) override;
  int AddMenuCommandChain(const Commands& pre) override;
  int AddManagerTitleMenu(const Commands& pre) override;
  int AddMenuEntryChain(const Commands& pre, int entry) override;
  int AddManagerCommandChain(const Commands& pre) override;
  int SetFirstPlay(const Commands& pre) override;
  int AddSourceWithChapters(const std::string& file, const std::vector<double>& starts) override;

 private:
  Log& log_;
  Script& script_;
  std::string folder_;
};

class FakeBurner : public DiscBurner {
 public:
  explicit FakeBurner(Log& log) : log_(log) {}
  int UsableRecorderCount() override { return recorders; }
  StageResult BurnFolder(const std::string& folder, int recorder_index, const std::string& label,
                         long long* burn_percent, ProgressSink& progress,
                         const CancelToken& cancel) override;
  void CancelLiveRecorder() override;
  void SetOptions(const BurnOptions& o) override { options = o; }
  BurnLive Live() override { return live; }

  int recorders = 1;
  int result = 0;
  BurnOptions options;  // as the job set them last
  BurnLive live;
  std::function<void()> during_burn;

 private:
  Log& log_;
};

// Menu pages: keeps what each page shows and writes a small file in its place.
class FakeMenuPages : public MenuPageWriter {
 public:
  explicit FakeMenuPages(Log& log) : log_(log) {}
  int Write(const menu::PageContent& content, const menu::PageLayout& layout,
            const menu::PageLook& look, const std::string& file, std::string* error) override;

  std::vector<menu::PageContent> pages;
  std::vector<menu::PageLook> looks;
  std::vector<int> button_counts;  // per page, of its layout

 private:
  Log& log_;
};

// Everything wired together around one JobControl.
struct JobRig {
  // With the fake builder, or with the one `make_builder` gives.
  explicit JobRig(MovieBuilderFactory make_builder = nullptr);
  // Adds files through the add dialog; each gets `media` in the fake encoder.
  void AddMedia(const std::string& path, double duration, int width = 640, int height = 480);
  // Log lines that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
  bool HasLine(const std::string& line) const;

  Log log;
  Project project;
  JobSettings& settings = project.settings;
  FakeClock clock;
  FakeUi ui{log};
  FakeEncoder encoder{log};
  FakeBuilder::Script builder_script;
  FakeBurner burner{log};
  FakeMenuPages menu_pages{log};
  std::unique_ptr<JobControl> control;
};

// A scratch folder of the running test (unique per test, so tests run in parallel).
std::string TestDir();
// Whether a path exists.
bool Exists(const std::string& path);
// Writes a small file.
void Touch(const std::string& path, const std::string& content = "x");

}  // namespace vobrisk::jobs::test
