// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of libquillonavs.so.
#include <cstdio>
#include <string>

#include "encoder/media.h"
#include "encoder/options.h"
#include "encoder/probe.h"

extern "C" __attribute__((visibility("default"))) int divx_to_vob(int count, char** vector) {
  quillonavs::LogScope log;
  quillonavs::EncodeOptions options;
  std::string error;
  if (!quillonavs::ParseVector(count, vector, &options, &error)) {
    std::fprintf(stderr, "encoder: %s\n", error.c_str());
    return 1;
  }
  if (options.probe) return quillonavs::Probe(options);
  return quillonavs::Encode(options);
}
