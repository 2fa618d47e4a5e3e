// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/install_places.h"

#include <unistd.h>

#include <climits>

// Each part's folder relative to the programs' folder and as configured; the build
// defines both (see the top CMakeLists.txt).
#ifndef VOBRISK_ENGINE_FROM_BIN
#define VOBRISK_ENGINE_FROM_BIN "../libexec/vobrisk"
// The guard tests only the relative macro, so a build that sets that one must set this one too, or
// InstalledFolders does not compile.
#define VOBRISK_ENGINE_DIR "/usr/local/libexec/vobrisk"
#endif
#ifndef VOBRISK_ENCODER_FROM_BIN
#define VOBRISK_ENCODER_FROM_BIN "../lib/vobrisk"
#define VOBRISK_ENCODER_DIR "/usr/local/lib/vobrisk"
#endif
#ifndef VOBRISK_DATA_FROM_BIN
#define VOBRISK_DATA_FROM_BIN "../share/vobrisk"
#define VOBRISK_DATA_DIR "/usr/local/share/vobrisk"
#endif

namespace vobrisk::authoring {

std::string RunningProgramFolder() {
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "./";
  const std::string path(exe, static_cast<size_t>(n));
  // Keeps the last slash: /opt/v/bin/vobrisk gives /opt/v/bin/.
  return path.substr(0, path.rfind('/') + 1);
}

std::vector<std::string> InstalledFolders(InstalledPart part) {
  // Data is the starting choice, so a part that is neither engine nor encoder gets the data
  // folders.
  const char* from_bin = VOBRISK_DATA_FROM_BIN;
  const char* configured = VOBRISK_DATA_DIR;
  if (part == InstalledPart::kEngine) {
    from_bin = VOBRISK_ENGINE_FROM_BIN;
    configured = VOBRISK_ENGINE_DIR;
  } else if (part == InstalledPart::kEncoder) {
    from_bin = VOBRISK_ENCODER_FROM_BIN;
    configured = VOBRISK_ENCODER_DIR;
  }
  // The relative folder keeps its dots, as in /opt/v/bin/../libexec/vobrisk/. Neither folder is
  // checked for existence here.
  return {RunningProgramFolder() + from_bin + "/", std::string(configured) + "/"};
}

}  // namespace vobrisk::authoring
