// SPDX-License-Identifier: GPL-3.0-or-later
// Output folders and the authoring of one title set, in the order the formats
// require: scan, cell layout, attributes, information file, navigation packs.
#pragma once

#include <string>

#include "authoring/engine_description.h"
#include "authoring/engine_log.h"
#include "authoring/model.h"

namespace vobrisk::authoring {

// Creates the output folder with VIDEO_TS and AUDIO_TS; failures are ignored (the
// first file that cannot be written reports them).
void make_output_folders(const char* output_folder);

// The first title set number 1..99 whose information file is not there (100 when
// all are).
int pick_title_set_number(const char* output_folder);

void author_title_set(menu_set* menus, pgc_table* titles, const char* output_folder);

// Fatal when the output folder's VIDEO_TS already holds DVD movie files (any
// case): a movie is authored into a folder of its own, so the video manager
// never describes title sets of another run. Other files there are left alone.
void refuse_existing_movie(const char* output_folder);

// Deletes the DVD movie files (as above) of the output folder's VIDEO_TS, and
// nothing else. For a run that failed after refuse_existing_movie let it start.
void remove_movie_files(const char* output_folder);

// Authors the whole description: its title sets as 1, 2, ... in order, then the
// video manager over exactly those; refuse_existing_movie must have let it
// start. Returns the first error (its "ERR:" lines written, see engine_log.h);
// what was written before it stays for the caller to remove.
engine_status author_description(authoring_description* description);

// output folder + "/VIDEO_TS"
std::string video_folder_name(const char* output_folder);

// Formats an engine path into a 1000-character buffer; a longer path is fatal.
void format_path(char (&out)[1000], const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vobrisk::authoring
