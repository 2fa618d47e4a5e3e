// SPDX-License-Identifier: GPL-3.0-or-later
// The disc tree of a DVD folder: order, required files, sizes and the label.
#include "burning/disc_tree.h"

#include <gtest/gtest.h>

#include "tests/burning/dvd_folder.h"
#include "tests/burning/fake_burn_library.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

std::string Scratch() {
  return ScratchDir(std::string("disc_tree_") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

std::vector<std::string> TreeNames(const DiscTree& tree) {
  std::vector<std::string> names;
  for (int i = 0; i < tree.file_count; ++i) {
    names.push_back(std::to_string(tree.files[i].id) + " " + tree.files[i].name);
  }
  return names;
}

TEST(DiscTreeTest, FilesGetIdsFourToNineInDiscOrder) {
  // Created out of order on purpose: the tree order is the disc's, not the folder's.
  const std::string folder = MakeVideoTsFolder(Scratch(), {{"VTS_01_0.BUP", 4096},
                                                           {"VTS_01_2.VOB", 8192},
                                                           {"VIDEO_TS.BUP", 4096},
                                                           {"VTS_01_1.VOB", 8192},
                                                           {"VTS_01_0.IFO", 4096},
                                                           {"VIDEO_TS.IFO", 4096}});
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  ASSERT_EQ(BuildDiscTree(library, folder, tree, message), kTreeComplete);
  EXPECT_EQ(TreeNames(tree),
            (std::vector<std::string>{"4 video_ts.ifo", "5 video_ts.bup", "6 vts_01_0.ifo",
                                      "7 vts_01_1.vob", "8 vts_01_2.vob", "9 vts_01_0.bup"}));
  EXPECT_EQ(tree.directories[0].id, 1);
  EXPECT_EQ(tree.directories[1].id, 2);
  EXPECT_EQ(tree.directories[1].name, "VIDEO_TS");
  EXPECT_EQ(tree.directories[2].id, 3);
  EXPECT_EQ(tree.directories[2].name, "AUDIO_TS");
  EXPECT_TRUE(tree.directories[2].children.empty());
  ASSERT_EQ(tree.directories[1].children.size(), 6u);
  EXPECT_EQ(tree.directories[1].children[0], &tree.files[0]);
  EXPECT_EQ(tree.files[0].disk_path, folder + "VIDEO_TS.IFO");  // found whatever its case
  EXPECT_EQ(tree.movie_sectors, 2u + 2 + 2 + 4 + 4 + 2);
  EXPECT_FALSE(tree.dual_layer_needed);
}

TEST(DiscTreeTest, OptionalMenuVobsAndLowerCaseNamesAreTaken) {
  const std::string folder = MakeVideoTsFolder(Scratch(), {{"video_ts.ifo", 2048},
                                                           {"video_ts.vob", 2048},
                                                           {"video_ts.bup", 2048},
                                                           {"Vts_01_0.ifo", 2048},
                                                           {"VTS_01_0.VOB", 2048},
                                                           {"vts_01_1.VOB", 2048},
                                                           {"VTS_01_0.BUP", 2048}});
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  ASSERT_EQ(BuildDiscTree(library, folder, tree, message), kTreeComplete);
  EXPECT_EQ(TreeNames(tree),
            (std::vector<std::string>{"4 video_ts.ifo", "5 video_ts.vob", "6 video_ts.bup",
                                      "7 vts_01_0.ifo", "8 vts_01_0.vob", "9 vts_01_1.vob",
                                      "10 vts_01_0.bup"}));
  EXPECT_EQ(tree.files[3].disk_path, folder + "Vts_01_0.ifo");
}

TEST(DiscTreeTest, MissingFirstPartIsReportedWithItsFullPath) {
  const std::string folder = MakeVideoTsFolder(Scratch(), {{"VIDEO_TS.IFO", 2048},
                                                           {"VIDEO_TS.BUP", 2048},
                                                           {"VTS_01_0.IFO", 2048},
                                                           {"VTS_01_2.VOB", 2048},
                                                           {"VTS_01_0.BUP", 2048}});
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  EXPECT_EQ(BuildDiscTree(library, folder, tree, message), kTreeFileMissing);
  EXPECT_EQ(message, "Could not find file " + folder + "vts_01_1.vob");
}

TEST(DiscTreeTest, RequiredManagerFilesAndTheParentFolder) {
  const std::string base = Scratch();
  const std::string folder =
      MakeVideoTsFolder(base, {{"VIDEO_TS.IFO", 2048}, {"VTS_01_0.IFO", 2048}});
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  EXPECT_EQ(BuildDiscTree(library, folder, tree, message), kTreeFileMissing);
  EXPECT_EQ(message, "Could not find file " + folder + "video_ts.bup");
  EXPECT_EQ(BuildDiscTree(library, base + "/", tree, message), kTreeFileMissing);
  EXPECT_EQ(message, "Could not find file " + base + "/video_ts.ifo");
}

TEST(DiscTreeTest, TitleSetsEndAtTheFirstGap) {
  const std::string folder = MakeVideoTsFolder(Scratch(), {{"VIDEO_TS.IFO", 2048},
                                                           {"VIDEO_TS.BUP", 2048},
                                                           {"VTS_01_0.IFO", 2048},
                                                           {"VTS_01_1.VOB", 2048},
                                                           {"VTS_01_0.BUP", 2048},
                                                           {"VTS_03_0.IFO", 2048},
                                                           {"VTS_03_1.VOB", 2048},
                                                           {"VTS_03_0.BUP", 2048}});
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  ASSERT_EQ(BuildDiscTree(library, folder, tree, message), kTreeComplete);
  EXPECT_EQ(tree.file_count, 5);
  EXPECT_EQ(tree.files[4].name, "vts_01_0.bup");
}

TEST(DiscTreeTest, MissingBackupEndsTheTreeWithoutLaterTitleSets) {
  const std::string folder = MakeVideoTsFolder(Scratch(), {{"VIDEO_TS.IFO", 2048},
                                                           {"VIDEO_TS.BUP", 2048},
                                                           {"VTS_01_0.IFO", 2048},
                                                           {"VTS_01_1.VOB", 2048},
                                                           {"VTS_02_0.IFO", 2048},
                                                           {"VTS_02_1.VOB", 2048},
                                                           {"VTS_02_0.BUP", 2048}});
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  ASSERT_EQ(BuildDiscTree(library, folder, tree, message), kTreeComplete);
  EXPECT_EQ(TreeNames(tree), (std::vector<std::string>{"4 video_ts.ifo", "5 video_ts.bup",
                                                       "6 vts_01_0.ifo", "7 vts_01_1.vob"}));
}

// Movie sizes around the two limits, made of sparse files (a VOB of 1 GiB at most).
struct SizeCase {
  std::uint64_t sectors;
  int result;
  bool dual_layer;
};

class DiscTreeSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DiscTreeSizeTest, LimitsAreExact) {
  const SizeCase& c = GetParam();
  // Three small files of 1 sector and 100 bytes each (the bytes are dropped),
  // then the VOBs.
  std::vector<DvdFile> files = {
      {"VIDEO_TS.IFO", 2148}, {"VIDEO_TS.BUP", 2148}, {"VTS_01_0.IFO", 2148}};
  std::uint64_t left = c.sectors - 3;
  for (int part = 1; left > 0; ++part) {
    const std::uint64_t s = std::min<std::uint64_t>(left, 524288);
    files.push_back({"VTS_01_" + std::to_string(part) + ".VOB", s * 2048, true});
    left -= s;
  }
  const std::string folder =
      MakeVideoTsFolder(ScratchDir("disc_tree_size_" + std::to_string(c.sectors)), files);
  FakeBurnLibrary library;
  DiscTree tree;
  std::string message;
  EXPECT_EQ(BuildDiscTree(library, folder, tree, message), c.result);
  EXPECT_EQ(tree.movie_sectors, c.sectors);
  EXPECT_EQ(tree.dual_layer_needed, c.dual_layer);
  if (c.result == kTreeTooLarge) {
    EXPECT_EQ(message, "DVD source is too large to fit on one disc.");
  }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, DiscTreeSizeTest,
                         ::testing::Values(SizeCase{2294921, kTreeComplete, false},
                                           SizeCase{2294922, kTreeComplete, true},
                                           SizeCase{4150390, kTreeComplete, true},
                                           SizeCase{4150391, kTreeTooLarge, true}));

TEST(VolumeLabelTest, FromFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/out/vobrisk/VIDEO_TS/", "vobrisk"},
      {"/set/DISC2/VIDEO_TS/", "set"},
      {"/set/DISC1/VIDEO_TS/", "set"},
      {"/set/DISC3/VIDEO_TS/", "DISC3"},
      {"/VIDEO_TS/", "VOBRISK"},
      {"/DISC1/VIDEO_TS/", "VOBRISK"},
      {"/DISC2/VIDEO_TS/", "VOBRISK"},
      {"/", "VOBRISK"},
      {"/home/me/holiday 2009/", "holiday 2009"},
      {"/home/me/video_ts/", "video_ts"},  // only VIDEO_TS itself is skipped
      {"/media/DISC/VIDEO_TS/", "DISC"},
  };
  for (const auto& [folder, label] : cases) {
    EXPECT_EQ(VolumeLabelFromFolder(folder), label) << folder;
  }
}

}  // namespace
}  // namespace vobrisk::test
