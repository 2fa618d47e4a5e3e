#include "jobs/disc_burner.h"

#include "jobs/jobs.h"

namespace vobrisk::jobs {

LibraryDiscBurner::LibraryDiscBurner(burning::BurnLibrary& library,
                                     const burning::RecorderTables& recorders, const JobUi& ui)
    : library_(library), recorders_(recorders), ui_(ui) {}

int LibraryDiscBurner::UsableRecorderCount() { return recorders_.usable.count; }

int LibraryDiscBurner::BurnFolder(const std::string& folder, int recorder_index,
                                  const std::string& label, long long* burn_percent) {
  if (recorder_index < 0 || recorder_index >= recorders_.usable.count) {
    return -1;
  }
  burning::CallReport report;
  if (library_.Start(report) != burning::kExceptionNone) {
    ShowMessage("Fail to start the burning library: " + report.text);
    return -1;
  }
  burning::BurnRequest request;
  request.folder = folder;
  request.recorder_address = recorders_.usable.records[recorder_index].address;
  request.test_write = false;
  request.label_setting = label;
  request.progress = &BurnProgressCallback;
  request.burn_percent = burn_percent;
  request.burner = &burner_;
  long status = burning::BurnDvdFolder(library_, *this, request);
  library_.Stop();
  burner_ = {};
  return status == 0 ? 0 : -1;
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

}  // namespace vobrisk::jobs
