// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/console_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vobrisk::jobs {
namespace {

// What the encoder and the engine print, fed in pieces that split lines anywhere.
TEST(ConsoleLineSplitterTest, RewrittenLinesKeepTheirLastFormOnly) {
  // The pieces go in as successive Feed calls; lines is the whole result after Finish, and name
  // only labels a failure.
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"plain lines", {"INFO: a\nINFO: b\n"}, {"INFO: a", "INFO: b"}},
      {"split inside a line",
       {"INFO: cre", "ating VTS\nST", "AT: x\n"},
       {"INFO: creating VTS", "STAT: x"}},
      {"a counter rewritten in place",
       {"STAT: 1\rSTAT: 2\r", "STAT: 3\r\n", "done\n"},
       {"STAT: 3", "done"}},
      {"a rewrite then more text", {"STAT: 1\rSTAT: 22\n"}, {"STAT: 22"}},
      {"CR LF line ends", {"one\r\ntwo\r\n"}, {"one", "two"}},
      {"empty lines stay", {"\n\nx\n"}, {"", "", "x"}},
      {"an unfinished rest at the end", {"last words"}, {"last words"}},
      {"an unfinished rewrite at the end", {"STAT: 5\r"}, {"STAT: 5"}},
  };
  for (const Case& c : cases) {
    // Each case needs its own splitter, because an unfinished tail is carried from one Feed to the
    // next: "INFO: cre" waits for "ating VTS".
    ConsoleLineSplitter splitter;
    std::vector<std::string> lines;
    for (const std::string& piece : c.pieces) splitter.Feed(piece.data(), piece.size(), lines);
    // "last words" cannot come out of Feed, since more of the line might follow; Finish marks the
    // end of input and releases it.
    splitter.Finish(lines);
    EXPECT_EQ(lines, c.lines) << c.name;
    for (const std::string& line : lines) EXPECT_EQ(line.find('\r'), std::string::npos) << c.name;
  }
}

TEST(ConsoleProgressTest, BarLineFitsTheTerminalAndShowsPercentStepAndTimeLeft) {
  ProgressState state;
  state.caption = "Step 1 of 3, Convert divx files to vob files";
  state.status = "Total time:00:10:00;Elapsed time:00:04:12;Finished 42.0%";
  state.percent = 42;
  state.seconds_left = 190;
  const std::string wide = FormatProgressBar(state, 200);
  // 42 percent of 20 cells is 8.4, drawn as 8 hashes. Searching backwards from position 0 makes
  // rfind a prefix test.
  EXPECT_EQ(wide.rfind("[########............]  42% Step 1 of 3", 0), 0u) << wide;
  EXPECT_NE(wide.find(" | Total time"), std::string::npos) << wide;
  // 190 seconds give "3:10 left", 9 characters, so the time is the very end of the line.
  EXPECT_EQ(wide.substr(wide.size() - 9), "3:10 left") << wide;

  // Narrow terminals cut the texts, never the time left, and never wrap.
  for (int width : {20, 40, 61, 80}) {
    const std::string line = FormatProgressBar(state, width);
    // One column stays free, because filling the last one can wrap the line. The text is ASCII
    // here, so bytes equal columns.
    EXPECT_LE(line.size(), static_cast<size_t>(width - 1)) << width;
    // At width 20 the bracketed bar alone, 22 characters, exceeds the 19 allowed, so only the
    // length is checked there.
    if (width >= 40) {
      EXPECT_NE(line.find("3:10 left"), std::string::npos) << line;
    }
  }

  // UTF-8 is cut between characters, counted as characters.
  state.caption = std::string(30, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9";  // "ééé"
  state.status.clear();
  state.seconds_left = -1;
  const std::string cut = FormatProgressBar(state, 60);
  // Width 60 allows 59 columns; bar and percent take 28, leaving 31 for 30 x and one é. Counting
  // bytes instead would cut that é in half.
  EXPECT_EQ(cut, "[########............]  42% " + std::string(30, 'x') + "\xC3\xA9");

  // Before any position: an empty bar without a number; over 100 stays 100.
  state.caption = "Step 2 of 3, Generate dvd movie";
  // The number's columns stay blank, so the caption starts at the same place as with a percentage.
  state.percent = -1;
  EXPECT_EQ(FormatProgressBar(state, 80),
            "[....................]      Step 2 of 3, Generate dvd movie");
  state.percent = 250;
  EXPECT_EQ(FormatProgressBar(state, 80).substr(0, 28), "[####################] 100% ");
}

TEST(ConsoleProgressTest, PlainAndJsonForms) {
  ProgressState state;
  state.caption = "Step 3 of 3, Fixing dvd movie";
  state.status = "Fixing dvd movie...100%";
  state.percent = 100;
  EXPECT_EQ(FormatProgressPlain(state), "Step 3 of 3, Fixing dvd movie | Fixing dvd movie...100%");
  // seconds_left was not set in this state, so the null also checks that its default means
  // unknown.
  EXPECT_EQ(FormatProgressJson(state),
            "{\"step\":\"Step 3 of 3, Fixing dvd movie\",\"status\":\"Fixing dvd movie...100%\","
            "\"percent\":100,\"seconds_left\":null}");

  state.caption = "say \"hi\"\\ \x01";
  // With an empty status the plain form must drop the " | " separator too, while JSON keeps the
  // key with an empty string.
  state.status = "";
  state.percent = -1;
  state.seconds_left = 75;
  EXPECT_EQ(FormatProgressPlain(state), "say \"hi\"\\ \x01");
  EXPECT_EQ(FormatProgressJson(state),
            "{\"step\":\"say \\\"hi\\\"\\\\ \\u0001\",\"status\":\"\",\"percent\":null,"
            "\"seconds_left\":75}");

  EXPECT_EQ(FormatDuration(0), "0:00");
  EXPECT_EQ(FormatDuration(190), "3:10");
  // 3725 is 3600 + 2 * 60 + 5; minutes get a leading zero only once hours stand before them.
  EXPECT_EQ(FormatDuration(3725), "1:02:05");
}

TEST(ConsoleProgressTest, QuietLeavesOutOnlyTheEnginesReports) {
  EXPECT_TRUE(IsProgressChatter("INFO: creating VTS"));
  EXPECT_TRUE(IsProgressChatter("STAT: VOBU 6 at 0MB, 1 PGCS"));
  EXPECT_FALSE(IsProgressChatter("ERR:  no video"));
  EXPECT_FALSE(IsProgressChatter("WARN: odd"));
  // A line without a known prefix counts as worth showing, so encoder failures still appear in
  // quiet mode.
  EXPECT_FALSE(IsProgressChatter("encoder: cannot decode audio stream 1"));
}

}  // namespace
}  // namespace vobrisk::jobs
