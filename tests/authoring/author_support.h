// SPDX-License-Identifier: GPL-3.0-or-later
// Folders authored from generated program streams, and readers of what they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"

namespace vobrisk::test {

struct AuthoredFolder {
  std::string folder;                // holds VIDEO_TS and AUDIO_TS
  std::vector<std::string> sources;  // program streams in title order
  std::vector<double> seconds;       // their running times (ffprobe)
  int chapters = 0;                  // chapter ranges the builder made
  int run_result = -1;
  std::string last_error;
};

// Running time of a media file in seconds, from ffprobe.
double ProbeSeconds(const std::string& path);

// Authors the streams as a job does: one title set, one title PGC with a
// no-operation post-command, chapters every `interval` seconds. Cached per
// process by name.
const AuthoredFolder& AuthorStreams(const std::string& name,
                                    const std::vector<DvdStreamSpec>& specs, int interval = 300);

// Runs a program (no shell) with standard output and error both into a file;
// returns its exit status, -1 when it did not exit normally.
int RunToFile(const std::vector<std::string>& argv, const std::string& output_file);

std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Captures what is written to standard error (fd 2) while alive.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string Finish();  // stops capturing and returns the text

 private:
  int saved_ = -1;
  std::string path_;
  bool done_ = false;
};

}  // namespace vobrisk::test
