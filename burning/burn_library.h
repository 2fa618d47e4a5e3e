// SPDX-License-Identifier: GPL-3.0-or-later
// The burning library: every call the recorder discovery and the burn session make,
// behind one small interface so that a scripted stand-in can play any recorder.
// The drive side runs on libburn; the disc's file system is our own UDF 1.02 image
// with an ISO 9660 bridge, produced while the drive reads it (disc_image.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vobrisk::burning {

// The status out-value of every recorder call starts here; the library changes it
// only when a call fails with a status of its own.
inline constexpr long kStatusUnset = 31;

// Exception numbers returned by the recorder calls.
inline constexpr long kExceptionNone = 0;
inline constexpr long kExceptionFailed = 1;  // the drive or the library refused
inline constexpr long kExceptionInvalidArgument = 2;
inline constexpr long kExceptionNotSupported = 5;  // the drive or disc cannot do it
inline constexpr long kExceptionNoDisc = 8;        // no medium loaded
inline constexpr long kExceptionCancelled = 14;    // stopped by Cancel

// The common out-arguments of a recorder call: exception number, status, text.
struct CallReport {
  long exception = kExceptionNone;
  long status = kStatusUnset;
  std::string text;
};

// Events given to the burn event callback.
inline constexpr int kBurnEventBlanking = 5;    // blanking progress
inline constexpr int kBurnEventClosing = 6;     // closing (fixating) the disc
inline constexpr int kBurnEventWriting = 12;    // writing progress: done of total bytes
inline constexpr int kBurnEventVerifying = 13;  // reading back: done of total bytes compared

// Called by the library on the caller's thread while a recorder works; returns 0.
// The callback may pump the user interface and call Cancel on the recorder.
using BurnEventCallback = int (*)(int event, void* context, long long* total, long long* done);

// Disc types: a dual-layer disc is 15 (DVD-R DL) or 16 (DVD+R DL and DVD+RW DL).
enum DiscType : int {
  kDiscNone = 0,
  kDiscUnknown = 1,
  kDiscCd = 2,
  kDiscDvdRom = 3,
  kDiscDvdR = 4,
  kDiscDvdRam = 5,
  kDiscDvdRw = 6,
  kDiscDvdPlusR = 7,
  kDiscDvdPlusRw = 8,
  kDiscBluRay = 9,
  kDiscDvdMinusRDualLayer = 15,
  kDiscDvdPlusRDualLayer = 16,
};
inline bool IsDualLayer(int disc_type) {
  return disc_type == kDiscDvdMinusRDualLayer || disc_type == kDiscDvdPlusRDualLayer;
}

struct DeviceInformation {
  std::string vendor;
  std::string product;
  std::string revision;
};

// Ten flags; the last two say the drive writes DVD (DVD-R, DVD-RAM).
struct MediaFormats {
  bool read_cdr = false, read_cdrw = false, read_dvdrom = false, read_dvdr = false,
       read_dvdram = false, write_cdr = false, write_cdrw = false, write_simulate = false,
       write_dvdr = false, write_dvdram = false;
};

// Four flags; the last two say the drive writes DVD+R and DVD+RW.
struct MediaFormatsEx {
  bool read_dvd_plus_r = false, read_dvd_plus_rw = false, write_dvd_plus_r = false,
       write_dvd_plus_rw = false;
};

struct WriteModes {
  bool track_at_once = false, session_at_once = false, raw = false, packet = false;
};

struct TrackInformation {
  int track_number = 0;
  long long free_sectors = 0;
};

struct DiscInformation {
  unsigned char erasable = 0;   // 1 when the disc can be blanked
  std::uint32_t not_empty = 0;  // non-zero when the disc holds data
};

struct BufferUnderrunProtection {
  bool enabled = false;
  bool supported = false;  // the second flag: protection can be switched on
};

// One item of the disc's file tree: a directory or a file of VIDEO_TS.
struct TreeItem {
  int id = 0;
  bool directory = false;
  std::string name;        // as given to the tree; written upper case on the disc
  std::string path;        // files: the full path as given
  std::string disk_path;   // files: the file found on disk, whatever the case of its name
  std::uint64_t size = 0;  // files: bytes
  TreeItem* parent = nullptr;
  std::vector<TreeItem*> children;  // in the order they were added
};

class DiscImage;

// Filled by CreateImage; image is what TrackAtOnceFromTree writes (none = null).
struct ImageControlBlock {
  std::uint32_t values[3] = {0, 0, 0};  // sectors of the image, of its metadata, of its files
  DiscImage* image = nullptr;
};

// Fixed identifiers and recording time of the volume.
struct VolumeIdentity {
  std::string label;
  std::string publisher = "Quillon";
  std::string application = "Quillon";
  int year = 2010, month = 1, day = 1, hour = 0, minute = 0, second = 0, centisecond = 0;
};

class Recorder;  // a recorder opened by CreateRecorder

class BurnLibrary {
 public:
  virtual ~BurnLibrary() = default;

  // Start and stop the library around discovery and each burn. Start returns an
  // exception number.
  virtual long Start(CallReport& report) = 0;
  virtual void Stop() = 0;

  // Calls `found` once per optical drive with its address (a device path).
  virtual void FindDevices(const std::function<void(const std::string& address)>& found) = 0;
  virtual std::string DeviceName(const std::string& address) = 0;

  // Opens the recorder at `address` ("/dev/sr0", or "stdio:/path/image.iso" for a
  // disc image written into a file). The callback receives the recorder's events.
  virtual long CreateRecorder(const std::string& address, BurnEventCallback callback, void* context,
                              Recorder** recorder, CallReport& report) = 0;
  // Releases the recorder (without ejecting) and sets *recorder to null.
  virtual void DestroyRecorder(Recorder** recorder) = 0;

  virtual long GetDeviceInformation(Recorder* recorder, DeviceInformation& info,
                                    CallReport& report) = 0;
  virtual long GetSupportedMediaFormats(Recorder* recorder, MediaFormats& formats,
                                        CallReport& report) = 0;
  virtual long GetSupportedMediaFormatsEx(Recorder* recorder, MediaFormatsEx& formats,
                                          CallReport& report) = 0;
  virtual long ProbeSupportedWriteModes(Recorder* recorder, WriteModes& modes,
                                        CallReport& report) = 0;
  // Fails when no disc is loaded.
  virtual long TestUnitReady(Recorder* recorder, CallReport& report) = 0;
  virtual long GetTrackInformation(Recorder* recorder, int track, TrackInformation& info,
                                   CallReport& report) = 0;
  virtual long GetDiscInformation(Recorder* recorder, DiscInformation& info,
                                  CallReport& report) = 0;
  virtual long GetInsertedDiscType(Recorder* recorder, int& disc_type, CallReport& report) = 0;
  virtual long GetBufferUnderrunProtection(Recorder* recorder, BufferUnderrunProtection& bup,
                                           CallReport& report) = 0;
  virtual long SetBufferUnderrunProtection(Recorder* recorder, bool on, CallReport& report) = 0;
  // In kB/s; 0xFFFF for both is the fastest the drive and disc allow.
  virtual long SetSpeeds(Recorder* recorder, int read_speed, int write_speed,
                         CallReport& report) = 0;
  virtual long Blank(Recorder* recorder, bool fast, CallReport& report) = 0;
  virtual long SendOpc(Recorder* recorder, CallReport& report) = 0;
  // Writes the image as one track; the disc stays open until CloseSession.
  virtual long TrackAtOnceFromTree(Recorder* recorder, DiscImage* image, bool test_write,
                                   CallReport& report) = 0;
  virtual long CloseSession(Recorder* recorder, CallReport& report) = 0;
  // Reads `size` bytes of the written disc from byte `offset` (both multiples of
  // 2048) into `buffer`; *got is the count read, short where the disc ends.
  virtual long ReadData(Recorder* recorder, std::uint64_t offset, unsigned char* buffer,
                        std::size_t size, long long* got, CallReport& report) = 0;
  // The write speeds the drive offers for the loaded disc, in kB/s (1000 bytes),
  // fastest first, without repeats; empty when it tells none.
  virtual long GetWriteSpeeds(Recorder* recorder, std::vector<int>& speeds, CallReport& report) = 0;
  // How full the drive's buffer was at the last progress report, 0-100; -1 when
  // unknown. Any thread of the caller's, while the recorder lives.
  virtual int BufferFill(Recorder* recorder) = 0;
  virtual long Eject(Recorder* recorder, CallReport& report) = 0;
  // From the user-interface thread, while a call of this recorder is running.
  virtual void Cancel(Recorder* recorder) = 0;

  // The disc's file tree and its image. These build our own UDF/ISO image and are
  // the same for every drive back end.
  virtual void FormatTreeItemAsDirectory(TreeItem& item, int id, const std::string& name,
                                         TreeItem* parent);
  // Finds the file whatever the case of its name; false when it is missing or
  // cannot be put on a disc.
  virtual bool FormatTreeItemAsFile(TreeItem& item, int id, const std::string& name,
                                    const std::string& path, TreeItem* parent);
  virtual long CreateImage(TreeItem& root, TreeItem& video_ts, TreeItem& audio_ts,
                           ImageControlBlock& block, CallReport& report,
                           const VolumeIdentity& identity);
  virtual void CleanUpTree(TreeItem* files, int count);
  virtual void DestroyImage(TreeItem& root, ImageControlBlock& block);
};

// The libburn back end.
std::unique_ptr<BurnLibrary> MakeLibburnLibrary();

// The address of the pseudo-recorder that writes the disc into an image file.
std::string ImageFileAddress(const std::string& image_path);

}  // namespace vobrisk::burning
