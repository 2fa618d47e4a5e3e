// SPDX-License-Identifier: GPL-3.0-or-later
// The burning library on libburn. libburn runs each long job (blank, write) in its
// own thread; the calls here wait for it on the caller's thread and report progress
// through the recorder's event callback meanwhile, so the caller's user interface
// stays alive and its Cancel reaches burn_drive_cancel.
#include <fcntl.h>
#include <libburn/libburn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "burning/burn_library.h"
#include "burning/disc_image.h"

using namespace burn;

namespace vobrisk::burning {

class Recorder {
 public:
  burn_drive_info* infos = nullptr;
  burn_drive* drive = nullptr;
  bool released = false;
  bool stdio = false;
  std::string address;     // as it was opened, to grab it again after an eject
  std::string image_path;  // stdio: the file the disc goes into
  BurnEventCallback callback = nullptr;
  void* context = nullptr;
  std::atomic<bool> cancelled{false};
  bool writing = false;         // a write thread of libburn may be running
  long long written_bytes = 0;  // as far as the last progress report went
  bool underrun_protection = false;
  bool perform_opc = false;
  int read_speed = 0, write_speed = 0;  // 0 = fastest
  std::atomic<int> buffer_fill{-1};     // percent, at the last progress report
};

namespace {

constexpr useconds_t kPollMicroseconds = 50000;

// libburn's message queue, drained on the caller's thread: the first complaint
// (SORRY or worse, usually the cause) becomes a failing call's status and text, and the write
// thread's farewell tells when it no longer touches the library.
constexpr int kWriteThreadEnded = 0x00020178;

struct MessageState {
  int error_code = 0;
  std::string error_text;
  bool write_thread_ended = false;
};
MessageState g_messages;

bool IsComplaint(const char* severity) {
  return std::strcmp(severity, "SORRY") == 0 || std::strcmp(severity, "FAILURE") == 0 ||
         std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "ABORT") == 0;
}

void DrainMessages() {
  int code = 0, os_errno = 0;
  char text[BURN_MSGS_MESSAGE_LEN];
  char severity[80];
  while (burn_msgs_obtain(const_cast<char*>("ALL"), &code, text, &os_errno, severity) > 0) {
    if (code == kWriteThreadEnded) g_messages.write_thread_ended = true;
    if (IsComplaint(severity) && g_messages.error_text.empty()) {
      g_messages.error_code = code;
      g_messages.error_text = text;
    }
  }
}

void TakeMessages(CallReport& report) {
  DrainMessages();
  if (!g_messages.error_text.empty()) {
    if (g_messages.error_code != 0) report.status = g_messages.error_code;
    report.text = g_messages.error_text;
  }
  g_messages.error_code = 0;
  g_messages.error_text.clear();
}

void DropMessages() {
  DrainMessages();
  g_messages.error_code = 0;
  g_messages.error_text.clear();
}

long Fail(CallReport& report, long exception, const std::string& text) {
  TakeMessages(report);
  report.exception = exception;
  if (report.text.empty()) report.text = text;
  return exception;
}

long Ok(CallReport& report) {
  report.exception = kExceptionNone;
  return kExceptionNone;
}

bool HasProfile(burn_drive* drive, std::initializer_list<int> wanted) {
  int count = 0;
  int profiles[64];
  char current[64];
  if (burn_drive_get_all_profiles(drive, &count, profiles, current) <= 0) return false;
  for (int i = 0; i < count && i < 64; ++i) {
    for (int w : wanted) {
      if (profiles[i] == w) return true;
    }
  }
  return false;
}

// The image as a libburn data source. libburn takes one sector per call from its
// writer thread; a reader thread of our own reads the image ahead in large blocks
// meanwhile, so reading the folder and writing the disc overlap. (libburn's own
// fifo refills only every 50 ms, which caps the rate at its size per 50 ms.)
//
// Who owns what:
//  - libburn's writer thread (Read): current_ and used_.
//  - the reader thread, from its start until it is joined: the DiscImage, which
//    it reads and which records its own read error; it hands that error over in
//    error_ under the lock before it ends.
//  - the lock guards everything else they share: free_, ready_, the flags, the
//    reader's std::thread object and error_. The thread is started under it and
//    taken out under it to be joined, so a cancel from another thread, the burn
//    step and the destructor never join it twice or race its start.
//  - the burn step reads the error only through Finish, which joins the reader
//    first.
constexpr std::size_t kBlockBytes = 2 * 1024 * 1024;
constexpr int kBlocks = 4;

class ImageSource {
 public:
  explicit ImageSource(DiscImage* image) : image_(image) {
    for (int i = 0; i < kBlocks; ++i) free_.push_back(std::vector<unsigned char>(kBlockBytes));
  }
  ~ImageSource() { StopReader(); }

  // Fills `out` with `size` bytes; fewer only at the end; -1 on a read error.
  int Read(unsigned char* out, int size) {
    int given = 0;
    while (given < size) {
      if (current_.data.empty() || used_ == current_.filled) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!started_ && !stop_) {
          started_ = true;
          reader_ = std::thread([this] { ReadAhead(); });
        }
        if (!current_.data.empty()) {
          free_.push_back(std::move(current_.data));
          current_ = Block{};
          changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        if (ready_.empty()) return failed_ ? -1 : given;
        current_ = std::move(ready_.front());
        ready_.pop_front();
        used_ = 0;
      }
      const std::size_t n =
          std::min<std::size_t>(static_cast<std::size_t>(size - given), current_.filled - used_);
      std::memcpy(out + given, current_.data.data() + used_, n);
      used_ += n;
      given += static_cast<int>(n);
    }
    return given;
  }

  // Ends the reader and waits for it; any thread, any number of times.
  void StopReader() {
    std::thread reader;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      ended_ = true;  // a read after the stop gets what is left, then the end
      changed_.notify_all();
      reader = std::move(reader_);
    }
    if (reader.joinable()) reader.join();
  }

  // After the write: stops the reader and returns its read error ("" when none).
  std::string Finish() {
    StopReader();
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

  // libburn may set the size from one thread and ask it from another.
  std::atomic<off_t> fixed_size{0};
  off_t ImageBytes() const { return static_cast<off_t>(image_size_); }

 private:
  struct Block {
    std::vector<unsigned char> data;
    std::size_t filled = 0;
  };

  void ReadAhead() {
    std::uint64_t offset = 0;
    for (;;) {
      Block block;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !free_.empty() || stop_; });
        if (stop_) break;
        block.data = std::move(free_.back());
        free_.pop_back();
      }
      const long long got = image_->Read(offset, block.data.data(), block.data.size());
      std::lock_guard<std::mutex> lock(mutex_);
      if (got <= 0) {
        failed_ = got < 0;
        if (failed_) error_ = image_->error();
        ended_ = true;
        changed_.notify_all();
        break;
      }
      offset += static_cast<std::uint64_t>(got);
      block.filled = static_cast<std::size_t>(got);
      ready_.push_back(std::move(block));
      changed_.notify_all();
    }
  }

  DiscImage* image_;
  const std::uint64_t image_size_ = image_->SizeBytes();  // fixed once laid out
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread reader_;
  bool started_ = false;
  std::vector<std::vector<unsigned char>> free_;
  std::deque<Block> ready_;
  bool ended_ = false, failed_ = false, stop_ = false;
  std::string error_;
  Block current_;
  std::size_t used_ = 0;
};

int ImageRead(burn_source* source, unsigned char* out, int size) {
  return static_cast<ImageSource*>(source->data)->Read(out, size);
}
off_t ImageSize(burn_source* source) {
  auto* s = static_cast<ImageSource*>(source->data);
  const off_t fixed = s->fixed_size.load();
  return fixed > 0 ? fixed : s->ImageBytes();
}
int ImageSetSize(burn_source* source, off_t size) {
  static_cast<ImageSource*>(source->data)->fixed_size = size;
  return 1;
}
void ImageFree(burn_source* source) { delete static_cast<ImageSource*>(source->data); }
int ImageCancel(burn_source* source) {
  static_cast<ImageSource*>(source->data)->StopReader();
  return 1;
}

// Waits for the drive's job to end, reporting `event` progress meanwhile.
void WaitForDrive(Recorder* r, int event, long long total) {
  burn_progress progress{};
  while (burn_drive_get_status(r->drive, &progress) == BURN_DRIVE_SPAWNING) {
    usleep(1000);
  }
  for (;;) {
    DrainMessages();
    const burn_drive_status status = burn_drive_get_status(r->drive, &progress);
    if (status == BURN_DRIVE_IDLE) break;
    long long done = 0;
    long long whole = total;
    if (event == kBurnEventWriting) {
      done = static_cast<long long>(progress.sector) * 2048;
      if (done > total) done = total;
      r->written_bytes = done;
    } else {
      whole = 0x10000;
      done = progress.sector;
    }
    const int reported = status == BURN_DRIVE_CLOSING_SESSION || status == BURN_DRIVE_CLOSING_TRACK
                             ? kBurnEventClosing
                             : event;
    if (progress.buffer_capacity > 0) {
      const unsigned used =
          progress.buffer_capacity - std::min(progress.buffer_available, progress.buffer_capacity);
      r->buffer_fill = static_cast<int>(100ull * used / progress.buffer_capacity);
    }
    if (r->callback != nullptr) r->callback(reported, r->context, &whole, &done);
    usleep(kPollMicroseconds);
  }
}

// The drive turns idle a moment before libburn's write thread says goodbye on the
// message queue; until then the library must not be shut down under it.
void WaitForWriteThread() {
  for (int i = 0; i < 1000 && !g_messages.write_thread_ended; ++i) {
    usleep(2000);
    DrainMessages();
  }
  usleep(2000);  // its last steps after the farewell
}

// An image file gets its whole size at once: a full file system shows before the
// write instead of in a cut-off image, and writing into reserved space is cheaper.
std::string ReserveImageFile(const std::string& path, long long size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return "";  // libburn reports what is wrong with the path
  const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  ::close(fd);
  if (err == ENOSPC || err == EFBIG) {
    return "No room for the " + std::to_string(size) + " bytes of the image " + path + ": " +
           std::strerror(err);
  }
  return "";  // file systems without reservation write as they go
}

class LibburnLibrary : public BurnLibrary {
 public:
  long Start(CallReport& report) override {
    if (burn_initialize() == 0) return Fail(report, kExceptionFailed, "libburn did not start");
    // Messages are queued for the call reports, never printed.
    burn_msgs_set_severities(const_cast<char*>("ALL"), const_cast<char*>("NEVER"),
                             const_cast<char*>("vobrisk: "));
    return Ok(report);
  }

  void Stop() override {
    DropMessages();
    burn_finish();
  }

  void FindDevices(const std::function<void(const std::string& address)>& found) override {
    burn_drive_info* list = nullptr;
    unsigned int count = 0;
    while (burn_drive_scan(&list, &count) == 0) usleep(1002);
    std::vector<std::string> addresses;
    for (unsigned int i = 0; i < count; ++i) {
      char adr[BURN_DRIVE_ADR_LEN];
      if (burn_drive_get_adr(&list[i], adr) > 0) addresses.emplace_back(adr);
    }
    // Leave every drive unlocked: each one is grabbed again by its address.
    for (unsigned int i = 0; i < count; ++i) burn_drive_info_forget(&list[i], 0);
    if (list != nullptr) burn_drive_info_free(list);
    DropMessages();
    // Recorders opened while devices are being found are only looked at: no tray
    // is pulled in and no disc spun up for that.
    discovering_ = true;
    for (const std::string& a : addresses) found(a);
    discovering_ = false;
  }

  std::string DeviceName(const std::string& address) override { return address; }

  long CreateRecorder(const std::string& address, BurnEventCallback callback, void* context,
                      Recorder** recorder, CallReport& report) override {
    *recorder = nullptr;
    auto r = std::make_unique<Recorder>();
    r->callback = callback;
    r->context = context;
    r->stdio = address.compare(0, 6, "stdio:") == 0;
    r->address = address;
    if (r->stdio) r->image_path = address.substr(6);
    std::string adr = address;
    if (burn_drive_scan_and_grab(&r->infos, adr.data(), discovering_ ? 0 : 1) != 1 ||
        r->infos == nullptr) {
      if (r->infos != nullptr) burn_drive_info_free(r->infos);
      return Fail(report, kExceptionFailed, "Cannot open the recorder " + address);
    }
    r->drive = r->infos[0].drive;
    *recorder = r.release();
    return Ok(report);
  }

  void DestroyRecorder(Recorder** recorder) override {
    Recorder* r = *recorder;
    if (r == nullptr) return;
    if (!r->released && r->drive != nullptr) {
      if (burn_drive_get_status(r->drive, nullptr) != BURN_DRIVE_IDLE) {
        burn_drive_cancel(r->drive);
        WaitForDrive(r, kBurnEventWriting, 0);
        if (r->writing) WaitForWriteThread();
      }
      burn_drive_release(r->drive, 0);
    }
    if (r->infos != nullptr) burn_drive_info_free(r->infos);
    delete r;
    *recorder = nullptr;
    DropMessages();
  }

  long GetDeviceInformation(Recorder* r, DeviceInformation& info, CallReport& report) override {
    info.vendor = r->infos[0].vendor;
    info.product = r->infos[0].product;
    info.revision = r->infos[0].revision;
    return Ok(report);
  }

  long GetSupportedMediaFormats(Recorder* r, MediaFormats& f, CallReport& report) override {
    const burn_drive_info& i = r->infos[0];
    f.read_cdr = i.read_cdr;
    f.read_cdrw = i.read_cdrw;
    f.read_dvdrom = i.read_dvdrom;
    f.read_dvdr = i.read_dvdr;
    f.read_dvdram = i.read_dvdram;
    f.write_cdr = i.write_cdr;
    f.write_cdrw = i.write_cdrw;
    f.write_simulate = i.write_simulate;
    // DVD-RW and DL writing show only in the profile list.
    f.write_dvdr = i.write_dvdr || HasProfile(r->drive, {0x11, 0x13, 0x14, 0x15, 0x16});
    f.write_dvdram = i.write_dvdram || HasProfile(r->drive, {0x12});
    return Ok(report);
  }

  long GetSupportedMediaFormatsEx(Recorder* r, MediaFormatsEx& f, CallReport& report) override {
    f.read_dvd_plus_r = f.write_dvd_plus_r = HasProfile(r->drive, {0x1b, 0x2b});
    f.read_dvd_plus_rw = f.write_dvd_plus_rw = HasProfile(r->drive, {0x1a, 0x2a});
    return Ok(report);
  }

  long ProbeSupportedWriteModes(Recorder* r, WriteModes& m, CallReport& report) override {
    const burn_drive_info& i = r->infos[0];
    m.track_at_once = (i.tao_block_types & BURN_BLOCK_MODE1) != 0;
    m.session_at_once = (i.sao_block_types & BURN_BLOCK_SAO) != 0;
    m.raw = i.raw_block_types != 0;
    m.packet = i.packet_block_types != 0;
    return Ok(report);
  }

  long TestUnitReady(Recorder* r, CallReport& report) override {
    // After an eject (a copy is written) the drive is grabbed again for the next
    // disc, which also pulls the tray in.
    if (r->released) {
      if (r->infos != nullptr) burn_drive_info_free(r->infos);
      r->infos = nullptr;
      r->drive = nullptr;
      std::string adr = r->address;
      if (burn_drive_scan_and_grab(&r->infos, adr.data(), 1) != 1 || r->infos == nullptr) {
        if (r->infos != nullptr) burn_drive_info_free(r->infos);
        r->infos = nullptr;
        return Fail(report, kExceptionNoDisc, "Cannot open the recorder " + r->address);
      }
      r->drive = r->infos[0].drive;
      r->released = false;
    }
    // The user may have changed the disc since the drive was last looked at.
    if (!r->stdio) burn_drive_re_assess(r->drive, 0);
    const burn_disc_status s = burn_disc_get_status(r->drive);
    if (s == BURN_DISC_EMPTY || s == BURN_DISC_UNREADY || s == BURN_DISC_UNGRABBED) {
      return Fail(report, kExceptionNoDisc, "No disc in the recorder");
    }
    return Ok(report);
  }

  long GetTrackInformation(Recorder* r, int track, TrackInformation& info,
                           CallReport& report) override {
    info.track_number = track;
    info.free_sectors = static_cast<long long>(burn_disc_available_space(r->drive, nullptr) / 2048);
    return Ok(report);
  }

  long GetDiscInformation(Recorder* r, DiscInformation& info, CallReport& report) override {
    const burn_disc_status s = burn_disc_get_status(r->drive);
    info.not_empty = s == BURN_DISC_BLANK ? 0 : 1;
    info.erasable = burn_disc_erasable(r->drive) ? 1 : 0;
    return Ok(report);
  }

  long GetInsertedDiscType(Recorder* r, int& type, CallReport& report) override {
    int profile = 0;
    char name[80];
    if (burn_disc_get_profile(r->drive, &profile, name) <= 0) profile = 0;
    switch (profile) {
      case 0:
        type = kDiscNone;
        break;
      case 0x08:
      case 0x09:
      case 0x0a:
        type = kDiscCd;
        break;
      case 0x10:
        type = kDiscDvdRom;
        break;
      case 0x11:
        type = kDiscDvdR;
        break;
      case 0x12:
        type = kDiscDvdRam;
        break;
      case 0x13:
      case 0x14:
        type = kDiscDvdRw;
        break;
      case 0x15:
      case 0x16:
        type = kDiscDvdMinusRDualLayer;
        break;
      case 0x1a:
        type = kDiscDvdPlusRw;
        break;
      case 0x1b:
        type = kDiscDvdPlusR;
        break;
      case 0x2a:
      case 0x2b:
        type = kDiscDvdPlusRDualLayer;
        break;
      case 0x40:
      case 0x41:
      case 0x42:
      case 0x43:
        type = kDiscBluRay;
        break;
      // An image file has no layer limit: it takes any movie a dual-layer disc takes.
      case 0xffff:
        type = kDiscDvdMinusRDualLayer;
        break;
      default:
        type = kDiscUnknown;
        break;
    }
    return Ok(report);
  }

  long GetBufferUnderrunProtection(Recorder* r, BufferUnderrunProtection& bup,
                                   CallReport& report) override {
    burn_write_opts* opts = burn_write_opts_new(r->drive);
    bup.supported = opts != nullptr && burn_write_opts_set_underrun_proof(opts, 1) > 0;
    if (opts != nullptr) burn_write_opts_free(opts);
    bup.enabled = r->underrun_protection;
    DropMessages();
    return Ok(report);
  }

  long SetBufferUnderrunProtection(Recorder* r, bool on, CallReport& report) override {
    r->underrun_protection = on;
    return Ok(report);
  }

  long SetSpeeds(Recorder* r, int read_speed, int write_speed, CallReport& report) override {
    // Speeds are in kB/s; 0xFFFF asks for the fastest, which is libburn's 0.
    r->read_speed = read_speed == 0xFFFF ? 0 : read_speed;
    r->write_speed = write_speed == 0xFFFF ? 0 : write_speed;
    burn_drive_set_speed(r->drive, r->read_speed, r->write_speed);
    return Ok(report);
  }

  long Blank(Recorder* r, bool fast, CallReport& report) override {
    if (r->cancelled) return Fail(report, kExceptionCancelled, "Cancelled");
    DropMessages();
    burn_disc_erase(r->drive, fast ? 1 : 0);
    WaitForDrive(r, kBurnEventBlanking, 0);
    if (r->cancelled) return Fail(report, kExceptionCancelled, "Cancelled");
    if (!burn_drive_wrote_well(r->drive)) return Fail(report, kExceptionFailed, "Blanking failed");
    if (!r->stdio) burn_drive_re_assess(r->drive, 0);
    return Ok(report);
  }

  long SendOpc(Recorder* r, CallReport& report) override {
    // libburn calibrates the laser power itself when the write starts.
    r->perform_opc = true;
    return Ok(report);
  }

  long TrackAtOnceFromTree(Recorder* r, DiscImage* image, bool test_write,
                           CallReport& report) override {
    if (image == nullptr) return Fail(report, kExceptionInvalidArgument, "No disc image");
    if (r->cancelled) return Fail(report, kExceptionCancelled, "Cancelled");
    DropMessages();
    const long long total = static_cast<long long>(image->SizeBytes());

    // libburn releases the source with free().
    auto* source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
    if (source == nullptr) return Fail(report, kExceptionFailed, "Out of memory");
    source->refcount = 1;
    source->read = nullptr;
    source->get_size = ImageSize;
    source->set_size = ImageSetSize;
    source->free_data = ImageFree;
    auto* feeder = new ImageSource{image};
    source->data = feeder;
    source->version = 1;
    source->read_xt = ImageRead;
    source->cancel = ImageCancel;
    burn_source* data = source;

    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, data);
    burn_session_add_track(session, track, BURN_POS_END);

    burn_write_opts* opts = burn_write_opts_new(r->drive);
    burn_write_opts_set_perform_opc(opts, r->perform_opc ? 1 : 0);
    burn_write_opts_set_underrun_proof(opts, r->underrun_protection ? 1 : 0);
    burn_write_opts_set_simulate(opts, test_write ? 1 : 0);
    burn_write_opts_set_multi(opts, 0);  // one track, and the disc gets closed
    // An image file is as safe as any other file once written: no fsync rhythm.
    if (r->stdio) burn_write_opts_set_stdio_fsync(opts, -1);
    burn_write_opts_set_dvd_obs(opts, 64 * 1024);
    char reasons[BURN_REASONS_LEN] = "";
    burn_write_opts_set_write_type(opts, BURN_WRITE_TAO, BURN_BLOCK_MODE1);
    bool ready = burn_precheck_write(opts, disc, reasons, 1) > 0;
    if (!ready) {
      // Some discs (a quickly blanked DVD-RW) take one whole session only.
      ready = burn_write_opts_auto_write_type(opts, disc, reasons, 0) != BURN_WRITE_NONE;
    }
    long result = kExceptionNone;
    std::string space_error;
    if (ready && r->stdio && !test_write) space_error = ReserveImageFile(r->image_path, total);
    if (!ready) {
      result =
          Fail(report, kExceptionNotSupported, std::string("Cannot write this disc: ") + reasons);
    } else if (!space_error.empty()) {
      result = Fail(report, kExceptionFailed, space_error);
    } else {
      g_messages.write_thread_ended = false;
      r->writing = true;
      r->written_bytes = 0;
      burn_disc_write(opts, disc);
      WaitForDrive(r, kBurnEventWriting, total);
      WaitForWriteThread();
      r->writing = false;
      // The reader may still be at work: its error is taken only once it ended.
      const std::string read_error = feeder->Finish();
      if (r->cancelled) {
        result = kExceptionCancelled;
        report.exception = kExceptionCancelled;
        report.text = "Cancelled";
        DropMessages();
      } else if (!burn_drive_wrote_well(r->drive) || !read_error.empty()) {
        result =
            Fail(report, kExceptionFailed, read_error.empty() ? "The write failed" : read_error);
        if (!read_error.empty()) report.text = read_error;
      }
      if (result != kExceptionNone && r->stdio && !test_write) {
        // The reserved length must not pass a broken image off as a whole one.
        struct stat st {};
        if (::stat(r->image_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size > r->written_bytes) {
          // Best effort: the write has failed already and says so.
          const int cut = ::truncate(r->image_path.c_str(), r->written_bytes);
          (void)cut;
        }
      }
      if (result == kExceptionNone) {
        long long done = total;
        long long whole = total;
        if (r->callback != nullptr) r->callback(kBurnEventWriting, r->context, &whole, &done);
        // An image file that held something longer before ends where the disc ends.
        struct stat st {};
        if (r->stdio && !test_write && ::stat(r->image_path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_size > total) {
          if (::truncate(r->image_path.c_str(), total) != 0) {
            result = Fail(report, kExceptionFailed, "Cannot truncate " + r->image_path);
          }
        }
        if (result == kExceptionNone) Ok(report);
      }
    }
    burn_write_opts_free(opts);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    burn_source_free(data);
    return result;
  }

  long CloseSession(Recorder* r, CallReport& report) override {
    // The write ended with the disc closed (no further session); nothing is left.
    if (r->callback != nullptr) {
      long long total = 0, done = 0;
      r->callback(kBurnEventClosing, r->context, &total, &done);
    }
    return Ok(report);
  }

  long ReadData(Recorder* r, std::uint64_t offset, unsigned char* buffer, std::size_t size,
                long long* got, CallReport& report) override {
    *got = 0;
    if (r->cancelled) return Fail(report, kExceptionCancelled, "Cancelled");
    if (r->stdio) {
      // The pseudo-drive's disc is the file itself.
      const int fd = ::open(r->image_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return Fail(report, kExceptionFailed, "Cannot open " + r->image_path);
      while (static_cast<std::size_t>(*got) < size) {
        const ssize_t n = ::pread(fd, buffer + *got, size - static_cast<std::size_t>(*got),
                                  static_cast<off_t>(offset) + *got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        *got += n;
      }
      ::close(fd);
      return Ok(report);
    }
    if (r->released) return Fail(report, kExceptionFailed, "The disc was ejected");
    DropMessages();
    // The drive reads the disc as the write left it.
    if (offset == 0) burn_drive_re_assess(r->drive, 0);
    off_t count = 0;
    if (burn_read_data(r->drive, static_cast<off_t>(offset), reinterpret_cast<char*>(buffer),
                       static_cast<off_t>(size), &count, 2) <= 0 &&
        count == 0) {
      return Fail(report, kExceptionFailed, "Cannot read the disc");
    }
    *got = count;
    return Ok(report);
  }

  long GetWriteSpeeds(Recorder* r, std::vector<int>& speeds, CallReport& report) override {
    speeds.clear();
    burn_speed_descriptor* list = nullptr;
    if (burn_drive_get_speedlist(r->drive, &list) == 1) {
      int profile = 0;
      char name[80];
      if (burn_disc_get_profile(r->drive, &profile, name) <= 0) profile = 0;
      for (burn_speed_descriptor* d = list; d != nullptr; d = d->next) {
        const bool for_disc = d->profile_loaded <= 0 || d->profile_loaded == profile;
        if (d->write_speed > 0 && for_disc) speeds.push_back(d->write_speed);
      }
      burn_drive_free_speedlist(&list);
    }
    std::sort(speeds.rbegin(), speeds.rend());
    speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
    DropMessages();
    return Ok(report);
  }

  int BufferFill(Recorder* r) override { return r->buffer_fill; }

  long Eject(Recorder* r, CallReport& report) override {
    if (r->released) return Ok(report);
    burn_drive_release(r->drive, r->stdio ? 0 : 1);
    r->released = true;
    return Ok(report);
  }

  void Cancel(Recorder* r) override {
    r->cancelled = true;
    if (!r->released && r->drive != nullptr) burn_drive_cancel(r->drive);
  }

 private:
  bool discovering_ = false;
};

}  // namespace

std::unique_ptr<BurnLibrary> MakeLibburnLibrary() { return std::make_unique<LibburnLibrary>(); }

}  // namespace vobrisk::burning
