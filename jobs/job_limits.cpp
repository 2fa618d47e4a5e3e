// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/job_limits.h"

#include <cstdio>

#include "authoring/dvd_description_builder.h"
#include "jobs/encode_file.h"

namespace vobrisk::jobs {

int TitlePosition(size_t index, size_t count) {
  if (count == 1) return 3;
  if (index == 0) return 1;
  return index + 1 == count ? 2 : 0;
}

namespace {

int FileChapterCount(size_t index, size_t count, double seconds, int interval) {
  return static_cast<int>(CDvdDescriptionBuilder::ChapterRanges(TitlePosition(index, count),
                                                                interval, static_cast<int>(seconds))
                              .size());
}

std::string Hms(double seconds) {
  const long s = static_cast<long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

}  // namespace

int TitleChapterCount(const std::vector<double>& durations, int interval) {
  int chapters = 0;
  for (size_t i = 0; i < durations.size(); ++i) {
    chapters += FileChapterCount(i, durations.size(), durations[i], interval);
  }
  return chapters;
}

std::string TitleLimitProblem(const std::vector<double>& durations, int interval, int title) {
  char text[512];
  const int chapters = TitleChapterCount(durations, interval);
  if (chapters > kMaxProgramsPerTitle) {
    std::snprintf(text, sizeof text,
                  "The %zu files of title %d make %d chapters, but a DVD title holds at most %d "
                  "chapters (programs and cells); remove files from the list or join short files "
                  "into longer ones",
                  durations.size(), title, chapters, kMaxProgramsPerTitle);
    return text;
  }
  for (size_t i = 0; i < durations.size(); ++i) {
    const int cells = FileChapterCount(i, durations.size(), durations[i], interval);
    if (cells > kMaxCellsPerFile) {
      std::snprintf(text, sizeof text,
                    "File %zu of title %d makes %d cells, but one file may hold at most %d; cut "
                    "it into shorter files",
                    i + 1, title, cells, kMaxCellsPerFile);
      return text;
    }
  }
  double total = 0;
  for (double d : durations) total += d;
  if (total > kMaxTitleSeconds) {
    std::snprintf(text, sizeof text,
                  "Title %d would play %s, but a title can last at most %s; remove files from "
                  "the list",
                  title, Hms(total).c_str(), Hms(kMaxTitleSeconds).c_str());
    return text;
  }
  return "";
}

std::string DiscLimitProblem(double total_seconds, const burning::DiscSize& disc) {
  const long long disc_sectors = static_cast<long long>(disc.sectors);
  const long long sectors =
      EstimatedStreamBytes(total_seconds,
                           FitVideoBitrate(total_seconds, kAudioKbps, 0, disc_sectors)) /
      2048;
  if (sectors <= disc_sectors) return "";
  char text[512];
  if (disc_sectors >= kDualLayerDiscSectors) {
    std::snprintf(text, sizeof text,
                  "The list plays %s; even at the lowest video rate that is about %lld sectors, "
                  "more than the %lld sectors of a dual-layer DVD; remove files from the list",
                  Hms(total_seconds).c_str(), sectors, kDualLayerDiscSectors);
  } else {
    std::snprintf(text, sizeof text,
                  "The list plays %s; even at the lowest video rate that is about %lld sectors, "
                  "more than the %lld sectors of the %s disc chosen; choose DVD-9 (8.5 GB) as "
                  "the disc size or remove files from the list",
                  Hms(total_seconds).c_str(), sectors, disc_sectors,
                  burning::DiscSizeLabel(disc).c_str());
  }
  return text;
}

}  // namespace vobrisk::jobs
