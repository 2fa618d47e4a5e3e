// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jobs/jobs.h"
#include "jobs/path_safety.h"
#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs {
namespace {

using test::Exists;
using test::TestDir;
using test::Touch;

TEST(Paths, MovieFolderAndIntermediateNames) {
  EXPECT_EQ(MakeMovieFolder("/root/my dvd/", "vobrisk"), "/root/my dvd/vobrisk/");
  EXPECT_EQ(MakeMovieFolder("/out", "film"), "/out/film/");

  struct Case {
    const char* folder;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"/root/my dvd/", "/films/holiday.avi", "/root/my dvd/holiday.vob"},
      {"/root/my dvd", "/films/holiday.avi", "/root/my dvd/holiday.vob"},
      {"/tmp/", "/a.b/c.d/film.tar.divx", "/tmp/film.tar.vob"},
      // Without an extension the folder's dots are left alone.
      {"/t.x/", "/a.b/movie", "/t.x/movie.vob"},
      {"/t/", "/a/.hidden", "/t/.hidden.vob"},
      {"/t/", "/a/trailing.", "/t/trailing.vob"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeIntermediateName(c.folder, c.source), c.expected) << c.source;
  }
}

TEST(Paths, FormatHmsAndDurationText) {
  EXPECT_EQ(FormatHms(0), "00:00:00");
  EXPECT_EQ(FormatHms(3661), "01:01:01");
  EXPECT_EQ(FormatHms(2400), "00:40:00");
  EXPECT_EQ(FormatHms(360000), "100:00:00");
  EXPECT_EQ(DurationText(2700.5), "00:45:00");
  EXPECT_EQ(DurationText(1000.9), "00:16:40");
  EXPECT_EQ(DurationText(86399.99), "23:59:59");
  EXPECT_EQ(RowNumberText(0), "          1");
  EXPECT_EQ(RowNumberText(11), "          12");
}

TEST(CreateFolderPath, CreatesEveryMissingLevelFromTheTop) {
  const std::string base = TestDir();
  EXPECT_EQ(CreateFolderPath(base + "/a/b/c/"), 0);
  EXPECT_TRUE(Exists(base + "/a"));
  EXPECT_TRUE(Exists(base + "/a/b"));
  EXPECT_TRUE(Exists(base + "/a/b/c"));
  EXPECT_EQ(CreateFolderPath(base + "/a/b/c"), 0) << "an existing folder is fine";
  EXPECT_EQ(CreateFolderPath("/"), 0);
}

TEST(CreateFolderPath, FailsWhereALevelCannotBeMade) {
  const std::string base = TestDir();
  Touch(base + "/file");
  EXPECT_EQ(CreateFolderPath(base + "/file/sub/"), -1) << "a file stands in the way";
  EXPECT_FALSE(Exists(base + "/file/sub"));
  EXPECT_EQ(CreateFolderPath("relative-folder-that-does-not-exist"), -1);
  EXPECT_EQ(CreateFolderPath(""), -1);
  // A name longer than a file system allows is refused, never shortened.
  const std::string long_name(300, 'n');
  EXPECT_EQ(CreateFolderPath(base + "/" + long_name), -1);
  EXPECT_FALSE(Exists(base + "/" + long_name.substr(0, 255)));
}

TEST(SweepDvdFiles, FindsAndDeletesDvdFilesWhateverTheirCase) {
  const std::string dir = TestDir() + "/";
  Touch(dir + "vts_03_2.vob");
  EXPECT_EQ(SweepDvdFiles(dir, true), 1);
  EXPECT_EQ(SweepDvdFiles(dir, false), 0);
  EXPECT_FALSE(Exists(dir + "vts_03_2.vob"));
  EXPECT_EQ(SweepDvdFiles(dir, true), 0);

  for (const char* name : {"VIDEO_TS.IFO", "video_ts.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB",
                           "vts_01_1.vob", "VTS_09_100.VOB", "VTS_01_0.BUP"}) {
    Touch(dir + name);
  }
  for (const char* name : {"notes.txt", "VTS_01_101.VOB", "VTS_11_1.VOB", "VIDEO_TS.IFO.bak"}) {
    Touch(dir + name);
  }
  EXPECT_EQ(SweepDvdFiles(dir, true), 1);
  SweepDvdFiles(dir, false);
  for (const char* gone : {"VIDEO_TS.IFO", "video_ts.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB",
                           "vts_01_1.vob", "VTS_09_100.VOB", "VTS_01_0.BUP"}) {
    EXPECT_FALSE(Exists(dir + gone)) << gone;
  }
  for (const char* kept : {"notes.txt", "VTS_01_101.VOB", "VTS_11_1.VOB", "VIDEO_TS.IFO.bak"}) {
    EXPECT_TRUE(Exists(dir + kept)) << kept;
  }
}

TEST(SweepDvdFiles, TitleSetTenEndsAtItsFirstMissingName) {
  const std::string dir = TestDir();  // without the trailing '/'
  Touch(dir + "/vts_10_1.vob");       // vts_10_0.ifo is missing: the sweep ends before it
  EXPECT_EQ(SweepDvdFiles(dir, true), 0);
  for (const char* name : {"VTS_10_0.IFO", "VTS_10_0.VOB", "VTS_10_2.VOB"}) Touch(dir + "/" + name);
  // 10_0.ifo, 10_0.vob, 10_1.vob, 10_2.vob present, 10_3 missing: 10_4 stays.
  Touch(dir + "/VTS_10_4.VOB");
  SweepDvdFiles(dir, false);
  for (const char* gone : {"VTS_10_0.IFO", "VTS_10_0.VOB", "vts_10_1.vob", "VTS_10_2.VOB"}) {
    EXPECT_FALSE(Exists(dir + "/" + gone)) << gone;
  }
  EXPECT_TRUE(Exists(dir + "/VTS_10_4.VOB"));
  EXPECT_EQ(SweepDvdFiles(dir + "/missing-folder/", true), 0);
}

TEST(IntermediateNames, SameFileNamesGetDistinctFiles) {
  test::JobRig rig;
  const std::string dir = TestDir();
  rig.settings.temporary_folder = dir + "/";
  Touch(dir + "/film.vob");  // a listed source that sits where its intermediate would go
  rig.AddMedia("/a/movie.avi", 10);
  rig.AddMedia("/b/movie.avi", 10);
  rig.AddMedia("/c/Movie.AVI", 10);
  rig.AddMedia(dir + "/film.vob", 10);
  rig.AddMedia("/d/other.avi", 10);
  EXPECT_EQ(
      rig.control->IntermediateNames(),
      (std::vector<std::string>{dir + "/movie.vob", dir + "/movie_2.vob", dir + "/Movie_3.vob",
                                dir + "/film_2.vob", dir + "/other.vob"}));
}

TEST(PathSafety, InsideIsJudgedThroughLinksAndForFoldersNotMadeYet) {
  const std::string dir = TestDir();
  ASSERT_EQ(CreateFolderPath(dir + "/movie/VIDEO_TS"), 0);
  ASSERT_EQ(symlink((dir + "/movie").c_str(), (dir + "/alias").c_str()), 0);
  struct Case {
    std::string path, folder;
    bool inside;
  };
  const Case cases[] = {
      {dir + "/movie/VIDEO_TS/x.iso", dir + "/movie", true},
      {dir + "/alias/VIDEO_TS/x.iso", dir + "/movie/", true},
      {dir + "/movie/x.iso", dir + "/alias", true},
      {dir + "/movie/../x.iso", dir + "/movie", false},
      {dir + "/movie2/x.iso", dir + "/movie", false},  // a longer name is not inside
      // A folder the job is still to make.
      {dir + "/later/label/x.iso", dir + "/later/label/", true},
      {dir + "/later/labels/x.iso", dir + "/later/label/", false},
      {dir + "/x.iso", dir + "/later/label/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
  }
}

}  // namespace
}  // namespace vobrisk::jobs
