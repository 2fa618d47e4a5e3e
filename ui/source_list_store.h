// The source list and the window size kept between runs, in the program's own profile
// (vobrisk.ini, ProfilePath()): section "List" holds the rows with their probe numbers,
// section "Window" the window's size. option.ini is never touched.
#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace vobrisk::ui {

struct StoredSource {
  std::string path;
  double duration = 0;  // seconds, from the probe
  int width = 0;        // pixels
  int height = 0;
};

// The rows as saved; rows with unusable numbers or an empty path are left out.
std::vector<StoredSource> LoadSourceList(const QString& profile);
// Replaces the saved rows (one write); false when the profile cannot be written.
bool SaveSourceList(const QString& profile, const std::vector<StoredSource>& rows);

// The saved window size (logical pixels), if any.
std::optional<QSize> LoadWindowSize(const QString& profile);
bool SaveWindowSize(const QString& profile, QSize size);

}  // namespace vobrisk::ui
