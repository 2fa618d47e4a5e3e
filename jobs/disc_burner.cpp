// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/disc_burner.h"

#include <sys/stat.h>

#include "jobs/jobs.h"
#include "jobs/path_safety.h"

namespace vobrisk::jobs {
namespace {

constexpr const char kImagePrefix[] = "stdio:";

// The image file a recorder address writes into; empty for a real recorder.
std::string ImagePathOf(const std::string& address) {
  const std::string prefix = kImagePrefix;
  return address.compare(0, prefix.size(), prefix) == 0 ? address.substr(prefix.size()) : "";
}

// One burn's listener: the recorder's events become the stage's reports.
struct BurnListener {
  ProgressSink* progress;
  const CancelToken* cancel;
  LibraryDiscBurner* burner;
};

int HearBurn(int event, void* context, long long* total, long long* done) {
  auto* l = static_cast<BurnListener*>(context);
  if (event == burning::kBurnEventWriting || event == burning::kBurnEventVerifying) {
    l->progress->Progress(kBurnTotal, static_cast<double>(total != nullptr ? *total : 0));
    l->progress->Progress(event == burning::kBurnEventWriting ? kBurnWritten : kBurnVerified,
                          static_cast<double>(done != nullptr ? *done : 0));
  } else {
    l->progress->Progress(kBurnEvent, event);
  }
  if (l->cancel->Cancelled()) l->burner->CancelLiveRecorder();
  return 0;
}

}  // namespace

LibraryDiscBurner::LibraryDiscBurner(burning::BurnLibrary& library,
                                     const burning::RecorderTables& recorders, const JobUi& ui)
    : library_(library), recorders_(recorders), ui_(ui) {}

int LibraryDiscBurner::UsableRecorderCount() { return recorders_.usable.count; }

StageResult LibraryDiscBurner::BurnFolder(const std::string& folder, int recorder_index,
                                          const std::string& label, long long* burn_percent,
                                          ProgressSink& progress, const CancelToken& cancel) {
  const StageResult failed = StageResult::Failed("", -1);  // the user was told
  if (recorder_index < 0 || recorder_index >= recorders_.usable.count) {
    return failed;
  }
  const std::string image = ImagePathOf(recorders_.usable.records[recorder_index].address);
  StagedFile staged;
  if (!image.empty()) {
    if (!CheckTarget(folder, inputs_, recorder_index)) return failed;
    std::string error;
    if (!staged.Create(image, &error)) {
      ShowMessage("Cannot write the disc image " + image + "\n" + error);
      return failed;
    }
  }
  burning::CallReport report;
  if (library_.Start(report) != burning::kExceptionNone) {
    ShowMessage("Fail to start the burning library: " + report.text);
    return failed;
  }
  burning::BurnRequest request;
  request.folder = folder;
  request.recorder_address = image.empty() ? recorders_.usable.records[recorder_index].address
                                           : burning::ImageFileAddress(staged.path());
  request.test_write = options_.simulate;
  request.disc = options_.disc;
  request.verify = options_.verify;
  request.write_speed = options_.write_speed;
  request.eject = options_.eject;
  // An image file is one disc; copies of it are copies of the file.
  request.copies = image.empty() ? options_.copies : 1;
  request.label_setting = label;
  BurnListener listener{&progress, &cancel, this};
  request.progress = &HearBurn;
  request.progress_context = &listener;
  request.burn_percent = burn_percent;
  request.burner = &burner_;
  live_ = BurnLive{};
  long status = burning::BurnDvdFolder(library_, *this, request);
  library_.Stop();
  burner_ = {};
  if (status != 0) return StageResult::Failed("", static_cast<int>(status));
  // A simulation writes nothing: an older image stays as it was.
  if (!image.empty() && !options_.simulate) {
    std::string error;
    if (!staged.Commit(&error)) {
      ShowMessage(error);
      return failed;
    }
    approved_image_.clear();
  }
  return {};
}

std::string LibraryDiscBurner::ImagePath(int recorder_index) {
  if (recorder_index < 0 || recorder_index >= recorders_.usable.count) return "";
  return ImagePathOf(recorders_.usable.records[recorder_index].address);
}

bool LibraryDiscBurner::CheckTarget(const std::string& folder,
                                    const std::vector<std::string>& inputs, int recorder_index) {
  inputs_ = inputs;
  if (recorder_index < 0 || recorder_index >= recorders_.usable.count) return true;
  const std::string image = ImagePathOf(recorders_.usable.records[recorder_index].address);
  if (image.empty()) return true;
  const std::string conflict = OutputConflict(image, inputs, {folder});
  if (!conflict.empty()) {
    ShowMessage("Cannot write the disc image: " + conflict);
    return false;
  }
  if (PathTaken(image) && image != approved_image_) {
    if (!ui_.prompts->AskOkCancel(ReplaceQuestion(image), kConfirmCaption,
                                  MessageIcon::kQuestion)) {
      ShowMessage("The disc image " + image + " was kept as it was");
      return false;
    }
    approved_image_ = image;
  }
  return true;
}

void LibraryDiscBurner::CancelLiveRecorder() { burning::CancelPublishedBurner(burner_); }

void LibraryDiscBurner::ShowMessage(const std::string& text) {
  ui_.prompts->ShowMessage(text, kAppName, MessageIcon::kNone);
}

bool LibraryDiscBurner::AskOkCancel(const std::string& text) {
  return ui_.prompts->AskOkCancel(text, kAppName, MessageIcon::kNone);
}

void LibraryDiscBurner::SetStatusText(const std::string& text) {
  ui_.progress->SetStatusText(text);
}

void LibraryDiscBurner::SetBarPosition(int position) { ui_.progress->SetPosition(position); }

void LibraryDiscBurner::PumpAllMessages() { ui_.pump->PumpAllMessages(); }

void LibraryDiscBurner::SetCopy(int copy, int copies) {
  live_.copy = copy;
  live_.copies = copies;
}

std::vector<int> LibraryDiscBurner::WriteSpeeds(int recorder_index) {
  std::vector<int> speeds;
  if (recorder_index < 0 || recorder_index >= recorders_.usable.count) return speeds;
  const std::string address = recorders_.usable.records[recorder_index].address;
  if (!ImagePathOf(address).empty()) return speeds;  // a file has no speeds
  burning::CallReport report;
  if (library_.Start(report) != burning::kExceptionNone) return speeds;
  burning::Recorder* recorder = nullptr;
  if (library_.CreateRecorder(address, nullptr, nullptr, &recorder, report) == 0) {
    library_.GetWriteSpeeds(recorder, speeds, report);
    library_.DestroyRecorder(&recorder);
  }
  library_.Stop();
  return speeds;
}

BurnLive LibraryDiscBurner::Live() {
  BurnLive live = live_;
  if (burner_.library != nullptr && burner_.recorder != nullptr) {
    live.buffer_fill = burner_.library->BufferFill(burner_.recorder);
  }
  return live;
}

}  // namespace vobrisk::jobs
