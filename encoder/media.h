// SPDX-License-Identifier: GPL-3.0-or-later
// Small owners and helpers around the FFmpeg structures the encoder uses.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

#include "encoder/options.h"

namespace quillonavs {

struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct InputClose {
  void operator()(AVFormatContext* f) const;  // also frees what OpenInput attached
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;

// "file:" URL of a local path; a name starting with "-" or holding ":" stays a
// plain file name.
std::string FileUrl(const std::string& path);

// Opens a local file for reading with only the file protocol allowed. Returns
// null (and sets *error) when it is not a media file FFmpeg can read.
InputPtr OpenInput(const std::string& path, bool read_stream_info, std::string* error);
// As OpenInput with the demuxers named in `formats` (comma-separated); the
// demuxer may also open `companion` when it is not empty.
InputPtr OpenInputOf(const std::string& path, bool read_stream_info, const char* formats,
                     const std::string& companion, std::string* error);

// As OpenInputOf (reading stream info), reading `bytes`, the contents of the
// file `path` (which names the input), instead of the file itself.
InputPtr OpenMemoryInput(const std::string& path, std::string bytes, const char* formats,
                         std::string* error);

std::string AvError(int code);

// Where the scaled source sits inside the output frame.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
};
PictureRect PlacePicture(const EncodeOptions& options, int source_width, int source_height,
                         AVRational source_sar);

// Sends FFmpeg's error lines to stderr (prefixed, at most 20 per call) and
// counts the multiplexer's buffer underflows, for the duration of one call.
class LogScope {
 public:
  LogScope();
  ~LogScope();
  static int Underflows();
  static int Errors();  // other error lines, e.g. of a decoder on damaged data
  // Forgets the error lines counted after Errors() returned `count`.
  static void ForgetErrorsSince(int count);
};

// Number of processor cores to use: those this process may run on, at most
// VOBRISK_CORES when that holds a positive number; 1 to 64. Any thread.
int CoreCount();

}  // namespace quillonavs
