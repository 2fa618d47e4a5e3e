// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/recorders.h"

namespace vobrisk::burning {
namespace {

// The burn event callback of a recorder opened only to be looked at.
int IgnoreEvents(int, void*, long long*, long long*) { return 0; }

void AddDevice(BurnLibrary& library, RecorderTable& devices, const std::string& address) {
  if (devices.count == kRecorderPlaces) return;  // the table is full: later devices are left out
  RecorderRecord& record = devices.records[devices.count];
  record = RecorderRecord{};
  record.address = address;
  const std::string name = library.DeviceName(address);
  if (name.size() >= 2 && name[1] == ':') record.drive = name.substr(0, 2);

  Recorder* recorder = nullptr;
  CallReport report;
  if (library.CreateRecorder(address, &IgnoreEvents, nullptr, &recorder, report) != 0) {
    if (recorder != nullptr) library.DestroyRecorder(&recorder);
    return;  // a device that cannot be opened is skipped
  }
  DeviceInformation info;
  report = CallReport{};
  library.GetDeviceInformation(recorder, info, report);
  record.vendor = info.vendor.substr(0, kVendorChars);
  record.product = info.product.substr(0, kProductChars);
  MediaFormats formats;
  MediaFormatsEx formats_ex;
  report = CallReport{};
  library.GetSupportedMediaFormats(recorder, formats, report);
  report = CallReport{};
  library.GetSupportedMediaFormatsEx(recorder, formats_ex, report);
  record.dvd_writer = (formats.write_dvdr || formats.write_dvdram || formats_ex.write_dvd_plus_r ||
                       formats_ex.write_dvd_plus_rw)
                          ? 1
                          : 0;
  ++devices.count;
  library.DestroyRecorder(&recorder);
}

}  // namespace

RecorderRecord ImageFileRecord(const std::string& image_path) {
  RecorderRecord record;
  record.address = ImageFileAddress(image_path);
  record.vendor = "Vobrisk";
  record.product = "Image file";
  record.dvd_writer = 1;
  return record;
}

std::string RecorderDisplayText(const RecorderRecord& record) {
  if (!record.vendor.empty() && record.vendor[0] == ' ') return record.product;
  return record.vendor + " " + record.product;
}

std::vector<std::string> UsableRecorderTexts(const RecorderTables& tables) {
  std::vector<std::string> texts;
  for (int i = 0; i < tables.usable.count; ++i) {
    texts.push_back(RecorderDisplayText(tables.usable.records[i]));
  }
  return texts;
}

void DiscoverRecorders(BurnLibrary& library, RecorderTables& tables, int& recorder_index,
                       std::FILE* log) {
  tables.devices.count = 0;
  tables.usable.count = 0;
  CallReport report;
  library.Start(report);
  library.FindDevices(
      [&](const std::string& address) { AddDevice(library, tables.devices, address); });
  library.Stop();

  for (int i = 0; i < tables.devices.count; ++i) {
    const RecorderRecord& record = tables.devices.records[i];
    if (record.dvd_writer == 1 && tables.usable.count < kRecorderPlaces) {
      tables.usable.records[tables.usable.count++] = record;
    }
    if (log != nullptr) {
      std::fprintf(log, "%d %s %s\n", i, record.vendor.c_str(), record.product.c_str());
    }
  }
  if (tables.usable.count > 0) {
    if (recorder_index >= tables.usable.count || recorder_index < 0) recorder_index = 0;
  }
}

}  // namespace vobrisk::burning
