#include "jobs/image_choice_burner.h"

#include "burning/recorders.h"

namespace vobrisk::jobs {

ImageChoiceBurner::ImageChoiceBurner(DiscBurner& recorders, burning::BurnLibrary& library,
                                     const JobUi& ui, ImagePathAsker ask_path)
    : recorders_(recorders), library_(library), ui_(ui), ask_path_(std::move(ask_path)) {}

int ImageChoiceBurner::UsableRecorderCount() { return recorders_.UsableRecorderCount() + 1; }

int ImageChoiceBurner::BurnFolder(const std::string& folder, int recorder_index,
                                  const std::string& label, long long* burn_percent) {
  if (recorder_index != ImageIndex()) {
    return recorders_.BurnFolder(folder, recorder_index, label, burn_percent);
  }
  const std::optional<std::string> path = ask_path_ ? ask_path_() : std::nullopt;
  if (!path || path->empty()) return -1;
  burning::RecorderTables tables;
  tables.devices.records[0] = burning::ImageFileRecord(*path);
  tables.devices.count = 1;
  tables.usable = tables.devices;
  LibraryDiscBurner burner(library_, tables, ui_);
  burner.SetOptions(options_);
  if (!burner.CheckTarget(folder, inputs_, 0)) return -1;
  image_burner_ = &burner;
  const int result = burner.BurnFolder(folder, 0, label, burn_percent);
  image_burner_ = nullptr;
  return result;
}

bool ImageChoiceBurner::CheckTarget(const std::string& folder,
                                    const std::vector<std::string>& inputs, int recorder_index) {
  inputs_ = inputs;
  if (recorder_index == ImageIndex()) return true;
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
