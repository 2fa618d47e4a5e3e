// SPDX-License-Identifier: GPL-3.0-or-later
// Times what adding one file costs the window: loading the encoder library,
// the probe, unloading it (jobs::EncodeFileWithLibrary). Prints, per file, the
// best of ROUNDS calls in seconds and what the probe reported.
// Usage: probe_driver LIBRARY ROUNDS FILE...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "jobs/encode_file.h"

namespace {
double g_report[3];
int Callback(int kind, double value) {
  if (kind <= -1 && kind >= -3) g_report[-kind - 1] = value;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: probe_driver LIBRARY ROUNDS FILE...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    vobrisk::jobs::EncodeRequest request;
    request.source = argv[i];
    request.output = "/dev/null";
    request.probe = 1;
    request.callback = &Callback;
    double best = 1e9;
    double first = 0;
    for (int r = 0; r < rounds; ++r) {
      g_report[0] = g_report[1] = g_report[2] = 0;
      auto start = std::chrono::steady_clock::now();
      vobrisk::jobs::EncodeFileWithLibrary(argv[1], request);
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      if (took.count() < best) best = took.count();
      if (r == 0) first = took.count();
    }
    std::printf("%.4f %.4f %.3f %d %d %s\n", best, first, g_report[0], static_cast<int>(g_report[1]),
                static_cast<int>(g_report[2]), argv[i]);
  }
  return 0;
}
