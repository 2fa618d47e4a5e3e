// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/authoring/scan_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "authoring/vob_scanner.h"

namespace vobrisk::test {

void PutScr(uint8_t* p, int64_t scr) {
  uint64_t v = static_cast<uint64_t>(scr) & 0x1FFFFFFFFull;
  p[0] = static_cast<uint8_t>(0x44 | ((v >> 27) & 0x38) | ((v >> 28) & 0x03));
  p[1] = static_cast<uint8_t>(v >> 20);
  p[2] = static_cast<uint8_t>(((v >> 12) & 0xF8) | 0x04 | ((v >> 13) & 0x03));
  p[3] = static_cast<uint8_t>(v >> 5);
  p[4] = static_cast<uint8_t>(((v << 3) & 0xF8) | 0x04);
  p[5] = 0x01;
}

int64_t GetScr(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x38) << 27) | (static_cast<int64_t>(p[0] & 0x03) << 28) |
         (static_cast<int64_t>(p[1]) << 20) | (static_cast<int64_t>(p[2] & 0xF8) << 12) |
         (static_cast<int64_t>(p[2] & 0x03) << 13) | (static_cast<int64_t>(p[3]) << 5) |
         (p[4] >> 3);
}

void PutPts(uint8_t* p, int64_t pts, int prefix) {
  uint64_t v = static_cast<uint64_t>(pts) & 0x1FFFFFFFFull;
  p[0] = static_cast<uint8_t>((prefix << 4) | ((v >> 29) & 0x0E) | 1);
  p[1] = static_cast<uint8_t>(v >> 22);
  p[2] = static_cast<uint8_t>(((v >> 14) & 0xFE) | 1);
  p[3] = static_cast<uint8_t>(v >> 7);
  p[4] = static_cast<uint8_t>(((v << 1) & 0xFE) | 1);
}

int64_t GetPts(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] & 0xFE) << 14) | (static_cast<int64_t>(p[3]) << 7) |
         (p[4] >> 1);
}

namespace {

void PackHeader(uint8_t* p, int64_t scr) {
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = 0xBA;
  PutScr(p + 4, scr);
  p[10] = 0x01;  // mux rate 25200 (10.08 Mbit/s) and markers
  p[11] = 0x89;
  p[12] = 0xC3;
  p[13] = 0xF8;  // no stuffing
}

void PaddingPacket(uint8_t* p, int size) {
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = 0xBE;
  p[4] = static_cast<uint8_t>((size - 6) >> 8);
  p[5] = static_cast<uint8_t>(size - 6);
  std::memset(p + 6, 0xFF, size - 6);
}

Pack Blank() {
  Pack pack{};
  return pack;
}

}  // namespace

Pack NavPack(int64_t scr) {
  Pack p = Blank();
  PackHeader(p.data(), scr);
  static const uint8_t kSystem[24] = {0,    0,    1,    0xBB, 0x00, 0x12, 0x80, 0xC4,
                                      0xE1, 0x00, 0xE1, 0xFF, 0xB9, 0xE0, 0xE8, 0xB8,
                                      0xC0, 0x20, 0xBD, 0xE0, 0x3A, 0xBF, 0xE0, 0x02};
  std::memcpy(p.data() + 14, kSystem, 24);
  static const uint8_t kPci[7] = {0, 0, 1, 0xBF, 0x03, 0xD4, 0x00};
  static const uint8_t kDsi[7] = {0, 0, 1, 0xBF, 0x03, 0xFA, 0x01};
  std::memcpy(p.data() + 38, kPci, 7);
  std::memcpy(p.data() + 1024, kDsi, 7);
  return p;
}

Pack PesPack(int64_t scr, uint8_t stream_id, const Bytes& payload, int64_t pts, int64_t dts) {
  Pack p = Blank();
  PackHeader(p.data(), scr);
  int header = (pts >= 0 ? 5 : 0) + (dts >= 0 ? 5 : 0);
  int used = 14 + 9 + header + static_cast<int>(payload.size());
  int left = 2048 - used;
  int stuffing = left > 0 && left < 6 ? left : 0;
  if (used + stuffing > 2048) ADD_FAILURE() << "payload too large for one pack";
  uint8_t* q = p.data() + 14;
  int length = 3 + header + stuffing + static_cast<int>(payload.size());
  q[0] = 0;
  q[1] = 0;
  q[2] = 1;
  q[3] = stream_id;
  q[4] = static_cast<uint8_t>(length >> 8);
  q[5] = static_cast<uint8_t>(length);
  q[6] = 0x81;
  q[7] = static_cast<uint8_t>((pts >= 0 ? 0x80 : 0) | (dts >= 0 ? 0x40 : 0));
  q[8] = static_cast<uint8_t>(header + stuffing);
  int at = 9;
  if (pts >= 0) {
    PutPts(q + at, pts, dts >= 0 ? 3 : 2);
    at += 5;
  }
  if (dts >= 0) {
    PutPts(q + at, dts, 1);
    at += 5;
  }
  std::memset(q + at, 0xFF, stuffing);
  at += stuffing;
  std::memcpy(q + at, payload.data(), payload.size());
  at += static_cast<int>(payload.size());
  int end = 14 + at;
  if (end < 2048) PaddingPacket(p.data() + end, 2048 - end);
  return p;
}

Pack PrivatePack(int64_t scr, uint8_t sub_stream, int frames, int first_unit, const Bytes& data,
                 int64_t pts) {
  Bytes payload = {sub_stream, static_cast<uint8_t>(frames), static_cast<uint8_t>(first_unit >> 8),
                   static_cast<uint8_t>(first_unit)};
  payload.insert(payload.end(), data.begin(), data.end());
  return PesPack(scr, 0xBD, payload, pts);
}

Pack EmptyPack() { return Blank(); }

Bytes SequenceHeader(int width, int height, int aspect_code, int rate_code) {
  return {0,
          0,
          1,
          0xB3,
          static_cast<uint8_t>(width >> 4),
          static_cast<uint8_t>(((width & 15) << 4) | (height >> 8)),
          static_cast<uint8_t>(height),
          static_cast<uint8_t>((aspect_code << 4) | rate_code),
          0x12,
          0x34,
          0x56,
          0x78};
}

Bytes SequenceExtension() { return {0, 0, 1, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00}; }

Bytes SequenceDisplayExtension(int video_format) {
  return {0, 0, 1, 0xB5, static_cast<uint8_t>(0x20 | (video_format << 1)), 0x00, 0x00, 0x00};
}

Bytes GopHeader() { return {0, 0, 1, 0xB8, 0x00, 0x08, 0x00, 0x00}; }

Bytes PictureHeader(int temporal_reference, int type) {
  return {0,
          0,
          1,
          0x00,
          static_cast<uint8_t>(temporal_reference >> 2),
          static_cast<uint8_t>(((temporal_reference & 3) << 6) | (type << 3)),
          0xFF,
          0xF8};
}

Bytes PictureCodingExtension(int structure, bool repeat_first_field) {
  return {0,
          0,
          1,
          0xB5,
          0x8F,
          0xFF,
          static_cast<uint8_t>(0xF0 | structure),
          static_cast<uint8_t>(repeat_first_field ? 0x82 : 0x80),
          0x80};
}

Bytes SequenceEnd() { return {0, 0, 1, 0xB7}; }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& b : parts) all.insert(all.end(), b.begin(), b.end());
  return all;
}

Bytes Ac3Frame(int fscod, int bsid, int acmod, int dsurmod, int lfeon) {
  uint32_t w = static_cast<uint32_t>(fscod) << 30 | 0x1Cu << 24 |
               static_cast<uint32_t>(bsid) << 19 | static_cast<uint32_t>(acmod) << 13;
  int bit = 12;
  if ((acmod & 1) && acmod != 1) bit -= 2;  // centre mix level
  if (acmod & 4) bit -= 2;                  // surround mix level
  if (acmod == 2) {
    w |= static_cast<uint32_t>(dsurmod) << (bit - 1);
    bit -= 2;
  }
  w |= static_cast<uint32_t>(lfeon) << bit;
  return {0x0B,
          0x77,
          0x12,
          0x34,
          static_cast<uint8_t>(w >> 24),
          static_cast<uint8_t>(w >> 16),
          static_cast<uint8_t>(w >> 8),
          static_cast<uint8_t>(w),
          0,
          0};
}

void WriteStream(const std::string& path, const std::vector<Pack>& packs, const Bytes& tail) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const Pack& p : packs) out.write(reinterpret_cast<const char*>(p.data()), p.size());
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  ASSERT_TRUE(out.good()) << path;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}

ScannedSpace::~ScannedSpace() { authoring::release_pgc_table(table); }

void MakeSpace(ScannedSpace* space, const std::vector<std::string>& sources,
               bool title_per_source) {
  using namespace authoring;
  space->table = create_pgc_table(kDomainVts);
  pgc* chain = nullptr;
  for (const std::string& name : sources) {
    if (chain == nullptr || title_per_source) {
      chain = create_pgc();
      add_pgc(space->table, chain);
    }
    pgc_source* source = create_pgc_source();
    set_source_file_name(source, name.c_str());
    add_cell_range(source, 0, -1, kChapterProgram, 0);
    add_source(chain, source);
  }
  attach_vob_files(space->table, space->table->vobs);
  space->vs = space->table->vobs;
}

authoring::engine_status Scan(ScannedSpace* space, const std::string& base_name, int domain_kind) {
  testing::internal::CaptureStderr();
  authoring::vob_scanner scanner;
  authoring::engine_status status = scanner.scan(base_name.c_str(), space->vs, domain_kind);
  space->log = testing::internal::GetCapturedStderr();
  return status;
}

}  // namespace vobrisk::test
