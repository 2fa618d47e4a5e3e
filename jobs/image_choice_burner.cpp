// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/image_choice_burner.h"

#include "burning/recorders.h"

namespace vobrisk::jobs {

ImageChoiceBurner::ImageChoiceBurner(DiscBurner& recorders, burning::BurnLibrary& library,
                                     const JobUi& ui, ImagePathAsker ask_path)
    : recorders_(recorders), library_(library), ui_(ui), ask_path_(std::move(ask_path)) {}

int ImageChoiceBurner::UsableRecorderCount() { return recorders_.UsableRecorderCount() + 1; }

StageResult ImageChoiceBurner::BurnFolder(const std::string& folder, int recorder_index,
                                          const std::string& label, long long* burn_percent,
                                          ProgressSink& progress, const CancelToken& cancel) {
  if (recorder_index != ImageIndex()) {
    return recorders_.BurnFolder(folder, recorder_index, label, burn_percent, progress, cancel);
  }
  // Normally chosen by CheckTarget before the job; asked now otherwise.
  if (!image_ && !ChooseImage(folder)) return StageResult::Failed("", -1);
  std::unique_ptr<LibraryDiscBurner> burner = std::move(image_);
  // Checked again (the replace question is not asked twice): the folder or
  // the file may have changed while the job ran.
  burner->SetOptions(options_);
  if (!burner->CheckTarget(folder, inputs_, 0)) return StageResult::Failed("", -1);
  image_burner_ = burner.get();
  const StageResult result = burner->BurnFolder(folder, 0, label, burn_percent, progress, cancel);
  image_burner_ = nullptr;
  return result;
}

bool ImageChoiceBurner::ChooseImage(const std::string& folder) {
  image_.reset();
  const std::optional<std::string> path = ask_path_ ? ask_path_() : std::nullopt;
  if (!path || path->empty()) return false;
  tables_ = burning::RecorderTables{};
  tables_.devices.records[0] = burning::ImageFileRecord(*path);
  tables_.devices.count = 1;
  tables_.usable = tables_.devices;
  auto burner = std::make_unique<LibraryDiscBurner>(library_, tables_, ui_);
  if (!burner->CheckTarget(folder, inputs_, 0)) return false;
  image_ = std::move(burner);
  return true;
}

bool ImageChoiceBurner::CheckTarget(const std::string& folder,
                                    const std::vector<std::string>& inputs, int recorder_index) {
  inputs_ = inputs;
  image_.reset();
  // The image's name is asked before the job starts, not after its conversion.
  if (recorder_index == ImageIndex()) return ChooseImage(folder);
  return recorders_.CheckTarget(folder, inputs, recorder_index);
}

void ImageChoiceBurner::SetOptions(const BurnOptions& options) {
  options_ = options;
  recorders_.SetOptions(options);
}

BurnLive ImageChoiceBurner::Live() {
  return image_burner_ != nullptr ? image_burner_->Live() : recorders_.Live();
}

std::vector<int> ImageChoiceBurner::WriteSpeeds(int recorder_index) {
  if (recorder_index == ImageIndex()) return {};
  return recorders_.WriteSpeeds(recorder_index);
}

void ImageChoiceBurner::CancelLiveRecorder() {
  if (image_burner_ != nullptr) {
    image_burner_->CancelLiveRecorder();
    return;
  }
  recorders_.CancelLiveRecorder();
}

}  // namespace vobrisk::jobs
