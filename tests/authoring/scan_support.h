// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-built program-stream packs and a scanned VOB space for the engine tests.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "authoring/engine_log.h"
#include "authoring/model.h"

namespace vobrisk::test {

using Bytes = std::vector<uint8_t>;
using Pack = std::array<uint8_t, 2048>;

// Clock fields in the ISO/IEC 13818-1 layouts, written independently of the engine.
void PutScr(uint8_t* p, int64_t scr);  // 6 bytes after the pack start code
void PutPts(uint8_t* p, int64_t pts,
            int prefix = 2);  // 5 bytes; prefix 2 PTS only, 3 PTS of PTS+DTS, 1 DTS
int64_t GetScr(const uint8_t* p);
int64_t GetPts(const uint8_t* p);

// A navigation pack: pack header, 18-byte system header, PCI and DSI packets.
Pack NavPack(int64_t scr);
// A pack with one PES packet (stream id, payload; PTS/DTS when >= 0), the rest
// filled with a padding packet (or PES stuffing when fewer than 6 bytes are left).
Pack PesPack(int64_t scr, uint8_t stream_id, const Bytes& payload, int64_t pts = -1,
             int64_t dts = -1);
// A private-stream-1 pack: sub-stream id, frame count, first access unit pointer.
Pack PrivatePack(int64_t scr, uint8_t sub_stream, int frames, int first_unit, const Bytes& data,
                 int64_t pts);
// A pack without pack header, all zero.
Pack EmptyPack();

// Video elementary-stream pieces.
Bytes SequenceHeader(int width, int height, int aspect_code, int rate_code);
Bytes SequenceExtension();
Bytes SequenceDisplayExtension(int video_format);
Bytes GopHeader();
Bytes PictureHeader(int temporal_reference, int type);
Bytes PictureCodingExtension(int structure, bool repeat_first_field);
Bytes SequenceEnd();
Bytes Concat(std::initializer_list<Bytes> parts);
// The start of an AC-3 syncframe: sync word, CRC, fscod/frmsizecod and the BSI up
// to lfeon (mix levels 0), then two zero bytes.
Bytes Ac3Frame(int fscod, int bsid, int acmod, int dsurmod, int lfeon);

// Writes packs (and an optional tail of raw bytes) to a file.
void WriteStream(const std::string& path, const std::vector<Pack>& packs, const Bytes& tail = {});
Bytes ReadFile(const std::string& path);

// Regex for gtest death tests that matches the text literally.
std::string Literal(const std::string& text);

// Runs an engine step in a death test's child: its error ends the child with
// status 1, as it ends the engine program.
template <typename Step>
void ExitOnEngineError(Step&& step) {
  if (!authoring::run_engine_step(step)) {
    std::fflush(nullptr);
    _exit(1);
  }
}

// EXPECT_EXIT of an engine step that fails.
#define EXPECT_ENGINE_EXIT(statement, matcher, regex) \
  EXPECT_EXIT(::vobrisk::test::ExitOnEngineError([&] { statement; }), matcher, regex)

// The sources scanned as one VOB space of the given domain kind.
struct ScannedSpace {
  authoring::pgc_table* table = nullptr;
  authoring::vob_set* vs = nullptr;
  std::string log;  // what the scan wrote on standard error
  ScannedSpace() = default;
  ScannedSpace(const ScannedSpace&) = delete;
  ScannedSpace& operator=(const ScannedSpace&) = delete;
  ~ScannedSpace();
  authoring::vob_file* file(int i) const { return vs->files[i]; }
};

// Builds a space of the sources (no scan yet): one title PGC playing them all, or
// one title PGC per source.
void MakeSpace(ScannedSpace* space, const std::vector<std::string>& sources,
               bool title_per_source = false);
// Scans with a scanner of its own; the log is captured.
authoring::engine_status Scan(ScannedSpace* space, const std::string& base_name,
                              int domain_kind = 0);

}  // namespace vobrisk::test
