// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs::test {
namespace {

const char* IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kNone:
      return "";
    case MessageIcon::kInformation:
      return "info";
    case MessageIcon::kQuestion:
      return "question";
    case MessageIcon::kWarning:
      return "warning";
    case MessageIcon::kError:
      return "error";
  }
  return "?";
}

}  // namespace

std::string TestDir() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("jobs/") + info->test_suite_name() + "." + info->name();
  for (char& c : name) {
    if (c == '/' && &c != &name[4]) c = '_';
  }
  return vobrisk::test::ScratchDir(name);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void Touch(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// ---------------------------------------------------------------------------
// FakeUi

JobUi FakeUi::Ui() {
  JobUi ui;
  ui.prompts = this;
  ui.progress = this;
  ui.pump = this;
  ui.window = this;
  ui.list = this;
  return ui;
}

void FakeUi::ShowMessage(const std::string& text, const std::string& caption_text,
                         MessageIcon icon) {
  Record("message[" + caption_text + "|" + IconName(icon) + "] " + text);
}

bool FakeUi::AskYesNo(const std::string& text, const std::string& caption_text, MessageIcon icon) {
  if (clock != nullptr) clock->now += question_open_ms;
  bool answer = default_yes_no;
  if (!yes_no_answers.empty()) {
    answer = yes_no_answers.front();
    yes_no_answers.pop_front();
  }
  Record("yesno[" + caption_text + "|" + IconName(icon) + "] " + text + " -> " +
         (answer ? "yes" : "no"));
  return answer;
}

bool FakeUi::AskOkCancel(const std::string& text, const std::string& caption_text,
                         MessageIcon icon) {
  bool answer = default_ok_cancel;
  if (!ok_cancel_answers.empty()) {
    answer = ok_cancel_answers.front();
    ok_cancel_answers.pop_front();
  }
  Record("okcancel[" + caption_text + "|" + IconName(icon) + "] " + text + " -> " +
         (answer ? "ok" : "cancel"));
  return answer;
}

void FakeUi::SetCaption(const std::string& text) {
  caption = text;
  Record("caption " + text);
}

void FakeUi::SetStatusText(const std::string& text) {
  status = text;
  Record("status " + text);
}

void FakeUi::SetRange(int low, int high) {
  Record("range " + std::to_string(low) + "-" + std::to_string(high));
}

void FakeUi::SetPosition(int value) {
  position = value;
  Record("position " + std::to_string(value));
}

void FakeUi::Show() {
  shown = true;
  Record("show");
}

void FakeUi::Hide() {
  shown = false;
  Record("hide");
}

void FakeUi::Repaint() { Record("repaint"); }

void FakeUi::PumpOneMessage() {
  ++pumps;
  if (on_pump) on_pump();
}

void FakeUi::PumpAllMessages() {
  ++pumps;
  Record("pump-all");
  if (on_pump) on_pump();
}

void FakeUi::EnableMainWindow(bool enable) {
  enabled = enable;
  Record(enable ? "enable" : "disable");
}

void FakeUi::SetTemporaryFolderText(const std::string& text) {
  temporary_folder_edit = text;
  Record("temporary-folder-edit " + text);
}

void FakeUi::StopPreviewForJob() { Record("stop-preview"); }

bool FakeUi::AskOutputFolder(std::string& folder_text) {
  Record("output-folder-dialog " + folder_text);
  if (output_folder_choice.empty()) return false;
  folder_text = output_folder_choice;
  return true;
}

bool FakeUi::AskMovieFolderToBurn(const std::string& folder_text, std::string& burn_source_folder) {
  Record("burn-folder-dialog " + folder_text);
  if (burn_folder_choice.empty()) return false;
  burn_source_folder = burn_folder_choice;
  return true;
}

std::optional<std::string> FakeUi::BrowseForFolder(const std::string& title,
                                                   const std::string& start) {
  Record("browse[" + title + "] " + start);
  return browse_choice;
}

void FakeUi::SelectRow(int row) {
  MemorySourceList::SelectRow(row);
  Record("select " + std::to_string(row));
}

void FakeUi::DeselectRow(int row) {
  MemorySourceList::DeselectRow(row);
  Record("deselect " + std::to_string(row));
}

void FakeUi::FocusList() { Record("focus-list"); }

void FakeUi::SetMeter(const std::string& text, int value) {
  MemorySourceList::SetMeter(text, value);
  Record("meter " + text + " " + std::to_string(value));
}

// ---------------------------------------------------------------------------
// FakeEncoder

ProbeInfo FakeEncoder::Probe(const std::string& source, bool film_speed) {
  probes.push_back({source, film_speed});
  ProbeInfo info;
  if (result != 0) {
    log_.push_back("encode-failed " + source);
    info.result = StageResult::Failed(error_text, result);
    return info;
  }
  log_.push_back("probe " + source);
  auto refused = probe_results.find(source);
  if (refused != probe_results.end()) {
    info.result = StageResult::Failed("", refused->second);
    return info;
  }
  auto found = media.find(source);
  if (found != media.end()) {
    info.duration = found->second.duration;
    info.width = found->second.width;
    info.height = found->second.height;
    info.reports = 3;
    if (film_speed && found->second.film_speed > 0) {
      info.film_speed = found->second.film_speed;
      info.reports++;
    }
  }
  return info;
}

StageResult FakeEncoder::Encode(const EncodeRequest& request, ProgressSink& progress,
                                const CancelToken& cancel) {
  requests.push_back(request);
  if (result != 0) {
    log_.push_back("encode-failed " + request.source);
    return StageResult::Failed(error_text, result);
  }
  auto found = media.find(request.source);
  const int index = encodings++;
  log_.push_back("encode " + request.source + " -> " + request.output);
  double duration = found != media.end() ? found->second.duration : 0;
  // As the library: film sped up for PAL ends sooner.
  if (found != media.end() && found->second.film_speed > 0 && request.film_fast &&
      request.tv_mode != 1) {
    duration /= found->second.film_speed;
  }
  bool stopped = false;
  for (int r = 0; r < reports_per_file && !stopped; ++r) {
    if (on_report) on_report(index, r);
    double position = reports_per_file > 1 ? duration * r / (reports_per_file - 1) : duration;
    progress.Progress(kEncodePosition, position);
    stopped = cancel.Cancelled();
  }
  if (write_output && !content_file.empty() && !stopped) {
    std::ifstream in(content_file, std::ios::binary);
    std::ofstream(request.output, std::ios::binary) << in.rdbuf();
  } else if (write_output) {
    Touch(request.output, stopped ? "partial" : "mpeg program stream");
  }
  // The library returns stopped; the job decides by its own stop flag.
  return stopped ? StageResult::Stopped() : StageResult{};
}

int FakeEncoder::ListTracks(const std::string& source, std::string* listing, std::string*) {
  auto found = listings.find(source);
  if (found == listings.end()) return -1;
  *listing = found->second;
  return 0;
}

// ---------------------------------------------------------------------------
// FakeBuilder

int FakeBuilder::SetOutputFolder(const std::string& folder) {
  folder_ = folder;
  log_.push_back("builder folder " + folder);
  return 0;
}

int FakeBuilder::AddTitleSet() {
  log_.push_back("builder title-set");
  return 0;
}

int FakeBuilder::AddTitleProgramChain(int type, int argument) {
  log_.push_back("builder pgc " + std::to_string(type) + " " + std::to_string(argument));
  return 0;
}

int FakeBuilder::AddSource(const std::string& file, int position, int interval, int duration) {
  log_.push_back("builder source " + file + " " + std::to_string(position) + " " +
                 std::to_string(interval) + " " + std::to_string(duration));
  return 0;
}

int FakeBuilder::MenuLanguage() {
  log_.push_back("builder menu-language");
  return 0;
}

int FakeBuilder::SetAudioLanguage(int stream, const std::string& language) {
  log_.push_back("builder audio-language " + std::to_string(stream) + " " + language);
  return 0;
}

int FakeBuilder::SetSubpictureLanguage(int stream, const std::string& language) {
  log_.push_back("builder subpicture-language " + std::to_string(stream) + " " + language);
  return 0;
}

int FakeBuilder::SetSubpicturePalette(const std::vector<uint32_t>& colours) {
  log_.push_back("builder palette " + std::to_string(colours.size()));
  return 0;
}

int FakeBuilder::ShowSubpicture(int stream) {
  log_.push_back("builder show-subpicture " + std::to_string(stream));
  return 0;
}

namespace {

std::string Hex(const MovieBuilder::Commands& commands) {
  std::string out;
  for (const std::array<uint8_t, 8>& c : commands) {
    char text[18];
    std::snprintf(text, sizeof text, " %02x%02x%02x%02x%02x%02x%02x%02x", c[0], c[1], c[2], c[3],
                  c[4], c[5], c[6], c[7]);
    out += text;
  }
  return out;
}

}  // namespace

int FakeBuilder::AddTitleProgramChainWithCommands(const Commands& post, const Commands& pre) {
  log_.push_back("builder title-commands" + Hex(post) + (pre.empty() ? "" : " pre" + Hex(pre)));
  return 0;
}

int FakeBuilder::AddMenuPage(const std::string& file,
                             const std::vector<CDvdDescriptionBuilder::MenuButton>& buttons,
                             bool root, const Commands& pre, const int*, unsigned, unsigned,
                             int go_up, bool loop) {
  log_.push_back("builder menu-page " + file + (root ? " root" : "") + " buttons " +
                 std::to_string(buttons.size()) + Hex(pre) +
                 (go_up != 0 ? " up " + std::to_string(go_up) : "") + (loop ? " loop" : ""));
  return 0;
}

int FakeBuilder::AddMenuCommandChain(const Commands& pre) {
  log_.push_back("builder menu-chain" + Hex(pre));
  return 0;
}

int FakeBuilder::AddManagerTitleMenu(const Commands& pre) {
  log_.push_back("builder manager-title-menu" + Hex(pre));
  return 0;
}

int FakeBuilder::AddMenuEntryChain(const Commands& pre, int entry) {
  log_.push_back("builder menu-entry-chain " + std::to_string(entry) + Hex(pre));
  return 0;
}

int FakeBuilder::AddManagerCommandChain(const Commands& pre) {
  log_.push_back("builder manager-chain" + Hex(pre));
  return 0;
}

int FakeBuilder::AddSourceWithChapters(const std::string& file, const std::vector<double>& starts) {
  std::string text = "builder source " + file + " chapters";
  for (double s : starts) {
    char at[32];
    std::snprintf(at, sizeof at, " %g", s);
    text += at;
  }
  log_.push_back(text);
  return 0;
}

int FakeBuilder::SetFirstPlay(const Commands& pre) {
  log_.push_back("builder first-play" + Hex(pre));
  return 0;
}

int FakeMenuPages::Write(const menu::PageContent& content, const menu::PageLayout& layout,
                         const menu::PageLook& look, const std::string& file, std::string*) {
  log_.push_back("menu-page-write " + file);
  pages.push_back(content);
  looks.push_back(look);
  button_counts.push_back(static_cast<int>(layout.buttons.size()));
  Touch(file);
  return 0;
}

StageResult FakeBuilder::Run(ProgressSink& progress, const CancelToken& cancel) {
  log_.push_back("builder run");
  mkdir(folder_.c_str(), 0777);
  mkdir((folder_ + "VIDEO_TS").c_str(), 0777);
  mkdir((folder_ + "AUDIO_TS").c_str(), 0777);
  Touch(folder_ + "VIDEO_TS/VTS_01_1.VOB");
  auto report = [&](int kind, double value) {
    if (script_.on_report) script_.on_report(kind, value);
    progress.Progress(kind, value);
    return cancel.Cancelled();
  };
  for (double v : script_.kind2) {
    if (report(kAuthorPercent, v)) return StageResult::Stopped();
  }
  Touch(folder_ + "VIDEO_TS/VTS_01_0.IFO");
  for (double v : script_.kind3) {
    if (report(kNavFixPercent, v)) return StageResult::Stopped();
  }
  if (script_.result != 0) return StageResult::Failed(script_.last_error, script_.result);
  Touch(folder_ + "VIDEO_TS/VTS_01_0.BUP");
  Touch(folder_ + "VIDEO_TS/VIDEO_TS.IFO");
  Touch(folder_ + "VIDEO_TS/VIDEO_TS.BUP");
  return {};
}

// ---------------------------------------------------------------------------
// FakeBurner

StageResult FakeBurner::BurnFolder(const std::string& folder, int recorder_index,
                                   const std::string& label, long long* burn_percent, ProgressSink&,
                                   const CancelToken&) {
  log_.push_back("burn " + folder + " #" + std::to_string(recorder_index) + " label " + label +
                 " percent " + std::to_string(burn_percent != nullptr ? *burn_percent : -1));
  if (during_burn) during_burn();
  return result == 0 ? StageResult{} : StageResult::Failed("", result);
}

void FakeBurner::CancelLiveRecorder() { log_.push_back("burner-cancel"); }

// ---------------------------------------------------------------------------
// JobRig

JobRig::JobRig(MovieBuilderFactory make_builder) {
  settings = DefaultSettings();
  JobUi ui_set = ui.Ui();
  ui_set.clock = &clock;
  JobServices services;
  services.encoder = &encoder;
  services.make_builder =
      make_builder ? std::move(make_builder) : [this]() -> std::unique_ptr<MovieBuilder> {
    return std::make_unique<FakeBuilder>(log, builder_script);
  };
  services.burner = &burner;
  services.menu_pages = &menu_pages;
  control = std::make_unique<JobControl>(project, ui_set, services);
}

void JobRig::AddMedia(const std::string& path, double duration, int width, int height) {
  encoder.media[path] = {duration, width, height};
  ui.files_to_add = {path};
  control->AddChosenFiles();
}

std::vector<std::string> JobRig::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : log) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

bool JobRig::HasLine(const std::string& line) const {
  return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace vobrisk::jobs::test
