// SPDX-License-Identifier: GPL-3.0-or-later
// Where the parts of an installed Vobrisk are, found from the running program's
// own location, so a tree installed under any prefix, staged with DESTDIR or moved
// as a whole still finds its engine, encoder library and data files.
#pragma once

#include <string>
#include <vector>

namespace vobrisk::authoring {

// The kinds of installed parts, each in its own folder below the install prefix.
enum class InstalledPart {
  kEngine,   // libexec/vobrisk: vobrisk-engine
  kEncoder,  // lib/<arch>/vobrisk: libquillonavs.so
  kData,     // share/vobrisk: version.ini, tips.txt, help pages, translations
};

// The folder of the running executable (/proc/self/exe, symbolic links resolved),
// ending in '/'; "./" when the system does not say. Any thread.
std::string RunningProgramFolder();

// Where `part` is installed relative to the running program, then where it was
// configured to be installed (the absolute path, for a program started from
// elsewhere); each folder ends in '/'. Any thread.
std::vector<std::string> InstalledFolders(InstalledPart part);

}  // namespace vobrisk::authoring
