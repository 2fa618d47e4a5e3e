// SPDX-License-Identifier: GPL-3.0-or-later
// Program chains in their on-disc form and the DVD time code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "authoring/cell_layout.h"
#include "authoring/pgc_tables.h"
#include "tests/authoring/author_records_support.h"

namespace vobrisk::test {
namespace {

using namespace authoring;

TEST(TimeCode, RoundsToTheNearestFrameAndCarriesTheRate) {
  struct {
    int32_t tps;
    int64_t ticks;
    uint32_t code;
  } cases[] = {
      {90000, 90000, 0x00000140},  // 1 s at 25 fps
      {90090, 90090, 0x000001C0},  // 1 s at 29.97 fps
      {90000, 0, 0x00000040},
      {90090, 0, 0x000000C0},
      {90000, 1798, 0x00000040},  // under half a frame
      {90000, 1799, 0x00000041},  // t' = t + 1801 reaches a whole frame
      {90000, (3600 + 61) * 90000LL + 12 * 3600, 0x01010152},
      {90090, 59 * 90090LL + 29 * 3003, 0x000059E9},
  };
  for (auto c : cases) {
    EXPECT_EQ(dvd_time_code(c.tps, c.ticks), c.code) << c.tps << " " << c.ticks;
  }
}

struct Titles {
  explicit Titles(pgc_table* t) : table(t) {}
  ~Titles() { release_pgc_table(table); }
  pgc_table* table;
};

TEST(PgcTable, OneTitlePgcWithThreeCellsAndItsTables) {
  SyntheticSource s{"a.vob", 10, 90000, 4};
  s.ranges = {{0, 2}, {2, 5}, {5, -1}};
  Titles t(MakeTitleTable({s}));
  vob_set* vs = t.table->vobs;
  layout_cells(vs);
  t.table->pgcs[0]->sources[0]->ranges[1].pause = 3;  // a still after the second cell
  int* colours = t.table->pgcs[0]->colour_map;        // the default map attach gave it
  ASSERT_NE(colours, nullptr);
  colours[1] = 0x00EB8080;
  ifo_context ctx{nullptr, nullptr, t.table, 0};
  ASSERT_EQ(write_pgc_table(nullptr, &ctx, kTableTitles), 1);
  const uint8_t* b = pgc_table_bytes();
  int length = pgc_table_length();
  EXPECT_EQ(Be16(b), 1u);
  EXPECT_EQ(Be32(b + 4), static_cast<uint32_t>(length - 1));
  EXPECT_EQ(b[8], 0x81);
  EXPECT_EQ(Be32(b + 12), 16u);

  const uint8_t* p = b + 16;
  EXPECT_EQ(p[2], 3);                   // programs
  EXPECT_EQ(p[3], 3);                   // cells
  EXPECT_EQ(Be32(p + 4), 0x00001040u);  // 10 s at 25 fps
  EXPECT_EQ(Be32(p + 0xA4), 0x00108080u);
  EXPECT_EQ(Be32(p + 0xA8), 0x00EB8080u);
  EXPECT_EQ(Be16(p + 0xE4), 0xECu);
  // Command table: no pre-command, one post-command, end offset 15.
  EXPECT_EQ(Be16(p + 0xEC), 0u);
  EXPECT_EQ(Be16(p + 0xEE), 1u);
  EXPECT_EQ(Be16(p + 0xF0), 0u);
  EXPECT_EQ(Be16(p + 0xF2), 15u);
  // Program map of three programs (odd) is padded to an even offset.
  uint32_t map = Be16(p + 0xE6);
  EXPECT_EQ(map, 0xFCu);
  EXPECT_EQ(p[map], 1);
  EXPECT_EQ(p[map + 1], 2);
  EXPECT_EQ(p[map + 2], 3);
  uint32_t cells = Be16(p + 0xE8);
  EXPECT_EQ(cells, 0x100u);
  const uint8_t* c1 = p + cells;
  const uint8_t* c2 = c1 + 24;
  const uint8_t* c3 = c2 + 24;
  EXPECT_EQ(c1[0], 0x02);  // the first cell is never seamless
  EXPECT_EQ(c2[0], 0x08);
  EXPECT_EQ(c2[2], 3);
  EXPECT_EQ(c3[0], 0x00);                // after a still: not seamless
  EXPECT_EQ(Be32(c2 + 4), 0x00000340u);  // 3 s
  EXPECT_EQ(Be32(c2 + 8), 8u);           // VOBU 2 starts at sector 8
  EXPECT_EQ(Be32(c2 + 16), 16u);         // its last VOBU (4) starts at 16
  EXPECT_EQ(Be32(c2 + 20), 19u);
  uint32_t positions = Be16(p + 0xEA);
  EXPECT_EQ(positions, cells + 72);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Be32(p + positions + 4 * i), 0x00010000u + static_cast<uint32_t>(i + 1));
  }
  EXPECT_EQ(static_cast<int>(16 + positions + 12), length);
}

TEST(PgcTable, TheLastOf255CellsPointsAtTheLastVobu) {
  SyntheticSource s{"many.vob", 255, 90000, 2};
  s.ranges.clear();
  for (int k = 0; k < 254; ++k) {
    s.ranges.push_back({static_cast<double>(k), k + 1.0});
  }
  s.ranges.push_back({254, -1});
  Titles t(MakeTitleTable({s}));
  layout_cells(t.table->vobs);
  ifo_context ctx{nullptr, nullptr, t.table, 0};
  write_pgc_table(nullptr, &ctx, kTableTitles);
  const uint8_t* p = pgc_table_bytes() + 16;
  EXPECT_EQ(p[3], 255);
  const uint8_t* last = p + Be16(p + 0xE8) + 24 * 254;
  EXPECT_EQ(Be32(last + 4), 0x00000140u);  // one second
  EXPECT_EQ(Be32(last + 8), 508u);
  EXPECT_EQ(Be32(last + 16), 508u);
  EXPECT_EQ(Be32(last + 20), 509u);
  EXPECT_EQ(Be32(p + 4), 0x00041540u);  // 255 s = 00:04:15
}

TEST(PgcTable, APgcWithoutCommandsOrSourcesEndsAfterItsCommandTable) {
  pgc_table* table = create_pgc_table(kDomainVts);
  add_pgc(table, create_pgc());
  Titles t(table);
  ifo_context ctx{nullptr, nullptr, table, 0};
  write_pgc_table(nullptr, &ctx, kTableTitles);
  const uint8_t* p = pgc_table_bytes() + 16;
  EXPECT_EQ(Be16(p + 0xF2), 7u);
  EXPECT_EQ(Be16(p + 0xE6), 0u);
  EXPECT_EQ(Be16(p + 0xE8), 0u);
  EXPECT_EQ(Be16(p + 0xEA), 0u);
  EXPECT_EQ(pgc_table_length(), 16 + 0xF4);
}

TEST(PgcTable, ATableTooBigForTheWorkBufferIsBuiltAgainInADoubleOne) {
  pgc_table* table = create_pgc_table(kDomainVts);
  for (int i = 0; i < 70; ++i) {
    add_pgc(table, create_pgc());
  }
  Titles t(table);
  ifo_context ctx{nullptr, nullptr, table, 0};
  int sectors = write_pgc_table(nullptr, &ctx, kTableTitles);
  EXPECT_GE(pgc_work_buffer_size(), 256 * 1024);
  const uint8_t* b = pgc_table_bytes();
  int length = 8 + 8 * 70 + 70 * 0xF4;
  EXPECT_EQ(pgc_table_length(), length);
  EXPECT_EQ(sectors, (length + 2047) / 2048);
  EXPECT_EQ(Be16(b), 70u);
  EXPECT_EQ(b[8 + 8 * 69], 0x80 | 70);
  EXPECT_EQ(Be32(b + 8 + 8 * 69 + 4), static_cast<uint32_t>(8 + 8 * 70 + 69 * 0xF4));
}

TEST(PgcTable, MenuLanguageUnitTable) {
  menu_set* menus = create_menu_set();
  pgc_table* table = create_pgc_table(kDomainVtsm);
  pgc* root = create_pgc();
  root->entry_mask = 0x08 | 0x80;
  add_pgc(table, root);
  add_pgc(table, create_pgc());
  add_menu_language(menus, "EN", table);
  ifo_context ctx{nullptr, menus, nullptr, 0};
  write_pgc_table(nullptr, &ctx, kTableVtsMenus);
  const uint8_t* b = pgc_table_bytes();
  EXPECT_EQ(Be16(b), 1u);
  EXPECT_EQ(Be32(b + 4), static_cast<uint32_t>(pgc_table_length() - 1));
  EXPECT_EQ(b[8], 'e');
  EXPECT_EQ(b[9], 'n');
  EXPECT_EQ(b[11], 0x88);  // root and chapter menus exist
  EXPECT_EQ(Be32(b + 12), 16u);
  const uint8_t* unit = b + 16;
  EXPECT_EQ(Be16(unit), 2u);
  EXPECT_EQ(unit[8], 0x83);   // lowest menu bit: root
  EXPECT_EQ(unit[16], 0x00);  // no entry
  release_menu_set(menus);
}

}  // namespace
}  // namespace vobrisk::test
