// SPDX-License-Identifier: GPL-3.0-or-later
// Each test process runs with a home folder and a scratch folder of its own,
// made empty at its start and removed at its end: the default working folder
// ("my dvd" in the home folder), the configuration folder and the tests' scratch
// folders are then never shared between tests running side by side (two ctest
// runs of one build included), nor left over from an earlier run, nor the
// user's own. A failed test program keeps its scratch folder to be looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

// Removes the scratch folder once every test has passed (gtest owns it).
class ScratchCleaner : public testing::Environment {
 public:
  explicit ScratchCleaner(std::string dir) : dir_(std::move(dir)) {}
  void TearDown() override {
    if (testing::UnitTest::GetInstance()->Failed()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};

class TestHome {
 public:
  TestHome() : owner_(::getpid()) {
    const char* home = std::getenv("HOME");
    // Caches (GStreamer's plugin registry, fontconfig) stay where they were:
    // building them anew in every test would cost seconds.
    if (home != nullptr && std::getenv("XDG_CACHE_HOME") == nullptr) {
      setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), 1);
    }
    const std::string base = std::string(VOBRISK_BUILD_DIR) + "/test-homes";
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    std::string pattern = base + "/home-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    setenv("HOME", dir_.c_str(), 1);
    scratch_ = std::string(VOBRISK_BUILD_DIR) + "/scratch/run-" + std::to_string(owner_);
    std::filesystem::remove_all(scratch_, ignored);
    setenv("VOBRISK_TEST_SCRATCH", scratch_.c_str(), 1);
    testing::AddGlobalTestEnvironment(new ScratchCleaner(scratch_));
  }
  ~TestHome() {
    // A forked child that exits normally must not take the parent's home away.
    if (dir_.empty() || ::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  pid_t owner_;
  std::string dir_;
  std::string scratch_;
};

const TestHome g_test_home;

}  // namespace
