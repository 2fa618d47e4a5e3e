// SPDX-License-Identifier: GPL-3.0-or-later
// How vobrisk-cli shows a job: the progress styles, the progress line with its bar,
// the JSON form for front ends, and the splitter that turns what the encoder and
// the authoring engine print (lines rewritten with carriage returns among them)
// into whole lines. Plain functions and values; no terminal is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vobrisk::jobs {

enum class ProgressStyle {
  kAuto,   // kBar on a terminal, kPlain elsewhere
  kBar,    // one line rewritten in place: bar, percent, step, time left
  kPlain,  // a line per change, at most one a second, no carriage returns
  kQuiet,  // no progress and no chatter of the parts: messages and errors only
  kJson,   // one JSON object a line on standard output
};

// The style every ConsoleJobUi takes unless its options name one; set once by the
// console tool's start-up (--quiet, --progress=json), before any job. Main thread.
void SetDefaultProgressStyle(ProgressStyle style);
ProgressStyle DefaultProgressStyle();

// What a progress line shows. percent: 0..100, or -1 when unknown; seconds_left:
// -1 when not known yet.
struct ProgressState {
  std::string caption;  // "Step 1 of 3, Converting..."
  std::string status;   // "Converting video...42%"
  int percent = -1;
  int seconds_left = -1;
};

// "1:02:03" or "2:03" for a count of seconds (>= 0).
std::string FormatDuration(int seconds);

// The terminal line: "[#####.....]  42% caption | status  0:03 left", cut to
// `width` characters (>= 20) so it never wraps (a wrapped line cannot be
// rewritten). Counts UTF-8 characters, never cuts one in two.
std::string FormatProgressBar(const ProgressState& state, int width);

// The off-terminal line: "caption | status", as it always was (scripts read it).
std::string FormatProgressPlain(const ProgressState& state);

// {"step":"...","status":"...","percent":42,"seconds_left":190}, texts escaped
// as JSON requires, -1 values written as null.
std::string FormatProgressJson(const ProgressState& state);

// Cuts the bytes another part prints into lines. A piece ended by a carriage return
// is a rewrite of the line: only the last one before the newline is kept, so a
// counter updated in place gives one final line off a terminal.
class ConsoleLineSplitter {
 public:
  // Appends the lines that `size` bytes complete (without their line ends).
  void Feed(const char* data, size_t size, std::vector<std::string>& lines);
  // The unfinished rest, if any, as a last line.
  void Finish(std::vector<std::string>& lines);

 private:
  std::string current_;
  std::string rewritten_;
};

// Whether a line of the parts is chatter that --quiet leaves out: the engine's
// "INFO:" and "STAT:" reports. Errors and warnings always show.
bool IsProgressChatter(const std::string& line);

}  // namespace vobrisk::jobs
