// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/source_list_store.h"

#include <QByteArray>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "jobs/tracks.h"
#include "ui/help_support.h"

namespace vobrisk::ui {
namespace {

constexpr char kListSection[] = "List";
constexpr char kWindowSection[] = "Window";

// Paths are kept percent-encoded: an INI value cannot hold line breaks and loses
// blanks at its ends, a file name can have both.
std::string Encode(const std::string& path) {
  return QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string Decode(const std::string& text) {
  return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// A whole decimal number, or nullopt.
std::optional<long> WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return n;
}

}  // namespace

// Each pick: a<stream>, s<stream> or f<percent-encoded file>, "=", 1 (kept) or 0,
// and ":<language>" when one was set; picks joined by ';'. The encoding leaves
// none of ";=:" in a file name.
std::string EncodeTrackChoice(const jobs::FileTrackChoice& choice) {
  std::string text;
  for (const jobs::TrackPick& p : choice) {
    if (!text.empty()) text += ';';
    if (!p.file.empty()) {
      text += "f" + QByteArray::fromStdString(p.file).toPercentEncoding().toStdString();
    } else {
      text += (p.audio ? "a" : "s") + std::to_string(p.stream);
    }
    text += p.keep ? "=1" : "=0";
    if (!p.language.empty()) text += ":" + p.language;
  }
  return text;
}

std::optional<jobs::FileTrackChoice> DecodeTrackChoice(const std::string& text) {
  jobs::FileTrackChoice choice;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    const size_t equals = item.find('=');
    if (item.size() < 2 || equals == std::string::npos) return std::nullopt;
    const std::string name = item.substr(1, equals - 1);
    const std::string value = item.substr(equals + 1);
    jobs::TrackPick pick;
    if (item[0] == 'f') {
      pick.audio = false;
      pick.file = Decode(name);
      if (pick.file.empty()) return std::nullopt;
    } else if (item[0] == 'a' || item[0] == 's') {
      pick.audio = item[0] == 'a';
      const std::optional<long> stream = WholeNumber(name);
      if (!stream || *stream < 0 || *stream > 100000) return std::nullopt;
      pick.stream = static_cast<int>(*stream);
    } else {
      return std::nullopt;
    }
    if (value.empty() || (value[0] != '0' && value[0] != '1')) return std::nullopt;
    pick.keep = value[0] == '1';
    if (value.size() > 1) {
      if (value[1] != ':') return std::nullopt;
      pick.language = jobs::LanguageCode(value.substr(2));
      if (pick.language.empty() || pick.language != value.substr(2)) return std::nullopt;
    }
    choice.push_back(pick);
  }
  return choice;
}

namespace {

// Numbers are written and read without the locale: a decimal comma (de_DE)
// would not read back anywhere else.
std::optional<double> Decimal(const std::string& text) {
  double value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

std::string DecimalText(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

}  // namespace

std::vector<jobs::Source> LoadSourceList(const QString& profile) {
  std::map<std::string, std::string> keys;
  for (auto& [key, value] : ProfileFile(profile).ReadSection(kListSection)) keys[key] = value;
  std::vector<jobs::Source> rows;
  const std::optional<long> count = WholeNumber(keys["Count"]);
  if (!count || *count <= 0) return rows;
  for (long i = 1; i <= *count && i <= 1024; ++i) {
    const std::string n = std::to_string(i);
    jobs::Source row;
    row.probe.film_speed = 1;  // no film unless the row says so
    row.path = Decode(keys["File" + n]);
    const std::optional<double> duration = Decimal(keys["Duration" + n]);
    const bool duration_ok = duration.has_value();
    if (duration_ok) row.probe.duration = *duration;
    const std::optional<long> width = WholeNumber(keys["Width" + n]);
    const std::optional<long> height = WholeNumber(keys["Height" + n]);
    if (row.path.empty() || !duration_ok || !(row.probe.duration > 0) || !width || !height ||
        *width <= 0 || *height <= 0 || *width > 65535 || *height > 65535) {
      continue;
    }
    row.probe.width = static_cast<int>(*width);
    row.probe.height = static_cast<int>(*height);
    if (keys.count("Tracks" + n) != 0) row.tracks = DecodeTrackChoice(keys["Tracks" + n]);
    row.title_name = Decode(keys["Title" + n]);
    const std::optional<double> speed = Decimal(keys["FilmSpeed" + n]);
    if (speed && *speed > 1 && *speed < 1.1) row.probe.film_speed = *speed;
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SaveSourceList(const QString& profile, const std::vector<jobs::Source>& rows) {
  std::vector<std::pair<std::string, std::string>> keys;
  keys.emplace_back("Count", std::to_string(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    keys.emplace_back("File" + n, Encode(rows[i].path));
    keys.emplace_back("Duration" + n, DecimalText(rows[i].probe.duration));
    keys.emplace_back("Width" + n, std::to_string(rows[i].probe.width));
    keys.emplace_back("Height" + n, std::to_string(rows[i].probe.height));
    if (rows[i].tracks) keys.emplace_back("Tracks" + n, EncodeTrackChoice(*rows[i].tracks));
    if (!rows[i].title_name.empty()) keys.emplace_back("Title" + n, Encode(rows[i].title_name));
    if (rows[i].probe.film_speed > 1)
      keys.emplace_back("FilmSpeed" + n, DecimalText(rows[i].probe.film_speed));
  }
  return ProfileFile(profile).ReplaceSection(kListSection, keys);
}

std::optional<QSize> LoadWindowSize(const QString& profile) {
  const ProfileFile file(profile);
  const int width = file.GetInt(kWindowSection, "Width", 0);
  const int height = file.GetInt(kWindowSection, "Height", 0);
  if (width <= 0 || height <= 0) return std::nullopt;
  return QSize(width, height);
}

bool SaveWindowSize(const QString& profile, QSize size) {
  return ProfileFile(profile).ReplaceSection(
      kWindowSection,
      {{"Width", std::to_string(size.width())}, {"Height", std::to_string(size.height())}});
}

}  // namespace vobrisk::ui
