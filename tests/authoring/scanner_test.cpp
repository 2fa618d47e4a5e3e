// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "authoring/buffer_model.h"
#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"
#include "authoring/stream_parsers.h"
#include "authoring/vob_scanner.h"
#include "tests/authoring/scan_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::authoring {
namespace {

namespace fs = std::filesystem;
using test::Ac3Frame;
using test::Bytes;
using test::Concat;
using test::Literal;
using test::NavPack;
using test::Pack;
using test::PesPack;
using test::PrivatePack;
using test::ScannedSpace;

constexpr int F = 3600;  // ticks per frame at 25 fps

// A closed group of `frames` frame pictures behind an MPEG-2 sequence header (PAL, 16:9).
Bytes VideoPayload(int frames = 2) {
  Bytes b = Concat({Bytes(8, 0xFF), test::SequenceHeader(720, 576, 3, 3), test::SequenceExtension(),
                    test::GopHeader()});
  for (int i = 0; i < frames; ++i) {
    b = Concat({b, test::PictureHeader(i, i == 0 ? 1 : 2), test::PictureCodingExtension(3, false)});
  }
  return Concat({b, Bytes(8, 0xFF)});
}

Pack Video(int64_t scr, int64_t pts, int frames = 2) {
  return PesPack(scr, 0xE0, VideoPayload(frames), pts);
}

Pack Ac3(int64_t scr, int64_t pts, int frames = 3) {
  return PrivatePack(scr, 0x80, frames, 1, Concat({Ac3Frame(0, 8, 7, 0, 1), Bytes(100, 0)}), pts);
}

Pack Zeroed(Pack p, int from, int to) {
  for (int i = from; i < to; ++i) p[i] = 0;
  return p;
}

class Scanner : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = test::ScratchDir(std::string("scanner_") + info->test_suite_name() + "_" + info->name());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Source(const std::string& name, const std::vector<Pack>& packs,
                     const Bytes& tail = {}) {
    test::WriteStream(Path(name), packs, tail);
    return Path(name);
  }
  // Scans the sources as a title space into VTS_01_*.VOB.
  void ScanTitles(ScannedSpace* space, const std::vector<std::string>& sources, int kind = 0) {
    test::MakeSpace(space, sources);
    EXPECT_TRUE(test::Scan(space, Path("VTS_01"), kind).ok) << space->log;
  }
  // A scan that fails returns the reason of its last "ERR:" line; the log holds
  // the lines whole.
  void ExpectScanError(ScannedSpace* space, const std::string& base, int kind,
                       const std::string& message, const std::string& log_lines) {
    engine_status status = test::Scan(space, base, kind);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(message, status.message);
    EXPECT_NE(std::string::npos, space->log.find(log_lines)) << space->log;
  }
  Bytes Vob(int n) const { return test::ReadFile(Path("VTS_01_" + std::to_string(n) + ".VOB")); }
  static Pack PackAt(const Bytes& vob, int sector) {
    Pack p{};
    std::copy(vob.begin() + sector * 2048, vob.begin() + (sector + 1) * 2048, p.begin());
    return p;
  }

  std::string dir_;
};

TEST_F(Scanner, ClockFieldsRoundTripWithBit32Dropped) {
  uint8_t b[6] = {};
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{90000}, int64_t{0x7FFFFFFF},
                    int64_t{0xFFFFFFFF}, int64_t{0x123456789}}) {
    test::PutScr(b, v);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(v)), read_scr(b)) << v;
    write_scr(b, static_cast<int32_t>(static_cast<uint32_t>(v)));
    EXPECT_EQ(v & 0xFFFFFFFF, test::GetScr(b)) << v;  // bit 32 written as 0
    EXPECT_EQ(0x04, b[4] & 0x07);                     // extension bits kept
    test::PutPts(b, v, 3);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(v)), read_pts(b)) << v;
    write_pts(b, static_cast<int32_t>(static_cast<uint32_t>(v)));
    EXPECT_EQ(v & 0xFFFFFFFF, test::GetPts(b)) << v;
    EXPECT_EQ(0x31, b[0] & 0xF1);  // prefix and marker kept
  }
}

TEST_F(Scanner, PacksBeforeTheFirstNavigationPackAreDroppedAndSourcesFollowEachOther) {
  std::string a = Source("a.mpg", {Video(900, 5000), test::EmptyPack(), NavPack(1000),
                                   Video(1147, 4600), NavPack(2000), Video(2147, 11800)});
  std::string b = Source("b.mpg", {test::EmptyPack(), NavPack(50000), Video(50147, 53600)});
  ScannedSpace space;
  ScanTitles(&space, {a, b});
  const std::string skip = "WARN: Skipping sector, waiting for first VOBU...\n";
  size_t skips = 0;
  for (size_t at = space.log.find(skip); at != std::string::npos; at = space.log.find(skip, at + 1))
    ++skips;
  EXPECT_EQ(3u, skips);
  EXPECT_NE(space.log.find("\nSTAT: Processing " + a + "...\n"), std::string::npos);

  vob_file* fa = space.file(0);
  vob_file* fb = space.file(1);
  EXPECT_EQ(1, fa->vob_id);
  EXPECT_EQ(2, fb->vob_id);
  ASSERT_EQ(2, fa->vobu_count);
  ASSERT_EQ(1, fb->vobu_count);
  EXPECT_EQ(0, fa->vobus[0].start_sector);
  EXPECT_EQ(1, fa->vobus[0].last_sector);
  EXPECT_EQ(2, fa->vobus[1].start_sector);
  EXPECT_EQ(4, fb->vobus[0].start_sector);  // continues the numbering
  EXPECT_EQ(4, fb->vobus[0].file_sector);
  EXPECT_EQ(1, fb->vobus[0].file_number);
  EXPECT_EQ(3600, fa->vobus[0].first_video_pts);
  // One title: the second source's first picture follows the first's last one.
  EXPECT_EQ(18000, fa->vobus[1].end_pts);
  EXPECT_EQ(18000, fb->vobus[0].first_video_pts);
  EXPECT_EQ(14400, read_scr(fb->vobus[0].nav_header + 4));

  // Output: the kept packs, time stamps moved, nothing else changed.
  Bytes vob = Vob(1);
  ASSERT_EQ(6u * 2048, vob.size());
  const Pack expected[6] = {NavPack(0),         Video(147, 3600), NavPack(1000),
                            Video(1147, 10800), NavPack(14400),   Video(14547, 18000)};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(expected[s], PackAt(vob, s)) << "sector " << s;
  EXPECT_FALSE(fs::exists(Path("VTS_01_2.VOB")));
}

// Sources of one title share one clock; a title of its own starts at clock 0. A
// source whose first packs lead its pictures by more than the previous source's
// last packs did sends them on from that SCR at the multiplex rate (2048 bytes
// at 10.08 Mbit/s a pack, 43,886 ticks of 27 MHz) until its own clock has caught
// up; PTS are not touched by that. Within a source too no pack comes sooner.
TEST_F(Scanner, SourcesOfOneTitleShareOneClock) {
  Pack late_padding = PesPack(17000, 0xBE, Bytes(10, 0xFF));
  std::string a = Source("a.mpg", {NavPack(500), Video(500, 4100), late_padding});
  std::string b = Source("b.mpg", {NavPack(0), Video(0, 3600), PesPack(300, 0xBE, Bytes(10, 0xFF)),
                                   PesPack(12000, 0xBE, Bytes(10, 0xFF))});
  ScannedSpace one_title;
  ScanTitles(&one_title, {a, b});
  ASSERT_EQ(1, one_title.file(1)->vobu_count);
  EXPECT_EQ(10800, one_title.file(0)->vobus[0].end_pts);
  EXPECT_EQ(10800, one_title.file(1)->vobus[0].start_pts);
  Bytes vob = Vob(1);
  ASSERT_EQ(7u * 2048, vob.size());
  const int64_t scrs[7] = {0,
                           43886,
                           16500 * 300,
                           16500 * 300 + 43886,
                           16500 * 300 + 2 * 43886,
                           16500 * 300 + 3 * 43886,
                           19200 * 300};
  for (int s = 0; s < 7; ++s) EXPECT_EQ(scrs[s], read_scr27(PackAt(vob, s).data() + 4)) << s;
  EXPECT_EQ(10800, test::GetPts(PackAt(vob, 4).data() + 23));

  // Two titles: each restarts at 0, as before.
  ScannedSpace two_titles;
  test::MakeSpace(&two_titles, {a, b}, /*title_per_source=*/true);
  EXPECT_TRUE(test::Scan(&two_titles, Path("VTS_01")).ok);
  EXPECT_EQ(3600, two_titles.file(1)->vobus[0].start_pts);
  EXPECT_EQ(0, test::GetScr(PackAt(Vob(1), 3).data() + 4));
}

TEST_F(Scanner, TimeStampMoveWrapsAndTouchesOnlyTheFirstPacket) {
  Pack padding_first = PesPack(1500, 0xBE, Bytes(40, 0xFF), 7000);
  std::string a = Source(
      "a.mpg", {NavPack((int64_t{1} << 32) + 1000), PesPack(1147, 0xE0, VideoPayload(), 4600, 1000),
                Ac3(1300, 500), padding_first});
  ScannedSpace space;
  ScanTitles(&space, {a});
  Bytes vob = Vob(1);
  ASSERT_EQ(4u * 2048, vob.size());
  EXPECT_EQ(NavPack(0), PackAt(vob, 0));  // bit 32 of the clock is not read
  EXPECT_EQ(PesPack(147, 0xE0, VideoPayload(), 3600, 0), PackAt(vob, 1));
  EXPECT_EQ(Ac3(300, 0xFFFFFE0C), PackAt(vob, 2));  // 500 - 1000, 32-bit wrap, bit 32 = 0
  EXPECT_EQ(PesPack(500, 0xBE, Bytes(40, 0xFF), 7000), PackAt(vob, 3));
  ASSERT_EQ(1, space.file(0)->channels[0].count);
  EXPECT_EQ(-500, space.file(0)->channels[0].entries[0].start_pts);
}

TEST_F(Scanner, EndCodeAfterPaddingBecomesPartOfThePadding) {
  // A video pack whose padding packet is followed by a program end code.
  Pack folded = PesPack(294, 0xE0, Bytes(100, 0xFF), 3600);
  int pad = 14 + 9 + 5 + 100;
  int pad_length = folded[pad + 4] << 8 | folded[pad + 5];
  folded[pad + 4] = static_cast<uint8_t>((pad_length - 4) >> 8);
  folded[pad + 5] = static_cast<uint8_t>(pad_length - 4);
  const uint8_t end_code[4] = {0, 0, 1, 0xB9};
  std::copy(end_code, end_code + 4, folded.begin() + 2044);
  // An audio packet followed by an end code: left alone.
  Pack kept = PesPack(441, 0xC0, Bytes(2020, 0x11), 3600);
  kept[19] -= 4;
  std::copy(end_code, end_code + 4, kept.begin() + 2044);

  std::string a = Source("a.mpg", {NavPack(0), Video(147, 3600), folded, kept});
  ScannedSpace space;
  ScanTitles(&space, {a});
  Bytes vob = Vob(1);
  ASSERT_EQ(4u * 2048, vob.size());
  Pack repaired = PesPack(294, 0xE0, Bytes(100, 0xFF), 3600);
  EXPECT_EQ(Zeroed(repaired, 2044, 2048), PackAt(vob, 2));
  EXPECT_EQ(kept, PackAt(vob, 3));
}

// Repairs a pack at the very end of readable memory and exits 0: reading past it
// faults at once, in a plain build as under AddressSanitizer. The packet at 14
// is `first_length` long, which puts the start code `next_id` after it.
[[noreturn]] void RepairAtTheEdge(int first_length, uint8_t next_id) {
  const long page = sysconf(_SC_PAGESIZE);
  void* room = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED || mprotect(static_cast<uint8_t*>(room) + page, page, PROT_NONE) != 0) {
    _exit(2);
  }
  uint8_t* pack = static_cast<uint8_t*>(room) + page - 2048;
  std::memset(pack, 0, 2048);
  const uint8_t header[] = {0, 0, 1, 0xBA};
  std::memcpy(pack, header, 4);
  const uint8_t video[] = {
      0, 0, 1, 0xE0, static_cast<uint8_t>(first_length >> 8), static_cast<uint8_t>(first_length)};
  std::memcpy(pack + 14, video, 6);
  int next = 14 + 6 + first_length;
  if (next + 4 <= 2048) {
    const uint8_t code[] = {0, 0, 1, next_id};
    std::memcpy(pack + next, code, 4);
  }
  repair_end_code(pack);
  _exit(0);
}

TEST(EndCodeRepairDeathTest, NeverReadsPastThePack) {
  struct {
    const char* what;
    int first_length;
    uint8_t next_id;
  } cases[] = {
      {"packet header from byte 2043", 2023, 0xE0},
      {"padding header from byte 2044", 2024, 0xBE},
      {"end code at byte 2044 after a video packet", 2024, 0xB9},
      {"packet ending the pack", 2028, 0x00},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(RepairAtTheEdge(c.first_length, c.next_id), testing::ExitedWithCode(0), "")
        << c.what;
  }
}

TEST_F(Scanner, EqualScrIsAcceptedAndA2047ByteTailIsDropped) {
  std::string a =
      Source("a.mpg", {NavPack(1000), Video(1000, 4600), Ac3(1000, 4600)}, Bytes(2047, 0x11));
  ScannedSpace space;
  ScanTitles(&space, {a});
  EXPECT_EQ(3u * 2048, Vob(1).size());
  EXPECT_EQ(2, space.file(0)->vobus[0].last_sector);
}

TEST_F(Scanner, ScrMovingBackwardsIsFatal) {
  std::string a = Source("a.mpg", {NavPack(1000), Video(1000, 4600), Ac3(999, 4600)});
  ScannedSpace space;
  test::MakeSpace(&space, {a});
  ExpectScanError(&space, Path("VTS_01"), kDomainVts, "SCR moves backwards, remultiplex input.",
                  "ERR:  SCR moves backwards, remultiplex input.\n");
}

// Entries of a /proc/self folder: open descriptors, running threads.
int CountEntries(const char* folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

// An error after the writer thread has taken batches: the scan returns it with
// its thread joined and its files closed, and the same scanner scans on as new.
TEST_F(Scanner, AnErrorMidScanReleasesEverythingAndTheScannerScansOn) {
  std::vector<Pack> packs = {NavPack(1000), Video(1000, 4600)};
  for (int i = 0; i < 600; ++i) packs.push_back(test::EmptyPack());  // several batches, mapped
  packs.push_back(Video(999, 4600));
  std::string bad = Source("bad.mpg", packs);
  std::string good = Source("good.mpg", {NavPack(0), Video(0, 3600), Ac3(0, 3600)});
  ScannedSpace bad_space, good_space, fresh_space;
  test::MakeSpace(&bad_space, {bad});
  test::MakeSpace(&good_space, {good});
  test::MakeSpace(&fresh_space, {good});

  // The fresh scan first: threads a sanitizer starts with the first thread are
  // counted in before.
  ASSERT_TRUE(test::Scan(&fresh_space, Path("FRESH"), kDomainVts).ok);
  const int fds = CountEntries("/proc/self/fd");
  const int threads = CountEntries("/proc/self/task");
  vob_scanner scanner;
  testing::internal::CaptureStderr();
  engine_status failed = scanner.scan(Path("BAD").c_str(), bad_space.vs, kDomainVts);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ("SCR moves backwards, remultiplex input.", failed.message);
  EXPECT_EQ(fds, CountEntries("/proc/self/fd"));
  EXPECT_EQ(threads, CountEntries("/proc/self/task"));
  // The writer had taken whole batches before the error, and wrote them whole.
  size_t written = test::ReadFile(Path("BAD_1.VOB")).size();
  EXPECT_GE(written, 128u * 2048);
  EXPECT_LE(written, 602u * 2048);
  EXPECT_EQ(0u, written % 2048);

  testing::internal::CaptureStderr();
  engine_status again = scanner.scan(Path("AGAIN").c_str(), good_space.vs, kDomainVts);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_EQ(test::ReadFile(Path("FRESH_1.VOB")), test::ReadFile(Path("AGAIN_1.VOB")));
  EXPECT_EQ(fresh_space.file(0)->vobu_count, good_space.file(0)->vobu_count);
  EXPECT_EQ(fds, CountEntries("/proc/self/fd"));
}

// Scanners hold no shared state: two scan side by side, each into its own files,
// as one scans alone.
TEST_F(Scanner, TwoScannersRunSideBySide) {
  std::vector<Pack> packs;
  for (int v = 0; v < 40; ++v) {
    packs.push_back(NavPack(v * 3600));
    for (int i = 0; i < 20; ++i) packs.push_back(Video(v * 3600, v * 3600 + 4600));
  }
  std::string a = Source("a.mpg", packs);
  ScannedSpace alone, first, second;
  for (ScannedSpace* s : {&alone, &first, &second}) test::MakeSpace(s, {a});
  ASSERT_TRUE(test::Scan(&alone, Path("ALONE"), kDomainVts).ok);
  engine_status one, two;
  testing::internal::CaptureStderr();
  std::thread other([&] {
    vob_scanner scanner;
    two = scanner.scan(Path("TWO").c_str(), second.vs, kDomainVts);
  });
  vob_scanner scanner;
  one = scanner.scan(Path("ONE").c_str(), first.vs, kDomainVts);
  other.join();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(one.ok && two.ok) << one.message << two.message;
  Bytes expected = test::ReadFile(Path("ALONE_1.VOB"));
  EXPECT_EQ(expected, test::ReadFile(Path("ONE_1.VOB")));
  EXPECT_EQ(expected, test::ReadFile(Path("TWO_1.VOB")));
  EXPECT_EQ(40, first.file(0)->vobu_count);
  EXPECT_EQ(40, second.file(0)->vobu_count);
}

TEST_F(Scanner, OpenErrorsAreFatal) {
  ScannedSpace missing;
  test::MakeSpace(&missing, {Path("missing.mpg")});
  std::string reason = "Error opening " + Path("missing.mpg") + ": No such file or directory";
  ExpectScanError(&missing, Path("VTS_01"), kDomainVts, reason, "ERR:  " + reason + "\n");
  std::string a = Source("a.mpg", {NavPack(0), Video(0, 3600)});
  ScannedSpace space;
  test::MakeSpace(&space, {a});
  std::string base = Path("no-folder/VTS_01");
  reason = "Error opening " + base + "_1.VOB: No such file or directory";
  ExpectScanError(&space, base, kDomainVts, reason, "ERR:  " + reason + "\n");
  // A name too long for a path is refused whole, never written shortened.
  std::string long_base = Path(std::string(5000, 'v'));
  reason = "Error opening " + long_base + "_1.VOB: File name too long";
  ExpectScanError(&space, long_base, kDomainVts, reason, "ERR:  " + reason + "\n");
}

TEST_F(Scanner, VobFileNamesByDomainKind) {
  std::string a = Source("a.mpg", {NavPack(0), Video(0, 3600)});
  ScannedSpace menus;
  test::MakeSpace(&menus, {a});
  EXPECT_TRUE(test::Scan(&menus, Path("VTS_01"), kDomainVtsm).ok);
  EXPECT_EQ(2u * 2048, fs::file_size(Path("VTS_01_0.VOB")));
  EXPECT_EQ(0, menus.file(0)->vobus[0].file_number);
  ScannedSpace manager;
  test::MakeSpace(&manager, {a});
  EXPECT_TRUE(test::Scan(&manager, Path("VIDEO_TS.VOB"), kDomainVmgm).ok);
  EXPECT_EQ(2u * 2048, fs::file_size(Path("VIDEO_TS.VOB")));
  EXPECT_EQ(-1, manager.file(0)->vobus[0].file_number);
}

std::vector<double> g_progress;
int RecordProgress(int kind, double value) {
  EXPECT_EQ(2, kind);
  g_progress.push_back(value);
  return -1;  // not looked at
}

TEST_F(Scanner, ProgressForTitlesOnlyAndVobuStatusLines) {
  std::vector<Pack> packs;
  for (int i = 0; i < 17; ++i) {
    packs.push_back(NavPack(i * 7200));
    packs.push_back(Video(i * 7200, 3600 + i * 7200));
  }
  packs.push_back(test::EmptyPack());
  std::string a = Source("a.mpg", packs, Bytes(1000, 0));
  g_progress.clear();
  set_progress_hook(RecordProgress);
  ScannedSpace titles;
  ScanTitles(&titles, {a});
  ScannedSpace menus;
  ScanTitles(&menus, {a}, kDomainVtsm);
  set_progress_hook(nullptr);
  ASSERT_EQ(36u, g_progress.size());  // before every read, including the one that ends
  for (int i = 0; i < 36; ++i) EXPECT_EQ(i * 100 / 35, g_progress[i]) << i;
  EXPECT_NE(titles.log.find("STAT: VOBU 16 at 0MB, 1 PGCS\r"), std::string::npos);
  const std::string end = "\nSTAT: VOBU 17 at 0MB, 1 PGCS\r\n";
  ASSERT_GT(titles.log.size(), end.size());
  EXPECT_EQ(end, titles.log.substr(titles.log.size() - end.size()));
  EXPECT_EQ(17, titles.file(0)->vobu_count);
}

TEST_F(Scanner, SystemHeaderWithoutPciAndDsiIsAnOrdinaryPack) {
  Pack broken = NavPack(2000);
  broken[1024 + 3] = 0xBE;
  std::string a = Source("a.mpg", {NavPack(0), Video(0, 3600), broken, Video(2000, 10800)});
  ScannedSpace space;
  ScanTitles(&space, {a});
  EXPECT_NE(space.log.find("WARN: System header found, but PCI/DSI information is not where "
                           "expected\n\t(make sure your system header is 18 bytes!)\n"),
            std::string::npos);
  ASSERT_EQ(1, space.file(0)->vobu_count);
  EXPECT_EQ(3, space.file(0)->vobus[0].last_sector);
}

TEST_F(Scanner, Ac3PacketsInSequenceAndOutOfIt) {
  struct Case {
    std::vector<int64_t> pts;
    std::string log;
    int32_t first_end;
  };
  const Case cases[] = {
      {{0, 8640, 17280}, "", 8640},
      {{0, 9000},
       "WARN: Discontinuity in audio channel 0; please remultiplex input.\n"
       "WARN: Previous sector: 0.000 - 0.096\nWARN: Current sector: 0.100 - 0.196\n",
       9000},
      {{0, 8000},
       "WARN: Audio pts for channel 0 moves backwards; please remultiplex input.\n"
       "WARN: Previous sector: 0.000 - 0.096\nWARN: Current sector: 0.088 - 0.184\n",
       8000},
  };
  for (const Case& c : cases) {
    std::vector<Pack> packs = {NavPack(0), Video(0, 3600)};
    for (int64_t pts : c.pts) packs.push_back(Ac3(0, pts));
    std::string a = Source("a.mpg", packs);
    ScannedSpace space;
    ScanTitles(&space, {a});
    std::string warnings;
    for (size_t at = space.log.find("WARN: "); at != std::string::npos;
         at = space.log.find("WARN: ", at + 1)) {
      warnings += space.log.substr(at, space.log.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(c.log, warnings);
    const audio_channel& ch = space.file(0)->channels[0];
    ASSERT_EQ(static_cast<int>(c.pts.size()), ch.count);
    EXPECT_EQ(c.first_end, ch.entries[0].end_pts);
    EXPECT_EQ(2, ch.entries[0].sector);
    EXPECT_EQ(c.pts.back() + 8640, ch.entries[ch.count - 1].end_pts);
    EXPECT_EQ(6, ch.attributes.channels);  // the AC-3 header was read
    EXPECT_EQ(1, ch.attributes.sampling_rate);
  }
}

TEST_F(Scanner, AudioKindsAndTheirEndTimes) {
  // 192 kbit/s MPEG audio, 576-byte frames; frame B's header straddles two packets.
  Bytes header = {0xFF, 0xFD, 0xA4, 0x04};
  Bytes frame = Concat({header, Bytes(572, 0x55)});
  Bytes first = Concat({frame, Bytes(frame.begin(), frame.begin() + 2)});
  Bytes second = Concat({Bytes(frame.begin() + 2, frame.end()), frame});
  std::string a = Source(
      "a.mpg",
      {NavPack(0), Video(0, 3600), PesPack(0, 0xC1, first, 0), PesPack(0, 0xC1, second, 4320),
       PrivatePack(0, 0x89, 1, 1, Bytes(50, 0), 0), PrivatePack(0, 0x89, 1, 1, Bytes(50, 0), 5000),
       PrivatePack(0, 0xA2, 2, 1, Bytes{0x00, 0x31, 0x80, 0, 0}, 100),
       PrivatePack(0, 0x21, 0, 1, Bytes(50, 0), 0), PrivatePack(0, 0x21, 0, 1, Bytes(50, 0), 90000),
       PrivatePack(0, 0x21, 0, 1, Bytes(50, 0), 80000),
       PrivatePack(0, 0x40, 0, 1, Bytes(50, 0), 0)});
  ScannedSpace space;
  ScanTitles(&space, {a});
  const vob_file* f = space.file(0);
  const audio_channel& mp2 = f->channels[9];
  ASSERT_EQ(2, mp2.count);
  EXPECT_EQ(4320, mp2.entries[0].end_pts);  // 2160 + the frame begun in it, shown later
  EXPECT_EQ(6480, mp2.entries[1].end_pts);
  EXPECT_EQ(1, mp2.attributes.sampling_rate);
  const audio_channel& dts = f->channels[25];
  ASSERT_EQ(2, dts.count);
  EXPECT_EQ(5000, dts.entries[0].end_pts);
  EXPECT_EQ(5000, dts.entries[1].end_pts);
  const audio_channel& pcm = f->channels[18];
  ASSERT_EQ(1, pcm.count);
  EXPECT_EQ(400, pcm.entries[0].end_pts);
  EXPECT_EQ(2, pcm.attributes.sampling_rate);  // 96 kHz
  EXPECT_EQ(2, pcm.attributes.channels);
  const audio_channel& sub = f->channels[33];
  ASSERT_EQ(3, sub.count);
  EXPECT_EQ(0, sub.entries[0].end_pts);  // a gap between subpictures is normal
  EXPECT_EQ(80000, sub.entries[1].end_pts);
  int invalid = 0;
  for (const audio_channel& c : f->channels) invalid += c.count;
  EXPECT_EQ(2 + 2 + 1 + 3, invalid);
  EXPECT_NE(space.log.find("WARN: Invalid audio channel -1\n"), std::string::npos);
  EXPECT_NE(space.log.find("WARN: Audio pts for channel 33 moves backwards"), std::string::npos);
  EXPECT_EQ(space.log.find("Discontinuity"), std::string::npos) << space.log;
  EXPECT_NE(space.log.find("\nINFO: Audio[9] pts = 0.000 .. 0.072\nINFO: Audio[18] pts = 0.001 .. "
                           "0.004\nINFO: Audio[25] pts = 0.000 .. 0.055\nINFO: Audio[33] pts = "
                           "0.000 .. 0.888\n"),
            std::string::npos)
      << space.log;
}

TEST_F(Scanner, VobuWithoutVideoTakesItsTimesFromAudioOnTheFrameGrid) {
  std::string a = Source("a.mpg", {NavPack(0), Video(0, 3600), Ac3(0, 100, 1), NavPack(0),
                                   Ac3(0, 13000, 1), NavPack(0), Video(0, 18000)});
  ScannedSpace space;
  ScanTitles(&space, {a});
  const vob_file* f = space.file(0);
  ASSERT_EQ(3, f->vobu_count);
  EXPECT_EQ(3600, f->vobus[0].start_pts);
  EXPECT_EQ(3600, f->vobus[0].video_start_pts);
  EXPECT_EQ(3600 + 2 * F, f->vobus[0].video_end_pts);
  EXPECT_EQ(14400, f->vobus[0].end_pts);  // overwritten by the next VOBU's start
  EXPECT_EQ(0, f->vobus[1].has_video);
  EXPECT_EQ(14400, f->vobus[1].start_pts);  // 13000 rounded up onto 3600 + k * F
  EXPECT_EQ(18000, f->vobus[1].end_pts);
  EXPECT_EQ(18000, f->vobus[2].start_pts);
  EXPECT_EQ(18000 + 2 * F, f->vobus[2].end_pts);
}

TEST_F(Scanner, LastVobuWithoutVideoEndsAtTheLastAudioOrOneFrameOn) {
  struct Case {
    int frames;  // of the last audio packet at 13000
    int32_t end;
  };
  for (const Case c : {Case{3, 13000 + 3 * 2880}, Case{0, 14400 + F}}) {
    std::string a =
        Source("a.mpg", {NavPack(0), Video(0, 3600), NavPack(0), Ac3(0, 13000, c.frames)});
    ScannedSpace space;
    ScanTitles(&space, {a});
    const vob_file* f = space.file(0);
    ASSERT_EQ(2, f->vobu_count);
    EXPECT_EQ(14400, f->vobus[1].start_pts);
    EXPECT_EQ(c.end, f->vobus[1].end_pts) << c.frames;
  }
}

TEST_F(Scanner, VobuWithoutVideoOrAudioUsesItsScr) {
  std::string a = Source("a.mpg", {NavPack(0), Video(0, 3600), NavPack(9000), test::EmptyPack()});
  ScannedSpace space;
  ScanTitles(&space, {a});
  EXPECT_NE(space.log.find("WARN: Cannot detect pts for VOBU if there is no audio or video\n"
                           "WARN: Using SCR instead.\n"),
            std::string::npos);
  EXPECT_EQ(10800, space.file(0)->vobus[1].start_pts);  // 9000 + 588 onto the grid
  EXPECT_EQ(10800 + F, space.file(0)->vobus[1].end_pts);
}

TEST_F(Scanner, FirstVobuWithoutVideoIsFatal) {
  std::string a = Source("a.mpg", {NavPack(0), Ac3(0, 100), NavPack(0), Video(0, 3600)});
  ScannedSpace space;
  test::MakeSpace(&space, {a});
  ExpectScanError(&space, Path("VTS_01"), kDomainVts, "first VOBU.",
                  "ERR:  Cannot infer pts for VOBU if there is no audio or video and it is "
                  "the\nERR:  first VOBU.\n");
}

TEST_F(Scanner, SummaryWithoutAudioHasOnlyTheVideoLine) {
  std::string a = Source("a.mpg", {NavPack(0), Video(0, 3600), NavPack(0), Video(0, 10800, 3)});
  ScannedSpace space;
  ScanTitles(&space, {a});
  EXPECT_NE(space.log.find("\nINFO: Video pts = 0.040 .. 0.240\n"), std::string::npos) << space.log;
  EXPECT_EQ(space.log.find("Audio["), std::string::npos);
}

TEST_F(Scanner, SourceWithoutNavigationPacksYieldsNoVobu) {
  std::string a = Source("a.mpg", {Video(0, 3600), Video(0, 7200)});
  std::string b = Source("b.mpg", {NavPack(0), Video(0, 3600)});
  ScannedSpace space;
  ScanTitles(&space, {a, b});
  EXPECT_EQ(0, space.file(0)->vobu_count);
  EXPECT_EQ(0, space.file(1)->vobus[0].start_sector);
  EXPECT_EQ(2u * 2048, Vob(1).size());
  size_t summaries = 0;
  for (size_t at = space.log.find("Video pts"); at != std::string::npos;
       at = space.log.find("Video pts", at + 1))
    ++summaries;
  EXPECT_EQ(1u, summaries);
}

// Real DVD program streams made by ffmpeg.
struct RealCase {
  test::DvdStreamSpec recipe;
  int32_t tv, aspect, frame_rate, format, channels, slot;
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << (c.recipe.ntsc ? "NTSC " : "PAL ") << (c.recipe.wide ? "16:9 " : "4:3 ") << c.recipe.audio
      << " " << c.recipe.channels << "ch";
}

// A muxer's stream as the scanner writes it: no pack sooner than 2048 bytes after
// the one before at 10.08 Mbit/s (FFmpeg's DVD muxer spaces them at 10.0997), and
// the buffer bounds of a DVD player in the system headers (it writes 0 for AC-3).
Bytes AtDvdRate(Bytes b) {
  int64_t previous = -1;
  for (size_t at = 0; at + 2048 <= b.size(); at += 2048) {
    uint8_t* p = b.data() + at;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xBA) continue;
    int64_t scr = read_scr27(p + 4);
    if (previous >= 0 && scr < previous + 43886) write_scr27(p + 4, scr = previous + 43886);
    previous = scr;
    if (p[17] != 0xBB) continue;
    for (int e = 26; e < 38 && (p[e] & 0x80); e += 3) {
      const uint8_t bound[4][3] = {
          {0xB9, 0xE0, 0xE8}, {0xB8, 0xC0, 0x20}, {0xBD, 0xE0, 0x3A}, {0xBF, 0xE0, 0x02}};
      for (const auto& entry : bound) {
        if (entry[0] == p[e]) std::copy(entry, entry + 3, p + e);
      }
    }
  }
  return b;
}

class RealStream : public Scanner, public testing::WithParamInterface<RealCase> {};

TEST_P(RealStream, ScansIntoContinuousVobus) {
  const RealCase& c = GetParam();
  std::string source = test::DvdProgramStream(c.recipe);
  ScannedSpace space;
  ScanTitles(&space, {source});
  testing::internal::CaptureStderr();
  finish_attributes(space.vs, kDomainVts);
  testing::internal::GetCapturedStderr();
  const vob_set* vs = space.vs;
  EXPECT_EQ(kMpeg2, vs->video.mpeg_version);
  EXPECT_EQ(1, vs->video.resolution);
  EXPECT_EQ(c.tv, vs->video.tv_standard);
  EXPECT_EQ(c.aspect, vs->video.aspect_ratio);
  EXPECT_EQ(c.frame_rate, vs->video.frame_rate);
  ASSERT_EQ(1, vs->audio_track_count);
  EXPECT_EQ(c.format, vs->audio[0].format);
  EXPECT_EQ(c.channels, vs->audio[0].channels);
  EXPECT_EQ(c.slot, audio_channel_of_track(vs, 0));
  EXPECT_EQ(space.log.find("WARN"), std::string::npos) << space.log;

  const vob_file* f = space.file(0);
  ASSERT_GT(f->vobu_count, 3);
  int32_t frame = ticks_per_frame(vs);
  int64_t fields = 0;
  EXPECT_EQ(0, f->vobus[0].start_sector);
  EXPECT_EQ(0, read_scr(f->vobus[0].nav_header + 4));
  for (int i = 0; i < f->vobu_count; ++i) {
    const vobu_info& v = f->vobus[i];
    EXPECT_EQ(1, v.has_video) << i;
    EXPECT_GE(v.reference_count, 1) << i;
    EXPECT_GT(v.reference_end[0], v.start_sector) << i;
    EXPECT_LE(v.reference_end[v.reference_count - 1], v.last_sector) << i;
    fields += v.field_count;
    if (i + 1 < f->vobu_count) {
      EXPECT_EQ(v.last_sector + 1, f->vobus[i + 1].start_sector) << i;
      EXPECT_EQ(v.end_pts, f->vobus[i + 1].start_pts) << i;
    }
  }
  int frames = static_cast<int>(c.recipe.seconds * (c.recipe.ntsc ? 30000.0 / 1001 : 25) + 0.5);
  EXPECT_EQ(2 * frames, fields);
  EXPECT_EQ(frames * frame, f->vobus[f->vobu_count - 1].end_pts - f->vobus[0].start_pts);
  // The muxer starts at clock 0 and writes the aspect codes it was asked for: the
  // VOB file is the stream, byte for byte, but for its pack spacing and buffer bounds.
  EXPECT_TRUE(Vob(1) == AtDvdRate(test::ReadFile(source)));
  EXPECT_EQ(static_cast<int>(fs::file_size(source) / 2048) - 1,
            f->vobus[f->vobu_count - 1].last_sector);
  const audio_channel& audio = f->channels[c.slot];
  ASSERT_GT(audio.count, 10);
  EXPECT_LE(audio.entries[0].start_pts, f->vobus[0].start_pts + frame);
}

RealCase Case(bool ntsc, bool wide, const char* audio, int channels, int32_t format, int32_t slot) {
  test::DvdStreamSpec s;
  s.ntsc = ntsc;
  s.wide = wide;
  s.seconds = 3;
  s.audio = audio;
  s.channels = channels;
  return RealCase{s,
                  ntsc ? kNtsc : kPal,
                  wide ? kAspect16x9 : kAspect4x3,
                  ntsc ? 4 : 3,
                  format,
                  format == kFormatMp2 ? 2 : channels,
                  slot};
}

std::string CaseName(const testing::TestParamInfo<RealCase>& info) {
  const test::DvdStreamSpec& s = info.param.recipe;
  return std::string(s.ntsc ? "ntsc" : "pal") + (s.wide ? "_169_" : "_43_") + s.audio +
         std::to_string(s.channels);
}

INSTANTIATE_TEST_SUITE_P(Dvd, RealStream,
                         testing::Values(Case(false, false, "ac3", 2, kFormatAc3, 0),
                                         Case(false, true, "ac3", 6, kFormatAc3, 0),
                                         Case(true, false, "ac3", 6, kFormatAc3, 0),
                                         Case(true, true, "ac3", 2, kFormatAc3, 0),
                                         Case(false, true, "mp2", 2, kFormatMp2, 8)),
                         CaseName);

// Moves every clock value of a stream by d in 33-bit arithmetic: the SCR of each
// pack and the PTS/DTS of its first packet.
Bytes Shifted(Bytes stream, int64_t d) {
  for (size_t at = 0; at + 2048 <= stream.size(); at += 2048) {
    uint8_t* p = stream.data() + at;
    if (!(p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA)) continue;
    uint8_t ext[2] = {static_cast<uint8_t>(p[8] & 7), p[9]};
    test::PutScr(p + 4, test::GetScr(p + 4) + d);
    p[8] = static_cast<uint8_t>((p[8] & 0xF8) | ext[0]);
    p[9] = ext[1];
    int id = p[17];
    if (p[14] || p[15] || p[16] != 1 || !(id == 0xBD || (id >= 0xC0 && id <= 0xEF))) continue;
    if (p[21] & 0x80) test::PutPts(p + 23, test::GetPts(p + 23) + d, p[23] >> 4);
    if (p[21] & 0x40) test::PutPts(p + 28, test::GetPts(p + 28) + d, p[28] >> 4);
  }
  return stream;
}

double StartTime(const std::string& file) {
  std::string out = test::CaptureProgram(
      {"ffprobe", "-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", file});
  return std::atof(out.c_str());
}

TEST_F(Scanner, StreamStartingLateIsMovedBackToClockZero) {
  test::DvdStreamSpec recipe;
  recipe.seconds = 2;
  std::string original = test::DvdProgramStream(recipe);
  Bytes bytes = test::ReadFile(original);
  ASSERT_EQ(0, test::GetScr(bytes.data() + 4));  // the muxer starts at 0
  // 100 s late, and late beyond 2^32 ticks (bit 32 of the clock, not read).
  for (int64_t d : {int64_t{9000000}, (int64_t{1} << 32) + 1000}) {
    Bytes late = Shifted(bytes, d);
    std::ofstream(Path("late.mpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(late.data()),
               static_cast<std::streamsize>(late.size()));
    ScannedSpace space;
    ScanTitles(&space, {Path("late.mpg")});
    EXPECT_TRUE(Vob(1) == AtDvdRate(bytes)) << d;
  }
  EXPECT_NEAR(StartTime(original), StartTime(Path("VTS_01_1.VOB")), 1e-9);
}

// A source that cannot be mapped (a pipe) is read instead; next to mapped ones, in
// either order, it gives the same VOB file and VOBU table. The streams span more
// than one mapping window, and the late one has every pack moved.
TEST_F(Scanner, PipedSourceGivesTheSameBytesAsAFile) {
  test::DvdStreamSpec recipe;
  recipe.seconds = 2;
  std::string stream = test::DvdProgramStream(recipe);
  Bytes late = Shifted(test::ReadFile(stream), 9000000);
  std::ofstream(Path("late.mpg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(late.data()), static_cast<std::streamsize>(late.size()));
  ScannedSpace files;
  ScanTitles(&files, {Path("late.mpg"), stream});
  Bytes expected = Vob(1);
  ASSERT_GT(expected.size(), size_t{2} << 20);
  for (int piped : {0, 1}) {
    std::string fifo = Path("source.fifo");
    fs::remove(fifo);
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    Bytes fed = piped == 0 ? late : test::ReadFile(stream);
    std::thread feeder([&] {
      int fd = open(fifo.c_str(), O_WRONLY);
      for (size_t at = 0; fd >= 0 && at < fed.size();) {
        ssize_t n = write(fd, fed.data() + at, std::min<size_t>(fed.size() - at, 5000));
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      close(fd);
    });
    ScannedSpace space;
    ScanTitles(&space, piped == 0 ? std::vector<std::string>{fifo, stream}
                                  : std::vector<std::string>{Path("late.mpg"), fifo});
    feeder.join();
    EXPECT_TRUE(Vob(1) == expected) << piped;
    for (int f = 0; f < 2; ++f) {
      const vob_file* a = files.file(f);
      const vob_file* b = space.file(f);
      ASSERT_EQ(a->vobu_count, b->vobu_count) << piped;
      for (int i = 0; i < a->vobu_count; ++i) {
        EXPECT_EQ(a->vobus[i].start_sector, b->vobus[i].start_sector);
        EXPECT_EQ(a->vobus[i].last_sector, b->vobus[i].last_sector);
        EXPECT_EQ(a->vobus[i].first_video_pts, b->vobus[i].first_video_pts);
      }
    }
  }
}

// The 1 GiB split runs on a sparse source of zero packs behind a few real ones; the
// first VOB file is a pipe that a thread counts, so nothing big reaches the disk.
class SplitTest : public Scanner {
 protected:
  std::string SparseSource(int64_t sectors, const std::vector<std::pair<int64_t, Pack>>& packs) {
    std::string path = Path("big.mpg");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(0, ftruncate(fd, sectors * 2048));
    for (const auto& [sector, pack] : packs) {
      EXPECT_EQ(2048, pwrite(fd, pack.data(), 2048, sector * 2048));
    }
    close(fd);
    return path;
  }
  void TearDown() override { fs::remove_all(dir_); }
};

TEST_F(SplitTest, TitleSpaceSplitsSixteenSectorsShortOfOneGibibyte) {
  const int64_t kSectors = 524273;
  std::string source =
      SparseSource(kSectors, {{0, NavPack(0)}, {1, Video(0, 3600)}, {524000, NavPack(0)}});
  std::string fifo = Path("first.fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  fs::create_symlink(fifo, Path("VTS_01_1.VOB"));
  int64_t bytes = 0;
  std::vector<int64_t> pack_headers;
  std::thread reader([&] {
    int fd = open(fifo.c_str(), O_RDONLY);
    std::vector<uint8_t> buf(1 << 16);
    ssize_t n;
    while ((n = read(fd, buf.data(), buf.size())) > 0) {
      // Reads come in whole sectors here (the writer writes 32 KiB at a time).
      for (ssize_t i = 3; i < n; i += 2048) {
        if (buf[i] == 0xBA) pack_headers.push_back((bytes + i) / 2048);
      }
      bytes += n;
    }
    close(fd);
  });
  ScannedSpace space;
  ScanTitles(&space, {source});
  reader.join();
  EXPECT_EQ(int64_t{524272} * 2048, bytes);
  EXPECT_EQ((std::vector<int64_t>{0, 1, 524000}), pack_headers);
  EXPECT_EQ(2048u, fs::file_size(Path("VTS_01_2.VOB")));
  EXPECT_FALSE(fs::exists(Path("VTS_01_3.VOB")));
  const vob_file* f = space.file(0);
  ASSERT_EQ(2, f->vobu_count);
  const vobu_info& last = f->vobus[1];
  EXPECT_EQ(524000, last.start_sector);
  EXPECT_EQ(524000, last.file_sector);
  EXPECT_EQ(1, last.file_number);
  EXPECT_EQ(524272, last.last_sector);  // ends in the second file
}

TEST_F(SplitTest, MenuSpaceMustFitInOneFile) {
  for (int kind : {kDomainVtsm, kDomainVmgm}) {
    // Exactly full is fatal too: the size test comes before the read that would
    // find the end of the source.
    std::string source = SparseSource(524272, {{0, NavPack(0)}, {1, Video(0, 3600)}});
    std::string base = kind == kDomainVmgm ? Path("VIDEO_TS.VOB") : Path("VTS_01");
    std::string first = kind == kDomainVmgm ? base : base + "_0.VOB";
    fs::remove(first);
    fs::create_symlink("/dev/null", first);
    ScannedSpace space;
    test::MakeSpace(&space, {source});
    engine_status status = test::Scan(&space, base, kind);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ("Menu VOB reached 1gb", status.message);
    EXPECT_NE(std::string::npos, space.log.find("\nERR:  Menu VOB reached 1gb\n")) << space.log;
  }
}

}  // namespace
}  // namespace vobrisk::authoring
