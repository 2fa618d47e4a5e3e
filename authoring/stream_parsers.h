// SPDX-License-Identifier: GPL-3.0-or-later
// Parsers of the elementary streams inside the program stream: MPEG video start
// codes (attributes, aspect rewrite, field and reference counts per VOBU), AC-3 and
// LPCM headers, and MPEG audio frame headers.
#pragma once

#include <cstdint>

#include "authoring/model.h"

namespace vobrisk::authoring {

struct video_scan_state {
  int reference_pending;         // 1 after an I or P picture start until its end is recorded
  int gop_phase;                 // 1 no GOP yet in the VOBU, 2 inside the first GOP, 0 later
  int first_temporal_reference;  // of the first picture of the first GOP; -1 none
  int leading;                   // last picture is shown before the GOP's first coded picture
  // Start codes split across packets. Bytes 0-6: the last 7 payload bytes of the
  // previous video packet (0xFF when there is none); bytes 7-14: the first bytes of
  // the current one.
  uint8_t carry[15];
};

struct mp2_frame_state {
  int header_offset;  // next header relative to the next payload; -3..-1 = began before it
  uint8_t bytes[6];   // last 3 bytes of the previous payload, first 3 of the current
};

// Counts of MPEG audio frame headers found in one packet.
struct mp2_frame_counts {
  int begun_before;  // headers that began in the previous packet
  int begun_here;    // headers that begin in this packet
};

// A fresh per-source video state.
video_scan_state initial_video_scan_state();

// Scans the payload of the video packet at byte 14 of a pack (modifies sequence
// headers in place).
void scan_video_payload(vob_set* vs, uint8_t* pack, vobu_info* vobu, int32_t sector,
                        int32_t previous_video_sector, video_scan_state* state);
// Handles start codes left in the carry buffer and closes a pending reference, on
// the file's last VOBU.
void flush_video_vobu(vob_set* vs, vob_file* file, int32_t previous_video_sector,
                      video_scan_state* state);
// One start code 00 00 01 xx at p (p[0..7] are readable).
void handle_start_code(vob_set* vs, uint8_t* p, vobu_info* vobu, int32_t sector,
                       video_scan_state* state);
void close_reference(vobu_info* vobu, video_scan_state* state, int32_t sector);

// AC-3 syncframe header at data[offset] within `length` bytes.
void read_ac3_header(audio_channel* slot, const uint8_t* data, int offset, int length);
// LPCM header; data starts after the four-byte private-stream header.
void read_lpcm_header(audio_channel* slot, const uint8_t* data);
// Walks MPEG-1 Layer II frame headers over one packet's payload.
mp2_frame_counts walk_mp2_frames(mp2_frame_state* state, const uint8_t* payload, int length);

}  // namespace vobrisk::authoring
