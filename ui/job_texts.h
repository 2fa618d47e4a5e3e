// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the jobs give the window (messages, progress steps, the disc meter, the
// recorder box's image entry) in the user's language. The jobs build without Qt and
// keep their English texts, which the console tool prints as they are; the window
// matches each against the job texts it knows, printf patterns included, and shows
// the translation with the same values filled in.
#pragma once

#include <QString>
#include <string>

namespace vobrisk::ui {

// `english` translated in the "Jobs" context when it is one of the known texts
// (a pattern's %s, %d, %u, %zu, %lld, %llu, %01d and %.1f parts match any value, which the
// translation receives in the same order); otherwise `english` itself.
// User-interface thread.
QString JobText(const std::string& english);

// `english` translated as a whole when a known text holding `separator` (not empty)
// matches it; otherwise its parts between `separator`s, each given to JobText on its
// own: for texts the jobs build from several known parts. User-interface thread.
QString JobTextList(const std::string& english, const std::string& separator);

}  // namespace vobrisk::ui
