// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/engine_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vobrisk::authoring {
namespace {

progress_hook_fn g_hook = nullptr;

// One write per line where it fits, so lines of a child process reach a reading
// parent whole.
void write_line(const char* prefix, const char* format, va_list args) {
  // Holding prefix and text in one buffer is what lets a single fwrite carry both.
  char line[2048];
  int used = std::snprintf(line, sizeof line, "%s", prefix);
  va_list copy;
  // The first formatting pass consumes the copy, because args must stay unread for the vfprintf
  // below.
  va_copy(copy, args);
  int n = std::vsnprintf(line + used, sizeof line - used, format, copy);
  va_end(copy);
  // vsnprintf's count leaves out the terminating zero, so a total equal to the buffer size already
  // means a cut text. Such a line goes out in two calls, at full length.
  if (n >= 0 && used + n < static_cast<int>(sizeof line)) {
    std::fwrite(line, 1, used + n, stderr);
  } else {
    std::fputs(prefix, stderr);
    std::vfprintf(stderr, format, args);
  }
}

}  // namespace

#define VOBRISK_LOG_FN(name, prefix)   \
  void name(const char* format, ...) { \
    va_list args;                      \
    va_start(args, format);            \
    write_line(prefix, format, args);  \
    va_end(args);                      \
  }

VOBRISK_LOG_FN(log_info, "INFO: ")
VOBRISK_LOG_FN(log_warn, "WARN: ")
VOBRISK_LOG_FN(log_error, "ERR:  ")
VOBRISK_LOG_FN(log_stat, "STAT: ")
VOBRISK_LOG_FN(log_text, "")

#undef VOBRISK_LOG_FN

void log_fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A va_list can be walked only once, and this function formats three times: the log line, the
  // measuring pass and the message. Both copies must be taken before write_line uses args.
  va_list measure, copy;
  va_copy(measure, args);
  va_copy(copy, args);
  write_line("ERR:  ", format, args);
  va_end(args);
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is the string's own terminator, which vsnprintf overwrites with a zero.
  if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, copy);
  va_end(copy);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  fatal_exit(message.c_str());
}

void fatal_exit(const char* message) {
  // A null stream flushes all open output streams, so buffered text is out before unwinding
  // starts.
  std::fflush(nullptr);
  throw engine_error{message};
}

void throw_if_failed(const engine_status& status) {
  if (!status.ok) throw engine_error{status.message};
}

void log_time(int32_t ticks) { log_text("%d.%03d", ticks / 90000, (ticks / 90) % 1000); }

void set_progress_hook(progress_hook_fn hook) { g_hook = hook; }

progress_hook_fn progress_hook() { return g_hook; }

void report_progress(int kind, double value) {
  if (g_hook) g_hook(kind, value);
}

}  // namespace vobrisk::authoring
