// SPDX-License-Identifier: GPL-3.0-or-later
// Times what adding one file costs the window: loading the encoder library,
// the probe, unloading it (jobs::ProbeFileWithLibrary). Prints, per file, the
// best of ROUNDS calls in seconds and what the probe reported.
// Usage: probe_driver LIBRARY ROUNDS FILE...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "jobs/encode_file.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: probe_driver LIBRARY ROUNDS FILE...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    double best = 1e9;
    double first = 0;
    vobrisk::jobs::ProbeInfo info;
    for (int r = 0; r < rounds; ++r) {
      auto start = std::chrono::steady_clock::now();
      info = vobrisk::jobs::ProbeFileWithLibrary(argv[1], argv[i]);
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      if (took.count() < best) best = took.count();
      if (r == 0) first = took.count();
    }
    std::printf("%.4f %.4f %.3f %d %d %s\n", best, first, info.duration, info.width, info.height,
                argv[i]);
  }
  return 0;
}
