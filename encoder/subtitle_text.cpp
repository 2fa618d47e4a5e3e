// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/subtitle_text.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <uchardet.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quillonavs {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > n) return false;
    for (size_t k = 1; k < length; ++k) {
      if (!IsContinuation(p[i + k])) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

struct IconvClose {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// `bytes` from `encoding` to UTF-8; a byte the encoding does not define
// becomes U+FFFD. False when iconv does not know the encoding.
bool ConvertToUtf8(const std::string& bytes, const std::string& encoding, std::string* out) {
  iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::unique_ptr<void, IconvClose> owner(cd);
  out->clear();
  out->reserve(bytes.size() + bytes.size() / 2);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[16384];
  while (in_left > 0) {
    char* at = buffer;
    size_t room = sizeof buffer;
    const size_t rc = iconv(cd, &in, &in_left, &at, &room);
    out->append(buffer, static_cast<size_t>(at - buffer));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An undefined or cut-off sequence: one byte (two in UTF-16) is skipped.
    const size_t skip = encoding.compare(0, 6, "UTF-16") == 0 ? 2 : 1;
    out->append("\xEF\xBF\xBD");
    const size_t step = std::min(skip, in_left);
    in += step;
    in_left -= step;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

// UTF-16 saved without a byte order mark: most characters of a subtitle are
// ASCII, so every other byte is zero.
std::string Utf16WithoutMark(const std::string& bytes) {
  size_t even_zero = 0, odd_zero = 0;
  const size_t n = std::min<size_t>(bytes.size(), 4096) & ~size_t{1};
  for (size_t i = 0; i < n; i += 2) {
    if (bytes[i] == 0) even_zero++;
    if (bytes[i + 1] == 0) odd_zero++;
  }
  if (n < 8) return "";
  if (odd_zero * 10 > n * 4 && even_zero * 20 < n) return "UTF-16LE";
  if (even_zero * 10 > n * 4 && odd_zero * 20 < n) return "UTF-16BE";
  return "";
}

std::string GuessLegacyEncoding(const std::string& bytes) {
  std::string guess;
  if (uchardet_t detector = uchardet_new()) {
    if (uchardet_handle_data(detector, bytes.data(), bytes.size()) == 0) {
      uchardet_data_end(detector);
      const char* name = uchardet_get_charset(detector);
      if (name) guess = name;
    }
    uchardet_delete(detector);
  }
  // Plain ASCII and UTF-8 cannot be the answer for bytes that are not UTF-8.
  if (guess.empty() || guess == "ASCII" || guess == "UTF-8") guess = "WINDOWS-1252";
  return guess;
}

}  // namespace

bool DecodeSubtitleText(const std::string& bytes, SubtitleText* text, std::string* error) {
  auto starts = [&](const char* mark, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), mark, length) == 0;
  };
  std::string encoding;
  std::string body;
  if (starts("\xEF\xBB\xBF", 3)) {
    encoding = "UTF-8";
    body = bytes.substr(3);
  } else if (starts("\xFF\xFE", 2)) {
    encoding = "UTF-16LE";
    body = bytes.substr(2);
  } else if (starts("\xFE\xFF", 2)) {
    encoding = "UTF-16BE";
    body = bytes.substr(2);
  } else {
    body = bytes;
    encoding = Utf16WithoutMark(bytes);
    if (encoding.empty()) encoding = IsUtf8(bytes) ? "UTF-8" : GuessLegacyEncoding(bytes);
  }
  text->encoding = encoding;
  if (encoding == "UTF-8") {
    if (!IsUtf8(body)) {
      // Marked UTF-8 but not all of it is: what is broken shows as U+FFFD.
      if (!ConvertToUtf8(body, "UTF-8", &text->utf8)) text->utf8 = body;
    } else {
      text->utf8 = std::move(body);
    }
  } else if (!ConvertToUtf8(body, encoding, &text->utf8) &&
             !ConvertToUtf8(body, text->encoding = "WINDOWS-1252", &text->utf8)) {
    *error = "no decoder for its text (" + encoding + ")";
    return false;
  }
  if (text->utf8.find_first_not_of(" \t\r\n") == std::string::npos) {
    *error = "it holds no subtitles";
    return false;
  }
  return true;
}

bool ReadSubtitleText(const std::string& path, SubtitleText* text, std::string* error) {
  // Non-blocking: a pipe with the subtitle's name must not hold the job in open().
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct FdClose {
    int fd;
    ~FdClose() { close(fd); }
  } closer{fd};
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "it is not a regular file";
    return false;
  }
  const std::string limit = " (the most a subtitle file may hold is " +
                            std::to_string(kMaxSubtitleFileBytes >> 20) + " MB)";
  if (static_cast<unsigned long long>(st.st_size) > kMaxSubtitleFileBytes) {
    *error = "it is " + std::to_string(st.st_size >> 20) + " MB" + limit;
    return false;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  for (;;) {
    // One byte of room past the limit tells a file that grew while read.
    if (got == bytes.size())
      bytes.resize(std::min(bytes.size() + 65536, kMaxSubtitleFileBytes + 1));
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got > kMaxSubtitleFileBytes) {
      *error = "it grew past " + std::to_string(kMaxSubtitleFileBytes >> 20) + " MB" + limit;
      return false;
    }
  }
  bytes.resize(got);
  return DecodeSubtitleText(bytes, text, error);
}

int LineAt(const std::string& text, int64_t offset) {
  if (offset < 0 || static_cast<uint64_t>(offset) >= text.size()) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

}  // namespace quillonavs
