// SPDX-License-Identifier: GPL-3.0-or-later
// Subtitle files in whatever encoding they were saved in, read into UTF-8.
#include "encoder/subtitle_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/media_fixtures.h"

namespace quillonavs {
namespace {

// Widens each char to two bytes by adding a zero high byte, which is right for ASCII only: 'h'
// becomes 68 00 in little-endian order and 00 68 in big-endian. It writes no byte order mark, so a
// case that wants one puts it in front.
std::string Utf16(const std::string& ascii, bool little_endian) {
  std::string out;
  for (char c : ascii) {
    // The braces build a string of exactly two chars, so the zero byte is kept; a plain C string
    // would end at it.
    out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return out;
}

TEST(SubtitleText, EachEncodingBecomesUtf8) {
  // Pure ASCII, so it can go through Utf16 and has the same bytes in the single-byte encodings and
  // UTF-8; there only the text after it tells them apart.
  const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\n";
  // A Russian line long enough for the detector, in Windows-1251.
  const std::string cp1251 =
      "\xcf\xf0\xe8\xe2\xe5\xf2, \xea\xe0\xea \xe4\xe5\xeb\xe0? \xdd\xf2\xee \xee\xf7\xe5\xed\xfc "
      "\xf5\xee\xf0\xee\xf8\xe8\xe9 \xf4\xe8\xeb\xfc\xec, \xec\xfb \xf1\xec\xee\xf2\xf0\xe8\xec "
      "\xe5\xe3\xee \xea\xe0\xe6\xe4\xfb\xe9 \xe2\xe5\xf7\xe5\xf0 \xe2\xec\xe5\xf1\xf2\xe5.";
  // The same sentence as cp1251, so the two must change together.
  const std::string russian =
      "Привет, как дела? Это очень хороший фильм, мы смотрим его каждый вечер вместе.";
  struct Case {
    const char* what;
    std::string bytes;
    // Empty where the reported name is left unchecked and the decoded text alone decides.
    std::string encoding;
    std::string text;
  } cases[] = {
      {"plain UTF-8", cue + "Café\n", "UTF-8", cue + "Café\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + cue + "Café\n", "UTF-8", cue + "Café\n"},
      {"UTF-16LE with its mark", "\xFF\xFE" + Utf16(cue + "hi\n", true), "UTF-16LE", cue + "hi\n"},
      {"UTF-16BE with its mark", "\xFE\xFF" + Utf16(cue + "hi\n", false), "UTF-16BE", cue + "hi\n"},
      {"UTF-16LE without a mark", Utf16(cue + "hi\n", true), "UTF-16LE", cue + "hi\n"},
      {"Latin-1", cue + "Caf\xe9 cr\xe8me\n", "", cue + "Café crème\n"},
      {"Windows-1252 quotes",
       cue + "\x93Hello\x94 \x80"
             "5\n",
       "", cue + "“Hello” €5\n"},
      {"Windows-1251", cue + cp1251 + "\n", "WINDOWS-1251", cue + russian + "\n"},
      {"broken UTF-8 after its mark",
       "\xEF\xBB\xBF" + cue +
           "a\xff"
           "b\n",
       "UTF-8",
       cue + "a\xEF\xBF\xBD"
             "b\n"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a result left from the case before cannot pass.
    SubtitleText text;
    std::string error;
    ASSERT_TRUE(DecodeSubtitleText(c.bytes, &text, &error)) << c.what << ": " << error;
    EXPECT_EQ(text.utf8, c.text) << c.what << " read as " << text.encoding;
    if (!c.encoding.empty()) {
      EXPECT_EQ(text.encoding, c.encoding) << c.what;
    }
  }
}

TEST(SubtitleText, WhatCannotBeUsedIsRefusedWithItsReason) {
  const std::string dir = vobrisk::test::ScratchDir("encoder/SubtitleText.Refused");
  SubtitleText text;
  std::string error;
  EXPECT_FALSE(DecodeSubtitleText(" \r\n\n", &text, &error));
  EXPECT_EQ(error, "it holds no subtitles");

  const std::string big = dir + "/big.srt";
  std::ofstream(big) << "1\n00:00:01,000 --> 00:00:02,000\nx\n\n";
  // The file grows with zero bytes to one byte over the limit, which the message still rounds to
  // 10 MB.
  std::filesystem::resize_file(big, kMaxSubtitleFileBytes + 1);
  EXPECT_FALSE(ReadSubtitleText(big, &text, &error));
  EXPECT_EQ(error, "it is 10 MB (the most a subtitle file may hold is 10 MB)");
  // Exactly at the limit is still accepted.
  std::filesystem::resize_file(big, kMaxSubtitleFileBytes);
  EXPECT_TRUE(ReadSubtitleText(big, &text, &error)) << error;

  const std::string pipe = dir + "/pipe.srt";
  // Opening a FIFO to read normally blocks until a writer comes, and none does here. mkfifo also
  // fails if the path already exists.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_FALSE(ReadSubtitleText(pipe, &text, &error)) << "returns at once, never waits";
  EXPECT_EQ(error, "it is not a regular file");
  EXPECT_FALSE(ReadSubtitleText(dir, &text, &error));
  EXPECT_FALSE(ReadSubtitleText(dir + "/missing.srt", &text, &error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(SubtitleText, LineAtCountsFromOne) {
  const std::string text = "a\nbb\n\nc";
  const std::pair<int64_t, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 3}, {6, 4}, {7, 0}, {-1, 0}};
  for (const auto& [offset, line] : cases) EXPECT_EQ(LineAt(text, offset), line) << offset;
}

}  // namespace
}  // namespace quillonavs
