// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of the DVD format and of the authoring engine that the source list
// alone decides, checked when a job starts so that no list is refused after
// hours of encoding. Written for any title layout: each title is the list of
// its files' durations, in playing order.
#pragma once

#include <string>
#include <vector>

#include "burning/disc_size.h"

namespace vobrisk::jobs {

// Program numbers of a program chain are 8 bits wide: at most 255 programs,
// and every chapter of our titles is a program of one cell.
inline constexpr int kMaxProgramsPerTitle = 255;
// Cell ids inside one VOB file are 8 bits wide as well.
inline constexpr int kMaxCellsPerFile = 255;
// The engine keeps title times as 90 kHz ticks in signed 32-bit integers.
inline constexpr double kMaxTitleSeconds = 2147483647.0 / 90000.0;
// A dual-layer DVD in 2048-byte sectors.
inline constexpr long long kDualLayerDiscSectors = 4150390;

// The engine's position code of file `index` of a title of `count` files:
// 3 the only file, 1 the first, 2 the last, 0 one in between.
int TitlePosition(size_t index, size_t count);

// Chapters (each a program and a cell) the chapter rule cuts into one title
// of these durations (seconds) every `interval` seconds.
int TitleChapterCount(const std::vector<double>& durations, int interval);

// Empty when one title of these files fits every limit; otherwise a message
// that names the limit and what to do. `title` counts from 1.
std::string TitleLimitProblem(const std::vector<double>& durations, int interval, int title);

// Empty when a movie of `total_seconds` at the video rate fitted to `disc` fits
// it; otherwise the message, which names the disc and a larger one if any.
std::string DiscLimitProblem(double total_seconds, const burning::DiscSize& disc);

}  // namespace vobrisk::jobs
