// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/pack_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "encoder/subpicture_unit.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace quillonavs {
namespace {

constexpr int kPack = 2048;
// 2048 bytes at 10.08 Mbit/s in 27 MHz ticks, rounded up.
constexpr int64_t kPackClock = 43886;
// A subpicture stream's decoder buffer, in KiB: the largest unit, rounded up.
constexpr int kSubpictureBufferKiB = (kMaxSubpictureUnit + 1023) / 1024;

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

// A PES time stamp field (5 bytes, marker bits set) of a 33-bit 90 kHz value.
void SetStamp(uint8_t* f, int64_t pts) {
  f[0] = static_cast<uint8_t>(0x21 | (pts >> 29 & 0x0E));
  f[1] = static_cast<uint8_t>(pts >> 22);
  f[2] = static_cast<uint8_t>((pts >> 14 & 0xFE) | 1);
  f[3] = static_cast<uint8_t>(pts >> 7);
  f[4] = static_cast<uint8_t>((pts << 1 & 0xFE) | 1);
}

int64_t StampOf(const uint8_t* f) {
  return (int64_t{f[0]} >> 1 & 7) << 30 | int64_t{f[1]} << 22 | (int64_t{f[2]} >> 1) << 15 |
         int64_t{f[3]} << 7 | f[4] >> 1;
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

int PackWriter::CloseContext(AVIOContext** context) {
  if (!*context) return 0;
  avio_flush(*context);
  auto* writer = static_cast<PackWriter*>((*context)->opaque);
  int rc = (*context)->error < 0 ? (*context)->error : 0;
  // Units still waiting go after the last pack, before the end code.
  if (rc == 0) rc = writer->SendSubpictures(std::numeric_limits<int64_t>::max());
  if (rc == 0 && writer->fill_ > 0) rc = writer->WriteBytes(writer->pack_, writer->fill_);
  delete writer;
  av_freep(&(*context)->buffer);
  avio_context_free(context);
  return rc;
}

void PackWriter::AddSubpicture(int stream, int64_t pts, std::vector<uint8_t> unit) {
  if (stream < 0 || stream > 31) return;
  if (subpictures_.size() <= static_cast<size_t>(stream)) subpictures_.resize(stream + 1);
  subpictures_[static_cast<size_t>(stream)].waiting.push_back({pts, std::move(unit)});
}

int64_t PackWriter::EarliestStart(const SubpictureStream& s) const {
  const Unit& u = s.waiting.front();
  int64_t start = (origin_ + u.pts - kSubpictureLead) * 300;
  // Room for the whole unit: the units before it leave at their times.
  size_t held = 0;
  for (const auto& h : s.held) held += h.second;
  for (const auto& [leaves, bytes] : s.held) {
    if (held + u.bytes.size() <= kMaxSubpictureUnit) break;
    held -= bytes;
    start = std::max(start, leaves);
  }
  return start;
}

int PackWriter::SendSubpictures(int64_t clock) {
  if (origin_ < 0) return 0;
  for (;;) {
    int best = -1;
    int64_t best_start = 0;
    for (size_t k = 0; k < subpictures_.size(); ++k) {
      if (subpictures_[k].waiting.empty()) continue;
      const int64_t start = EarliestStart(subpictures_[k]);
      if (start <= clock && (best < 0 || start < best_start)) {
        best = static_cast<int>(k);
        best_start = start;
      }
    }
    if (best < 0) return 0;
    const int rc = SendUnit(best, best_start);
    if (rc < 0) return rc;
  }
}

int PackWriter::SendUnit(int stream, int64_t start) {
  SubpictureStream& s = subpictures_[static_cast<size_t>(stream)];
  const Unit u = std::move(s.waiting.front());
  s.waiting.pop_front();
  while (!s.held.empty() && s.held.front().first <= start) s.held.pop_front();
  s.held.emplace_back((origin_ + u.pts) * 300, u.bytes.size());
  uint8_t out[kPack];
  for (size_t done = 0; done < u.bytes.size();) {
    const bool first = done == 0;
    int64_t clock = last_clock_ < 0 ? start : std::max(start, last_clock_ + kPackClock);
    std::memset(out, 0xFF, sizeof out);
    const uint8_t head[4] = {0, 0, 1, 0xBA};
    std::memcpy(out, head, 4);
    SetClock(out + 4, clock);
    std::memcpy(out + 10, mux_rate_, 3);
    out[13] = 0xF8;  // no pack stuffing
    // A private stream 1 packet: MPEG-2 header, the time stamp on the unit's
    // first packet only (on the stream's first packet with the buffer size a
    // player needs for it: 52 KiB holds the largest unit), then the sub-stream number.
    const bool declare = first && !s.declared;
    s.declared = s.declared || declare;
    int header = first ? (declare ? 8 : 5) : 0;
    const size_t room = static_cast<size_t>(kPack - 14 - 9 - header - 1);
    const size_t n = std::min(room, u.bytes.size() - done);
    size_t gap = room - n;
    // A gap too small for a padding packet is stuffing in the packet header.
    if (gap > 0 && gap < 6) header += static_cast<int>(gap), gap = 0;
    const size_t length = 3 + static_cast<size_t>(header) + 1 + n;
    out[14] = 0, out[15] = 0, out[16] = 1, out[17] = 0xBD;
    out[18] = static_cast<uint8_t>(length >> 8);
    out[19] = static_cast<uint8_t>(length);
    out[20] = 0x80;
    out[21] = static_cast<uint8_t>((first ? 0x80 : 0x00) | (declare ? 0x01 : 0x00));
    out[22] = static_cast<uint8_t>(header);
    if (first) SetStamp(out + 23, (origin_ + u.pts) & ((int64_t{1} << 33) - 1));
    if (declare) {
      out[28] = 0x10;  // P-STD buffer field only
      out[29] = 0x60 | (kSubpictureBufferKiB >> 8);
      out[30] = kSubpictureBufferKiB & 0xFF;
    }
    uint8_t* payload = out + 23 + header;
    payload[0] = static_cast<uint8_t>(0x20 + stream);
    std::memcpy(payload + 1, u.bytes.data() + done, n);
    if (gap > 0) {
      uint8_t* pad = payload + 1 + n;
      pad[0] = 0, pad[1] = 0, pad[2] = 1, pad[3] = 0xBE;
      pad[4] = static_cast<uint8_t>((gap - 6) >> 8);
      pad[5] = static_cast<uint8_t>(gap - 6);
    }
    done += n;
    last_clock_ = clock;
    const int rc = WriteBytes(out, kPack);
    if (rc < 0) return rc;
  }
  return 0;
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
    std::memcpy(mux_rate_, p + 10, 3);
    // Subpicture packs go between the muxer's, never right after a navigation
    // pack, where the VOBU's first picture starts.
    if (!after_nav_) {
      const int rc = SendSubpictures(std::max(clock, last_clock_ + kPackClock));
      if (rc < 0) return rc;
    }
    if (last_clock_ >= 0 && clock < last_clock_ + kPackClock) {
      clock = last_clock_ + kPackClock;
      SetClock(p + 4, clock);
    }
    last_clock_ = clock;
    const bool packet = p[14] == 0 && p[15] == 0 && p[16] == 1;
    after_nav_ = packet && p[17] == 0xBB;
    // The first picture's time stamp is the streams' time 0.
    if (origin_ < 0 && packet && p[17] == 0xE0 && (p[21] & 0x80)) origin_ = StampOf(p + 23);
    if (after_nav_) {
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
