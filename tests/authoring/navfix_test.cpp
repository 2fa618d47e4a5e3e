// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation packs rebuilt from the VOBU table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "authoring/cell_layout.h"
#include "authoring/nav_pack_fix.h"
#include "authoring/vob_scanner.h"
#include "tests/authoring/author_records_support.h"
#include "tests/authoring/author_support.h"
#include "tests/authoring/scan_support.h"

namespace vobrisk::test {
namespace {

using namespace authoring;

struct Space {
  explicit Space(const std::vector<SyntheticSource>& sources, int rate = 3)
      : table(MakeTitleTable(sources, rate)) {
    layout_cells(table->vobs);
  }
  ~Space() { release_pgc_table(table); }
  vob_set* vs() const { return table->vobs; }
  vob_file* file(int i = 0) const { return table->vobs->files[i]; }
  std::vector<uint8_t> pack(int i, int f = 0) const {
    std::vector<uint8_t> p(2048, 0xEE);
    build_nav_pack(p.data(), vs(), file(f), i);
    return p;
  }
  pgc_table* table;
};

constexpr int kPrvVobu = 1349, kNxtVobu = 1345, kNxtVideo = 1265, kPrvVideo = 1429;
constexpr int kFwda = 1269, kBwda = 1353, kAsynca = 1433;

TEST(NavPack, FixedFieldsAndAddresses) {
  SyntheticSource s{"a.vob", 4, 45000, 5};
  Space sp({s});
  vobu_info& v = sp.file()->vobus[1];
  v.nav_header = static_cast<uint8_t*>(std::calloc(38, 1));
  const uint8_t header[14] = {0x00, 0x00, 0x01, 0xBA};
  std::memcpy(v.nav_header, header, 4);
  write_scr(v.nav_header + 4, 123456);
  v.nav_header[17] = 0xBB;
  v.reference_count = 2;
  v.reference_end[0] = 6;
  v.reference_end[1] = 8;
  v.sequence_end = 1;
  std::vector<uint8_t> p = sp.pack(1);
  EXPECT_EQ(std::memcmp(p.data(), v.nav_header, 38), 0);
  EXPECT_EQ(Be32(&p[38]), 0x000001BFu);
  EXPECT_EQ(Be16(&p[42]), 0x03D4u);
  EXPECT_EQ(p[44], 0);
  EXPECT_EQ(Be32(&p[45]), 5u);
  EXPECT_EQ(Be32(&p[57]), 45000u);
  EXPECT_EQ(Be32(&p[61]), 90000u);
  EXPECT_EQ(Be32(&p[65]), 90000u);  // sequence end: the video end pts
  EXPECT_EQ(Be32(&p[1024]), 0x000001BFu);
  EXPECT_EQ(Be16(&p[1028]), 0x03FAu);
  EXPECT_EQ(p[1030], 1);
  EXPECT_EQ(Be32(&p[1031]), 123456u);
  EXPECT_EQ(Be32(&p[1035]), 5u);
  EXPECT_EQ(Be32(&p[1039]), 4u);
  EXPECT_EQ(Be32(&p[1043]), 1u);
  EXPECT_EQ(Be32(&p[1047]), 3u);
  EXPECT_EQ(Be32(&p[1051]), 0u);
  EXPECT_EQ(Be16(&p[1055]), 1u);
  EXPECT_EQ(p[1058], 1);
  EXPECT_EQ(Be32(&p[1075]), 0u);
  EXPECT_EQ(Be32(&p[1079]), 4 * 45000u);
  for (int i : {49, 50, 53, 73, 1000, 1023, 1063, 1083, 1577, 2047}) {
    EXPECT_EQ(p[i], 0) << i;
  }
  EXPECT_EQ(Be32(&sp.pack(0)[65]), 0u);  // no sequence end
}

TEST(NavPack, ElapsedTimeInTheCell) {
  SyntheticSource s{"ntsc.vob", 4, 90090, 2};
  s.ranges = {{0, 1}, {1, -1}};
  Space sp({s}, 4);
  EXPECT_EQ(Be32(&sp.pack(0)[69]), 0x000000C0u);  // first VOBU of cell 1
  EXPECT_EQ(Be32(&sp.pack(1)[69]), 0x000000C0u);  // first VOBU of cell 2
  std::vector<uint8_t> p = sp.pack(2);
  EXPECT_EQ(Be32(&p[69]), 0x000001C0u);  // 90,090 ticks later: 00:00:01, frame 00
  EXPECT_EQ(Be32(&p[1059]), 0x000001C0u);
}

TEST(NavPack, NeighboursAndCellEnds) {
  SyntheticSource s{"a.vob", 6, 45000, 5};
  s.ranges = {{0, 1.5}, {1.5, -1}};  // cells: VOBUs 0-2 and 3-5
  Space sp({s});
  std::vector<uint8_t> first = sp.pack(0);
  EXPECT_EQ(Be32(&first[kPrvVobu]), 0x3FFFFFFFu);
  EXPECT_EQ(Be32(&first[kPrvVideo]), 0xBFFFFFFFu);
  EXPECT_EQ(Be32(&first[kNxtVobu]), 0x80000005u);
  EXPECT_EQ(Be32(&first[kNxtVideo]), 0x80000005u);
  std::vector<uint8_t> last = sp.pack(2);  // last VOBU of cell 1
  EXPECT_EQ(Be32(&last[kNxtVobu]), 0x3FFFFFFFu);
  EXPECT_EQ(Be32(&last[kNxtVideo]), 0xBFFFFFFFu);
  EXPECT_EQ(Be32(&last[kPrvVobu]), 0x80000005u);
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(Be32(&last[kFwda + 4 * k]), 0x3FFFFFFFu) << k;
  }
  EXPECT_EQ(Be32(&last[kBwda]), 0x80000005u);      // 0.5 s back
  EXPECT_EQ(Be32(&last[kBwda + 4]), 0x8000000Au);  // 1 s back
  EXPECT_EQ(Be32(&last[kBwda + 8]), 0x3FFFFFFFu);  // 1.5 s back: before the cell
  sp.file()->vobus[4].has_video = 0;
  EXPECT_EQ(Be32(&sp.pack(3)[kNxtVobu]), 0x00000005u);
  EXPECT_EQ(Be32(&sp.pack(3)[kNxtVideo]), 0x8000000Au);
}

TEST(NavPack, SearchTableEntriesAndTheSkipBit) {
  SyntheticSource s{"long.vob", 600, 45000, 2};  // 300 s of 0.5 s VOBUs, one cell
  Space sp({s});
  std::vector<uint8_t> p = sp.pack(0);
  const int steps[19] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 60, 120, 240};
  for (int k = 0; k < 19; ++k) {
    uint32_t expect = 0x80000000u | static_cast<uint32_t>(2 * steps[k]);
    if (k >= 15) {
      expect |= 0x40000000u;  // beyond the previous target, with video between
    }
    EXPECT_EQ(Be32(&p[kFwda + 4 * (18 - k)]), expect) << k;
    EXPECT_EQ(Be32(&p[kBwda + 4 * k]), 0x3FFFFFFFu) << k;  // nothing before VOBU 0
  }
  std::vector<uint8_t> late = sp.pack(590);
  EXPECT_EQ(Be32(&late[kFwda + 4 * 18]), 0x80000002u);        // 0.5 s ahead
  EXPECT_EQ(Be32(&late[kFwda + 4 * 8]), 0x3FFFFFFFu);         // 5 s ahead: past the cell
  EXPECT_EQ(Be32(&late[kBwda + 4 * 18]), 0xC0000000u | 480);  // 120 s back
}

TEST(NavPack, AudioOffsets) {
  SyntheticSource s{"a.vob", 3, 45000, 10};
  Space sp({s});
  vob_set* vs = sp.vs();
  vs->audio_track_count = 2;
  vs->audio[0].format = 1;  // ac3 stream 0x80: slot 0
  vs->audio[0].stream_number = 1;
  vs->audio[1].format = 1;  // ac3 stream 0x81: slot 1, never present
  vs->audio[1].stream_number = 2;
  // VOBUs start at sectors 0, 10, 20 and at pts 0, 45000, 90000.
  AddAudio(sp.file(), 0, {{0, 2880, 3}, {44000, 46880, 7}, {95000, 97880, 23}});
  EXPECT_EQ(Be16(&sp.pack(0)[kAsynca]), 3u);            // 3 sectors after the nav pack
  EXPECT_EQ(Be16(&sp.pack(1)[kAsynca]), 0x8000u | 3);   // 3 sectors before it
  EXPECT_EQ(Be16(&sp.pack(2)[kAsynca]), 0x8000u | 13);  // the packet playing at its start
  EXPECT_EQ(Be16(&sp.pack(0)[kAsynca + 2]), 0x3FFFu);   // a track without packets
  EXPECT_EQ(Be16(&sp.pack(0)[kAsynca + 4]), 0u);        // beyond the track count
  AddAudio(sp.file(), 0, {{200000, 203000, 29}});
  EXPECT_EQ(Be16(&sp.pack(0)[kAsynca]), 0x3FFFu);  // no audio during the VOBU
  AddAudio(sp.file(), 0, {{0, 3000, 9000}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Be16(&sp.pack(0)[kAsynca]), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nWARN: audio sector out of range: 9000 (vobu #0, pts 0)\n");
}

TEST(NavPackFix, RewritesEveryNavPackInPlaceAndReports) {
  std::string dir = ScratchDir("navfix");
  SyntheticSource s{"a.vob", 17, 45000, 2};
  Space sp({s});
  std::string vob = dir + "/VTS_01_1.VOB";
  {
    std::ofstream out(vob, std::ios::binary);
    std::vector<char> fill(34 * 2048, 0x5A);
    out.write(fill.data(), static_cast<std::streamsize>(fill.size()));
  }
  testing::internal::CaptureStderr();
  fix_nav_packs((dir + "/VTS_01").c_str(), sp.vs(), kDomainVts);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "STAT: fixing VOBU at 0MB (17/17, 94%)\rSTAT: fixed 17 VOBUS" + std::string(25, ' ') + "\n");
  std::vector<uint8_t> bytes = ReadFileBytes(vob);
  ASSERT_EQ(bytes.size(), 34u * 2048);
  for (int i = 0; i < 17; ++i) {
    const uint8_t* nav = bytes.data() + 2 * i * 2048;
    EXPECT_EQ(Be32(nav + 45), static_cast<uint32_t>(2 * i));
    EXPECT_EQ(nav[2047], 0);
    EXPECT_EQ(bytes[(2 * i + 1) * 2048], 0x5A);  // other packs untouched
  }

  Space none({SyntheticSource{"empty.vob", 0}});
  testing::internal::CaptureStderr();
  fix_nav_packs((dir + "/VTS_02").c_str(), none.vs(), kDomainVts);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n");
}

TEST(NavPackFixDeath, AMissingVobFileEndsTheProcess) {
  std::string dir = ScratchDir("navfix_missing");
  EXPECT_ENGINE_EXIT(
      {
        Space sp({SyntheticSource{"a.vob", 2}});
        fix_nav_packs((dir + "/VTS_01").c_str(), sp.vs(), kDomainVts);
      },
      testing::ExitedWithCode(1),
      "ERR:  Error opening " + dir + "/VTS_01_1.VOB: No such file or directory");
}

}  // namespace
}  // namespace vobrisk::test
