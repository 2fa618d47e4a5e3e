// SPDX-License-Identifier: GPL-3.0-or-later
// Small owners and helpers around the FFmpeg structures the encoder uses.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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

// One call's share of FFmpeg's log: its error lines go to stderr (prefixed,
// at most 20 per call) and the multiplexer's buffer underflows and the other
// errors are counted for the call. FFmpeg's log callback is installed once for
// the process and finds the scope of a line through the thread that logs it
// (the call's thread, threads made with CallThread) or through the codec
// context (`opaque` = the scope, for FFmpeg's own worker threads). Lines of no
// call go to stderr. The static counters read the calling thread's scope.
class LogScope {
 public:
  explicit LogScope(const Sink& sink);
  ~LogScope();
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;

  static int Underflows();
  static int Errors();  // other error lines, e.g. of a decoder on damaged data
  // Forgets the error lines counted after Errors() returned `count`.
  static void ForgetErrorsSince(int count);
  // This thread's scope, or null.
  static LogScope* Current();

  // Makes `scope` the scope of this thread while it lives.
  class Binding {
   public:
    explicit Binding(LogScope* scope);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

   private:
    LogScope* previous_;
  };

  void Line(int level, const char* line);
  const Sink& sink() const { return sink_; }

 private:
  std::atomic<int> underflows_{0};
  std::atomic<int> logged_lines_{0};
  std::atomic<int> errors_{0};
  Sink sink_;
  Binding binding_{this};
};

// A line of the calling thread's call: see Sink::Tell (stderr only outside a call).
void Tell(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A thread that belongs to the calling thread's call (see LogScope).
template <class F, class... Args>
std::thread CallThread(F&& f, Args&&... args) {
  return std::thread([scope = LogScope::Current(), f = std::forward<F>(f),
                      ... args = std::forward<Args>(args)]() mutable {
    LogScope::Binding binding(scope);
    std::invoke(f, args...);
  });
}

// Number of processor cores to use: those this process may run on, at most
// VOBRISK_CORES when that holds a positive number; 1 to 64. Any thread.
int CoreCount();

}  // namespace quillonavs
