// SPDX-License-Identifier: GPL-3.0-or-later
// The pack writer between FFmpeg's DVD muxer and the file: packs a muxer writes
// (navigation packs, video with the first picture's time stamp) go through it
// with subpicture units queued beside them, and what reaches the file is read
// back as a player's demultiplexer reads it.
#include "encoder/pack_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "encoder/subpicture_unit.h"
#include "tests/support/media_fixtures.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace quillonavs {
namespace {

constexpr int64_t kPackTicks = 43886;  // one pack at 10.08 Mbit/s, 27 MHz

int64_t Scr(const uint8_t* p) {
  const uint8_t* f = p + 4;
  int64_t base = (int64_t{f[0]} >> 3 & 7) << 30 | (int64_t{f[0]} & 3) << 28 | int64_t{f[1]} << 20 |
                 (int64_t{f[2]} >> 3) << 15 | (int64_t{f[2]} & 3) << 13 | int64_t{f[3]} << 5 |
                 f[4] >> 3;
  return base * 300 + ((f[4] & 3) << 7 | f[5] >> 1);
}

int64_t Stamp(const uint8_t* f) {
  return (int64_t{f[0]} >> 1 & 7) << 30 | int64_t{f[1]} << 22 | (int64_t{f[2]} >> 1) << 15 |
         int64_t{f[3]} << 7 | f[4] >> 1;
}

// A pack as the muxer writes it: pack header at `scr` (27 MHz, a multiple of
// 300), then a navigation pack's system header, or a video packet carrying the
// pack's number (and a time stamp when `pts` >= 0).
std::vector<uint8_t> MuxerPack(int64_t scr, bool nav, int number, int64_t pts) {
  std::vector<uint8_t> p(2048, 0xFF);
  const int64_t base = scr / 300;
  const uint8_t head[14] = {
      0,
      0,
      1,
      0xBA,
      static_cast<uint8_t>(0x44 | (base >> 30 & 7) << 3 | (base >> 28 & 3)),
      static_cast<uint8_t>(base >> 20),
      static_cast<uint8_t>((base >> 15 & 0x1F) << 3 | 0x04 | (base >> 13 & 3)),
      static_cast<uint8_t>(base >> 5),
      static_cast<uint8_t>((base & 0x1F) << 3 | 0x04),
      0x01,
      0x01,
      0x89,
      0xC3,
      0xF8};
  std::memcpy(p.data(), head, sizeof head);
  if (nav) {
    const uint8_t system[24] = {0,    0,    1,    0xBB, 0,    18,   0x80, 0xC4,
                                0xE1, 0x04, 0xE1, 0x7F, 0xB9, 0xE0, 0xE8, 0xB8,
                                0xC0, 0x20, 0xBD, 0xE0, 0x00, 0xBF, 0xE0, 0x02};
    std::memcpy(p.data() + 14, system, sizeof system);
  } else {
    const uint8_t pes[9] = {0, 0, 1, 0xE0, 0x07, 0xEC, 0x81, 0, 0};
    std::memcpy(p.data() + 14, pes, sizeof pes);
    if (pts >= 0) {
      p[21] = 0x80;
      p[22] = 5;
      p[23] = static_cast<uint8_t>(0x21 | (pts >> 29 & 0x0E));
      p[24] = static_cast<uint8_t>(pts >> 22);
      p[25] = static_cast<uint8_t>((pts >> 14 & 0xFE) | 1);
      p[26] = static_cast<uint8_t>(pts >> 7);
      p[27] = static_cast<uint8_t>((pts << 1 & 0xFE) | 1);
    }
    p[100] = static_cast<uint8_t>(number >> 8);
    p[101] = static_cast<uint8_t>(number);
  }
  return p;
}

std::vector<uint8_t> Unit(size_t size, uint8_t fill) {
  std::vector<uint8_t> u(size, fill);
  u[0] = static_cast<uint8_t>(size >> 8);
  u[1] = static_cast<uint8_t>(size);
  return u;
}

// What a demultiplexer finds in the file.
struct Read {
  struct SubPacket {
    int stream;
    int64_t scr;
    int64_t pts;     // 90 kHz, -1 none
    int buffer_kib;  // P-STD buffer size field, -1 none
  };
  std::vector<int64_t> scrs;
  std::vector<int> muxer_packs;  // numbers of the video packs, in file order
  int64_t last_muxer_scr = -1;
  std::vector<SubPacket> packets;
  std::map<int, std::vector<uint8_t>> streams;  // payload of each sub-stream
  bool sub_after_nav = false;
  std::vector<uint8_t> tail;  // bytes after the last whole pack
  std::string wrong;
};

Read ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  Read r;
  bool after_nav = false;
  size_t at = 0;
  for (; at + 2048 <= bytes.size(); at += 2048) {
    const uint8_t* p = bytes.data() + at;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xBA) {
      r.wrong = "no pack header at " + std::to_string(at);
      return r;
    }
    r.scrs.push_back(Scr(p));
    if (p[17] == 0xE0) {
      r.muxer_packs.push_back(p[100] << 8 | p[101]);
      r.last_muxer_scr = Scr(p);
    }
    if (p[17] == 0xBD) {
      r.sub_after_nav = r.sub_after_nav || after_nav;
      const int length = p[18] << 8 | p[19];
      const int header = p[22];
      const uint8_t* payload = p + 23 + header;
      const int stream = payload[0] - 0x20;
      const int n = length - 3 - header - 1;
      Read::SubPacket packet{stream, Scr(p), (p[21] & 0x80) ? Stamp(p + 23) : -1, -1};
      if ((p[21] & 0x01) && p[28] == 0x10) packet.buffer_kib = (p[29] & 0x1F) << 8 | p[30];
      r.packets.push_back(packet);
      r.streams[stream].insert(r.streams[stream].end(), payload + 1, payload + 1 + n);
      // The rest of the pack is a padding packet, exactly.
      const size_t end = 20 + static_cast<size_t>(length);
      if (end < 2048 && (end + 6 > 2048 || p[end + 3] != 0xBE ||
                         end + 6 + (p[end + 4] << 8 | p[end + 5]) != 2048)) {
        r.wrong = "a pack not filled to its end at " + std::to_string(at);
      }
    }
    after_nav = p[17] == 0xBB;
  }
  r.tail.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.end());
  return r;
}

void Write(AVIOContext* io, const std::vector<uint8_t>& bytes) {
  avio_write(io, bytes.data(), static_cast<int>(bytes.size()));
}

// 200 muxer packs over 2 s, a navigation pack every 50, the first picture at
// 0.7 s; two subpicture streams: 0 with units of 40,000 and 30,000 bytes 0.1 s
// apart (too much for the buffer together), 1 with a small unit at the first
// picture and one after the last pack.
TEST(PackWriter, SubpictureUnitsGoWholeBetweenTheMuxersPacksInTimeAndWithinTheirBuffer) {
  const std::string path = vobrisk::test::ScratchDir("pack_writer") + "/out.vob";
  auto writer = std::make_unique<PackWriter>();
  std::string error;
  ASSERT_TRUE(writer->Open(path, &error)) << error;
  const int64_t origin = 63000;  // 90 kHz
  struct Queued {
    int stream;
    int64_t pts;
    std::vector<uint8_t> bytes;
  };
  const Queued units[] = {{0, 45000, Unit(40000, 0xA1)},
                          {0, 54000, Unit(30000, 0xA2)},
                          {1, 0, Unit(1000, 0xB1)},
                          {1, 30 * 90000, Unit(kMaxSubpictureUnit - 20, 0xB2)}};
  for (const Queued& u : units) writer->AddSubpicture(u.stream, u.pts, u.bytes);
  AVIOContext* io = writer.release()->MakeContext();
  ASSERT_NE(io, nullptr);
  for (int i = 0; i < 200; ++i) {
    Write(io, MuxerPack(i * 270000, i % 50 == 0, i, i == 1 ? origin : -1));
  }
  const std::vector<uint8_t> end_code = {0, 0, 1, 0xB9};
  Write(io, end_code);
  ASSERT_EQ(0, PackWriter::CloseContext(&io));

  const Read r = ReadBack(path);
  ASSERT_EQ("", r.wrong);
  EXPECT_EQ(end_code, r.tail);
  // The muxer's packs all there, in their order; no pack before the one before it
  // has arrived; a navigation pack is followed by the muxer's own.
  std::vector<int> order;
  for (int i = 0; i < 200; ++i) {
    if (i % 50) order.push_back(i);
  }
  EXPECT_EQ(order, r.muxer_packs);
  for (size_t i = 1; i < r.scrs.size(); ++i) {
    ASSERT_GE(r.scrs[i] - r.scrs[i - 1], kPackTicks) << "pack " << i;
  }
  EXPECT_FALSE(r.sub_after_nav);
  // Each stream's units byte for byte, one after the other.
  for (int s = 0; s < 2; ++s) {
    std::vector<uint8_t> expected;
    for (const Queued& u : units) {
      if (u.stream == s) expected.insert(expected.end(), u.bytes.begin(), u.bytes.end());
    }
    EXPECT_EQ(expected, r.streams.at(s)) << "stream " << s;
  }
  // Per unit: its time stamp on its first packet only, whole before that time;
  // the buffer size on the stream's first packet.
  struct Seen {
    int64_t pts = -1, first_scr = -1, last_scr = -1;
  };
  std::vector<Seen> seen;
  std::map<int, int> declared;
  for (const Read::SubPacket& p : r.packets) {
    if (p.pts >= 0) {
      seen.push_back({});
      seen.back().pts = p.pts;
      seen.back().first_scr = p.scr;
      declared[p.stream] += p.buffer_kib >= 0 ? 1 : 0;
      if (p.buffer_kib >= 0) {
        EXPECT_EQ(52, p.buffer_kib);
      }
    }
    ASSERT_FALSE(seen.empty());
    seen.back().last_scr = p.scr;
  }
  ASSERT_EQ(4u, seen.size());
  EXPECT_EQ(1, declared[0]);
  EXPECT_EQ(1, declared[1]);
  // In file order: the small unit at the first picture, the two of stream 0, the
  // one after the end.
  const int64_t pts[] = {origin, origin + 45000, origin + 54000, origin + 30 * 90000};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(pts[i], seen[i].pts) << i;
    EXPECT_LE(seen[i].last_scr + kPackTicks, seen[i].pts * 300) << i;
  }
  // The second unit of stream 0 waits until the first has left the buffer, and
  // neither starts earlier than 0.7 s before its time.
  EXPECT_GE(seen[2].first_scr, seen[1].pts * 300);
  EXPECT_GE(seen[1].first_scr, (seen[1].pts - 63000) * 300);
  EXPECT_GT(seen[3].first_scr, r.last_muxer_scr);
}

// A write that fails while the last units go out is reported by the close.
TEST(PackWriter, AFailedWriteOfTheLastUnitsIsReported) {
  auto writer = std::make_unique<PackWriter>();
  std::string error;
  ASSERT_TRUE(writer->Open("/dev/full", &error)) << error;
  writer->AddSubpicture(0, 900000, Unit(4000, 0xC1));
  AVIOContext* io = writer.release()->MakeContext();
  ASSERT_NE(io, nullptr);
  Write(io, MuxerPack(0, true, 0, -1));
  Write(io, MuxerPack(270000, false, 1, 63000));
  EXPECT_LT(PackWriter::CloseContext(&io), 0);
}

}  // namespace
}  // namespace quillonavs
