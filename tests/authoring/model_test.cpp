// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/authoring/scan_support.h"

namespace vobrisk::authoring {
namespace {

using test::Literal;

template <typename Fn>
std::string Stderr(Fn fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

pgc_source* Source(const char* name, std::initializer_list<std::pair<double, double>> ranges,
                   int chapter_kind = kChapterProgram) {
  pgc_source* s = create_pgc_source();
  set_source_file_name(s, name);
  for (const auto& [start, end] : ranges) add_cell_range(s, start, end, chapter_kind, 0);
  return s;
}

pgc* Chain(std::initializer_list<pgc_source*> sources, int entry_mask = 0) {
  pgc* p = create_pgc();
  for (pgc_source* s : sources) add_source(p, s);
  p->entry_mask = entry_mask;
  return p;
}

struct TableDeleter {
  void operator()(pgc_table* t) const { release_pgc_table(t); }
};
using TablePtr = std::unique_ptr<pgc_table, TableDeleter>;

TablePtr Table(int kind, std::initializer_list<pgc*> chains) {
  TablePtr t(create_pgc_table(kind));
  for (pgc* p : chains) add_pgc(t.get(), p);
  return t;
}

TEST(DataModel, SecondsBecomeTicksRoundedHalfUp) {
  EXPECT_EQ(0, seconds_to_ticks(0));
  EXPECT_EQ(45000, seconds_to_ticks(0.5));
  EXPECT_EQ(27000000, seconds_to_ticks(300));
  EXPECT_EQ(-89999, seconds_to_ticks(-1.0));  // still negative: to the end of the source
  EXPECT_EQ(1, seconds_to_ticks(1.0 / 90000 * 0.6));
  EXPECT_EQ(0, seconds_to_ticks(1.0 / 90000 * 0.4));
  pgc_source* s = Source("a.vob", {{0.5, -1}});
  EXPECT_EQ(45000, s->ranges[0].start);
  EXPECT_LT(s->ranges[0].end, 0);
  TablePtr t = Table(kDomainVts, {Chain({s})});
}

TEST(DataModel, ValidationMakesTheLastRangeAnInfiniteStill) {
  TablePtr t = Table(kDomainVts, {Chain({Source("a", {{0, 10}, {10, -1}})})});
  validate_pgc_table(t.get());
  EXPECT_EQ(0, t->pgcs[0]->sources[0]->ranges[0].pause);
  EXPECT_EQ(255, t->pgcs[0]->sources[0]->ranges[1].pause);

  pgc* with_post = Chain({Source("a", {{0, -1}})});
  const uint8_t nop[8] = {};
  ASSERT_EQ(0, append_post_command(with_post, nop));
  TablePtr u = Table(kDomainVts, {with_post});
  validate_pgc_table(u.get());
  EXPECT_EQ(0, u->pgcs[0]->sources[0]->ranges[0].pause);
}

TEST(DataModel, ValidationWarnsOnEmptySourcesAndForcesTheFirstChapter) {
  pgc_source* empty = Source("empty.vob", {});
  pgc_source* first = Source("first.vob", {{0, 5}, {5, -1}}, kChapterNone);
  pgc_source* later = Source("later.vob", {{0, -1}}, kProgramOnly);
  TablePtr t =
      Table(kDomainVts, {Chain({Source("ok.vob", {{0, -1}})}), Chain({empty, first, later})});
  std::string log = Stderr([&] { validate_pgc_table(t.get()); });
  EXPECT_EQ(log,
            "WARN: Source has no cells (empty.vob) in PGC 1\n"
            "WARN: First cell is not marked as a chapter in PGC 1, setting chapter flag\n");
  EXPECT_EQ(kChapterProgram, first->ranges[0].chapter_kind);
  EXPECT_EQ(kChapterNone, first->ranges[1].chapter_kind);
  EXPECT_EQ(kProgramOnly, later->ranges[0].chapter_kind);  // later sources are not checked
}

TEST(DataModel, EntriesAllowedPerDomainKind) {
  struct Case {
    int kind;
    int mask;
    bool ok;
  };
  const Case cases[] = {
      {kDomainVts, 0, true},      {kDomainVmgm, 0x04, true},  {kDomainVtsm, 0xF8, true},
      {kDomainVtsm, 0x08, true},  {kDomainVts, 0x08, false},  {kDomainVmgm, 0x08, false},
      {kDomainVtsm, 0x04, false}, {kDomainVtsm, 0x01, false},
  };
  for (const Case& c : cases) {
    TablePtr t = Table(c.kind, {Chain({Source("a", {{0, -1}})}, c.mask)});
    if (c.ok) {
      validate_pgc_table(t.get());
      EXPECT_EQ(c.mask, t->all_entries);
    } else {
      EXPECT_ENGINE_EXIT(validate_pgc_table(t.get()), testing::ExitedWithCode(1), "ERR:  Entry ")
          << c.kind << " " << c.mask;
    }
  }
}

TEST(DataModelDeathTest, BadEntriesReportEveryMessageBeforeExiting) {
  TablePtr t = Table(kDomainVtsm, {Chain({}, 0x08 | 0x80), Chain({}, 0x08), Chain({}, 0x84)});
  EXPECT_ENGINE_EXIT(validate_pgc_table(t.get()), testing::ExitedWithCode(1),
                     Literal("ERR:  Multiple definitions for entry root, 2nd occurance in PGC #1\n"
                             "ERR:  Multiple definitions for entry ptt, 2nd occurance in PGC #2\n"
                             "ERR:  Entry title is not allowed for menu type VTSM\n"));
  TablePtr v = Table(kDomainVts, {Chain({}, 0x20)});
  EXPECT_ENGINE_EXIT(validate_pgc_table(v.get()), testing::ExitedWithCode(1),
                     Literal("ERR:  Entry audio is not allowed for menu type VTS\n"));
}

TEST(DataModel, AttachLinksEachFileNameToOneVobFile) {
  pgc_source* a1 = Source("dir/a.vob", {{0, -1}});
  pgc_source* a2 = Source("dir/a.vob", {{0, -1}});
  pgc_source* upper = Source("dir/A.vob", {{0, -1}});
  pgc_source* a3 = Source("dir/a.vob", {{0, -1}});
  pgc* first = Chain({a1, a2, upper});
  pgc* second = Chain({a3});
  TablePtr t = Table(kDomainVts, {first, second});
  attach_vob_files(t.get(), t->vobs);
  vob_set* vs = t->vobs;
  ASSERT_EQ(2, vs->vob_file_count);
  EXPECT_STREQ("dir/a.vob", vs->files[0]->file_name);
  EXPECT_STREQ("dir/A.vob", vs->files[1]->file_name);
  EXPECT_EQ(vs->files[0], a1->vob);
  EXPECT_EQ(vs->files[0], a2->vob);
  EXPECT_EQ(vs->files[0], a3->vob);
  EXPECT_EQ(vs->files[1], upper->vob);
  EXPECT_EQ(first, vs->files[0]->owner);
  ASSERT_EQ(2, vs->pgc_count);
  EXPECT_EQ(first, vs->pgcs[0]);
  EXPECT_EQ(second, vs->pgcs[1]);
}

TEST(DataModel, MenuTablesShareTheMenuSetsSpace) {
  menu_set* menus = create_menu_set();
  pgc_table* en = create_pgc_table(kDomainVtsm);
  add_pgc(en, Chain({Source("m.vob", {{0, -1}})}, 0x08));
  pgc_table* fr = create_pgc_table(kDomainVtsm);
  add_pgc(fr, Chain({Source("m.vob", {{0, -1}})}, 0x08));
  add_menu_language(menus, "EN", en);
  add_menu_language(menus, "fR", fr);
  ASSERT_EQ(2, menus->unit_count);
  EXPECT_STREQ("en", menus->units[0].language);
  EXPECT_STREQ("fr", menus->units[1].language);
  EXPECT_EQ(nullptr, en->vobs);
  for (int u = 0; u < menus->unit_count; ++u) {
    validate_pgc_table(menus->units[u].table);
    attach_vob_files(menus->units[u].table, menus->vobs);
  }
  EXPECT_EQ(1, menus->vobs->vob_file_count);
  EXPECT_EQ(2, menus->vobs->pgc_count);
  release_menu_set(menus);
}

TEST(DataModelDeathTest, MenuLanguageMustBeTwoLetters) {
  menu_set* menus = create_menu_set();
  EXPECT_ENGINE_EXIT(add_menu_language(menus, "eng", nullptr), testing::ExitedWithCode(1),
                     Literal("ERR:  Menu language 'eng' is not two letters.\n"));
  EXPECT_ENGINE_EXIT(add_menu_language(menus, "e", nullptr), testing::ExitedWithCode(1),
                     Literal("ERR:  Menu language 'e' is not two letters.\n"));
  release_menu_set(menus);
}

TEST(DataModel, ColourMapsAreSharedByPgcsOfTheSameFiles) {
  pgc* a = Chain({Source("one.vob", {{0, -1}})});
  pgc* b = Chain({Source("two.vob", {{0, -1}}), Source("one.vob", {{0, -1}})});
  pgc* c = Chain({Source("three.vob", {{0, -1}})});
  TablePtr t = Table(kDomainVts, {a, b, c});
  EXPECT_EQ("", Stderr([&] { attach_vob_files(t.get(), t->vobs); }));
  ASSERT_NE(nullptr, a->colour_map);
  EXPECT_EQ(a->colour_map, b->colour_map);
  ASSERT_NE(nullptr, c->colour_map);
  EXPECT_NE(a->colour_map, c->colour_map);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kColourUnset, a->colour_map[i]);
}

TEST(DataModel, ExplicitColourMapsOfOneFileConflict) {
  pgc* a = Chain({Source("one.vob", {{0, -1}})});
  pgc* b = Chain({Source("one.vob", {{0, -1}})});
  pgc* c = Chain({Source("one.vob", {{0, -1}})});
  a->colour_map = static_cast<int*>(std::calloc(16, sizeof(int)));
  b->colour_map = static_cast<int*>(std::calloc(16, sizeof(int)));
  TablePtr t = Table(kDomainVts, {a, b, c});
  std::string log = Stderr([&] { attach_vob_files(t.get(), t->vobs); });
  EXPECT_EQ(log,
            "WARN: Conflict in colormap between PGC 0 and 1\n"
            "WARN: Conflict in colormap between PGC 1 and 0\n"
            "WARN: Conflict in colormap between PGC 1 and 2\n"
            "WARN: Conflict in colormap between PGC 2 and 1\n");
  EXPECT_EQ(a->colour_map, c->colour_map);  // c took the first map found
  EXPECT_NE(a->colour_map, b->colour_map);
}

TEST(DataModel, CommandListsHoldAtMost128) {
  pgc* p = create_pgc();
  uint8_t cmd[8] = {0x30, 0x03, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 128; ++i) {
    cmd[5] = static_cast<uint8_t>(i);
    ASSERT_EQ(0, append_pre_command(p, cmd));
  }
  EXPECT_EQ(-1, append_pre_command(p, cmd));
  EXPECT_EQ(128, p->pre_count);
  EXPECT_EQ(127, p->pre_commands[127][5]);
  EXPECT_EQ(0, append_post_command(p, cmd));
  EXPECT_EQ(1, p->post_count);
  EXPECT_EQ(0x30, p->post_commands[0][0]);
  TablePtr t = Table(kDomainVts, {p});
}

}  // namespace
}  // namespace vobrisk::authoring
