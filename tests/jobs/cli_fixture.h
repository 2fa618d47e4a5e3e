// SPDX-License-Identifier: GPL-3.0-or-later
// A test of vobrisk-cli run for real: its own folder, configuration folder,
// output folder and a short AVI, and each run's log kept for the checks.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "jobs/jobs.h"
#include "tests/jobs/cli_run.h"
#include "tests/jobs/job_fakes.h"

namespace vobrisk::jobs::test {

class CliRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(Cli())) << "vobrisk-cli is not built";
    dir_ = TestDir();
    config_ = dir_ + "/config";
    out_ = dir_ + "/out";
    a_ = Avi("320x240", "25", 3);
  }
  int RunCli(const std::vector<std::string>& args, std::optional<rlim_t> limit = std::nullopt) {
    log_ = dir_ + "/log" + std::to_string(runs_++) + ".txt";
    return Wait(Start(args, config_, log_, limit));
  }
  std::string Log() { return ReadAll(log_); }
  bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }
  // Writes option.ini of this test's configuration folder.
  void WriteOptions(const std::string& text) {
    ASSERT_EQ(CreateFolderPath(config_ + "/vobrisk"), 0);
    Touch(config_ + "/vobrisk/option.ini", text);
  }

  std::string dir_, config_, out_, a_, log_;
  int runs_ = 0;
};

}  // namespace vobrisk::jobs::test
