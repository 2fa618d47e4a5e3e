// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/disc_streams.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "authoring/buffer_model.h"

namespace vobrisk::test {
namespace {

namespace fs = std::filesystem;
using authoring::buffer_model;

// Reads authored VOB files pack by pack and returns what is wrong with their streams as text, an
// empty string meaning no fault. DiscStreamFaults finds the video folder, has VobSpaces group the
// files, and runs BufferFaults and LateStreams on each group separately. Both checks walk the
// packs through ForEachPack, so a group's files count as one continuous stream and must be given
// in playing order. Reading steps by this fixed size of 2048 bytes, so files must hold whole packs
// from their first byte.
constexpr int kPack = 2048;

// Calls `visit` with every pack of the files in order; stops when it returns false.
template <typename Visit>
void ForEachPack(const std::vector<std::string>& files, Visit visit) {
  // One buffer is reused for each pack, so the pointer given to `visit` is good only during that
  // call.
  std::vector<char> pack(kPack);
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    // A read of fewer than 2048 bytes fails and ends the file, so an incomplete last pack is not
    // visited.
    while (in.read(pack.data(), kPack)) {
      if (!visit(reinterpret_cast<const uint8_t*>(pack.data()))) return;
    }
  }
}

// A navigation pack has a system header right after the 14-byte pack header, then private stream 2
// packets (0xBF) at 38 and 1024.
bool IsNav(const uint8_t* p) {
  return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA && p[14] == 0 && p[15] == 0 &&
         p[16] == 1 && p[17] == 0xBB && p[38] == 0 && p[39] == 0 && p[40] == 1 && p[41] == 0xBF &&
         p[1024] == 0 && p[1027] == 0xBF;
}

// Stream ids of the packets of a pack.
std::set<int> StreamsOf(const uint8_t* p) {
  std::set<int> ids;
  // The low three bits of byte 13 give the pack header's stuffing length, so the first packet
  // starts between 14 and 21.
  int pos = 14 + (p[13] & 7);
  while (pos + 9 <= kPack && p[pos] == 0 && p[pos + 1] == 0 && p[pos + 2] == 1) {
    int id = p[pos + 3];
    // The big-endian length counts from after its own two bytes: a packet at 14 with length 2028
    // ends at 14 + 6 + 2028 = 2048, the pack's end.
    int end = pos + 6 + (p[pos + 4] << 8 | p[pos + 5]);
    // Private stream 1 is told apart by its first payload byte, found after the optional header:
    // with 5 header bytes and a packet at 14, that is byte 28.
    if (id == 0xBD && pos + 9 + p[pos + 8] < kPack) {
      ids.insert(p[pos + 9 + p[pos + 8]]);
    } else if (id == 0xE0 || (id >= 0xC0 && id <= 0xC7)) {
      ids.insert(id);
    }
    pos = end;
  }
  return ids;
}

}  // namespace

std::vector<std::vector<std::string>> VobSpaces(const std::string& video_ts) {
  std::vector<std::vector<std::string>> spaces;
  if (fs::exists(video_ts + "/VIDEO_TS.VOB")) spaces.push_back({video_ts + "/VIDEO_TS.VOB"});
  for (int n = 1; n < 100; ++n) {
    char base[16];
    std::snprintf(base, sizeof base, "/VTS_%02d_", n);
    // Title sets are numbered without gaps, so the first missing IFO ends the search. A set
    // without a menu VOB still gets its titles listed.
    if (!fs::exists(video_ts + base + "0.IFO")) break;
    if (fs::exists(video_ts + base + "0.VOB")) spaces.push_back({video_ts + base + "0.VOB"});
    std::vector<std::string> titles;
    for (int k = 1; k < 10 && fs::exists(video_ts + base + std::to_string(k) + ".VOB"); ++k) {
      titles.push_back(video_ts + base + std::to_string(k) + ".VOB");
    }
    if (!titles.empty()) spaces.push_back(titles);
  }
  return spaces;
}

std::string BufferFaults(const std::vector<std::string>& files, int limit) {
  buffer_model m;
  ForEachPack(files, [&](const uint8_t* p) {
    authoring::buffer_feed(&m, p);
    return true;
  });
  authoring::buffer_finish(&m);
  if (m.fault_count == 0) return "";
  std::string text;
  // `limit` bounds the lines, while the closing line gives the model's full count.
  for (size_t i = 0; i < m.faults.size() && static_cast<int>(i) < limit; ++i) {
    text += authoring::describe_fault(m.faults[i]) + "\n";
  }
  return text + std::to_string(m.fault_count) + " buffer faults in " + files.front() + "\n";
}

std::string LateStreams(const std::vector<std::string>& files) {
  // Per VOB id: the streams of its first VOBU, and where each other one began.
  std::map<int, std::set<int>> first;
  std::map<int, std::map<int, int>> late;
  // Stays -1 until a navigation pack names a VOB; packs before that belong to none and are
  // skipped.
  int vob = -1;
  int vobu_in_vob = -1;
  ForEachPack(files, [&](const uint8_t* p) {
    if (IsNav(p)) {
      // The VOB id lies 24 bytes into the DSI data, which starts at 1031.
      int id = p[1055] << 8 | p[1056];
      // The count is zero-based and restarts when the id changes: navigation packs with ids 1, 1,
      // 2 give 0, 1, 0.
      vobu_in_vob = id == vob ? vobu_in_vob + 1 : 0;
      vob = id;
      return true;
    }
    if (vob < 0) return true;
    for (int s : StreamsOf(p)) {
      if (vobu_in_vob == 0) {
        first[vob].insert(s);
      } else if (!first[vob].count(s) && !late[vob].count(s)) {
        // Recorded once per stream, so the number stays that of the VOBU where it first showed up.
        // VOBU 7 is thus the eighth of its VOB.
        late[vob][s] = vobu_in_vob;
      }
    }
    return true;
  });
  std::string text;
  for (const auto& [id, streams] : late) {
    for (const auto& [s, at] : streams) {
      char line[64];
      std::snprintf(line, sizeof line, "VOB %d: stream %02x from VOBU %d\n", id, s, at);
      text += line;
    }
  }
  return text;
}

std::string DiscStreamFaults(const std::string& folder) {
  std::string video_ts = fs::exists(folder + "/VIDEO_TS") ? folder + "/VIDEO_TS" : folder;
  std::string text;
  for (const std::vector<std::string>& space : VobSpaces(video_ts)) {
    text += BufferFaults(space);
    text += LateStreams(space);
  }
  return text;
}

}  // namespace vobrisk::test
