// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/pack_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace quillonavs {
namespace {

constexpr int kPack = 2048;
// 2048 bytes at 10.08 Mbit/s in 27 MHz ticks, rounded up.
constexpr int64_t kPackClock = 43886;

// The SCR field after a pack start code: 33-bit base at 90 kHz, 9-bit extension.
int64_t ClockOf(const uint8_t* f) {
  int64_t base = (int64_t{f[0]} >> 3 & 7) << 30 | (int64_t{f[0]} & 3) << 28 | int64_t{f[1]} << 20 |
                 (int64_t{f[2]} >> 3) << 15 | (int64_t{f[2]} & 3) << 13 | int64_t{f[3]} << 5 |
                 f[4] >> 3;
  return base * 300 + ((f[4] & 3) << 7 | f[5] >> 1);
}

void SetClock(uint8_t* f, int64_t clock) {
  uint64_t base = static_cast<uint64_t>(clock / 300);
  unsigned extension = static_cast<unsigned>(clock % 300);
  const uint8_t bytes[6] = {
      static_cast<uint8_t>(0x44 | (base >> 30 & 7) << 3 | (base >> 28 & 3)),
      static_cast<uint8_t>(base >> 20),
      static_cast<uint8_t>((base >> 15 & 0x1F) << 3 | 0x04 | (base >> 13 & 3)),
      static_cast<uint8_t>(base >> 5),
      static_cast<uint8_t>((base & 0x1F) << 3 | 0x04 | (extension >> 7 & 3)),
      static_cast<uint8_t>((extension & 0x7F) << 1 | 1)};
  std::memcpy(f, bytes, sizeof bytes);
}

// The buffer bound a DVD player has for a stream id of a system header, as the
// two bytes after the id code it ('11', scale, size); 0 for an id left alone.
uint16_t PlayerBound(int id) {
  if (id == 0xB9 || (id >= 0xE0 && id <= 0xEF)) return 0xE000 | 232;  // 232 KiB
  if (id == 0xB8 || (id >= 0xC0 && id <= 0xDF)) return 0xC000 | 32;   // 32 x 128 bytes
  if (id == 0xBD) return 0xE000 | 58;
  if (id == 0xBF) return 0xE000 | 2;
  return 0;
}

int ErrorOf(int system_error) { return AVERROR(system_error ? system_error : EIO); }

int WriteCallback(void* opaque, uint8_t* data, int size) {
  return static_cast<PackWriter*>(opaque)->Write(data, size);
}

}  // namespace

PackWriter::~PackWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool PackWriter::Open(const std::string& path, std::string* error) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) *error = std::strerror(errno);
  return fd_ >= 0;
}

AVIOContext* PackWriter::MakeContext() {
  auto* buffer = static_cast<unsigned char*>(av_malloc(16 * kPack));
  if (!buffer) return nullptr;
  AVIOContext* context =
      avio_alloc_context(buffer, 16 * kPack, 1, this, nullptr, WriteCallback, nullptr);
  if (!context) av_free(buffer);
  if (context) context->seekable = 0;
  return context;
}

void PackWriter::CloseContext(AVIOContext** context) {
  if (!*context) return;
  avio_flush(*context);
  auto* writer = static_cast<PackWriter*>((*context)->opaque);
  if (writer->fill_ > 0) writer->WriteBytes(writer->pack_, writer->fill_);
  delete writer;
  av_freep(&(*context)->buffer);
  avio_context_free(context);
}

int PackWriter::Write(const uint8_t* data, int size) {
  for (int done = 0; done < size;) {
    int n = size - done < kPack - fill_ ? size - done : kPack - fill_;
    std::memcpy(pack_ + fill_, data + done, static_cast<size_t>(n));
    fill_ += n;
    done += n;
    if (fill_ == kPack) {
      int rc = WritePack();
      if (rc < 0) return rc;
    }
  }
  return size;
}

int PackWriter::WritePack() {
  uint8_t* p = pack_;
  if (p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA) {
    int64_t clock = ClockOf(p + 4);
    if (last_clock_ >= 0 && clock < last_clock_ + kPackClock) {
      clock = last_clock_ + kPackClock;
      SetClock(p + 4, clock);
    }
    last_clock_ = clock;
    if (p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB) {
      int end = 20 + (p[18] << 8 | p[19]);
      for (int e = 26; e + 3 <= end && e + 3 <= kPack && (p[e] & 0x80); e += 3) {
        uint16_t bound = PlayerBound(p[e]);
        if (bound == 0) continue;
        p[e + 1] = static_cast<uint8_t>(bound >> 8);
        p[e + 2] = static_cast<uint8_t>(bound);
      }
    }
  }
  fill_ = 0;
  return WriteBytes(p, kPack);
}

int PackWriter::WriteBytes(const uint8_t* data, int size) {
  for (int done = 0; done < size;) {
    ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ErrorOf(n < 0 ? errno : ENOSPC);
    done += static_cast<int>(n);
  }
  return 0;
}

}  // namespace quillonavs
