// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the streams on an authored disc that every disc-making test runs: the
// decoder buffer model over each VOB space, and each VOB's streams present from
// its first VOBU on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vobrisk::test {

// The VOB files of each space of a VIDEO_TS folder, in playing order: the video
// manager's menus, then per title set its menus and its titles (VTS_nn_1, _2 ...
// read as one stream).
std::vector<std::vector<std::string>> VobSpaces(const std::string& video_ts);

// Faults of the buffer model (authoring/buffer_model.h) over the packs of the
// files, as one stream; at most `limit` lines and a count. Empty when none.
std::string BufferFaults(const std::vector<std::string>& files, int limit = 8);

// The streams (0xE0, 0xC0-0xC7, private stream 1 sub-stream ids) of each VOB of
// the files that first appear after the VOB's first VOBU, as lines
// "VOB 2: stream 81 from VOBU 7". Empty when none.
std::string LateStreams(const std::vector<std::string>& files);

// Both checks over every space of an authored folder (the one holding VIDEO_TS,
// or VIDEO_TS itself): empty when the disc passes.
std::string DiscStreamFaults(const std::string& folder);

}  // namespace vobrisk::test
