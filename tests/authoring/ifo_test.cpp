// SPDX-License-Identifier: GPL-3.0-or-later
// Title set and video manager information files, and the driver's folders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "authoring/authoring_driver.h"
#include "authoring/cell_layout.h"
#include "authoring/vmg_writer.h"
#include "authoring/vts_ifo_writer.h"
#include "tests/authoring/author_records_support.h"
#include "tests/authoring/author_support.h"
#include "tests/authoring/scan_support.h"

namespace vobrisk::test {
namespace {

namespace fs = std::filesystem;
using namespace authoring;

struct Titles {
  explicit Titles(pgc_table* t) : table(t) {}
  ~Titles() { release_pgc_table(table); }
  pgc_table* table;
};

SyntheticSource SixChapters() {
  SyntheticSource s{"six.vob", 12, 90000, 3};
  s.ranges = {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, -1}};
  return s;
}

TEST(PartOfTitleTable, SixChaptersOfOneTitle) {
  Titles t(MakeTitleTable({SixChapters()}));
  layout_cells(t.table->vobs);
  table_bytes b;
  ASSERT_EQ(write_ptt_table(&b, t.table), 1);
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(Be16(b.data()), 1u);
  EXPECT_EQ(Be32(b.data() + 4), 35u);
  EXPECT_EQ(Be32(b.data() + 8), 12u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(Be16(b.data() + 12 + 4 * k), 1u);
    EXPECT_EQ(Be16(b.data() + 14 + 4 * k), static_cast<uint32_t>(k + 1));
  }
  EXPECT_EQ(b[36], 0);
}

TEST(PartOfTitleTable, ProgramOnlyRangesAdvanceTheProgramNumber) {
  SyntheticSource a{"a.vob", 6, 90000};
  a.ranges = {{0, 2}, {2, 4}};
  SyntheticSource b{"b.vob", 6, 90000};
  b.ranges = {{0, -1}};
  b.chapter_kind = kProgramOnly;
  SyntheticSource c{"c.vob", 6, 90000};
  Titles t(MakeTitleTable({a, b, c}));
  layout_cells(t.table->vobs);
  table_bytes bytes;
  write_ptt_table(&bytes, t.table);
  EXPECT_EQ(Be32(bytes.data() + 4), 8 + 4 + 3 * 4 - 1u);
  EXPECT_EQ(Be16(bytes.data() + 14), 1u);
  EXPECT_EQ(Be16(bytes.data() + 18), 2u);
  EXPECT_EQ(Be16(bytes.data() + 22), 4u);  // program 3 is b's, no chapter
}

TEST(TimeMapTable, UnitAndEntriesFollowTheLength) {
  struct {
    int vobus;
    int unit;
    int entries;
  } cases[] = {{1, 1, 0} /* 0.5 s */, {10, 1, 5}, {10000, 3, 1666} /* 5000 s */};
  for (auto c : cases) {
    SyntheticSource s{"t.vob", c.vobus, 45000, 2};
    Titles t(MakeTitleTable({s}, 3));
    layout_cells(t.table->vobs);
    table_bytes b;
    write_time_map_table(&b, t.table);
    EXPECT_EQ(Be16(b.data()), 1u);
    EXPECT_EQ(Be32(b.data() + 8), 12u);
    const uint8_t* map = b.data() + 12;
    EXPECT_EQ(map[0], c.unit) << c.vobus;
    EXPECT_EQ(static_cast<int>(Be16(map + 2)), c.entries) << c.vobus;
    EXPECT_EQ(Be32(b.data() + 4), static_cast<uint32_t>(12 + 4 + 4 * c.entries - 1));
    if (c.entries > 0) {
      // Entry 1 is the VOBU one frame before unit seconds: VOBU 2 unit - 1 of 0.5 s.
      EXPECT_EQ(Be32(map + 4), static_cast<uint32_t>((2 * c.unit - 1) * 2));
    }
  }
}

TEST(TimeMapTable, AnEntryBeforeACellChangeIsMarked) {
  SyntheticSource s{"t.vob", 8, 90000, 2};
  s.ranges = {{0, 2.5}, {2.5, -1}};
  Titles t(MakeTitleTable({s}, 3));
  layout_cells(t.table->vobs);
  table_bytes b;
  write_time_map_table(&b, t.table);
  const uint8_t* e = b.data() + 12 + 4;
  // Cells: VOBUs 0-1 and 2-7 (2.5 s snaps to VOBU 2). Entries k at k s - 1 frame.
  EXPECT_EQ(Be32(e), 0u);                   // VOBU 0; the next entry is in the same cell
  EXPECT_EQ(Be32(e + 4), 0x80000000u | 2);  // VOBU 1; the next entry is in cell 2
  EXPECT_EQ(Be32(e + 8), 4u);
  EXPECT_EQ(Be32(e + 4 * 7), 14u);  // the last entry is never marked
}

TEST(CellTables, CellAddressesAndVobuMap) {
  SyntheticSource a{"a.vob", 4, 90000, 3};
  a.ranges = {{0, 2}, {2, -1}};
  SyntheticSource b{"b.vob", 2, 90000, 5};
  Titles t(MakeTitleTable({a, b}));
  layout_cells(t.table->vobs);
  table_bytes c;
  write_cell_address_table(&c, t.table->vobs);
  EXPECT_EQ(Be16(c.data()), 3u);
  EXPECT_EQ(Be32(c.data() + 4), 8 + 36 - 1u);
  const uint8_t* e = c.data() + 8;
  uint32_t expect[3][4] = {{1, 1, 0, 5}, {1, 2, 6, 11}, {2, 1, 12, 21}};
  for (int i = 0; i < 3; ++i, e += 12) {
    EXPECT_EQ(Be16(e), expect[i][0]);
    EXPECT_EQ(e[2], expect[i][1]);
    EXPECT_EQ(Be32(e + 4), expect[i][2]);
    EXPECT_EQ(Be32(e + 8), expect[i][3]);
  }
  table_bytes m;
  EXPECT_EQ(write_vobu_address_map(&m, t.table->vobs), 1);
  EXPECT_EQ(Be32(m.data()), 4 * 6 + 3u);
  uint32_t starts[6] = {0, 3, 6, 9, 12, 17};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Be32(m.data() + 4 + 4 * i), starts[i]);
  }
}

TEST(AttributeBlock, VideoAndAudioBits) {
  vob_set* vs = create_vob_set();
  vs->video = {kMpeg2, 1, kPal, kAspect16x9, 0, 3, 0};
  vs->audio_track_count = 1;
  vs->audio[0] = {kFormatAc3, 4, 0, 6, 1, 1, 1, {}};
  uint8_t block[0x100] = {};
  write_attribute_block(block, vs);
  EXPECT_EQ(Be16(block), 0x5C00u);
  EXPECT_EQ(block[3], 1);
  EXPECT_EQ(block[4], 0x00);
  EXPECT_EQ(block[5], 0xC5);  // drc, 48 kHz, 6 channels
  vs->video = {kMpeg2, 4, kNtsc, kAspect4x3, 3, 4, 0};
  vs->audio[0] = {kFormatMp2, 2, 1, 2, 2, 1, 1, {'e', 'n', 0, 0}};
  std::memset(block, 0, sizeof block);
  write_attribute_block(block, vs);
  EXPECT_EQ(Be16(block), 0x430Cu);  // display restriction 3, resolution 352x240
  EXPECT_EQ(block[4], 0x40 | 0x04 | 0x02);
  EXPECT_EQ(block[5], 0x41);
  EXPECT_EQ(block[6], 'e');
  EXPECT_EQ(block[7], 'n');
  EXPECT_EQ(block[11], 0x08);
  release_vob_set(vs);
}

TEST(VtsInformationFile, HeaderWithoutMenus) {
  Titles t(MakeTitleTable({SixChapters()}));
  layout_cells(t.table->vobs);
  menu_set* menus = create_menu_set();
  ifo_context ctx{nullptr, menus, t.table, 0};
  table_bytes f = build_vts_ifo(&ctx);
  ASSERT_EQ(f.size() % 2048, 0u);
  const uint8_t* m = f.data();
  uint32_t ifo_sectors = static_cast<uint32_t>(f.size() / 2048);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m), 12), "DVDVIDEO-VTS");
  EXPECT_EQ(Be32(m + 0x1C), ifo_sectors - 1);
  EXPECT_EQ(Be32(m + 0x0C), 2 * ifo_sectors + 36 - 1);  // 12 VOBUs of 3 sectors
  EXPECT_EQ(m[0x21], 0x11);
  EXPECT_EQ(Be32(m + 0x80), 0x7FFu);
  EXPECT_EQ(Be32(m + 0xC4), ifo_sectors);
  EXPECT_EQ(Be32(m + 0xC8), 1u);
  EXPECT_EQ(Be32(m + 0xCC), 2u);
  EXPECT_EQ(Be32(m + 0xD4), 3u);
  EXPECT_EQ(Be32(m + 0xE0), 4u);
  EXPECT_EQ(Be32(m + 0xE4), 5u);
  EXPECT_EQ(ifo_sectors, 6u);
  for (int off : {0xC0, 0xD0, 0xD8, 0xDC, 0x22}) {
    EXPECT_EQ(Be32(m + off), 0u) << off;
  }
  for (int i = 0x100; i < 0x200; ++i) {
    ASSERT_EQ(m[i], 0) << i;
  }
  release_menu_set(menus);
}

TEST(VtsInformationFile, BackupIsIdenticalAndTheSummaryReadsBack) {
  std::string dir = ScratchDir("vts_ifo");
  Titles t(MakeTitleTable({SixChapters()}));
  layout_cells(t.table->vobs);
  ifo_context ctx{nullptr, nullptr, t.table, 0};
  write_vts_ifo((dir + "/VTS_01").c_str(), &ctx);
  std::vector<uint8_t> ifo = ReadFileBytes(dir + "/VTS_01_0.IFO");
  ASSERT_EQ(ifo.size(), 6u * 2048);
  EXPECT_EQ(ifo, ReadFileBytes(dir + "/VTS_01_0.BUP"));

  vts_catalog catalog;
  read_vts_summary(&catalog, (dir + "/VTS_01_0.IFO").c_str());
  ASSERT_EQ(catalog.entries.size(), 1u);
  const vts_summary& s = catalog.entries[0];
  EXPECT_EQ(s.has_menus, 0);
  EXPECT_EQ(s.title_count, 1);
  EXPECT_EQ(s.chapters, std::vector<int>{6});
  EXPECT_EQ(s.sector_count, 2 * 6 + 36);
  EXPECT_EQ(std::memcmp(s.attributes, ifo.data() + 0x100, 768), 0);
}

// Writes the bytes as a title set's information file and reads its summary.
void ReadSummaryOf(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  vts_catalog catalog;
  read_vts_summary(&catalog, path.c_str());
  std::exit(0);
}

TEST(VtsSummaryDeathTest, WhatIsReadBackIsChecked) {
  std::string dir = ScratchDir("vts_summary_checks");
  Titles t(MakeTitleTable({SixChapters()}));
  layout_cells(t.table->vobs);
  ifo_context ctx{nullptr, nullptr, t.table, 0};
  write_vts_ifo((dir + "/VTS_01").c_str(), &ctx);
  const std::vector<uint8_t> good = ReadFileBytes(dir + "/VTS_01_0.IFO");
  ASSERT_EQ(good.size(), 6u * 2048);
  auto put32 = [](std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  const size_t ptt = 2048;
  struct {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> change;
    const char* error;
  } cases[] = {
      {"another identifier", [](auto* b) { std::memcpy(b->data(), "DVDVIDEO-VMG", 12); },
       "is not a title set information file [(]no DVDVIDEO-VTS identifier[)]"},
      {"a file of 100 bytes", [](auto* b) { b->resize(100); },
       "is not a title set information file [(]100 bytes[)]"},
      {"cut short", [](auto* b) { b->resize(5 * 2048); },
       "is cut short: its header gives 6 sectors, the file holds 5"},
      {"title set smaller than its files", [&](auto* b) { put32(b, 0x0C, 10); },
       "gives its title set 11 sectors, fewer than its information files take"},
      {"chapter table past the file", [&](auto* b) { put32(b, 0xC8, 6); },
       "its chapter table at sector 6 lies outside the file"},
      {"no titles", [&](auto* b) { (*b)[ptt] = 0, (*b)[ptt + 1] = 0; },
       "0 titles in its chapter table"},
      {"table end past the file", [&](auto* b) { put32(b, ptt + 4, 0xFFFFFF); },
       "its chapter table ends at byte 16777216, outside its 10240 bytes"},
      {"title offset past the table end", [&](auto* b) { put32(b, ptt + 8, 2000); },
       "the chapters of title 1 lie at bytes 2000 to 36 of its chapter table"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(&bytes);
    EXPECT_ENGINE_EXIT(ReadSummaryOf(dir + "/bad.IFO", bytes), testing::ExitedWithCode(1), c.error)
        << c.what;
  }
  EXPECT_EXIT(ReadSummaryOf(dir + "/good.IFO", good), testing::ExitedWithCode(0), "");
}

TEST(VmgInformationFile, TitleSearchAttributesAndFirstPlay) {
  vts_catalog catalog;
  vts_summary s{};
  s.title_count = 1;
  s.chapters = {6};
  s.sector_count = 1000;
  s.category[3] = 0x07;
  s.attributes[0x100] = 0x5C;  // video attributes of the title space
  catalog.entries.push_back(s);
  menu_set* menus = create_menu_set();
  ifo_context ctx{&catalog, menus, nullptr, 0};
  table_bytes f = build_vmg_ifo(&ctx, nullptr);
  const uint8_t* m = f.data();
  uint32_t ifo_sectors = static_cast<uint32_t>(f.size() / 2048);
  ASSERT_EQ(ifo_sectors, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m), 12), "DVDVIDEO-VMG");
  EXPECT_EQ(Be32(m + 0x0C), 2 * ifo_sectors - 1);
  EXPECT_EQ(Be32(m + 0x1C), ifo_sectors - 1);
  EXPECT_EQ(Be16(m + 0x26), 1u);
  EXPECT_EQ(Be16(m + 0x28), 1u);
  EXPECT_EQ(m[0x2A], 1);
  EXPECT_EQ(Be16(m + 0x3E), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(m + 0x40), "Vobrisk");
  EXPECT_EQ(Be32(m + 0x80), 0x4FBu);
  EXPECT_EQ(Be32(m + 0x84), 0x400u);
  EXPECT_EQ(Be32(m + 0xC4), 1u);
  EXPECT_EQ(Be32(m + 0xD0), 2u);
  for (int off : {0xC0, 0xC8, 0xD8, 0xDC}) {
    EXPECT_EQ(Be32(m + off), 0u) << off;
  }
  // First play: jump to title 1.
  EXPECT_EQ(m[0x407], 0xC0);
  EXPECT_EQ(Be16(m + 0x4E4), 0xECu);
  EXPECT_EQ(Be16(m + 0x4EC), 1u);
  EXPECT_EQ(Be16(m + 0x4F2), 15u);
  const uint8_t jump[8] = {0x30, 0x02, 0, 0, 0, 0x01, 0, 0};
  EXPECT_EQ(std::memcmp(m + 0x4F4, jump, 8), 0);
  // TT_SRPT.
  const uint8_t* tt = m + 2048;
  EXPECT_EQ(Be16(tt), 1u);
  EXPECT_EQ(Be32(tt + 4), 19u);
  const uint8_t entry[8] = {0x3C, 0x01, 0x00, 0x06, 0x00, 0x00, 0x01, 0x01};
  EXPECT_EQ(std::memcmp(tt + 8, entry, 8), 0);
  EXPECT_EQ(Be32(tt + 16), 2 * ifo_sectors);
  // VTS_ATRT.
  const uint8_t* at = m + 2 * 2048;
  EXPECT_EQ(Be16(at), 1u);
  EXPECT_EQ(Be32(at + 4), 787u);
  EXPECT_EQ(Be32(at + 8), 12u);
  EXPECT_EQ(Be32(at + 12), 775u);
  EXPECT_EQ(at[12 + 7], 0x07);
  EXPECT_EQ(at[12 + 8 + 0x100], 0x5C);
  release_menu_set(menus);
}

TEST(VmgInformationFile, TitlesOfTwoTitleSetsFollowEachOther) {
  vts_catalog catalog;
  vts_summary s{};
  s.title_count = 2;
  s.chapters = {3, 4};
  s.sector_count = 500;
  catalog.entries.push_back(s);
  s.title_count = 1;
  s.chapters = {2};
  s.has_menus = 1;
  catalog.entries.push_back(s);
  ifo_context ctx{&catalog, nullptr, nullptr, 0};
  table_bytes f = build_vmg_ifo(&ctx, nullptr);
  uint32_t ifo_sectors = static_cast<uint32_t>(f.size() / 2048);
  const uint8_t* tt = f.data() + 2048;
  EXPECT_EQ(Be16(tt), 3u);
  uint32_t expect[3][4] = {{3, 1, 1, 0}, {4, 1, 2, 0}, {2, 2, 1, 500}};
  for (int i = 0; i < 3; ++i) {
    const uint8_t* e = tt + 8 + 12 * i;
    EXPECT_EQ(Be16(e + 2), expect[i][0]);
    EXPECT_EQ(e[6], expect[i][1]);
    EXPECT_EQ(e[7], expect[i][2]);
    EXPECT_EQ(Be32(e + 8), 2 * ifo_sectors + expect[i][3]);
  }
  EXPECT_EQ(Be16(f.data() + 2 * 2048), 2u);  // VTS_ATRT entries
}

TEST(VmgInformationFileDeath, FirstPlayMayHoldOnlyPreCommands) {
  vts_catalog catalog;
  catalog.entries.push_back(vts_summary{});
  ifo_context ctx{&catalog, nullptr, nullptr, 0};
  pgc* fp = create_pgc();
  const uint8_t nop[8] = {};
  append_post_command(fp, nop);
  EXPECT_ENGINE_EXIT(build_vmg_ifo(&ctx, fp), testing::ExitedWithCode(1),
                     "ERR:  FPC can ONLY contain prei commands, nothing else");
  std::free(fp);
}

TEST(AuthoringDriver, FoldersAndTitleSetNumbers) {
  std::string out = ScratchDir("driver") + "/MOVIE";
  make_output_folders(out.c_str());
  EXPECT_TRUE(fs::is_directory(out + "/VIDEO_TS"));
  EXPECT_TRUE(fs::is_directory(out + "/AUDIO_TS"));
  make_output_folders(out.c_str());  // already there: nothing happens
  testing::internal::CaptureStderr();
  EXPECT_EQ(pick_title_set_number(out.c_str()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "STAT: Picking VTS 01\n");
  std::ofstream(out + "/VIDEO_TS/VTS_01_0.IFO") << "x";
  testing::internal::CaptureStderr();
  EXPECT_EQ(pick_title_set_number(out.c_str()), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "STAT: Picking VTS 02\n");
  EXPECT_EQ(video_folder_name("/a/b"), "/a/b/VIDEO_TS");
}

TEST(AuthoringDriverDeath, FatalPathsOfTheDriverAndTheVideoManager) {
  std::string out = ScratchDir("driver_death") + "/MOVIE";
  EXPECT_ENGINE_EXIT(
      {
        menu_set* menus = create_menu_set();
        pgc_table* titles = create_pgc_table(kDomainVts);
        author_title_set(menus, titles, out.c_str());
      },
      testing::ExitedWithCode(1), "ERR:  no titles defined\n");
  make_output_folders(out.c_str());
  EXPECT_ENGINE_EXIT(author_video_manager(nullptr, create_menu_set(), out.c_str(), 0),
                     testing::ExitedWithCode(1), "ERR:  No .IFO files to process\n");
  EXPECT_ENGINE_EXIT(
      author_video_manager(nullptr, create_menu_set(), out.c_str(), 1), testing::ExitedWithCode(1),
      "ERR:  cannot open " + out + "/VIDEO_TS/VTS_01_0.IFO: No such file or directory");
  std::string deep(995, 'd');  // VIDEO_TS would not fit the path buffer
  EXPECT_ENGINE_EXIT(make_output_folders(deep.c_str()), testing::ExitedWithCode(1),
                     "ERR:  Path too long");
}

}  // namespace
}  // namespace vobrisk::test
