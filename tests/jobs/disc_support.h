// SPDX-License-Identifier: GPL-3.0-or-later
// Authoring real discs with vobrisk-cli and opening them with libdvdread.
#pragma once

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <string>
#include <vector>

#include "jobs/menu_disc.h"

namespace vobrisk::test {

// Describes the disc with a menu `request` and authors it with the engine into
// `folder`: the engine's result, or a failure with the description's reason.
jobs::StageResult AuthorMenuDisc(const jobs::MenuDiscRequest& request, const std::string& folder);

// Runs `vobrisk-cli hd ARGS...` and returns everything it printed (standard
// output and error); *status gets its exit status.
std::string RunCliHd(const std::vector<std::string>& args, int* status);

// Title set 1 of an authored folder, closed on destruction; vts is null when
// the folder cannot be read.
struct TitleSetFile {
  explicit TitleSetFile(const std::string& folder);
  ~TitleSetFile();
  TitleSetFile(const TitleSetFile&) = delete;
  TitleSetFile& operator=(const TitleSetFile&) = delete;
  dvd_reader_t* dvd = nullptr;
  ifo_handle_t* vts = nullptr;
};

}  // namespace vobrisk::test
