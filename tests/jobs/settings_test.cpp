// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "jobs/menu_disc.h"
#include "tests/jobs/cli_run.h"
#include "tests/jobs/job_fakes.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps HOME and XDG_CONFIG_HOME of the test process as they were.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TestDir();
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", xdg_);
    setenv("HOME", "/home/tester", 1);
    files_ = {dir_ + "/option.ini", dir_ + "/version.ini"};
  }
  void TearDown() override {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", xdg_);
  }
  static void Save(const char* name, std::optional<std::string>& slot) {
    const char* v = std::getenv(name);
    if (v != nullptr) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::string dir_;
  SettingsFiles files_;
  std::optional<std::string> home_, xdg_;
};

constexpr const char kDefaultFile[] =
    "[Source]\n"
    "TV mode=1\n"
    "Aspect ratio=1\n"
    "\n"
    "\n"
    "[Destinate]\n"
    "Recorder index=999\n"
    "Delete temporary files=0\n"
    "Temporary folder=/home/tester/my dvd/\n"
    "DVD label=vobrisk\n";

TEST_F(SettingsTest, NoFileGivesDefaultsAndSavesExactlySixKeys) {
  JobSettings s;
  s.tv_mode = 7;
  s.dvd_label = "stale";
  LoadSettings(s, files_);
  EXPECT_EQ(s.tv_mode, 1);
  EXPECT_EQ(s.aspect_ratio, 1);
  EXPECT_EQ(s.recorder_index, 999);
  EXPECT_EQ(s.delete_temporary_files, 0);
  EXPECT_EQ(s.temporary_folder, "/home/tester/my dvd/");
  EXPECT_EQ(s.dvd_label, "vobrisk");
  EXPECT_EQ(s.version, "1.00");

  ASSERT_EQ(SaveSettings(s, files_), 0);
  EXPECT_EQ(ReadAll(files_.option_ini), kDefaultFile);
  EXPECT_FALSE(test::Exists(files_.version_ini)) << "version.ini is never written";
}

// Files that cannot be read as settings give the defaults and are replaced by a
// clean file at save.
TEST_F(SettingsTest, UnreadableFilesGiveDefaultsAndAreRewrittenCleanly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"garbage", std::string("\x00\xff\x13[[[=\n\x01=\x02\n", 12)},
      {"no sections", "TV mode=2\nDVD label=x\n"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    test::Touch(files_.option_ini, content);
    JobSettings s;
    LoadSettings(s, files_);
    EXPECT_EQ(s.tv_mode, 1);
    EXPECT_EQ(s.dvd_label, "vobrisk");
    EXPECT_EQ(s.temporary_folder, "/home/tester/my dvd/");
    ASSERT_EQ(SaveSettings(s, files_), 0);
    EXPECT_EQ(ReadAll(files_.option_ini), kDefaultFile);
  }
}

TEST_F(SettingsTest, ValuesReadLikeAtoiAndTextsKeepTheirBlanks) {
  test::Touch(files_.option_ini,
              "[Source]\nTV mode=abc\nAspect ratio=2x\n[Destinate]\nRecorder index=-3\n"
              "Delete temporary files=1\nTemporary folder=/data/my movies/\nDVD label=\n");
  test::Touch(files_.version_ini, "[General]\nVersion=2.5 beta\n");
  JobSettings s;
  LoadSettings(s, files_);
  EXPECT_EQ(s.tv_mode, 0) << "abc reads as 0, which means PAL";
  EXPECT_EQ(s.aspect_ratio, 2);
  EXPECT_EQ(s.recorder_index, -3);
  EXPECT_EQ(s.delete_temporary_files, 1);
  EXPECT_EQ(s.temporary_folder, "/data/my movies/");
  EXPECT_EQ(s.dvd_label, "") << "an empty value is a value, not a missing key";
  EXPECT_EQ(s.version, "2.5 beta");

  ASSERT_EQ(SaveSettings(s, files_), 0);
  EXPECT_EQ(ReadAll(files_.option_ini),
            "[Source]\nTV mode=0\nAspect ratio=2\n\n\n[Destinate]\nRecorder index=-3\n"
            "Delete temporary files=1\nTemporary folder=/data/my movies/\nDVD label=\n");
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFile) {
  test::Touch(files_.option_ini, kDefaultFile);
  // A directory where the temporary file must go makes the save fail, even for root.
  const std::string temp = files_.option_ini + ".tmp" + std::to_string(getpid());
  ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
  JobSettings s = DefaultSettings();
  s.dvd_label = "new label";
  EXPECT_EQ(SaveSettings(s, files_), -1);
  EXPECT_EQ(ReadAll(files_.option_ini), kDefaultFile);
  rmdir(temp.c_str());
}

// "First play" sits in the profile's Disc section beside the other disc
// settings, "menu" unless it says "title".
TEST_F(SettingsTest, FirstPlayIsKeptInTheProfile) {
  const std::string profile = dir_ + "/vobrisk.ini";
  EXPECT_FALSE(LoadFirstPlaySetting(profile)) << "missing: the menu";
  test::Touch(profile, "[Disc]\nDVD menu=1\nFirst play=chapters\n");
  EXPECT_FALSE(LoadFirstPlaySetting(profile));
  ASSERT_EQ(SaveFirstPlaySetting(profile, true), 0);
  EXPECT_TRUE(LoadFirstPlaySetting(profile));
  EXPECT_TRUE(LoadMenuSetting(profile)) << "the other keys stay";
  ASSERT_EQ(SaveFirstPlaySetting(profile, false), 0);
  EXPECT_EQ(ReadAll(profile), "[Disc]\nDVD menu=1\nFirst play=menu\n");
  // So does the chapter interval, in minutes; out of range reads as unset.
  EXPECT_EQ(LoadChapterMinutes(profile), 0);
  ASSERT_EQ(SaveChapterMinutes(profile, 7), 0);
  EXPECT_EQ(LoadChapterMinutes(profile), 7);
  test::Touch(profile, "[Disc]\nChapter every=1000\n");
  EXPECT_EQ(LoadChapterMinutes(profile), 0);
}

// The program's profile is replaced whole or not at all: on a full disk the
// old file stays as it was, and the call says it failed.
TEST_F(SettingsTest, AFailedProfileSaveKeepsTheOldProfile) {
  const std::string kept = "[List]\nCount=1\nFile1=/a.avi\n\n[Disc]\nDVD menu=0\n";
  const std::string blocked = dir_ + "/vobrisk.ini";
  test::Touch(blocked, kept);
  ASSERT_EQ(mkdir((blocked + ".tmp" + std::to_string(getpid())).c_str(), 0755), 0);
  EXPECT_EQ(SaveMenuSetting(blocked, true), -1);
  EXPECT_EQ(ReadAll(blocked), kept);

  test::SmallFileSystem full(dir_ + "/full", "64k");
  if (!full.ok()) GTEST_SKIP() << full.why();
  const std::string profile = dir_ + "/full/vobrisk.ini";
  test::Touch(profile, kept);
  full.Fill();
  EXPECT_EQ(SaveMenuSetting(profile, true), -1);
  EXPECT_EQ(ReadAll(profile), kept);
  EXPECT_FALSE(LoadMenuSetting(profile));
}

TEST_F(SettingsTest, SaveCreatesTheConfigurationFolder) {
  setenv("XDG_CONFIG_HOME", (dir_ + "/xdg").c_str(), 1);
  SettingsFiles files = DefaultSettingsFiles();
  EXPECT_EQ(files.option_ini, dir_ + "/xdg/vobrisk/option.ini");
  JobSettings s = DefaultSettings();
  ASSERT_EQ(SaveSettings(s, files), 0);
  EXPECT_EQ(ReadAll(files.option_ini), kDefaultFile);

  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ConfigDirectory(), "/home/tester/.config/vobrisk/");
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(ConfigDirectory(), "/home/tester/.config/vobrisk/");
}

TEST_F(SettingsTest, ProgramDirectoryAndDataFiles) {
  SetProgramPath("/opt/vobrisk/bin/vobrisk");
  EXPECT_EQ(ProgramDirectory(), "/opt/vobrisk/bin/");
  SetProgramPath("vobrisk");  // found through PATH: the executable's own folder
  EXPECT_EQ(ProgramDirectory(), std::string(VOBRISK_BIN_DIR) + "/");

  SetProgramPath((dir_ + "/vobrisk").c_str());
  test::Touch(dir_ + "/version.ini", "[General]\nVersion=3.1\n");
  EXPECT_EQ(FindProgramFile("version.ini"), dir_ + "/version.ini");
  EXPECT_EQ(DefaultSettingsFiles().version_ini, dir_ + "/version.ini");
  JobSettings s;
  LoadSettings(s, DefaultSettingsFiles());
  EXPECT_EQ(s.version, "3.1");
  SetProgramPath(nullptr);
}

TEST(TrailingSlash, FolderBrowserRule) {
  EXPECT_EQ(WithTrailingSlash("/data/work"), "/data/work/");
  EXPECT_EQ(WithTrailingSlash("/data/work/"), "/data/work/");
  EXPECT_EQ(WithTrailingSlash("/"), "/");
}

// The encoding quality lives in the program's profile, beside its other
// sections, and reads as "best" unless it says "fast".
TEST_F(SettingsTest, QualityInTheProfileKeepsTheOtherSections) {
  const std::string profile = dir_ + "/vobrisk.ini";
  EXPECT_FALSE(LoadQualitySetting(profile));  // no file: best
  {
    std::ofstream out(profile);
    out << "[Disc]\nDVD menu=1\n[Encoding]\nQuality=slow\n";
  }
  EXPECT_FALSE(LoadQualitySetting(profile));
  ASSERT_EQ(SaveQualitySetting(profile, true), 0);
  EXPECT_TRUE(LoadQualitySetting(profile));
  EXPECT_TRUE(LoadMenuSetting(profile));
  EXPECT_NE(ReadAll(profile).find("Quality=fast"), std::string::npos);
  ASSERT_EQ(SaveQualitySetting(profile, false), 0);
  EXPECT_FALSE(LoadQualitySetting(profile));
  // A file where its folder should be: it cannot be written.
  EXPECT_EQ(SaveQualitySetting(profile + "/vobrisk.ini", true), -1);
}

}  // namespace
}  // namespace vobrisk::jobs
