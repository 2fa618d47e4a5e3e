// SPDX-License-Identifier: GPL-3.0-or-later
// Records of the authoring engine: title sets' program chains, their sources cut
// into time ranges, and for every VOB space its video object files with what the
// scanner measured in them. Plain structures owned through pointers; times are
// 90 kHz ticks in signed 32-bit integers.
#pragma once

#include <cstdint>

#include "authoring/media_attributes.h"

namespace vobrisk::authoring {

// Domain kinds.
enum : int {
  kDomainVts = 0,   // titles of a title set
  kDomainVtsm = 1,  // menus of a title set
  kDomainVmgm = 2,  // menus of the video manager
};
// "VTS", "VTSM", "VMGM", indexed by domain kind.
extern const char* const domain_names[3];
// Entry-mask bit names by bit number: "", "", "title", "root", "subtitle", "audio",
// "angle", "ptt".
extern const char* const entry_names[8];
// Entry bits each domain kind allows: VTS none, VTSM 0xF8, VMGM 0x04.
extern const int entry_bits_allowed[3];

// Chapter kinds of a cell range.
enum : int {
  kChapterNone = 0,     // neither program nor chapter
  kChapterProgram = 1,  // starts a program that is also a chapter
  kProgramOnly = 2,     // starts a program only
};

// An unset colour-map entry is 0x1000000 or more.
constexpr int kColourUnset = 0x1000000;

struct vob_set;
struct vob_file;
struct pgc;
struct menu_highlight;

// A time range of one source that becomes one or more DVD cells.
struct cell_range {
  int32_t start;     // ticks from the start of the source's first VOBU
  int32_t end;       // ticks; negative = to the end of the source
  int chapter_kind;  // kChapterNone, kChapterProgram, kProgramOnly
  int pause;         // still seconds after the range's last cell (255 infinite)
  int command;       // the chain's cell command (1-based) run after the last cell; 0 none
  int first_cell;    // cell layout: first VOBU index, then first cell id
  int end_cell;      // cell layout: end VOBU index, then cell id one past the last
};

struct pgc_source {
  char* file_name;  // owned
  int range_count;
  cell_range* ranges;  // owned, in the order added
  vob_file* vob;       // linked by attach_vob_files; not owned
};

struct pgc {
  int source_count;
  pgc_source** sources;  // owned
  int chapter_count;     // computed by the cell layout
  int program_count;
  int cell_count;
  int entry_mask;  // menu entry bits; 0 for titles
  int still_time;
  int go_up;  // program chain the remote's Return key leads to (1-based); 0 none
  uint8_t pre_count;
  uint8_t pre_commands[128][8];  // raw VM instructions, bytes in file order
  uint8_t post_count;
  uint8_t post_commands[128][8];
  uint8_t cell_count_commands;  // cell commands, numbered from 1 (cell_range::command)
  uint8_t cell_commands[16][8];
  int* colour_map;            // 16 entries 0x00YYRRBB; owned, may be shared within a table
  menu_highlight* highlight;  // menu buttons (menu_model.h); owned, nullptr for none
};

struct pgc_table {
  int kind;  // domain kind
  int pgc_count;
  pgc** pgcs;       // owned; order = PGC numbering (1-based on disc)
  int all_entries;  // OR of the PGCs' entry masks, filled by validation
  vob_set* vobs;    // own VOB space for kind VTS; nullptr for menu kinds
};

struct language_unit {
  char language[3];  // two lower-case letters
  pgc_table* table;  // owned
};

struct menu_set {
  int unit_count;
  language_unit* units;  // owned
  vob_set* vobs;         // own VOB space, always present
};

// One video object unit, as the scanner measured it.
struct vobu_info {
  int32_t start_sector;  // sector of the navigation pack in the VOB space
  int32_t last_sector;   // last sector belonging to the VOBU
  int32_t file_sector;   // index of the navigation pack in its own VOB file
  int32_t file_number;   // -1 (VIDEO_TS.VOB), 0 (menus) or 1, 2, ...
  int32_t cell;          // cell layout: start mark, then VOB id * 256 + cell id
  int32_t first_vobu_of_cell;
  int32_t last_vobu_of_cell;
  int32_t sequence_end;  // 1 when a sequence end code lies in the VOBU
  int32_t has_video;     // 1 when at least one pack is a video pack
  int32_t video_start_pts;
  int32_t video_end_pts;
  int32_t start_pts;
  int32_t end_pts;
  int32_t reference_count;  // 0-3
  int32_t first_video_pts;  // -1 = none yet
  int32_t first_i_field;    // fields shown before the first coded picture
  int32_t field_count;      // fields shown by all pictures of the VOBU
  int32_t reference_end[3];
  uint8_t* nav_header;  // owned copy of the navigation pack's first 38 bytes
};

// One packet of an audio or subpicture stream.
struct audio_pts_entry {
  int32_t start_pts;
  int32_t end_pts;
  int32_t sector;
};

// Channel slots of a vob_file.
enum : int {
  kSlotAc3 = 0,          // 0-7, sub-streams 0x80-0x87
  kSlotMpegAudio = 8,    // 8-15, streams 0xC0-0xC7
  kSlotLpcm = 16,        // 16-23, sub-streams 0xA0-0xA7
  kSlotDts = 24,         // 24-31, sub-streams 0x88-0x8F
  kSlotSubpicture = 32,  // 32-63, sub-streams 0x20-0x3F
  kChannelSlots = 64,
};

struct audio_channel {
  audio_pts_entry* entries;  // owned; capacity starts at 1 and doubles
  int count;
  int capacity;
  audio_attributes attributes;
  audio_attributes warning;
};

// One source file as it becomes a video object of its VOB space.
struct vob_file {
  char* file_name;  // owned
  int vobu_count;
  int vobu_capacity;
  vobu_info* vobus;  // owned; capacity starts at 1 and doubles
  audio_channel channels[kChannelSlots];
  int vob_id;      // position in the vob_set + 1, set by the scanner
  int cell_count;  // set by the cell layout
  pgc* owner;      // the PGC whose source created it; not owned
};

// One VOB space.
struct vob_set {
  int audio_track_count;
  int subpicture_track_count;
  int vob_file_count;
  vob_file** files;  // owned, in order of first use
  int pgc_count;
  pgc** pgcs;  // every PGC attached to this space, in attach order; not owned
  video_attributes video;
  video_attributes video_warning;
  audio_attributes audio[8];
  audio_attributes audio_warning[8];
  subpicture_stream subpicture[32];
  subpicture_stream subpicture_warning[32];
};

// Seconds to ticks: trunc(seconds * 90000 + 0.5).
int32_t seconds_to_ticks(double seconds);

// 32-bit tick arithmetic that wraps around (defined behaviour).
inline int32_t ticks_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t ticks_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

vob_set* create_vob_set();
pgc_table* create_pgc_table(int kind);  // kind VTS also gets its own vob_set
menu_set* create_menu_set();            // always with its own vob_set
pgc* create_pgc();
pgc_source* create_pgc_source();

void set_source_file_name(pgc_source* source, const char* file_name);
void add_cell_range(pgc_source* source, double start_seconds, double end_seconds, int chapter_kind,
                    int pause);
void add_source(pgc* p, pgc_source* source);
void add_pgc(pgc_table* table, pgc* p);
// Append an 8-byte command; returns 0, or -1 (nothing stored) when 128 are there.
int append_pre_command(pgc* p, const uint8_t command[8]);
int append_post_command(pgc* p, const uint8_t command[8]);
// Fatal when the language text is not two characters.
void add_menu_language(menu_set* menus, const char* language, pgc_table* table);

// Checks entries and chapters; fatal (after all messages) on a bad entry mask.
void validate_pgc_table(pgc_table* table);
// Links every source to its vob_file in the space and shares colour maps.
void attach_vob_files(pgc_table* table, vob_set* vs);

// Release with everything owned (for kind VTS also its vob_set).
void release_pgc_table(pgc_table* table);
// One PGC with its sources; its colour map is left alone (a table may share it).
void release_pgc(pgc* p);
void release_menu_set(menu_set* menus);
void release_vob_set(vob_set* vs);

}  // namespace vobrisk::authoring
