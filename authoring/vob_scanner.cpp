// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/vob_scanner.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "authoring/buffer_model.h"
#include "authoring/clock_join.h"
#include "authoring/engine_log.h"
#include "authoring/stream_parsers.h"

namespace vobrisk::authoring {
namespace {

const int64_t g_page_size = sysconf(_SC_PAGESIZE);

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool has_pack_header(const uint8_t* pack) {
  return pack[0] == 0 && pack[1] == 0 && pack[2] == 1 && pack[3] == 0xBA;
}

}  // namespace

// The scanner's whole working state, with the steps that use it.
struct vob_scanner::state {
  static constexpr int kBufferSize = 16 * kSectorSize;

  // The output buffer of the read path. Packs are read straight into it, ahead of
  // the packs already kept: [0, fill) is kept and waits to be written,
  // [fill, fill + ahead) was read from the source and not yet looked at.
  sector_writer writer_ = {0, -1, {}};
  int ahead_ = 0;

  // The mapped path. A regular file is read through private windows; its packs are
  // scanned where they lie and written straight from the window, so each byte is
  // copied once, in the kernel. A pack whose time stamps move is moved in a copy
  // instead. A writer thread writes small batches (so a pack is still in the cache
  // when it is written) while the scan goes on.
  static constexpr size_t kWindowSize = size_t{2} << 20;
  static constexpr int kBatchSectors = 128;
  static constexpr int kIovMax = 1024;

  struct batch {
    int fd;
    int run_count;
    int sectors;
    iovec runs[kBatchSectors];
    uint8_t* changed;  // room for the moved packs, allocated on first use
    int changed_count;
    void* window;  // unmapped once the batch is written (nullptr: the window goes on)
    size_t window_size;
  };

  struct mapped_source {
    int fd;
    int64_t size;  // whole sectors known so far
    int64_t position;
    uint8_t* window;  // maps [window_start, window_start + window_size)
    int64_t window_start;
    size_t window_size;
    uint8_t* pending;  // the pack under scan, or nullptr
    uint8_t* pending_in_window;
  };

  // A ring of batches: the writer writes them in order while the scanner fills the
  // next. Counted from the start of the scan: batches handed over, written, freed.
  static constexpr int kBatches = 8;
  batch batches_[kBatches] = {};
  batch* filling_ = &batches_[0];
  mapped_source mapped_ = {-1, 0, 0, nullptr, 0, 0, nullptr, nullptr};

  std::mutex lock_;
  std::condition_variable wake_;
  std::thread thread_;  // runs only while a scan hands it batches
  int64_t submitted_ = 0;
  int64_t done_ = 0;  // by the writer
  int64_t freed_ = 0;
  bool stop_ = false;
  bool write_failed_ = false;
  int source_fd_ = -1;  // the source under scan

  bool write_runs(int fd, iovec* runs, int count) {
    while (count > 0) {
      ssize_t n = writev(fd, runs, count < kIovMax ? count : kIovMax);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      size_t left = static_cast<size_t>(n);
      while (count > 0 && left >= runs->iov_len) {
        left -= runs->iov_len;
        ++runs;
        --count;
      }
      if (left > 0) {
        runs->iov_base = static_cast<uint8_t*>(runs->iov_base) + left;
        runs->iov_len -= left;
      }
    }
    return true;
  }

  void writer_loop() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return done_ < submitted_ || stop_; });
      if (done_ == submitted_) return;
      batch* b = &batches_[done_ % kBatches];
      bool failed = write_failed_;
      hold.unlock();
      // Nothing more is written after a failure, as the failed write ends the scan.
      if (!failed && !write_runs(b->fd, b->runs, b->run_count)) failed = true;
      hold.lock();
      write_failed_ = failed;
      ++done_;
      wake_.notify_all();
    }
  }

  // The writer writes what it was handed, then ends.
  void stop_writer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    stop_ = false;
  }

  void free_batch(batch* b) {
    if (b->window) munmap(b->window, b->window_size);
    b->window = nullptr;
    b->run_count = 0;
    b->sectors = 0;
    b->changed_count = 0;
  }

  // Waits until at most `in_flight` batches are with the writer and frees the
  // written ones.
  void wait_written(int64_t in_flight) {
    bool failed;
    int64_t done;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [&] { return submitted_ - done_ <= in_flight; });
      failed = write_failed_;
      done = done_;
    }
    for (; freed_ < done; ++freed_) free_batch(&batches_[freed_ % kBatches]);
    if (failed) log_fatal("Error writing data\n");
  }

  // Hands the filling batch to the writer; `window` (may be nullptr) is unmapped
  // once it is written.
  void submit(uint8_t* window, size_t window_size) {
    batch* b = filling_;
    b->fd = writer_.fd;
    b->window = window;
    b->window_size = window_size;
    bool writer_idle;
    {
      std::lock_guard<std::mutex> hold(lock_);  // done_ is the writer's
      writer_idle = submitted_ == done_;
    }
    if (b->run_count == 0 && writer_idle) {
      free_batch(b);
      return;
    }
    if (!thread_.joinable()) thread_ = std::thread(&state::writer_loop, this);
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++submitted_;
    }
    wake_.notify_all();
    // The next batch to fill must be free.
    wait_written(kBatches - 1);
    filling_ = &batches_[submitted_ % kBatches];
  }

  void add_run(const uint8_t* data) {
    batch* b = filling_;
    ++b->sectors;
    if (b->run_count > 0) {
      iovec& last = b->runs[b->run_count - 1];
      if (static_cast<uint8_t*>(last.iov_base) + last.iov_len == data) {
        last.iov_len += kSectorSize;
        return;
      }
    }
    b->runs[b->run_count++] = iovec{const_cast<uint8_t*>(data), kSectorSize};
  }

  // The pack under scan is kept: written from the window, or from its copy when
  // its time stamps moved.
  void keep_pending() {
    if (!mapped_.pending) return;
    add_run(mapped_.pending);
    if (mapped_.pending != mapped_.pending_in_window) ++filling_->changed_count;
    mapped_.pending = nullptr;
  }

  // Everything scanned so far goes to the writer and is written.
  void drain() {
    keep_pending();
    submit(nullptr, 0);
    wait_written(0);
  }

  void write_out() {
    int done = 0;
    while (done < writer_.fill) {
      ssize_t n = write(writer_.fd, writer_.buffer + done, writer_.fill - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) log_fatal("Error writing data\n");
      done += static_cast<int>(n);
    }
    // Packs read ahead move to the front.
    if (ahead_ > 0) std::memmove(writer_.buffer, writer_.buffer + writer_.fill, ahead_);
    writer_.fill = 0;
  }

  void close_output() {
    drain();
    if (writer_.fill > 0 && writer_.fd >= 0) write_out();
    if (writer_.fd >= 0) close(writer_.fd);
    writer_.fd = -1;
  }

  void open_output(const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) log_fatal("Error opening %s: %s\n", name, std::strerror(errno));
    writer_.fd = fd;
  }

  int64_t whole_sectors(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    return st.st_size / kSectorSize * kSectorSize;
  }

  // A regular file of some size is mapped; anything else (a pipe, a device) is read.
  void begin_source(int source) {
    mapped_.fd = -1;
    mapped_.pending = nullptr;
    struct stat st;
    if (fstat(source, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kSectorSize) {
      drain();  // the read path writes by itself, after what the writer holds
      return;
    }
    // Packs the read path holds go out first.
    if (writer_.fill > 0 && writer_.fd >= 0) write_out();
    mapped_.fd = source;
    mapped_.size = st.st_size / kSectorSize * kSectorSize;
    mapped_.position = 0;
    mapped_.window = nullptr;
    mapped_.window_start = 0;
    mapped_.window_size = 0;
  }

  // Hands the current window over with the batch that ends it.
  void leave_window() {
    keep_pending();
    submit(mapped_.window, mapped_.window_size);
    mapped_.window = nullptr;
    mapped_.window_size = 0;
  }

  void end_source() {
    if (mapped_.fd < 0) return;
    leave_window();
    mapped_.fd = -1;
  }

  // Next pack of a mapped source, in its window; nullptr at the end (a partial last
  // pack is dropped). The window is a private mapping: the rare change the scan
  // makes in place copies only that page. Turns the source over to the read path
  // when a window cannot be mapped.
  uint8_t* next_mapped(bool* fallen_back) {
    keep_pending();
    mapped_source& m = mapped_;
    int source_fd = m.fd;
    if (m.position + kSectorSize > m.window_start + static_cast<int64_t>(m.window_size)) {
      leave_window();
      // The file may have grown since it was opened, or shrunk: map only what it holds now.
      int64_t size = whole_sectors(m.fd);
      if (size >= 0) m.size = size;
      if (m.position >= m.size) return nullptr;
      // Windows start on a page; one that follows growth may begin inside one.
      int64_t start = m.position - m.position % g_page_size;
      int64_t length = m.size - start;
      if (length > static_cast<int64_t>(kWindowSize)) length = kWindowSize;
      void* p = mmap(nullptr, static_cast<size_t>(length), PROT_READ | PROT_WRITE, MAP_PRIVATE,
                     m.fd, start);
      // Read faults only: a write fault would copy every page. A window that cannot
      // be filled (the file shrank, a read error) would fault on first touch: the
      // read path takes over and meets the end or the error as a read.
      bool mapped = p != MAP_FAILED;
      if (mapped) {
        madvise(p, static_cast<size_t>(length), MADV_SEQUENTIAL);
        if (madvise(p, static_cast<size_t>(length), MADV_POPULATE_READ) != 0 && errno != EINVAL) {
          munmap(p, static_cast<size_t>(length));
          mapped = false;
        }
      }
      if (!mapped) {
        drain();
        m.fd = -1;
        // A failed seek ends the source, as a failed read would.
        if (lseek(source_fd, m.position, SEEK_SET) == m.position) *fallen_back = true;
        return nullptr;
      }
      m.window = static_cast<uint8_t*>(p);
      m.window_start = start;
      m.window_size = static_cast<size_t>(length);
    }
    // Batches stay small, so a pack is written while it is still in the cache.
    if (filling_->sectors == kBatchSectors) submit(nullptr, 0);
    uint8_t* pack = m.window + (m.position - m.window_start);
    m.position += kSectorSize;
    m.pending = pack;
    m.pending_in_window = pack;
    return pack;
  }

  // 27 MHz ticks of one 2048-byte pack at the DVD multiplex rate of 10.08 Mbit/s,
  // rounded up: no pack starts before the one before it has arrived.
  static constexpr int64_t kPackTicks27 = 43886;

  // Buffer bounds a DVD player has (scale bit and size, as the system header codes
  // them): video 232 KiB, MPEG audio 4 KiB, private stream 1 (AC-3 and subpictures)
  // 58 KiB, private stream 2 (navigation) 2 KiB. Muxers write their own guesses;
  // an AC-3 bound of 0 would declare a buffer that cannot hold one frame.
  void normalize_system_header(uint8_t* pack) {
    if (pack[14] != 0 || pack[15] != 0 || pack[16] != 1 || pack[17] != 0xBB) return;
    int end = 20 + be16(pack + 18);
    if (end > 38) end = 38;  // the part a navigation pack keeps
    for (int p = 26; p + 3 <= end && (pack[p] & 0x80); p += 3) {
      int id = pack[p];
      uint16_t bound = 0;
      if (id == 0xB9 || (id >= 0xE0 && id <= 0xEF)) bound = 0x2000 | 232;
      if (id == 0xB8 || (id >= 0xC0 && id <= 0xDF)) bound = 32;
      if (id == 0xBD) bound = 0x2000 | 58;
      if (id == 0xBF) bound = 0x2000 | 2;
      if (bound == 0) continue;
      pack[p + 1] = static_cast<uint8_t>(0xC0 | bound >> 8);
      pack[p + 2] = static_cast<uint8_t>(bound);
    }
  }

  // The pack's new clock: moved by d ticks, and no earlier than `floor27` (27 MHz,
  // -1 for none).
  void retime(uint8_t* pack, int32_t d, int64_t floor27) {
    move_time_stamps(pack, d);
    int64_t moved = read_scr27(pack + 4);
    if (floor27 >= 0 && moved < floor27) write_scr27(pack + 4, floor27);
    normalize_system_header(pack);
  }

  // Moves the time stamps of a pack, its SCR to at least `floor27`, and writes the
  // buffer bounds a DVD player has; a pack in a window whose bytes would change is
  // moved in a copy instead, and the copy is returned and written.
  uint8_t* move_pack_time_stamps(uint8_t* pack, int32_t d, int64_t floor27) {
    if (!mapped_.pending) {
      retime(pack, d, floor27);
      return pack;
    }
    uint8_t head[38];
    std::memcpy(head, pack, sizeof head);
    retime(head, d, floor27);
    if (std::memcmp(head, pack, sizeof head) == 0) return pack;
    batch* b = filling_;
    if (!b->changed) {
      b->changed = static_cast<uint8_t*>(std::malloc(size_t{kBatchSectors} * kSectorSize));
      if (!b->changed) log_fatal("Out of memory\n");
    }
    uint8_t* copy = b->changed + static_cast<size_t>(b->changed_count) * kSectorSize;
    std::memcpy(copy, head, sizeof head);
    std::memcpy(copy + sizeof head, pack + sizeof head, kSectorSize - sizeof head);
    mapped_.pending = copy;
    return copy;
  }

  // Bytes read ahead from a source that cannot be read at an offset (a pipe), to try
  // a join with; the read path takes them first.
  std::vector<uint8_t> prefetch_;
  size_t prefetched_ = 0;  // of prefetch_ already taken

  ssize_t source_read(int fd, uint8_t* out, size_t size) {
    if (prefetched_ < prefetch_.size()) {
      size_t n = std::min(size, prefetch_.size() - prefetched_);
      std::memcpy(out, prefetch_.data() + prefetched_, n);
      prefetched_ += n;
      return static_cast<ssize_t>(n);
    }
    return read(fd, out, size);
  }

  // Pack i of a source for the join trial: read at its offset, or from what was read
  // ahead of a pipe.
  bool source_pack_at(int fd, int64_t i, uint8_t* pack) {
    if (pread(fd, pack, kSectorSize, static_cast<off_t>(i * kSectorSize)) == kSectorSize) {
      return true;
    }
    if (errno != ESPIPE) return false;
    size_t want = static_cast<size_t>(i + 1) * kSectorSize;
    while (prefetch_.size() < want) {
      uint8_t chunk[kSectorSize];
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      prefetch_.insert(prefetch_.end(), chunk, chunk + n);
    }
    std::memcpy(pack, prefetch_.data() + want - kSectorSize, kSectorSize);
    return true;
  }

  // Packs of the previous source tried with the start of one that continues it
  // (2 MiB, over a second at the multiplex rate), and of the continuing source (3 MiB).
  static constexpr int kTailPacks = 1024;
  static constexpr int kJoinHeadPacks = 1536;

  // The last packs written of the source before (its sectors up to `last`, from
  // `first` on), read back from the title VOB files once the writer has written them.
  std::vector<uint8_t> written_tail(const char* base_name, int32_t first, int32_t last) {
    drain();
    if (writer_.fill > 0 && writer_.fd >= 0) write_out();
    if (last - first + 1 > kTailPacks) first = last - kTailPacks + 1;
    std::vector<uint8_t> tail;
    int open_number = 0;
    int fd = -1;
    char name[4096];
    for (int32_t s = first; s <= last; ++s) {
      int number = 1 + s / kMaxFileSectors;
      if (number != open_number) {
        if (fd >= 0) close(fd);
        fd = -1;
        open_number = number;
        if (vob_file_name(name, sizeof name, base_name, number) < static_cast<int>(sizeof name)) {
          fd = open(name, O_RDONLY | O_CLOEXEC);
        }
      }
      uint8_t pack[kSectorSize];
      off_t at = static_cast<off_t>(s % kMaxFileSectors) * kSectorSize;
      if (fd < 0 || pread(fd, pack, kSectorSize, at) != kSectorSize) break;
      tail.insert(tail.end(), pack, pack + kSectorSize);
    }
    if (fd >= 0) close(fd);
    return tail;
  }

  bool is_nav_start(const uint8_t* p) {
    return has_pack_header(p) && p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB &&
           p[38] == 0 && p[39] == 0 && p[40] == 1 && p[41] == 0xBF;
  }

  // Channel slot of the audio packet at 14 of a pack, -1 for anything else.
  int audio_slot_of(const uint8_t* p) {
    int id = p[17];
    if (id >= 0xC0 && id <= 0xC7) return 8 + (id & 7);
    if (id != 0xBD) return -1;
    int sub = p[23 + p[22]];
    if (sub >= 0x80 && sub <= 0x87) return sub & 7;
    if (sub >= 0x88 && sub <= 0x8F) return 24 + (sub & 7);
    if (sub >= 0xA0 && sub <= 0xA7) return 16 + (sub & 7);
    return -1;
  }

  // Faults of the buffer model over the remembered tail followed by `head` (packs of
  // the next source from its first navigation pack) started at clock `start`;
  // faults of the tail alone are not counted.
  int64_t join_faults(const std::vector<uint8_t>& tail, const std::vector<uint8_t>& head,
                      int32_t start, int64_t floor27, bool with_tail) {
    buffer_model m;
    for (size_t at = 0; with_tail && at + kSectorSize <= tail.size(); at += kSectorSize) {
      buffer_feed(&m, &tail[at]);
    }
    int64_t before = m.fault_count;
    int32_t shift = ticks_sub(start, read_scr(&head[4]));
    uint8_t pack[kSectorSize];
    int64_t previous = with_tail ? floor27 : -1;
    for (size_t at = 0; at + kSectorSize <= head.size(); at += kSectorSize) {
      std::memcpy(pack, &head[at], kSectorSize);
      if (has_pack_header(pack)) {
        retime(pack, shift, previous >= 0 ? previous + kPackTicks27 : -1);
        previous = read_scr27(pack + 4);
      }
      buffer_feed(&m, pack);
    }
    return m.fault_count - before;
  }

  // Where a continuing source's clock starts: at `start` (its first picture shown as
  // the previous source's last one ends), or as few frames later as keep the
  // decoder's buffers whole across the join, when the previous source's last packs
  // leave too little time before the first pictures are due; at most a second later.
  int32_t join_clock(int fd, int32_t start, int32_t frame_ticks, int64_t last_written27,
                     const vob_file* previous, const char* base_name) {
    if (frame_ticks <= 0 || previous->vobu_count == 0) return start;
    std::vector<uint8_t> tail = written_tail(base_name, previous->vobus[0].start_sector,
                                             previous->vobus[previous->vobu_count - 1].last_sector);
    if (tail.empty()) return start;
    std::vector<uint8_t> head;
    uint8_t pack[kSectorSize];
    for (int64_t i = 0; head.size() < size_t{kJoinHeadPacks} * kSectorSize; ++i) {
      if (!source_pack_at(fd, i, pack)) break;
      if (head.empty() && !is_nav_start(pack)) continue;
      head.insert(head.end(), pack, pack + kSectorSize);
    }
    if (head.empty()) return start;
    // Nor may its sound start before the previous source's ends: an overlap cannot
    // be played seamlessly.
    int32_t first_scr = read_scr(&head[4]);
    int32_t sound_from = start;
    bool seen[kChannelSlots] = {};
    for (size_t at = 0; at + kSectorSize <= head.size(); at += kSectorSize) {
      const uint8_t* p = &head[at];
      if (!has_pack_header(p) || p[14] != 0 || p[15] != 0 || p[16] != 1 || !(p[21] & 0x80))
        continue;
      int slot = audio_slot_of(p);
      if (slot < 0 || seen[slot]) continue;
      seen[slot] = true;
      const audio_channel& before = previous->channels[slot];
      if (before.count == 0) continue;
      // The clock at which this packet's sound starts just as the previous one's ends.
      int32_t c = ticks_add(ticks_sub(before.entries[before.count - 1].end_pts, read_pts(p + 23)),
                            first_scr);
      if (c > sound_from) sound_from = c;
    }
    int64_t own = join_faults(tail, head, start, last_written27, false);
    for (int32_t c = start;; c = ticks_add(c, frame_ticks)) {
      if (ticks_sub(c, start) >= 90000 ||
          (c >= sound_from && join_faults(tail, head, c, last_written27, true) <= own)) {
        return c;
      }
    }
  }

  // Place of the next sector, filled from the source: nullptr at the end of the
  // source (a partial last pack is dropped).
  uint8_t* next_sector(int source) {
    if (mapped_.fd >= 0) {
      bool fallen_back = false;
      uint8_t* pack = next_mapped(&fallen_back);
      if (!fallen_back) return pack;
    }
    if (ahead_ < kSectorSize) {
      if (writer_.fill == kBufferSize) write_out();
      // Read as far as the buffer goes, in as few calls as the source allows.
      while (ahead_ < kSectorSize) {
        ssize_t n = source_read(source, writer_.buffer + writer_.fill + ahead_,
                                kBufferSize - writer_.fill - ahead_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ahead_ += static_cast<int>(n);
      }
      if (ahead_ < kSectorSize) {
        ahead_ = 0;
        return nullptr;
      }
    }
    uint8_t* place = writer_.buffer + writer_.fill;
    writer_.fill += kSectorSize;
    ahead_ -= kSectorSize;
    return place;
  }

  // A sector that is not kept: what was read after it moves into its place.
  void give_back(uint8_t* place) {
    if (mapped_.pending) {
      mapped_.pending = nullptr;
      return;
    }
    writer_.fill -= kSectorSize;
    if (ahead_ > 0) std::memmove(place, place + kSectorSize, ahead_);
  }

  // Ends a scan however it ended: joins the writer, unmaps the windows, frees the
  // copies and closes the files, leaving the state as new.
  void release() {
    stop_writer();
    submitted_ = done_ = freed_ = 0;
    for (batch& b : batches_) {
      free_batch(&b);
      std::free(b.changed);
      b.changed = nullptr;
    }
    if (mapped_.window) munmap(mapped_.window, mapped_.window_size);
    mapped_ = {-1, 0, 0, nullptr, 0, 0, nullptr, nullptr};
    filling_ = &batches_[0];
    write_failed_ = false;
    if (writer_.fd >= 0) close(writer_.fd);
    writer_.fill = 0;
    writer_.fd = -1;
    ahead_ = 0;
    if (source_fd_ >= 0) close(source_fd_);
    source_fd_ = -1;
    prefetch_.clear();
    prefetch_.shrink_to_fit();
    prefetched_ = 0;
  }

  void scan(const char* base_name, vob_set* vs, int domain_kind);

  struct source_state {
    int32_t last_scr;
    int32_t clock_offset;
    int first_vobu;
    int32_t last_video_sector;
    video_scan_state video;
    mp2_frame_state mp2[8];
  };

  void format_time(char* out, size_t size, int32_t ticks) {
    std::snprintf(out, size, "%d.%03d", ticks / 90000, (ticks / 90) % 1000);
  }

  template <typename T>
  void append_grow(T*& array, int& count, int& capacity, const T& value) {
    if (count == capacity) {
      int wanted = capacity ? capacity * 2 : 1;
      void* p = std::realloc(array, sizeof(T) * static_cast<size_t>(wanted));
      if (!p) log_fatal("Out of memory\n");
      array = static_cast<T*>(p);
      capacity = wanted;
    }
    array[count++] = value;
  }

  void record_audio(audio_channel* channel, int slot, int32_t start, int32_t end,
                    int32_t adjustment, int32_t sector) {
    if (channel->count > 0) {
      audio_pts_entry& prev = channel->entries[channel->count - 1];
      if (slot >= kSlotDts && slot < kSlotSubpicture) {
        prev.end_pts = start;
      } else {
        prev.end_pts = ticks_add(prev.end_pts, adjustment);
      }
      bool message = false;
      if (prev.end_pts < start && slot < kSlotSubpicture) {
        log_warn("Discontinuity in audio channel %d; please remultiplex input.\n", slot);
        message = true;
      } else if (prev.end_pts > start) {
        log_warn("Audio pts for channel %d moves backwards; please remultiplex input.\n", slot);
        message = true;
      }
      if (message) {
        char a[24], b[24], c[24], d[24];
        format_time(a, sizeof a, prev.start_pts);
        format_time(b, sizeof b, prev.end_pts);
        format_time(c, sizeof c, start);
        format_time(d, sizeof d, end);
        log_warn("Previous sector: %s - %s\n", a, b);
        log_warn("Current sector: %s - %s\n", c, d);
        prev.end_pts = start;
      }
    }
    append_grow(channel->entries, channel->count, channel->capacity,
                audio_pts_entry{start, end, sector});
  }

  void audio_packet(vob_file* file, uint8_t* pack, source_state* stream, int32_t sector) {
    int id = pack[17];
    int32_t start = read_pts(pack + 23);
    int32_t end = start;
    int32_t adjustment = 0;
    int p = 23 + pack[22];
    int length = be16(pack + 18) + 20 - p;
    if (length > kSectorSize - p) length = kSectorSize - p;  // stay inside the pack
    int slot;
    if (id == 0xBD) {
      int s = pack[p];
      int first_unit = be16(pack + p + 2);
      int frames = pack[p + 1];
      switch (s & 0xF8) {
        case 0x20:
        case 0x28:
        case 0x30:
        case 0x38:
          slot = s;
          break;
        case 0x80:
          slot = s & 7;
          end = ticks_add(start, frames * 2880);
          read_ac3_header(&file->channels[slot], pack + p + 4, first_unit - 1, length - 4);
          break;
        case 0x88:
          slot = kSlotDts + (s & 7);
          break;
        case 0xA0:
          slot = kSlotLpcm + (s & 7);
          end = ticks_add(start, frames * 150);
          read_lpcm_header(&file->channels[slot], pack + p + 4);
          break;
        default:
          log_warn("Invalid audio channel %d\n", -1);
          return;
      }
    } else {
      slot = kSlotMpegAudio + (id & 7);
      mp2_frame_counts counts = walk_mp2_frames(&stream->mp2[id & 7], pack + p, length);
      adjustment = counts.begun_before * 2160;
      end = ticks_add(end, counts.begun_here * 2160);
      audio_channel* channel = &file->channels[slot];
      set_audio_attribute(&channel->attributes, &channel->warning, kAudioSamplingRate, "48khz");
    }
    record_audio(&file->channels[slot], slot, start, end, adjustment, sector);
  }

  // First start pts at or after a sector over the audio slots 0-31; false when none.
  bool first_audio_at(const vob_file* file, int32_t sector, int32_t* pts) {
    bool found = false;
    for (int slot = 0; slot < kSlotSubpicture; ++slot) {
      const audio_channel& c = file->channels[slot];
      // Entries are in sector order: the first one at or after the sector.
      int lo = 0, hi = c.count;
      while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (c.entries[mid].sector < sector) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      if (lo < c.count && (!found || c.entries[lo].start_pts < *pts)) {
        *pts = c.entries[lo].start_pts;
        found = true;
      }
    }
    return found;
  }

  void compute_vobu_times(const vob_set* vs, vob_file* file) {
    const int32_t frame = ticks_per_frame(vs);
    bool have_audio = false;
    int32_t last_audio_end = -1;
    for (int slot = 0; slot < kSlotSubpicture; ++slot) {
      const audio_channel& c = file->channels[slot];
      if (c.count == 0) continue;
      int32_t e = c.entries[c.count - 1].end_pts;
      if (!have_audio || e > last_audio_end) last_audio_end = e;
      have_audio = true;
    }

    for (int i = 0; i < file->vobu_count; ++i) {
      vobu_info& v = file->vobus[i];
      if (!v.has_video) continue;
      int64_t lead = static_cast<int64_t>(v.first_i_field) * frame / 2;
      int64_t span = static_cast<int64_t>(v.field_count) * frame / 2;
      v.video_start_pts = ticks_sub(v.first_video_pts, static_cast<int32_t>(lead));
      v.video_end_pts = ticks_add(v.video_start_pts, static_cast<int32_t>(span));
      v.start_pts = v.video_start_pts;
      v.end_pts = v.video_end_pts;
    }

    for (int i = 0; i < file->vobu_count; ++i) {
      vobu_info& v = file->vobus[i];
      if (v.has_video) continue;
      int32_t p = -1;
      if (!first_audio_at(file, v.start_sector, &p)) {
        log_warn("Cannot detect pts for VOBU if there is no audio or video\n");
        log_warn("Using SCR instead.\n");
        p = ticks_add(read_scr(v.nav_header + 4), 588);
      }
      if (i == 0) {
        log_error("Cannot infer pts for VOBU if there is no audio or video and it is the\n");
        log_fatal("first VOBU.\n");
      }
      // Round up onto the frame grid that starts at the previous VOBU.
      int32_t base = file->vobus[i - 1].start_pts;
      int32_t up = ticks_add(p, frame - 1);
      p = ticks_sub(up, ticks_sub(up, base) % frame);
      file->vobus[i - 1].end_pts = p;
      v.start_pts = p;
      if (i == file->vobu_count - 1) {
        v.end_pts = have_audio && last_audio_end > p ? last_audio_end : ticks_add(p, frame);
      } else if (file->vobus[i + 1].has_video) {
        v.end_pts = file->vobus[i + 1].start_pts;
      }
    }
  }

  void write_summary(const vob_file* file) {
    char a[24], b[24];
    format_time(a, sizeof a, file->vobus[0].video_start_pts);
    const char* end = "??";
    for (int i = file->vobu_count - 1; i >= 0; --i) {
      if (file->vobus[i].has_video) {
        format_time(b, sizeof b, file->vobus[i].video_end_pts);
        end = b;
        break;
      }
    }
    log_text("\n");
    log_info("Video pts = %s .. %s", a, end);
    for (int slot = 0; slot < kChannelSlots; ++slot) {
      const audio_channel& c = file->channels[slot];
      if (c.count == 0) continue;
      format_time(a, sizeof a, c.entries[0].start_pts);
      format_time(b, sizeof b, c.entries[c.count - 1].end_pts);
      log_text("\n");
      log_info("Audio[%d] pts = %s .. %s", slot, a, b);
    }
    log_text("\n");
  }

  bool is_nav_pack(const uint8_t* pack) {
    static const uint8_t kSystemHeader[4] = {0, 0, 1, 0xBB};
    static const uint8_t kPrivate2[4] = {0, 0, 1, 0xBF};
    if (std::memcmp(pack + 14, kSystemHeader, 4) != 0) return false;
    if (std::memcmp(pack + 38, kPrivate2, 4) == 0 && std::memcmp(pack + 1024, kPrivate2, 4) == 0) {
      return true;
    }
    log_warn(
        "System header found, but PCI/DSI information is not where expected\n"
        "\t(make sure your system header is 18 bytes!)\n");
    return false;
  }
};

int32_t read_scr(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>((p[0] >> 3) & 3) << 30 |
               static_cast<uint32_t>(p[0] & 3) << 28 | static_cast<uint32_t>(p[1]) << 20 |
               static_cast<uint32_t>(p[2] >> 3) << 15 | static_cast<uint32_t>(p[2] & 3) << 13 |
               static_cast<uint32_t>(p[3]) << 5 | static_cast<uint32_t>(p[4] >> 3);
  return static_cast<int32_t>(v);
}

void write_scr(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(0x44 | ((v >> 30) & 3) << 3 | ((v >> 28) & 3));
  p[1] = static_cast<uint8_t>(v >> 20);
  p[2] = static_cast<uint8_t>(((v >> 15) & 0x1F) << 3 | 0x04 | ((v >> 13) & 3));
  p[3] = static_cast<uint8_t>(v >> 5);
  p[4] = static_cast<uint8_t>((v & 0x1F) << 3 | (p[4] & 7));
}

int32_t read_pts(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>((p[0] >> 1) & 3) << 30 | static_cast<uint32_t>(p[1]) << 22 |
               static_cast<uint32_t>(p[2] >> 1) << 15 | static_cast<uint32_t>(p[3]) << 7 |
               static_cast<uint32_t>(p[4] >> 1);
  return static_cast<int32_t>(v);
}

void write_pts(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>((p[0] & 0xF1) | ((v >> 30) & 3) << 1);
  uint32_t high = ((v >> 14) | 1) & 0xFFFF;
  uint32_t low = ((v << 1) | 1) & 0xFFFF;
  p[1] = static_cast<uint8_t>(high >> 8);
  p[2] = static_cast<uint8_t>(high);
  p[3] = static_cast<uint8_t>(low >> 8);
  p[4] = static_cast<uint8_t>(low);
}

void move_time_stamps(uint8_t* pack, int32_t d) {
  if (!has_pack_header(pack)) return;
  write_scr(pack + 4, ticks_add(read_scr(pack + 4), d));
  if (pack[14] != 0 || pack[15] != 0 || pack[16] != 1) return;
  int id = pack[17];
  if (id != 0xBD && (id < 0xC0 || id > 0xEF)) return;
  if (!(pack[21] & 0x80)) return;
  write_pts(pack + 23, ticks_add(read_pts(pack + 23), d));
  if (pack[21] & 0x40) write_pts(pack + 28, ticks_add(read_pts(pack + 28), d));
}

void repair_end_code(uint8_t* pack) {
  int pos = 14;
  int last = -1;
  // A start code and its id take 4 bytes, a packet header 6: both must lie
  // within the pack before they are read.
  while (pos + 4 <= kSectorSize && pack[pos] == 0 && pack[pos + 1] == 0 && pack[pos + 2] == 1) {
    int id = pack[pos + 3];
    if (id < 0xBD || id > 0xEF) {
      if (id == 0xB9 && last >= 14 && pack[last + 3] == 0xBE) {
        int length = be16(pack + last + 4) + 4;
        pack[last + 4] = static_cast<uint8_t>(length >> 8);
        pack[last + 5] = static_cast<uint8_t>(length);
        std::memset(pack + pos, 0, 4);
      }
      return;
    }
    if (pos + 6 > kSectorSize) return;
    last = pos;
    pos += 6 + be16(pack + pos + 4);
  }
}

int vob_file_name(char* out, int size, const char* base_name, int file_number) {
  if (file_number == -1) return std::snprintf(out, size, "%s", base_name);
  return std::snprintf(out, size, "%s_%d.VOB", base_name, file_number);
}

vob_scanner::vob_scanner() : state_(std::make_unique<state>()) {}

vob_scanner::~vob_scanner() { state_->release(); }

engine_status vob_scanner::scan(const char* base_name, vob_set* vs, int domain_kind) {
  // Released on every way out, a thrown allocation failure too.
  struct releaser {
    state* s;
    ~releaser() { s->release(); }
  } release_at_end{state_.get()};
  return run_engine_step([&] { state_->scan(base_name, vs, domain_kind); });
}

void vob_scanner::state::scan(const char* base_name, vob_set* vs, int domain_kind) {
  int64_t total_sectors = 0;
  for (int f = 0; f < vs->vob_file_count; ++f) {
    struct stat st;
    if (stat(vs->files[f]->file_name, &st) == 0) total_sectors += st.st_size / kSectorSize;
  }

  int32_t sector_counter = 0;
  int32_t file_sector = -1;
  int file_number = 1 - domain_kind;
  int vobus_so_far = 0;
  // Where the previous source's pictures ended and how far after its first SCR
  // they began, for a source that continues it.
  int32_t previous_end = 0;
  int32_t previous_lead = 0;
  // SCR (27 MHz) of the last pack written, the floor of a continuing source.
  int64_t last_written27 = -1;
  release();
  char name[4096];  // PATH_MAX

  for (int f = 0; f < vs->vob_file_count; ++f) {
    vob_file* file = vs->files[f];
    file->vob_id = f + 1;
    log_text("\n");
    log_stat("Processing %s...\n", file->file_name);
    int source = open(file->file_name, O_RDONLY | O_CLOEXEC);
    source_fd_ = source;
    if (source < 0) log_fatal("Error opening %s: %s\n", file->file_name, std::strerror(errno));
    posix_fadvise(source, 0, 0, POSIX_FADV_SEQUENTIAL);  // one pass, front to back
    begin_source(source);
    source_state stream{};
    stream.last_video_sector = -1;
    // Within one title the clock runs on from the previous source.
    prefetch_.clear();
    prefetched_ = 0;
    int32_t start_clock = 0;
    if (domain_kind == kDomainVts && continues_previous(vs, f) &&
        vs->files[f - 1]->vobu_count > 0) {
      start_clock = continuation_scr(source, previous_end, previous_lead);
      if (start_clock != 0) {
        start_clock = join_clock(source, start_clock, ticks_per_frame(vs), last_written27,
                                 vs->files[f - 1], base_name);
      }
    }

    // Packs follow each other at no more than the multiplex rate, across a join too.
    int64_t previous27 = start_clock != 0 ? last_written27 : -1;
    stream.video = initial_video_scan_state();

    for (;;) {
      if (file_sector == kMaxFileSectors) {
        close_output();
        if (file_number <= 0) {
          log_text("\n");
          log_fatal("Menu VOB reached 1gb\n");
        }
        file_sector = -1;
        ++file_number;
      }
      if (domain_kind == kDomainVts) {
        report_progress(QUILLONAVS_AUTHOR_PERCENT,
                        total_sectors ? static_cast<double>(static_cast<int64_t>(sector_counter) *
                                                            100 / total_sectors)
                                      : 0.0);
      }
      uint8_t* pack = next_sector(source);
      if (!pack) break;
      int64_t written27 = -1;

      bool pack_header = has_pack_header(pack);
      if (pack_header) {
        int32_t scr = read_scr(pack + 4);
        if (scr < stream.last_scr) log_fatal("SCR moves backwards, remultiplex input.\n");
        stream.last_scr = scr;
        if (!stream.first_vobu) stream.clock_offset = scr;
        // Across a join the new source's first packs, sent ahead of their pictures,
        // would take the clock back below the previous source's last SCR; they are
        // sent on from that SCR at the multiplex rate until their own clock passes.
        pack = move_pack_time_stamps(pack, ticks_sub(start_clock, stream.clock_offset),
                                     previous27 >= 0 ? previous27 + kPackTicks27 : -1);
        written27 = has_pack_header(pack) ? read_scr27(pack + 4) : -1;
      }
      if (file_sector == -1) {
        if (vob_file_name(name, sizeof name, base_name, file_number) >=
            static_cast<int>(sizeof name)) {
          // Never write to a shortened name.
          std::string full = base_name;
          if (file_number != -1) full += "_" + std::to_string(file_number) + ".VOB";
          log_fatal("Error opening %s: %s\n", full.c_str(), std::strerror(ENAMETOOLONG));
        }
        open_output(name);
        file_sector = 0;
      }

      if (is_nav_pack(pack)) {
        if (file->vobu_count > 0) {
          flush_video_vobu(vs, file, stream.last_video_sector, &stream.video);
        }
        stream.first_vobu = 1;
        vobu_info v{};
        v.start_sector = sector_counter;
        v.file_sector = file_sector;
        v.file_number = file_number;
        v.first_video_pts = -1;
        v.nav_header = static_cast<uint8_t*>(std::malloc(38));
        if (!v.nav_header) log_fatal("Out of memory\n");
        std::memcpy(v.nav_header, pack, 38);
        append_grow(file->vobus, file->vobu_count, file->vobu_capacity, v);
        ++vobus_so_far;
        if (file->vobu_count % 16 == 0) {
          log_stat("VOBU %d at %dMB, %d PGCS\r", vobus_so_far, sector_counter / 512, vs->pgc_count);
        }
        stream.video.reference_pending = 0;
        stream.video.gop_phase = 1;
      }

      if (!stream.first_vobu) {
        log_warn("Skipping sector, waiting for first VOBU...\n");
        give_back(pack);
        continue;
      }

      if (written27 >= 0) previous27 = last_written27 = written27;
      vobu_info* vobu = &file->vobus[file->vobu_count - 1];
      vobu->last_sector = sector_counter;
      repair_end_code(pack);
      if (pack_header && pack[14] == 0 && pack[15] == 0 && pack[16] == 1) {
        int id = pack[17];
        if (id == 0xE0) {
          vobu->has_video = 1;
          scan_video_payload(vs, pack, vobu, sector_counter, stream.last_video_sector,
                             &stream.video);
          if ((pack[21] & 0x80) && vobu->first_video_pts == -1) {
            vobu->first_video_pts = read_pts(pack + 23);
          }
          stream.last_video_sector = sector_counter;
        } else if ((id == 0xBD || (id >= 0xC0 && id <= 0xC7)) && (pack[21] & 0x80)) {
          audio_packet(file, pack, &stream, sector_counter);
        }
      }
      ++sector_counter;
      ++file_sector;
    }

    end_source();
    close(source);
    source_fd_ = -1;
    if (file->vobu_count > 0) {
      flush_video_vobu(vs, file, stream.last_video_sector, &stream.video);
      compute_vobu_times(vs, file);
      write_summary(file);
      previous_end = file->vobus[file->vobu_count - 1].end_pts;
      previous_lead = ticks_sub(file->vobus[0].start_pts, start_clock);
    }
  }

  close_output();
  stop_writer();
  log_stat("VOBU %d at %dMB, %d PGCS\r", vobus_so_far, sector_counter / 512, vs->pgc_count);
  log_text("\n");
}

}  // namespace vobrisk::authoring
