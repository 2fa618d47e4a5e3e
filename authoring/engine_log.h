// SPDX-License-Identifier: GPL-3.0-or-later
// Log lines of the authoring engine and its progress hook.
//
// Every line goes to standard error with one of the prefixes "INFO: ", "WARN: ",
// "ERR:  " or "STAT: ". A fatal error writes its "ERR:  " line and throws
// engine_error; the engine's entry calls catch it and return it as an engine_status,
// so the engine runs in its own program or in-process alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "encoder/quillonavs_call.h"

namespace vobrisk::authoring {

// "INFO: " + text. The text carries its own line end.
void log_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "WARN: " + text.
void log_warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "ERR:  " + text, without ending the process (for multi-line messages).
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "STAT: " + text (progress lines end in "\r" themselves).
void log_stat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text without a prefix (line feeds between lines, continuation pieces).
void log_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What a fatal error throws once its "ERR:  " line is written. `message` is the
// text of that line without the prefix and line end. Caught only at the engine's
// entry calls; the unwinding releases what the stages hold.
struct engine_error {
  std::string message;
};

// Result of an engine entry call: ok, or the reason it failed (the text of its
// last "ERR:  " line, already written to standard error).
struct engine_status {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
};

// "ERR:  " + text, then throws engine_error.
[[noreturn]] void log_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Throws engine_error with `message` without writing anything (for errors whose
// lines are written already, e.g. after several log_error lines).
[[noreturn]] void fatal_exit(const char* message);
// Throws the failure of a status back into a stage that has to stop with it.
void throw_if_failed(const engine_status& status);

// Runs one engine step and returns its fatal error, if any, as a status.
template <typename Step>
engine_status run_engine_step(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (engine_error& error) {
    return engine_status{false, std::move(error.message)};
  }
  return engine_status{};
}

// Writes a tick count as "%d.%03d" (seconds, milliseconds; both truncating).
void log_time(int32_t ticks);

// Progress of the engine: QUILLONAVS_AUTHOR_PERCENT (scanner, titles only) and
// QUILLONAVS_NAVFIX_PERCENT (navigation-pack fix), the kinds every stage shares
// (encoder/quillonavs_call.h). The result is not looked at by the engine.
using progress_hook_fn = int (*)(int kind, double value);

// The hook is one global for the whole engine; nullptr (the default) reports nothing.
void set_progress_hook(progress_hook_fn hook);
progress_hook_fn progress_hook();
// Calls the hook when one is set.
void report_progress(int kind, double value);

}  // namespace vobrisk::authoring
