// SPDX-License-Identifier: GPL-3.0-or-later
// Log lines of the authoring engine and its progress hook.
//
// Every line goes to standard error with one of the prefixes "INFO: ", "WARN: ",
// "ERR:  " or "STAT: ". A fatal error writes its "ERR:  " line and ends the process
// with exit status 1 (the engine runs in its own child process, so this never takes
// the application down).
#pragma once

#include <cstdint>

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
// "ERR:  " + text, then exit status 1.
[[noreturn]] void log_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Flushes the standard streams and ends the process with exit status 1.
[[noreturn]] void fatal_exit();
// For test harnesses that must survive a fatal error: the handler is called
// instead of ending the process and must not return (it jumps out). nullptr
// restores the exit.
using fatal_handler_fn = void (*)();
void set_fatal_handler(fatal_handler_fn handler);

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
