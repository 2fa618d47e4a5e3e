#include "ui/source_list_store.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <map>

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

std::vector<StoredSource> LoadSourceList(const QString& profile) {
  std::map<std::string, std::string> keys;
  for (auto& [key, value] : ProfileFile(profile).ReadSection(kListSection)) keys[key] = value;
  std::vector<StoredSource> rows;
  const std::optional<long> count = WholeNumber(keys["Count"]);
  if (!count || *count <= 0) return rows;
  for (long i = 1; i <= *count && i <= 1024; ++i) {
    const std::string n = std::to_string(i);
    StoredSource row;
    row.path = Decode(keys["File" + n]);
    char* end = nullptr;
    const std::string duration = keys["Duration" + n];
    row.duration = std::strtod(duration.c_str(), &end);
    const bool duration_ok = !duration.empty() && *end == '\0';
    const std::optional<long> width = WholeNumber(keys["Width" + n]);
    const std::optional<long> height = WholeNumber(keys["Height" + n]);
    if (row.path.empty() || !duration_ok || !(row.duration > 0) || !width || !height ||
        *width <= 0 || *height <= 0 || *width > 65535 || *height > 65535) {
      continue;
    }
    row.width = static_cast<int>(*width);
    row.height = static_cast<int>(*height);
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SaveSourceList(const QString& profile, const std::vector<StoredSource>& rows) {
  std::vector<std::pair<std::string, std::string>> keys;
  keys.emplace_back("Count", std::to_string(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.17g", rows[i].duration);
    keys.emplace_back("File" + n, Encode(rows[i].path));
    keys.emplace_back("Duration" + n, duration);
    keys.emplace_back("Width" + n, std::to_string(rows[i].width));
    keys.emplace_back("Height" + n, std::to_string(rows[i].height));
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
