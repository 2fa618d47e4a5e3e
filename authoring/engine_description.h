// SPDX-License-Identifier: GPL-3.0-or-later
// What the description builder hands to the authoring engine program
// (vobrisk-engine), and what the program hands back.
//
// The program is started with these descriptors and nothing else of the caller:
//   0  the description (below), read to its end before any work starts
//   1  inherited standard output
//   2  the engine log, one "INFO: "/"WARN: "/"ERR:  "/"STAT: " line at a time
//   3  progress reports: ProgressRecord after ProgressRecord, in host byte order
// Its exit status is 0 when the movie folder was written, 1 on an authoring error
// (the last "ERR:" lines on descriptor 2 say why). Any other end (a signal) is an
// authoring error for the caller too.
//
// Description format, version 1. A text of records; a record is a keyword and
// its fields separated by blanks and ended by a line feed. Numbers are decimal
// (commands: 16 hexadecimal digits, the 8 bytes in file order). A text field is
// written LENGTH:BYTES, LENGTH decimal and BYTES taken as they are, so a path may
// hold blanks and line feeds. The first record is the version; "end" is the last.
//
//   vobrisk-description 1
//   output TEXT                 the folder that receives VIDEO_TS and AUDIO_TS
//   titleset                    starts a title set (numbered 1, 2, ... in order)
//     menus LANG                starts a menu table of this set, LANG two letters
//     titles                    starts this set's title table
//       audio STREAM LANG       the language of the titles' audio stream
//                               STREAM (0..7), LANG two lower-case letters
//       subpicture STREAM LANG  the same for subpicture stream STREAM (0..31)
//   manager                     starts the video manager (at most once, after
//                               the title sets)
//     firstplay                 starts the first-play chain (then like pgc)
//     menus LANG                starts a menu table of the video manager
//   pgc ENTRY_MASK STILL_TIME   starts a program chain of the current table
//     pre COMMAND               appends a pre-command to the current chain
//     post COMMAND              appends a post-command
//     colours C1 ... C16        the chain's colour map (0x00YYRRBB entries)
//     highlight SELECT ACTION   a menu chain's buttons follow (menu_model.h: the
//                               selected and activated colours, 32-bit numbers)
//       button X0 Y0 X1 Y1 UP DOWN LEFT RIGHT COMMAND
//                               appends a button: edges 0..1023 (inclusive),
//                               links 1..36, what activating it runs
//     source TEXT               appends a source file to the current chain
//       range START END CHAPTER_KIND PAUSE
//                               appends a cell range to the current source:
//                               START, END in 90 kHz ticks (END < 0: to the end),
//                               CHAPTER_KIND as in model.h, PAUSE 0..255
//         cellcommand COMMAND   what the range's last cell runs when it ends
//                               (at most 16 in a chain)
//   end
//
// Extending: a new kind of record gets a new keyword, read where its parent
// record may hold it; a record whose fields change meaning raises the version.
// The reader refuses an unknown keyword, a wrong version, a record out of place
// and any value out of range, naming the line, so a builder and an engine of
// different builds never author something neither meant.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/model.h"

namespace vobrisk::authoring {

constexpr int kDescriptionVersion = 1;
constexpr int kEngineReportFd = 3;
// Signals a terminal sends its foreground group. The engine starts with them
// blocked: one that reached it before it left the caller's group is dropped.
inline constexpr int kTerminalSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTSTP};

// One progress report on descriptor 3.
struct ProgressRecord {
  int32_t kind;  // 2 reading the sources, 3 fixing navigation packs
  int32_t pad;
  double value;  // percent
};

struct description_title_set {
  menu_set* menus = nullptr;    // never nullptr once read
  pgc_table* titles = nullptr;  // never nullptr once read (may hold no PGC)
};

// A whole movie to author. Every record pointer is owned by the description
// once read (release_description frees them); write_description only reads.
struct authoring_description {
  std::string output_folder;
  std::vector<description_title_set> title_sets;
  menu_set* manager_menus = nullptr;  // nullptr: no video-manager menus
  pgc* first_play = nullptr;          // nullptr: the default first play
};

// The description's text in the format above. Thread-safe (reads only).
std::string write_description(const authoring_description& description);

// Parses a whole text into `out` (which must be empty). On an error returns
// false with `error` naming the line and what is wrong; `out` then holds
// nothing. Never ends the process.
bool read_description(const char* text, size_t size, authoring_description* out,
                      std::string* error);

void release_description(authoring_description* description);

}  // namespace vobrisk::authoring
