// SPDX-License-Identifier: GPL-3.0-or-later
// Cells, programs and chapters cut from the description's time ranges.
#include <gtest/gtest.h>

#include "authoring/cell_layout.h"
#include "tests/authoring/author_records_support.h"
#include "tests/authoring/scan_support.h"

namespace vobrisk::test {
namespace {

using namespace authoring;

struct Titles {
  explicit Titles(pgc_table* t) : table(t) {}
  ~Titles() { release_pgc_table(table); }
  vob_file* file(int i) const { return table->vobs->files[i]; }
  pgc* title() const { return table->pgcs[0]; }
  pgc_table* table;
};

TEST(CellLayout, VobuOfTimeSnapsToTheNearestStartAndTiesGoEarlier) {
  SyntheticSource s{"a.vob", 5, 90000};
  Titles t(MakeTitleTable({s}));
  vob_file* vf = t.file(0);
  struct {
    int32_t ticks;
    int vobu;
  } cases[] = {{-1, -1},   {0, 0},      {44999, 0},  {45000, 0} /* half-way */,
               {45001, 1}, {134999, 1}, {135000, 1}, {359999, 4},
               {450000, 5} /* at the end */};
  for (auto c : cases) {
    EXPECT_EQ(vobu_of_time(vf, c.ticks), c.vobu) << c.ticks;
  }
}

TEST(CellLayout, LeadInChapterCutsAtTheVobuNearestHalfASecond) {
  SyntheticSource s{"a.vob", 10, 54000};  // 0.6 s VOBUs
  s.ranges = {{0, 0.5}, {0.5, -1}};
  Titles t(MakeTitleTable({s}));
  vob_file* vf = t.file(0);
  vf->vobus[1].first_i_field = 2;  // open GOP where the second range continues
  testing::internal::CaptureStderr();
  layout_cells(t.table->vobs);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(vf->cell_count, 2);
  EXPECT_EQ(vf->vobus[0].cell, 0x101);
  EXPECT_EQ(vf->vobus[1].cell, 0x102);
  EXPECT_EQ(vf->vobus[9].cell, 0x102);
  EXPECT_EQ(vf->vobus[0].last_vobu_of_cell, 0);
  EXPECT_EQ(vf->vobus[5].first_vobu_of_cell, 1);
  EXPECT_EQ(vf->vobus[5].last_vobu_of_cell, 9);
  const cell_range* r = t.title()->sources[0]->ranges;
  EXPECT_EQ(r[0].first_cell, 1);
  EXPECT_EQ(r[0].end_cell, 2);
  EXPECT_EQ(r[1].first_cell, 2);
  EXPECT_EQ(r[1].end_cell, 3);  // end -1: one past the last cell
  EXPECT_EQ(t.title()->cell_count, 2);
  EXPECT_EQ(t.title()->program_count, 2);
  EXPECT_EQ(t.title()->chapter_count, 2);
  EXPECT_EQ(cell_duration(vf, 1), 54000);
  EXPECT_EQ(cell_duration(vf, 2), 9 * 54000);
  EXPECT_EQ(pgc_duration(t.title()), 10 * 54000);
}

TEST(CellLayout, OpenGopAtARangeThatStartsAfreshIsReported) {
  SyntheticSource s{"open.vob", 4, 90000};
  Titles t(MakeTitleTable({s}));
  t.file(0)->vobus[0].first_i_field = 4;
  testing::internal::CaptureStderr();
  layout_cells(t.table->vobs);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARN: GOP is not closed on cell 1 of source open.vob of pgc 1\n");
}

TEST(CellLayout, ProgramKindsCountProgramsAndChaptersAndEmptyRangesVanish) {
  SyntheticSource a{"a.vob", 10, 90000};
  a.ranges = {{0, 3}, {3, 6}, {6, -1}};
  a.chapter_kind = kProgramOnly;
  SyntheticSource b{"b.vob", 10, 90000};
  b.ranges = {{4, 4.2}, {20, -1}};  // both snap to a single VOBU: empty
  Titles t(MakeTitleTable({a, b}));
  layout_cells(t.table->vobs);
  EXPECT_EQ(t.title()->cell_count, 3);
  EXPECT_EQ(t.title()->program_count, 3);
  EXPECT_EQ(t.title()->chapter_count, 0);
  const cell_range* rb = t.title()->sources[1]->ranges;
  EXPECT_EQ(rb[0].first_cell, rb[0].end_cell);
  EXPECT_EQ(rb[1].first_cell, rb[1].end_cell);
}

TEST(CellLayout, AllEmptyRangesGiveNoCellsProgramsOrChapters) {
  SyntheticSource a{"a.vob", 3, 90000};
  a.ranges = {{10, 11}, {12, -1}};
  Titles t(MakeTitleTable({a}));
  layout_cells(t.table->vobs);
  EXPECT_EQ(t.title()->cell_count, 0);
  EXPECT_EQ(t.title()->program_count, 0);
  EXPECT_EQ(t.title()->chapter_count, 0);
  EXPECT_EQ(pgc_duration(t.title()), 0);
}

SyntheticSource OneCellPerVobu(const char* name, int cells) {
  SyntheticSource s{name, cells, 90000};
  s.ranges.clear();
  for (int k = 0; k + 1 < cells; ++k) {
    s.ranges.push_back({static_cast<double>(k), k + 1.0});
  }
  s.ranges.push_back({cells - 1.0, -1});
  return s;
}

TEST(CellLayout, AVobFileHolds255CellsAndTheLastCellHasItsDuration) {
  Titles t(MakeTitleTable({OneCellPerVobu("many.vob", 255)}));
  layout_cells(t.table->vobs);
  vob_file* vf = t.file(0);
  EXPECT_EQ(vf->cell_count, 255);
  EXPECT_EQ(t.title()->program_count, 255);
  EXPECT_EQ(first_vobu_of_cell(vf, 255), 254);
  EXPECT_EQ(cell_duration(vf, 255), 90000);
  EXPECT_EQ(pgc_duration(t.title()), 255 * 90000);
}

TEST(CellLayoutDeath, A256thCellOrProgramEndsTheProcess) {
  EXPECT_ENGINE_EXIT(
      {
        Titles t(MakeTitleTable({OneCellPerVobu("toomany.vob", 256)}));
        layout_cells(t.table->vobs);
      },
      testing::ExitedWithCode(1),
      "ERR:  VOB toomany.vob has too many cells \\(256, 255 allowed\\)");
  EXPECT_ENGINE_EXIT(
      {
        Titles t(MakeTitleTable({OneCellPerVobu("a.vob", 128), OneCellPerVobu("b.vob", 128)}));
        layout_cells(t.table->vobs);
      },
      testing::ExitedWithCode(1), "ERR:  PGC 1 has too many programs \\(256, 255 allowed\\)");
}

TEST(CellLayout, VobuAtPgcTimeWalksAcrossRangesAndFiles) {
  SyntheticSource a{"a.vob", 4, 90000};
  a.ranges = {{0, 2}, {2, -1}};
  SyntheticSource b{"b.vob", 3, 90000};
  Titles t(MakeTitleTable({a, b}));
  layout_cells(t.table->vobs);
  EXPECT_EQ(vobu_at_pgc_time(t.title(), -5), &t.file(0)->vobus[0]);
  EXPECT_EQ(vobu_at_pgc_time(t.title(), 0), &t.file(0)->vobus[0]);
  EXPECT_EQ(vobu_at_pgc_time(t.title(), 2 * 90000 + 10), &t.file(0)->vobus[2]);
  EXPECT_EQ(vobu_at_pgc_time(t.title(), 4 * 90000), &t.file(1)->vobus[0]);
  EXPECT_EQ(vobu_at_pgc_time(t.title(), 7 * 90000 - 1), &t.file(1)->vobus[2]);
  EXPECT_EQ(vobu_at_pgc_time(t.title(), 7 * 90000), nullptr);
}

TEST(CellLayout, AudioContinuityBetweenCells) {
  SyntheticSource a{"a.vob", 6, 90000};
  a.ranges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, -1}};
  SyntheticSource b{"b.vob", 3, 90000};
  SyntheticSource c{"c.vob", 3, 90000};
  Titles t(MakeTitleTable({a, b, c}));
  layout_cells(t.table->vobs);
  vob_set* vs = t.table->vobs;
  // Audio runs 100 ticks behind the video in a and b, 101 in c.
  AddAudio(t.file(0), 0, {{100, 6 * 90000 + 100, 0}});
  AddAudio(t.file(1), 0, {{100, 3 * 90000 + 100, 30}});
  AddAudio(t.file(2), 0, {{101, 3 * 90000 + 101, 45}});
  ASSERT_EQ(t.file(0)->cell_count, 5);
  EXPECT_EQ(audio_discontinuity(vs, 0x103, 0x104, 0), 0);
  EXPECT_EQ(audio_discontinuity(vs, -1, 0x101, 0), 0);
  EXPECT_EQ(audio_discontinuity(vs, 0x105, 0x201, 0), 0);  // equal gaps
  EXPECT_EQ(audio_discontinuity(vs, 0x201, 0x301, 0), 1);  // gaps differ by one tick

  testing::internal::CaptureStderr();
  EXPECT_EQ(audio_discontinuity(vs, 0x102, 0x104, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARN: Do not know how to compute the audio gap, assuming discontinuity.\n");
  AddAudio(t.file(1), 0, {});
  EXPECT_EQ(audio_discontinuity(vs, 0x105, 0x201, 0), 0);  // no audio after the step
  testing::internal::CaptureStderr();
  EXPECT_EQ(audio_discontinuity(vs, 0x201, 0x301, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARN: Transition from non-audio to audio VOB; assumjing discontinuity.\n");
}

}  // namespace
}  // namespace vobrisk::test
