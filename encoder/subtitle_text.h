// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a text subtitle file a user keeps beside a film (SubRip, ASS/SSA,
// WebVTT) into UTF-8, whatever encoding it was saved in, within fixed limits
// on what one file may cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillonavs {

// A subtitle file larger than this is refused: a film's subtitles take a few
// hundred kilobytes, and the whole file is held while it is read.
inline constexpr size_t kMaxSubtitleFileBytes = 10u << 20;
// More cues than this in one file are refused: each is drawn on its own.
inline constexpr size_t kMaxSubtitleCues = 50000;
// A cue holding more text than this cannot be shown on a TV screen; it is
// dropped (its drawing would need memory in proportion).
inline constexpr size_t kMaxCueBytes = 16u << 10;

// The text of a subtitle file and what it was read as.
struct SubtitleText {
  std::string utf8;      // the whole file in UTF-8, without a byte order mark
  std::string encoding;  // "UTF-8", "UTF-16LE", "WINDOWS-1252" ...
};

// Reads the regular file `path` (a pipe, device or folder is refused without
// waiting on it) and decodes it: a UTF-8 or UTF-16 byte order mark decides,
// else valid UTF-8 is taken as it is, else the legacy 8-bit encoding the
// content suggests (Windows-1252 when nothing else fits). False with *error
// set (a phrase such as "it is 38 MB (the most ... is 10 MB)", naming the
// limit where one was passed) when it cannot be used.
bool ReadSubtitleText(const std::string& path, SubtitleText* text, std::string* error);

// Same, for bytes already read.
bool DecodeSubtitleText(const std::string& bytes, SubtitleText* text, std::string* error);

// The line (from 1) of `text` holding byte `offset`; 0 when it is outside.
int LineAt(const std::string& text, int64_t offset);

}  // namespace quillonavs
