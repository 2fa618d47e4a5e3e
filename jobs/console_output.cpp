// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/console_output.h"

#include <cstdio>

namespace vobrisk::jobs {
namespace {

ProgressStyle g_default_style = ProgressStyle::kAuto;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// At most `limit` UTF-8 characters of `text`.
std::string CutToCharacters(const std::string& text, size_t limit) {
  // Only bytes that start a character are counted, so the cut falls just before the first
  // character over the limit and never inside one. With limit 2, "aéb" comes back as "aé", which
  // is three bytes. A text of exactly `limit` characters is returned whole.
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (characters == limit) return text.substr(0, i);
    ++characters;
  }
  return text;
}

size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += IsContinuationByte(c) ? 0 : 1;
  return n;
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

void SetDefaultProgressStyle(ProgressStyle style) { g_default_style = style; }
ProgressStyle DefaultProgressStyle() { return g_default_style; }

std::string FormatDuration(int seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  }
  return text;
}

std::string FormatProgressPlain(const ProgressState& state) {
  std::string line = state.caption;
  if (!state.status.empty()) line += (line.empty() ? "" : " | ") + state.status;
  return line;
}

std::string FormatProgressBar(const ProgressState& state, int width) {
  if (width < 20) width = 20;
  constexpr int kBarCells = 20;
  std::string line = "[";
  const int percent = state.percent > 100 ? 100 : state.percent;
  // Integer division rounds down, so 42 percent fills 42 * 20 / 100 = 8 cells and the last cell
  // fills only at 100.
  const int filled = percent < 0 ? 0 : percent * kBarCells / 100;
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(kBarCells - filled), '.');
  char number[16];
  std::snprintf(number, sizeof number, "] %3d%% ", percent < 0 ? 0 : percent);
  // The blanks for an unknown percent are as wide as "]  42% ", seven characters, so the caption
  // does not shift once a percent is known.
  line += percent < 0 ? std::string("]      ") : std::string(number);
  const std::string left =
      state.seconds_left >= 0 ? "  " + FormatDuration(state.seconds_left) + " left" : "";
  const size_t room = static_cast<size_t>(width) - 1;  // the last column would wrap some terminals
  const size_t fixed = CharacterCount(line) + CharacterCount(left);
  if (fixed >= room) return CutToCharacters(line + left, room);
  // The caption and status give way first; the time left stays complete. At width 80 with no time
  // left, room is 79 and fixed is 28, which leaves them 51 characters.
  return line + CutToCharacters(FormatProgressPlain(state), room - fixed) + left;
}

std::string FormatProgressJson(const ProgressState& state) {
  std::string out = "{\"step\":";
  AppendJsonString(out, state.caption);
  out += ",\"status\":";
  AppendJsonString(out, state.status);
  out += ",\"percent\":";
  out += state.percent < 0 ? "null" : std::to_string(state.percent > 100 ? 100 : state.percent);
  out += ",\"seconds_left\":";
  out += state.seconds_left < 0 ? "null" : std::to_string(state.seconds_left);
  out += "}";
  return out;
}

void ConsoleLineSplitter::Feed(const char* data, size_t size, std::vector<std::string>& lines) {
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == '\r') {
      // A carriage return only sets the text aside; the newline decides what is kept, so
      // "10%\r20%\r\n" gives "20%". The test for empty text stops a second carriage return in a
      // row from wiping what was set aside.
      if (!current_.empty()) rewritten_.swap(current_);
      current_.clear();
    } else if (c == '\n') {
      lines.push_back(current_.empty() ? rewritten_ : current_);
      current_.clear();
      rewritten_.clear();
    } else {
      current_ += c;
    }
  }
}

void ConsoleLineSplitter::Finish(std::vector<std::string>& lines) {
  if (!current_.empty() || !rewritten_.empty()) {
    lines.push_back(current_.empty() ? rewritten_ : current_);
  }
  current_.clear();
  rewritten_.clear();
}

bool IsProgressChatter(const std::string& line) {
  return line.rfind("INFO:", 0) == 0 || line.rfind("STAT:", 0) == 0;
}

}  // namespace vobrisk::jobs
