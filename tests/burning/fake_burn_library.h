// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted burning library: devices, discs in the drive and failures are set by
// the test; every call is logged by name. The tree and image calls are the real
// ones, so the session's disc tree comes from real files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "burning/burn_library.h"
#include "burning/burn_session.h"

namespace vobrisk::test {

struct FakeDevice {
  std::string address;
  std::string name;  // DeviceName
  std::string vendor, product;
  bool opens = true;
  bool writes_dvdr = false;    // MediaFormats' last flags
  bool writes_plus_r = false;  // MediaFormatsEx's last flags
};

struct FakeDisc {
  bool present = true;
  bool not_empty = false;
  bool erasable = false;
  int type = burning::kDiscDvdR;
};

class FakeBurnLibrary : public burning::BurnLibrary {
 public:
  // Devices FindDevices reports.
  std::vector<FakeDevice> devices;
  // The disc seen by the n-th TestUnitReady (the last one stays in the drive).
  std::vector<FakeDisc> discs = {FakeDisc{}};
  bool track_at_once = true;
  bool underrun_protection_supported = true;
  // Calls that fail, by name ("TrackAtOnceFromTree" ...), with what they report.
  std::map<std::string, burning::CallReport> failures;
  // When set, the write cancels the published recorder from its progress event.
  burning::BurnerReference* cancel_during_write = nullptr;
  // Seen by the burn: the published reference at write time must name the recorder.
  burning::BurnerReference* watch = nullptr;

  // ReadData reads the image the last write wrote (while it lives), with the byte
  // at `changed_byte` flipped and nothing from `disc_end` on, when they are set.
  burning::DiscImage* written_image = nullptr;
  long long changed_byte = -1;
  long long disc_end = -1;
  std::vector<int> speeds = {11080, 5540};  // GetWriteSpeeds, kB/s
  int last_write_speed = 0;                 // SetSpeeds' last write speed
  int buffer_fill = 87;

  std::vector<std::string> calls;
  std::string last_label;
  bool published_during_write = false;
  long long written_bytes = 0;
  int live_recorders = 0;
  bool cancelled = false;

  int Count(const std::string& call) const;

  long Start(burning::CallReport& report) override;
  void Stop() override;
  void FindDevices(const std::function<void(const std::string&)>& found) override;
  std::string DeviceName(const std::string& address) override;
  long CreateRecorder(const std::string& address, burning::BurnEventCallback callback,
                      void* context, burning::Recorder** recorder,
                      burning::CallReport& report) override;
  void DestroyRecorder(burning::Recorder** recorder) override;
  long GetDeviceInformation(burning::Recorder* r, burning::DeviceInformation& info,
                            burning::CallReport& report) override;
  long GetSupportedMediaFormats(burning::Recorder* r, burning::MediaFormats& f,
                                burning::CallReport& report) override;
  long GetSupportedMediaFormatsEx(burning::Recorder* r, burning::MediaFormatsEx& f,
                                  burning::CallReport& report) override;
  long ProbeSupportedWriteModes(burning::Recorder* r, burning::WriteModes& m,
                                burning::CallReport& report) override;
  long TestUnitReady(burning::Recorder* r, burning::CallReport& report) override;
  long GetTrackInformation(burning::Recorder* r, int track, burning::TrackInformation& info,
                           burning::CallReport& report) override;
  long GetDiscInformation(burning::Recorder* r, burning::DiscInformation& info,
                          burning::CallReport& report) override;
  long GetInsertedDiscType(burning::Recorder* r, int& type, burning::CallReport& report) override;
  long GetBufferUnderrunProtection(burning::Recorder* r, burning::BufferUnderrunProtection& bup,
                                   burning::CallReport& report) override;
  long SetBufferUnderrunProtection(burning::Recorder* r, bool on,
                                   burning::CallReport& report) override;
  long SetSpeeds(burning::Recorder* r, int read_speed, int write_speed,
                 burning::CallReport& report) override;
  long Blank(burning::Recorder* r, bool fast, burning::CallReport& report) override;
  long SendOpc(burning::Recorder* r, burning::CallReport& report) override;
  long TrackAtOnceFromTree(burning::Recorder* r, burning::DiscImage* image, bool test_write,
                           burning::CallReport& report) override;
  long CloseSession(burning::Recorder* r, burning::CallReport& report) override;
  long ReadData(burning::Recorder* r, std::uint64_t offset, unsigned char* buffer, std::size_t size,
                long long* got, burning::CallReport& report) override;
  long GetWriteSpeeds(burning::Recorder* r, std::vector<int>& list,
                      burning::CallReport& report) override;
  int BufferFill(burning::Recorder*) override { return buffer_fill; }
  long Eject(burning::Recorder* r, burning::CallReport& report) override;
  void Cancel(burning::Recorder* r) override;
  long CreateImage(burning::TreeItem& root, burning::TreeItem& video_ts,
                   burning::TreeItem& audio_ts, burning::ImageControlBlock& block,
                   burning::CallReport& report, const burning::VolumeIdentity& identity) override;

 private:
  // Logs the call; applies a scripted failure. Returns its exception (0: none).
  long Enter(const std::string& call, burning::CallReport& report);
  const FakeDevice* DeviceAt(burning::Recorder* r) const;
  const FakeDisc& Disc() const;
  int unit_ready_calls_ = 0;
  burning::BurnEventCallback callback_ = nullptr;
};

// Prompts that record what the user was shown and answer from a script.
class ScriptedPrompts : public burning::BurnPrompts {
 public:
  std::vector<bool> answers;  // for AskOkCancel in turn; Cancel once they run out
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> status_texts;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string& text) override;
  void SetStatusText(const std::string& text) override { status_texts.push_back(text); }
  void SetBarPosition(int) override {}
  void SetCopy(int copy, int copies) override {
    copy_texts.push_back(std::to_string(copy) + "/" + std::to_string(copies));
  }
  std::vector<std::string> copy_texts;
  void PumpAllMessages() override {}

 private:
  std::size_t next_answer_ = 0;
};

// Writes `folder` into `image` with the real library (libburn's file
// pseudo-recorder), as `vobrisk-cli burn --image`, reading it back when `verify`.
long WriteImage(const std::string& folder, const std::string& image, const std::string& label,
                ScriptedPrompts& prompts, bool verify = false);

}  // namespace vobrisk::test
