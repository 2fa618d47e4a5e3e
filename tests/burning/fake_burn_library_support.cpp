// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "burning/disc_image.h"
#include "tests/burning/fake_burn_library.h"

namespace vobrisk::test {

using namespace vobrisk::burning;

namespace {
// The fake's recorder names the device it was opened on. It is handed out as the
// library's opaque Recorder pointer.
struct FakeRecorder {
  std::string address;
};
FakeRecorder* Of(Recorder* r) { return reinterpret_cast<FakeRecorder*>(r); }
}  // namespace

int FakeBurnLibrary::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

long FakeBurnLibrary::Enter(const std::string& call, CallReport& report) {
  calls.push_back(call);
  auto it = failures.find(call);
  if (it == failures.end()) {
    report.exception = kExceptionNone;
    return kExceptionNone;
  }
  report.exception = it->second.exception;
  report.status = it->second.status;
  report.text = it->second.text;
  return report.exception;
}

const FakeDevice* FakeBurnLibrary::DeviceAt(Recorder* r) const {
  for (const FakeDevice& d : devices) {
    if (d.address == Of(r)->address) return &d;
  }
  return nullptr;
}

const FakeDisc& FakeBurnLibrary::Disc() const {
  const std::size_t i =
      std::min<std::size_t>(unit_ready_calls_ == 0 ? 0 : unit_ready_calls_ - 1, discs.size() - 1);
  return discs[i];
}

long FakeBurnLibrary::Start(CallReport& report) { return Enter("Start", report); }
void FakeBurnLibrary::Stop() { calls.push_back("Stop"); }

void FakeBurnLibrary::FindDevices(const std::function<void(const std::string&)>& found) {
  calls.push_back("FindDevices");
  for (const FakeDevice& d : devices) found(d.address);
}

std::string FakeBurnLibrary::DeviceName(const std::string& address) {
  for (const FakeDevice& d : devices) {
    if (d.address == address) return d.name;
  }
  return address;
}

long FakeBurnLibrary::CreateRecorder(const std::string& address, BurnEventCallback callback, void*,
                                     Recorder** recorder, CallReport& report) {
  *recorder = nullptr;
  if (Enter("CreateRecorder", report) != 0) return report.exception;
  for (const FakeDevice& d : devices) {
    if (d.address == address && !d.opens) {
      report.exception = kExceptionFailed;
      report.status = 2;
      report.text = "cannot open";
      return report.exception;
    }
  }
  *recorder = reinterpret_cast<Recorder*>(new FakeRecorder{address});
  callback_ = callback;
  ++live_recorders;
  return 0;
}

void FakeBurnLibrary::DestroyRecorder(Recorder** recorder) {
  calls.push_back("DestroyRecorder");
  written_image = nullptr;
  if (*recorder != nullptr) --live_recorders;
  delete Of(*recorder);
  *recorder = nullptr;
}

long FakeBurnLibrary::GetDeviceInformation(Recorder* r, DeviceInformation& info,
                                           CallReport& report) {
  if (Enter("GetDeviceInformation", report) != 0) return report.exception;
  if (const FakeDevice* d = DeviceAt(r)) {
    info.vendor = d->vendor;
    info.product = d->product;
  }
  return 0;
}

long FakeBurnLibrary::GetSupportedMediaFormats(Recorder* r, MediaFormats& f, CallReport& report) {
  if (Enter("GetSupportedMediaFormats", report) != 0) return report.exception;
  if (const FakeDevice* d = DeviceAt(r)) {
    f.read_dvdrom = true;
    f.write_dvdr = d->writes_dvdr;
  }
  return 0;
}

long FakeBurnLibrary::GetSupportedMediaFormatsEx(Recorder* r, MediaFormatsEx& f,
                                                 CallReport& report) {
  if (Enter("GetSupportedMediaFormatsEx", report) != 0) return report.exception;
  if (const FakeDevice* d = DeviceAt(r)) {
    f.read_dvd_plus_r = true;
    f.write_dvd_plus_r = d->writes_plus_r;
  }
  return 0;
}

long FakeBurnLibrary::ProbeSupportedWriteModes(Recorder*, WriteModes& m, CallReport& report) {
  if (Enter("ProbeSupportedWriteModes", report) != 0) return report.exception;
  m.track_at_once = track_at_once;
  m.session_at_once = true;
  return 0;
}

long FakeBurnLibrary::TestUnitReady(Recorder*, CallReport& report) {
  ++unit_ready_calls_;
  if (Enter("TestUnitReady", report) != 0) return report.exception;
  if (!Disc().present) {
    report.exception = kExceptionNoDisc;
    report.status = 0x3A;  // medium not present
    report.text = "no medium";
    return report.exception;
  }
  return 0;
}

long FakeBurnLibrary::GetTrackInformation(Recorder*, int track, TrackInformation& info,
                                          CallReport& report) {
  if (Enter("GetTrackInformation", report) != 0) return report.exception;
  info.track_number = track;
  return 0;
}

long FakeBurnLibrary::GetDiscInformation(Recorder*, DiscInformation& info, CallReport& report) {
  if (Enter("GetDiscInformation", report) != 0) return report.exception;
  info.not_empty = Disc().not_empty ? 1234 : 0;
  info.erasable = Disc().erasable ? 1 : 0;
  return 0;
}

long FakeBurnLibrary::GetInsertedDiscType(Recorder*, int& type, CallReport& report) {
  if (Enter("GetInsertedDiscType", report) != 0) return report.exception;
  type = Disc().type;
  return 0;
}

long FakeBurnLibrary::GetBufferUnderrunProtection(Recorder*, BufferUnderrunProtection& bup,
                                                  CallReport& report) {
  if (Enter("GetBufferUnderrunProtection", report) != 0) return report.exception;
  bup.supported = underrun_protection_supported;
  return 0;
}

long FakeBurnLibrary::SetBufferUnderrunProtection(Recorder*, bool, CallReport& report) {
  return Enter("SetBufferUnderrunProtection", report);
}

long FakeBurnLibrary::SetSpeeds(Recorder*, int read_speed, int write_speed, CallReport& report) {
  if (read_speed != 0xFFFF || write_speed != 0xFFFF) calls.push_back("SetSpeeds(not fastest)");
  last_write_speed = write_speed;
  return Enter("SetSpeeds", report);
}

long FakeBurnLibrary::Blank(Recorder*, bool, CallReport& report) { return Enter("Blank", report); }

long FakeBurnLibrary::SendOpc(Recorder*, CallReport& report) { return Enter("SendOpc", report); }

long FakeBurnLibrary::TrackAtOnceFromTree(Recorder* r, DiscImage* image, bool, CallReport& report) {
  calls.push_back("TrackAtOnceFromTree");
  published_during_write = watch != nullptr && watch->recorder == r && watch->library == this;
  long long total = image != nullptr ? static_cast<long long>(image->SizeBytes()) : 0;
  long long done = total / 2;
  if (callback_ != nullptr) callback_(kBurnEventWriting, nullptr, &total, &done);
  if (cancel_during_write != nullptr) CancelPublishedBurner(*cancel_during_write);
  if (cancelled) {
    report.exception = kExceptionCancelled;
    return report.exception;
  }
  auto it = failures.find("TrackAtOnceFromTree");
  if (it != failures.end()) {
    report.exception = it->second.exception;
    report.status = it->second.status;
    report.text = it->second.text;
    return report.exception;
  }
  written_bytes = total;
  written_image = image;
  return 0;
}

long FakeBurnLibrary::ReadData(Recorder*, std::uint64_t offset, unsigned char* buffer,
                               std::size_t size, long long* got, CallReport& report) {
  *got = 0;
  calls.push_back("ReadData");
  if (cancelled) {
    report.exception = kExceptionCancelled;
    return report.exception;
  }
  if (auto it = failures.find("ReadData"); it != failures.end()) {
    report = it->second;
    return report.exception;
  }
  if (written_image == nullptr) return 0;
  std::uint64_t end = written_image->SizeBytes();
  if (disc_end >= 0) end = std::min<std::uint64_t>(end, static_cast<std::uint64_t>(disc_end));
  if (offset >= end) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, end - offset));
  *got = written_image->Read(offset, buffer, n);
  const auto changed = static_cast<std::uint64_t>(changed_byte);
  if (changed_byte >= 0 && changed >= offset && changed < offset + n) {
    buffer[changed - offset] ^= 0x01;
  }
  return 0;
}

long FakeBurnLibrary::GetWriteSpeeds(Recorder*, std::vector<int>& list, CallReport& report) {
  list = speeds;
  return Enter("GetWriteSpeeds", report);
}

long FakeBurnLibrary::CloseSession(Recorder*, CallReport& report) {
  return Enter("CloseSession", report);
}

long FakeBurnLibrary::Eject(Recorder*, CallReport& report) { return Enter("Eject", report); }

void FakeBurnLibrary::Cancel(Recorder*) {
  calls.push_back("Cancel");
  cancelled = true;
}

long FakeBurnLibrary::CreateImage(TreeItem& root, TreeItem& video_ts, TreeItem& audio_ts,
                                  ImageControlBlock& block, CallReport& report,
                                  const VolumeIdentity& identity) {
  last_label = identity.label;
  if (Enter("CreateImage", report) != 0) return report.exception;
  return BurnLibrary::CreateImage(root, video_ts, audio_ts, block, report, identity);
}

bool ScriptedPrompts::AskOkCancel(const std::string& text) {
  questions.push_back(text);
  return next_answer_ < answers.size() ? answers[next_answer_++] : false;
}

namespace {
int IgnoreEvents(int, void*, long long*, long long*) { return 0; }
}  // namespace

long WriteImage(const std::string& folder, const std::string& image, const std::string& label,
                ScriptedPrompts& prompts, bool verify) {
  auto library = MakeLibburnLibrary();
  CallReport report;
  if (library->Start(report) != 0) return -1;
  BurnRequest request;
  request.folder = folder;
  request.recorder_address = ImageFileAddress(image);
  request.label_setting = label;
  request.progress = &IgnoreEvents;
  request.verify = verify;
  const long status = BurnDvdFolder(*library, prompts, request);
  library->Stop();
  return status;
}

}  // namespace vobrisk::test
