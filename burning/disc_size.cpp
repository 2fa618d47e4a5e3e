// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/disc_size.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vobrisk::burning {

// Converts disc sizes between text and capacity in 2048-byte sectors. Parsing tries the keys of
// the fixed discs first and then a number with a unit, and it writes the result only on success.
// Keys and labels share one table looked up by kind, and a disc outside that table gets its text
// from its sector count.
DiscSize Dvd5Disc() { return {DiscKind::kDvd5, kDvd5Sectors}; }
DiscSize Dvd9Disc() { return {DiscKind::kDvd9, kDvd9Sectors}; }
DiscSize MiniDisc() { return {DiscKind::kMini, kMiniSectors}; }

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool ParseDiscSize(const std::string& text, DiscSize* disc, std::string* error) {
  const std::string t = Lower(text);
  for (const DiscSize& named : {Dvd5Disc(), Dvd9Disc(), MiniDisc()}) {
    if (t == DiscSizeKey(named)) {
      *disc = named;
      return true;
    }
  }
  const char* begin = t.c_str();
  char* end = nullptr;
  const double number = std::strtod(begin, &end);
  const std::string unit = end != nullptr ? std::string(end) : std::string();
  double scale = 0;
  if (unit.empty()) {
    scale = 1;
  } else if (unit == "k" || unit == "kb") {
    scale = 1e3;
  } else if (unit == "m" || unit == "mb") {
    scale = 1e6;
  } else if (unit == "g" || unit == "gb") {
    scale = 1e9;
  }
  // The digit test on the first character turns away signs, leading blanks, "inf" and "nan", all
  // of which strtod accepts; the finite test catches overflow such as 1e999.
  if (end == begin || scale == 0 || !std::isfinite(number) || !std::isdigit(t[0])) {
    *error = "a disc size is dvd5, dvd9, mini or a size such as 4.3G or 4300M, not " + text;
    return false;
  }
  // Rounds down to whole sectors: "4.3G" gives 4.3e9 / 2048 = 2099609.375, so 2099609. The range
  // is checked while still a double, so the cast below cannot overflow.
  const double sectors = std::floor(number * scale / 2048);
  if (sectors < static_cast<double>(kMinCustomSectors) ||
      sectors > static_cast<double>(kDvd9Sectors)) {
    *error = "a custom disc size lies between 10M and 8.5G, not " + text;
    return false;
  }
  *disc = {DiscKind::kCustom, static_cast<std::uint64_t>(sectors)};
  return true;
}

namespace {

struct NamedDisc {
  DiscKind kind;
  const char* key;
  const char* label;
};
constexpr NamedDisc kNamedDiscs[] = {{DiscKind::kDvd5, "dvd5", "DVD-5 (4.7 GB)"},
                                     {DiscKind::kDvd9, "dvd9", "DVD-9 (8.5 GB)"},
                                     {DiscKind::kMini, "mini", "mini DVD (1.4 GB)"}};

const NamedDisc* Named(const DiscSize& disc) {
  for (const NamedDisc& n : kNamedDiscs) {
    if (n.kind == disc.kind) return &n;
  }
  return nullptr;
}

}  // namespace

std::string DiscSizeKey(const DiscSize& disc) {
  if (const NamedDisc* n = Named(disc)) return n->key;
  // Bytes without a unit parse back to the same sector count: 2099609 sectors become "4299999232".
  return std::to_string(disc.sectors * 2048);
}

std::string DiscSizeLabel(const DiscSize& disc) {
  if (const NamedDisc* n = Named(disc)) return n->label;
  char text[64];
  std::snprintf(text, sizeof text, "custom (%.2f GB)",
                static_cast<double>(disc.sectors) * 2048 / 1e9);
  return text;
}

double DiscSeconds(const DiscSize& disc) {
  // Scales linearly from the DVD-5, so a DVD-9 comes to about 17579 s.
  return kDvd5Seconds * static_cast<double>(disc.sectors) / static_cast<double>(kDvd5Sectors);
}

}  // namespace vobrisk::burning
