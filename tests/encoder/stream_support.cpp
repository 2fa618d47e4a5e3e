// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/encoder/stream_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vobrisk::test {
namespace {

using Bytes = std::vector<uint8_t>;

double Timestamp90k(const uint8_t* p) {
  int64_t t = (static_cast<int64_t>(p[0] >> 1) & 7) << 30;
  t |= static_cast<int64_t>(p[1]) << 22;
  t |= static_cast<int64_t>(p[2] >> 1) << 15;
  t |= static_cast<int64_t>(p[3]) << 7;
  t |= static_cast<int64_t>(p[4] >> 1);
  return static_cast<double>(t) / 90000;
}

struct VideoPes {
  size_t es_offset = 0;  // where its payload starts in the elementary stream
  bool has_dts = false;
  double dts = 0;
};

}  // namespace

ProgramStream ReadProgramStream(const std::string& path) {
  ProgramStream ps;
  std::ifstream in(path, std::ios::binary);
  Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes es;
  std::vector<VideoPes> pes_list;
  size_t at = 0;
  while (at + 4 <= data.size()) {
    const uint8_t* p = data.data() + at;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1) {
      ps.error = "lost sync at byte " + std::to_string(at);
      return ps;
    }
    uint8_t id = p[3];
    if (id == 0xB9) break;
    if (id == 0xBA) {
      if (at + 14 > data.size() || (p[4] >> 6) != 1) {
        ps.error = "not an MPEG-2 pack at byte " + std::to_string(at);
        return ps;
      }
      int64_t base = (static_cast<int64_t>(p[4] >> 3) & 7) << 30;
      base |= static_cast<int64_t>(p[4] & 3) << 28;
      base |= static_cast<int64_t>(p[5]) << 20;
      base |= static_cast<int64_t>(p[6] >> 3) << 15;
      base |= static_cast<int64_t>(p[6] & 3) << 13;
      base |= static_cast<int64_t>(p[7]) << 5;
      base |= static_cast<int64_t>(p[8] >> 3);
      int64_t ext = (static_cast<int64_t>(p[8] & 3) << 7) | (p[9] >> 1);
      ps.packs.push_back({static_cast<double>(base * 300 + ext) / 27e6, 0});
      ps.mux_rate = ((static_cast<int64_t>(p[10]) << 14) | (p[11] << 6) | (p[12] >> 2)) * 50;
      at += 14 + (p[13] & 7);
      continue;
    }
    if (at + 6 > data.size()) break;
    size_t length = (static_cast<size_t>(p[4]) << 8) | p[5];
    size_t end = at + 6 + length;
    if (end > data.size()) {
      ps.error = "cut packet at byte " + std::to_string(at);
      return ps;
    }
    if (id == 0xE0 && !ps.packs.empty()) {
      size_t header = 9 + p[8];
      VideoPes pes;
      pes.es_offset = es.size();
      int flags = p[7] >> 6;
      if (flags == 3) {
        pes.has_dts = true;
        pes.dts = Timestamp90k(p + 14);
      } else if (flags == 2) {
        pes.has_dts = true;
        pes.dts = Timestamp90k(p + 9);
      }
      pes_list.push_back(pes);
      es.insert(es.end(), data.begin() + static_cast<std::ptrdiff_t>(at + header),
                data.begin() + static_cast<std::ptrdiff_t>(end));
      ps.packs.back().video_bytes += static_cast<int64_t>(end - at - header);
    }
    at = end;
  }

  // Split the elementary stream: a sequence, group or picture header after
  // the slices of a picture starts the next picture's bytes.
  std::vector<size_t> starts;  // where each picture's bytes start
  std::vector<size_t> picture_codes;
  bool in_slices = true;
  for (size_t i = 0; i + 4 <= es.size(); ++i) {
    if (es[i] != 0 || es[i + 1] != 0 || es[i + 2] != 1) continue;
    uint8_t code = es[i + 3];
    if ((code == 0xB3 || code == 0xB8 || code == 0x00) && in_slices) {
      starts.push_back(i);
      in_slices = false;
    }
    if (code == 0x00) picture_codes.push_back(i);
    if (code >= 0x01 && code <= 0xAF) in_slices = true;
    if (code == 0xB3 && i + 12 <= es.size()) {
      const uint8_t* s = es.data() + i + 4;
      int rate_code = s[3] & 15;
      const double rates[] = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                              50, 60000.0 / 1001, 60};
      if (rate_code >= 1 && rate_code <= 8) ps.frame_seconds = 1 / rates[rate_code];
      int vbv = ((s[6] & 0x1F) << 5) | (s[7] >> 3);
      ps.vbv_buffer_sizes.push_back(vbv);
    }
    if (code == 0xB5 && i + 10 <= es.size() && (es[i + 4] >> 4) == 1 &&
        !ps.vbv_buffer_sizes.empty()) {
      // Sequence extension: the high bits of the buffer size.
      ps.vbv_buffer_sizes.back() |= es[i + 8] << 10;
    }
  }
  if (starts.size() != picture_codes.size()) {
    ps.error = "pictures and their headers do not pair up";
    return ps;
  }
  // Decoding times: the time stamp of the packet in which a picture's start
  // code begins, else the picture before's plus how long the picture shown
  // before that one lasts (two pictures back in display order with B pictures
  // one deep, as ours are): repeated fields make it three fields, not two.
  std::vector<int> shown_fields;  // display order
  int group_start = 0;
  size_t pes = 0;
  double last_dts = 0;
  bool have_last = false;
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] : es.size();
    PsPicture picture;
    picture.bytes = static_cast<int64_t>(end - starts[k]);
    size_t header = picture_codes[k];
    if (header + 6 <= es.size()) {
      // After the 10-bit temporal reference: the 3-bit coding type.
      int coding_type = (es[header + 5] >> 3) & 7;
      picture.type = coding_type == 1 ? 'I' : coding_type == 2 ? 'P' : coding_type == 3 ? 'B' : '?';
      picture.temporal_reference = (es[header + 4] << 2) | (es[header + 5] >> 6);
    }
    for (size_t i = header + 4; i + 5 <= end; ++i) {
      if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1 && es[i + 3] >= 0x01 &&
          es[i + 3] <= 0xAF) {
        // A slice header opens with its 5-bit quantiser_scale_code.
        picture.quantiser = es[i + 4] >> 3;
        break;
      }
      if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1 && es[i + 3] == 0xB5 && i + 8 <= end &&
          (es[i + 4] >> 4) == 8 && (es[i + 6] & 3) == 3) {
        // Picture coding extension of a frame picture: repeat_first_field.
        picture.fields = 2 + ((es[i + 7] >> 1) & 1);
      }
    }
    while (pes + 1 < pes_list.size() && pes_list[pes + 1].es_offset <= picture_codes[k]) pes++;
    bool first_in_packet = pes < pes_list.size() && pes_list[pes].has_dts &&
                           (k == 0 || picture_codes[k - 1] < pes_list[pes].es_offset);
    if (picture.type == 'I' && picture.temporal_reference == 0) {
      group_start = static_cast<int>(shown_fields.size());
    }
    size_t shown = static_cast<size_t>(group_start + picture.temporal_reference);
    if (shown_fields.size() <= shown) shown_fields.resize(shown + 1, 2);
    shown_fields[shown] = picture.fields;
    if (first_in_packet) {
      picture.dts = pes_list[pes].dts;
    } else if (have_last) {
      int fields = k >= 2 && k - 2 < shown_fields.size() ? shown_fields[k - 2] : 2;
      picture.dts = last_dts + ps.frame_seconds * fields / 2;
    } else {
      ps.error = "first picture without a time stamp";
      return ps;
    }
    last_dts = picture.dts;
    have_last = true;
    ps.pictures.push_back(picture);
  }
  return ps;
}

BufferRun RunVideoBuffer(const ProgramStream& stream, int64_t buffer_bytes) {
  BufferRun run;
  double pack_seconds = stream.mux_rate > 0 ? 2048.0 / static_cast<double>(stream.mux_rate) : 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0: arrivals at the SCR, checked against the size. Pass 1: arrivals
    // at the end of their pack, checked for pictures that are not there yet.
    double shift = pass == 0 ? 0 : pack_seconds;
    size_t a = 0;
    int64_t level = 0;
    for (const PsPicture& picture : stream.pictures) {
      while (a < stream.packs.size() && stream.packs[a].scr + shift <= picture.dts + 1e-9 &&
             (pass == 1 || stream.packs[a].scr < picture.dts)) {
        level += stream.packs[a].video_bytes;
        if (pass == 0) {
          run.peak = std::max(run.peak, level);
          if (level > buffer_bytes) run.overflows++;
        }
        a++;
      }
      if (pass == 1 && level < picture.bytes) {
        run.underflows++;
        run.worst_shortfall = std::max(run.worst_shortfall, picture.bytes - level);
      }
      level -= picture.bytes;
    }
  }
  return run;
}

}  // namespace vobrisk::test
