// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder buffer model on hand-built packs, and on a title whose sources join.
#include "authoring/buffer_model.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/authoring/author_support.h"
#include "tests/authoring/scan_support.h"
#include "tests/support/disc_streams.h"

namespace vobrisk::authoring {
namespace {

using test::Bytes;
using test::Concat;
using test::Pack;

// One picture of `bytes` bytes of slice data (the first with a sequence header).
Bytes Picture(bool first, int bytes) {
  Bytes head = first ? Concat({test::SequenceHeader(720, 576, 3, 3), test::SequenceExtension(),
                               test::GopHeader()})
                     : Bytes{};
  return Concat({head, test::PictureHeader(0, 1), test::PictureCodingExtension(3, false),
                 Bytes{0, 0, 1, 1}, Bytes(bytes, 0x55)});
}

Pack PicturePack(int64_t scr, int64_t dts, bool first = false, int bytes = 1500) {
  return test::PesPack(scr, 0xE0, Picture(first, bytes), dts + 3600, dts);
}

Pack Ac3Pack(int64_t scr, int64_t pts) {
  Bytes frame = test::Ac3Frame(0, 8, 2, 0, 0);  // 384 kbit/s at 48 kHz: 1536 bytes
  frame.resize(1536, 0);
  return test::PrivatePack(scr, 0x80, 1, 1, frame, pts);
}

// 100 bytes of a frame begun before, then a frame due at `pts`.
Pack Ac3FromInside(int64_t scr, int64_t pts) {
  Bytes frame = test::Ac3Frame(0, 8, 2, 0, 0);
  frame.resize(1536, 0);
  return test::PrivatePack(scr, 0x80, 1, 101, Concat({Bytes(100, 0x33), frame}), pts);
}

// The packs of a subpicture unit of `size` bytes (sub-stream 0x20) shown at `pts`,
// 147 ticks apart from `scr` on; the time stamp on the first.
std::vector<Pack> SubpicturePacks(int64_t scr, int64_t pts, int size) {
  Bytes unit(static_cast<size_t>(size), 0x11);
  unit[0] = static_cast<uint8_t>(size >> 8);
  unit[1] = static_cast<uint8_t>(size);
  std::vector<Pack> packs;
  for (int at = 0; at < size; at += 2000, scr += 147) {
    const Bytes part(unit.begin() + at, unit.begin() + std::min(size, at + 2000));
    packs.push_back(test::PesPack(scr, 0xBD, Concat({Bytes(1, 0x20), part}), at == 0 ? pts : -1));
  }
  return packs;
}

// A navigation pack whose system header declares `video` and `private1` buffer
// bounds (scale and size bytes as coded).
Pack Nav(int64_t scr, uint16_t video = 0xE0E8, uint16_t private1 = 0xE03A) {
  Pack p = test::NavPack(scr);
  p[27] = static_cast<uint8_t>(video >> 8);
  p[28] = static_cast<uint8_t>(video);
  p[33] = static_cast<uint8_t>(private1 >> 8);
  p[34] = static_cast<uint8_t>(private1);
  return p;
}

buffer_model Model(const std::vector<Pack>& packs) {
  buffer_model m;
  for (const Pack& p : packs) buffer_feed(&m, p.data());
  buffer_finish(&m);
  return m;
}

struct ModelCase {
  const char* name;
  std::vector<Pack> packs;
  int64_t early, late, overflow;  // faults of each kind
  int stream;                     // of the first fault, when there is one
};

TEST(BufferModel, FindsEachKindOfFault) {
  // Packs 147 ticks apart (2048 bytes at 10.08 Mbit/s need 146.3), pictures one
  // frame apart and due well after they arrive.
  std::vector<Pack> clean = {Nav(0), PicturePack(147, 9000, true), PicturePack(294, 12600),
                             Ac3Pack(441, 9000), PicturePack(588, 16200)};
  for (const Pack& p : SubpicturePacks(735, 18000, 3000)) clean.push_back(p);
  // A unit's second pack arrives at 294 + 147 ticks: due at 300.
  std::vector<Pack> late_unit = {Nav(0)};
  for (const Pack& p : SubpicturePacks(147, 300, 3000)) late_unit.push_back(p);
  std::vector<Pack> large_unit = {Nav(0, 0xE0E8, 0xE002)};
  for (const Pack& p : SubpicturePacks(147, 9000, 3000)) large_unit.push_back(p);
  const ModelCase cases[] = {
      {"clean", clean, 0, 0, 0, 0},
      // FFmpeg's DVD muxer: 146 ticks, 10.0997 Mbit/s.
      {"pack spacing above the multiplex rate",
       {Nav(0), PicturePack(146, 9000, true), PicturePack(293, 12600)},
       1,
       0,
       0,
       -1},
      // The second picture's last byte arrives at 294 ticks + a pack: due at 300.
      {"picture due before its last byte arrives",
       {Nav(0), PicturePack(147, 9000, true), PicturePack(294, 300)},
       0,
       1,
       0,
       0xE0},
      {"video buffer of 1 KiB", {Nav(0, 0xE001), PicturePack(147, 9000, true)}, 0, 0, 1, 0xE0},
      // FFmpeg's bound for private stream 1: no room for one AC-3 frame.
      {"AC-3 bound of 0", {Nav(0, 0xE0E8, 0xC000), Ac3Pack(147, 9000)}, 0, 0, 1, 0x80},
      {"AC-3 frame due before it arrives", {Nav(0), Ac3Pack(147, 100)}, 0, 1, 0, 0x80},
      // The next source's sequence header comes much later: the picture before it
      // had arrived long before its time.
      {"start code of the next unit in a later pack",
       {Nav(0), PicturePack(147, 9000, true), Nav(80000), PicturePack(80147, 99000, true)},
       0,
       0,
       0,
       0},
      // A model started inside an AC-3 frame finds the next one by the packet's
      // first access unit pointer, and judges it.
      {"AC-3 from inside a frame", {Nav(0), Ac3FromInside(147, 100)}, 0, 1, 0, 0x80},
      {"subpicture unit due before its last byte arrives", late_unit, 0, 1, 0, 0x20},
      {"subpicture unit over a private stream 1 bound of 2 KiB", large_unit, 0, 0, 1, 0x20},
      // A new title restarts the clock: neither early nor late.
      {"clock restart",
       {Nav(90000), PicturePack(90147, 99000, true), Nav(0), PicturePack(147, 9000, true)},
       0,
       0,
       0,
       0},
  };
  for (const ModelCase& c : cases) {
    buffer_model m = Model(c.packs);
    int64_t counts[3] = {0, 0, 0};
    for (const buffer_fault& f : m.faults) ++counts[static_cast<int>(f.kind)];
    std::string all;
    for (const buffer_fault& f : m.faults) all += describe_fault(f) + "\n";
    EXPECT_EQ(c.early, counts[0]) << c.name << "\n" << all;
    EXPECT_EQ(c.late, counts[1]) << c.name << "\n" << all;
    EXPECT_EQ(c.overflow, counts[2]) << c.name << "\n" << all;
    if (!m.faults.empty()) {
      EXPECT_EQ(c.stream, m.faults[0].stream) << c.name;
    }
  }
}

TEST(BufferModel, ReadsTheClockToTheTickOf27Megahertz) {
  uint8_t field[6];
  for (int64_t v : {int64_t{0}, int64_t{43886}, int64_t{299}, (int64_t{1} << 32) * 300 + 7}) {
    write_scr27(field, v);
    EXPECT_EQ(v, read_scr27(field)) << v;
    EXPECT_EQ(0x44, field[0] & 0xC4);  // '01' and the first marker
    EXPECT_EQ(0x04, field[2] & 0x04);
    EXPECT_EQ(0x04, field[4] & 0x04);
    EXPECT_EQ(0x01, field[5] & 0x01);
  }
}

// A title of three different sources: at each join the next source's first packs
// come after the previous source's last ones, and still every picture and audio
// frame is in its buffer when it is due, and no buffer holds more than its size.
TEST(BufferModel, TitleKeepsTheBuffersWholeAcrossItsJoins) {
  std::vector<test::DvdStreamSpec> specs(3);
  for (int i = 0; i < 3; ++i) specs[i].seconds = 2 + i;
  const test::AuthoredFolder& a = test::AuthorStreams("joins", specs);
  ASSERT_EQ(0, a.run_result) << a.last_error;
  std::vector<std::vector<std::string>> spaces = test::VobSpaces(a.folder + "/VIDEO_TS");
  ASSERT_FALSE(spaces.empty());
  EXPECT_EQ("", test::BufferFaults(spaces.back(), 20));
  // The sources themselves break the model: their packs come too close together,
  // and AC-3 has no buffer.
  EXPECT_NE("", test::BufferFaults({a.sources[0]}));
}

// The clock runs on across the joins, so no cell of the title starts a new one
// but the first, and the sound of each source starts no sooner than the last one's
// ended, so every later cell plays on seamlessly.
TEST(BufferModel, CellsAfterAJoinPlayOnOneClockSeamlessly) {
  std::vector<test::DvdStreamSpec> specs(3);
  for (int i = 0; i < 3; ++i) specs[i].seconds = 2 + i;
  const test::AuthoredFolder& a = test::AuthorStreams("joins", specs);
  ASSERT_EQ(0, a.run_result) << a.last_error;
  dvd_reader_t* dvd = DVDOpen(a.folder.c_str());
  ASSERT_NE(nullptr, dvd);
  ifo_handle_t* vts = ifoOpen(dvd, 1);
  ASSERT_NE(nullptr, vts);
  const pgc_t* pgc = vts->vts_pgcit->pgci_srp[0].pgc;
  ASSERT_GE(pgc->nr_of_cells, 3);
  EXPECT_EQ(1, pgc->cell_playback[0].stc_discontinuity);
  for (int c = 1; c < pgc->nr_of_cells; ++c) {
    EXPECT_EQ(0, pgc->cell_playback[c].stc_discontinuity) << "cell " << c + 1;
    EXPECT_EQ(1, pgc->cell_playback[c].seamless_play) << "cell " << c + 1;
  }
  ifoClose(vts);
  DVDClose(dvd);
}

}  // namespace
}  // namespace vobrisk::authoring
