// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoder/media.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace quillonavs {
namespace {

thread_local LogScope* t_scope = nullptr;

// The scopes of the calls running now: a codec context's `opaque` is taken for
// a scope only when it is one of them.
std::mutex g_scopes_lock;
std::set<const LogScope*> g_scopes;

LogScope* ScopeOf(void* avcl) {
  if (t_scope) return t_scope;
  if (!avcl) return nullptr;
  const AVClass* cls = *static_cast<const AVClass* const*>(avcl);
  if (!cls || std::strcmp(cls->class_name, "AVCodecContext") != 0) return nullptr;
  auto* scope = static_cast<LogScope*>(static_cast<AVCodecContext*>(avcl)->opaque);
  std::lock_guard<std::mutex> hold(g_scopes_lock);
  return g_scopes.count(scope) ? scope : nullptr;
}

void LogLine(void* avcl, int level, const char* fmt, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int prefix = 1;
  av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
  if (LogScope* scope = ScopeOf(avcl)) {
    scope->Line(level, line);
  } else {
    std::fprintf(stderr, "encoder: %s", line);
  }
}

// Demuxers that read one file and never open another: AVI, Matroska/WebM,
// QuickTime/MP4/3GP, MPEG-PS/TS, raw elementary streams, WMV/ASF, FLV, Ogg,
// and sound-only formats (so a file without a picture is told apart from one
// that cannot be read).
const char kSingleFileFormats[] =
    "avi,matroska,webm,mov,mp4,m4a,3gp,mpeg,mpegts,mpegvideo,m4v,flv,asf,ogg,nut,rm,mp3,wav,ac3,"
    "eac3,aac,flac,h264,hevc,dv,yuv4mpegpipe,ivf,obu";

// What a demuxer may open: only the file it was given. Nested opens (MP4 data
// references, a playlist's entries) are refused, whatever the protocol.
struct OpenGuard {
  std::string url;
  std::string companion;  // a second file the demuxer needs (VobSub's .sub), or empty
  std::string refused;    // why the last open was refused, for the caller's message
  // Reading from memory (OpenMemoryInput): the bytes, where the reading is, and
  // the context over them.
  std::string bytes;
  size_t at = 0;
  AVIOContext* memory = nullptr;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
  auto* g = static_cast<OpenGuard*>(opaque);
  const size_t n = std::min(static_cast<size_t>(size), g->bytes.size() - g->at);
  if (n == 0) return AVERROR_EOF;
  std::memcpy(buffer, g->bytes.data() + g->at, n);
  g->at += n;
  return static_cast<int>(n);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* g = static_cast<OpenGuard*>(opaque);
  const auto size = static_cast<int64_t>(g->bytes.size());
  if (whence & AVSEEK_SIZE) return size;
  int64_t to = offset;
  if ((whence & 3) == SEEK_CUR) to += static_cast<int64_t>(g->at);
  if ((whence & 3) == SEEK_END) to += size;
  if (to < 0 || to > size) return AVERROR(EINVAL);
  g->at = static_cast<size_t>(to);
  return to;
}

// Empty when `url` names a regular file; else why it may not be opened. A pipe
// would block open() until something writes to it (deaf to every stop), a
// device may never end: neither is looked at beyond a non-blocking open.
std::string NotARegularFile(const std::string& url) {
  const std::string path = url.compare(0, 5, "file:") == 0 ? url.substr(5) : url;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";  // the open names the reason
  if (!S_ISREG(st.st_mode)) {
    return S_ISDIR(st.st_mode) ? "it is a folder, not a file"
                               : "it is a pipe or device, not a file";
  }
  // Swapped for a pipe since the look: a non-blocking open cannot hang on it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular ? "" : "it is a pipe or device, not a file";
}

int GuardedOpen(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
                AVDictionary** options) {
  auto* guard = static_cast<OpenGuard*>(s->opaque);
  if (!guard || (flags & AVIO_FLAG_WRITE) ||
      (guard->url != url && (guard->companion.empty() || guard->companion != url))) {
    return AVERROR(EPERM);
  }
  guard->refused = NotARegularFile(url);
  if (!guard->refused.empty()) return AVERROR(EPERM);
  av_dict_set(options, "protocol_whitelist", "file", 0);
  return avio_open2(pb, url, flags, &s->interrupt_callback, options);
}

}  // namespace

void InputClose::operator()(AVFormatContext* f) const {
  auto* guard = static_cast<OpenGuard*>(f->opaque);
  avformat_close_input(&f);
  if (guard && guard->memory) {
    av_freep(&guard->memory->buffer);
    avio_context_free(&guard->memory);
  }
  delete guard;
}

std::string FileUrl(const std::string& path) {
  if (!path.empty() && path[0] != '/') return "file:./" + path;
  return "file:" + path;
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

InputPtr OpenInput(const std::string& path, bool read_stream_info, std::string* error) {
  return OpenInputOf(path, read_stream_info, kSingleFileFormats, "", error);
}

InputPtr OpenInputOf(const std::string& path, bool read_stream_info, const char* formats,
                     const std::string& companion, std::string* error) {
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) {
    *error = "out of memory";
    return nullptr;
  }
  const std::string url = FileUrl(path);
  raw->opaque = new OpenGuard{url, companion.empty() ? std::string() : FileUrl(companion)};
  raw->io_open = GuardedOpen;
  AVDictionary* opts = nullptr;
  // A crafted file must not make a demuxer open other files or the network.
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  av_dict_set(&opts, "enable_drefs", "0", 0);
  // Single-file containers only: playlists and concatenation lists would make
  // the demuxer open whatever files they name.
  av_dict_set(&opts, "format_whitelist", formats, 0);
  void* guard = raw->opaque;
  int rc = avformat_open_input(&raw, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) {
    const std::string refused = static_cast<OpenGuard*>(guard)->refused;
    delete static_cast<OpenGuard*>(guard);
    *error = refused.empty() ? AvError(rc) : refused;
    return nullptr;  // avformat_open_input frees the context on failure
  }
  InputPtr input(raw);
  if (read_stream_info) {
    rc = avformat_find_stream_info(input.get(), nullptr);
    if (rc < 0) {
      *error = AvError(rc);
      return nullptr;
    }
  }
  return input;
}

InputPtr OpenMemoryInput(const std::string& path, std::string bytes, const char* formats,
                         std::string* error) {
  constexpr int kBufferSize = 32768;
  auto guard = std::make_unique<OpenGuard>();
  guard->url = FileUrl(path);
  guard->bytes = std::move(bytes);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer) {
    guard->memory =
        avio_alloc_context(buffer, kBufferSize, 0, guard.get(), &ReadMemory, nullptr, &SeekMemory);
  }
  AVFormatContext* raw = guard->memory ? avformat_alloc_context() : nullptr;
  if (!raw) {
    if (guard->memory)
      av_freep(&guard->memory->buffer);
    else
      av_free(buffer);
    avio_context_free(&guard->memory);
    *error = "out of memory";
    return nullptr;
  }
  raw->pb = guard->memory;
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  raw->io_open = GuardedOpen;  // the demuxer opens nothing else
  raw->opaque = guard.get();
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "format_whitelist", formats, 0);
  int rc = avformat_open_input(&raw, guard->url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (rc < 0) {
    av_freep(&guard->memory->buffer);
    avio_context_free(&guard->memory);
    *error = AvError(rc);
    return nullptr;
  }
  guard.release();  // InputClose frees it with the context
  InputPtr input(raw);
  rc = avformat_find_stream_info(input.get(), nullptr);
  if (rc < 0) {
    *error = AvError(rc);
    return nullptr;
  }
  return input;
}

PictureRect PlacePicture(const EncodeOptions& o, int source_width, int source_height,
                         AVRational source_sar) {
  int frame_w = 0;
  int frame_h = 0;
  FrameSize(o, &frame_w, &frame_h);
  double sar = source_sar.num > 0 && source_sar.den > 0 ? av_q2d(source_sar) : 1.0;
  double shape = source_width * sar / std::max(1, source_height);  // source display aspect
  // Display width of one output pixel relative to its height.
  double pixel = static_cast<double>(o.aspect_num) / o.aspect_den * frame_h / frame_w;
  double w = 0;
  double h = 0;
  bool free_dimension = o.scale.width < 0 || o.scale.height < 0;
  if (o.scale.width > 0 && o.scale.height > 0) {
    w = o.scale.width;
    h = o.scale.height;
  } else if (o.scale.height > 0) {
    h = o.scale.height;
    w = shape * h / pixel;
  } else if (o.scale.width > 0) {
    w = o.scale.width;
    h = w * pixel / shape;
  } else {
    w = frame_w;
    h = w * pixel / shape;
  }
  if (free_dimension) {
    // Keep the shape and stay inside the frame.
    if (w > frame_w) {
      w = frame_w;
      h = w * pixel / shape;
    }
    if (h > frame_h) {
      h = frame_h;
      w = shape * h / pixel;
    }
  }
  auto even = [](double v, int limit) {
    int r = static_cast<int>(std::lround(v / 2)) * 2;
    return std::clamp(r, 2, limit & ~1);
  };
  PictureRect rect;
  rect.width = even(w, frame_w);
  rect.height = even(h, frame_h);
  rect.x = ((frame_w - rect.width) / 2) & ~1;
  rect.y = ((frame_h - rect.height) / 2) & ~1;
  return rect;
}

// The library is unloaded after its calls: FFmpeg must not keep a writer in it.
__attribute__((destructor)) void ForgetLogWriter() { av_log_set_callback(av_log_default_callback); }

LogScope::LogScope(const Sink& sink) : sink_(sink) {
  // Installed once: a per-call swap would take the lines of a call beside.
  static std::once_flag installed;
  std::call_once(installed, [] { av_log_set_callback(LogLine); });
  std::lock_guard<std::mutex> hold(g_scopes_lock);
  g_scopes.insert(this);
}

LogScope::~LogScope() {
  std::lock_guard<std::mutex> hold(g_scopes_lock);
  g_scopes.erase(this);
}

void LogScope::Line(int /*level*/, const char* line) {
  // The picture encoder's own buffer model: the lanes keep the real buffer
  // (each group is checked and coded again when it does not fit), and that
  // model, started afresh for every group, misses what the others left.
  if (std::strstr(line, "rc buffer underflow")) return;
  // The multiplexer's complaints about its buffers (a dense subtitle track
  // can cause them) say nothing about damage to the source.
  if (std::strstr(line, "buffer underflow") || std::strstr(line, "packet too large")) {
    underflows_++;
  } else {
    errors_++;
  }
  // Damaged files can make a decoder complain on every frame.
  if (logged_lines_++ < 20) std::fprintf(stderr, "encoder: %s", line);
}

void Tell(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const Sink none;
  (t_scope ? t_scope->sink() : none).Tell("%s", text);
}

LogScope::Binding::Binding(LogScope* scope) : previous_(t_scope) { t_scope = scope; }
LogScope::Binding::~Binding() { t_scope = previous_; }

LogScope* LogScope::Current() { return t_scope; }
int LogScope::Underflows() { return t_scope ? t_scope->underflows_.load() : 0; }
int LogScope::Errors() { return t_scope ? t_scope->errors_.load() : 0; }
void LogScope::ForgetErrorsSince(int count) {
  if (t_scope) t_scope->errors_ = std::min<int>(t_scope->errors_, count);
}

int CoreCount() {
  // The cores this process may run on (a container or taskset may allow fewer
  // than the machine has).
  cpu_set_t set;
  long n = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
  if (n < 1) n = sysconf(_SC_NPROCESSORS_ONLN);
  if (n < 1) n = std::thread::hardware_concurrency();
  // VOBRISK_CORES=N leaves the other cores to the rest of the machine (a test
  // runner starting several encodes at once, a user who wants to work on).
  if (const char* cap = std::getenv("VOBRISK_CORES")) {
    char* end = nullptr;
    long wanted = std::strtol(cap, &end, 10);
    if (end != cap && *end == '\0' && wanted >= 1) n = std::min(n, wanted);
  }
  return static_cast<int>(std::clamp<long>(n, 1, 64));
}

}  // namespace quillonavs
