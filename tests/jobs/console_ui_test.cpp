// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>

#include "jobs/console_job_ui.h"

namespace vobrisk::jobs {
namespace {

// Without a terminal nobody can answer, so the answers are fixed: --yes clears old
// DVD files, but a disc prompt is never answered OK (a drive without a disc would
// ask again and again).
TEST(ConsoleJobUiTest, WithoutTerminalYesAnswersOnlyTheOldFileQuestion) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  for (bool yes : {false, true}) {
    ConsoleOptions options;
    options.assume_yes = yes;
    options.interactive = false;
    ConsoleJobUi ui(options, out);
    EXPECT_EQ(ui.AskOkCancel("Found vob or ifo files in temporary path /x/,delete all of them?",
                             "warning", MessageIcon::kNone),
              yes);
    EXPECT_FALSE(
        ui.AskOkCancel("No disc in the writer,please insert a blank disc to the "
                       "writer,and then press 'OK'",
                       "Vobrisk", MessageIcon::kNone));
    EXPECT_TRUE(ui.AskYesNo("Do you really want to stop?", "Vobrisk", MessageIcon::kQuestion));
  }
  std::fclose(out);
}

}  // namespace
}  // namespace vobrisk::jobs
