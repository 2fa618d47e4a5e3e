// SPDX-License-Identifier: GPL-3.0-or-later
// Scanner of encoded program streams: copies every source of a VOB space into the
// space's VOB files, moving time stamps so each source starts at clock 0, and
// measures the VOBUs and audio packets on the way.
#pragma once

#include <cstdint>
#include <memory>

#include "authoring/engine_log.h"
#include "authoring/model.h"  // vobu_info, audio_pts_entry, audio_channel, vob_set

namespace vobrisk::authoring {

constexpr int kSectorSize = 2048;
// A title VOB file holds at most this many sectors (16 short of 1 GiB).
constexpr int32_t kMaxFileSectors = 0x7FFF0;

// The scanner of one VOB space at a time: its output buffer, its ring of batches
// and the writer thread that writes them. The thread runs only within scan() and is
// joined before scan() returns, whichever way; so are its windows unmapped and its
// files closed. One thread at a time may use an object; separate objects scan side
// by side.
class vob_scanner {
 public:
  vob_scanner();
  ~vob_scanner();
  vob_scanner(const vob_scanner&) = delete;
  vob_scanner& operator=(const vob_scanner&) = delete;

  // Scans every vob_file of the space, in order, into its VOB files and fills in
  // its VOBUs and audio entries. File names: file number -1 (kind VMGM) the base
  // name itself, else "%s_%d.VOB". A failure ("ERR:" lines written) is returned;
  // the VOB files written up to it stay, the caller removes them.
  engine_status scan(const char* base_name, vob_set* vs, int domain_kind);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

// VOB file name for a file number, as the scanner and the fix pass use it.
// Writes at most `size` bytes into `out`; returns the length of the whole name
// (like snprintf), so a result >= size means it did not fit.
int vob_file_name(char* out, int size, const char* base_name, int file_number);

// Clock fields (ISO/IEC 13818-1 layouts) of 5 bytes; the clock's bit 32 is dropped
// on reading and written as 0.
int32_t read_scr(const uint8_t* p);
void write_scr(uint8_t* p, int32_t value);
int32_t read_pts(const uint8_t* p);
void write_pts(uint8_t* p, int32_t value);

// Moves the SCR and the first packet's PTS/DTS of a pack by d ticks.
void move_time_stamps(uint8_t* pack, int32_t d);
// Folds a program end code that follows a padding packet into the padding.
void repair_end_code(uint8_t* pack);

// The output side of sources that are read (pipes and the like; mapped files are
// written from their mapping): 16 sectors of buffer in front of the open VOB file.
struct sector_writer {
  int fill;  // bytes
  int fd;    // -1 when no file is open
  // Last, so that reading past its end leaves the object, where an address
  // sanitizer sees it.
  uint8_t buffer[16 * kSectorSize];
};

}  // namespace vobrisk::authoring
