// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of libquillonavs.so.
#include <string>

#include "encoder/media.h"
#include "encoder/options.h"
#include "encoder/probe.h"
#include "encoder/quillonavs_call.h"

// Turns a C request into options and returns what the probe or the encode gives; a null or
// rejected request ends in QUILLONAVS_FAILED with a message to the sink.
extern "C" __attribute__((visibility("default"))) int quillonavs_call(
    const quillonavs_request* request, const quillonavs_sink* sink) {
  quillonavs::EncodeOptions options;
  const quillonavs::Sink tell(sink);
  if (!request) {
    tell.Tell("no request");
    return QUILLONAVS_FAILED;
  }
  std::string error;
  if (!quillonavs::ReadRequest(*request, sink, &options, &error)) {
    tell.Tell("%s", error.c_str());
    return QUILLONAVS_FAILED;
  }
  // Lives until the probe or encode has returned, so FFmpeg log lines can find this call's scope.
  quillonavs::LogScope log(options.sink);
  if (options.probe) return quillonavs::Probe(options);
  return quillonavs::Encode(options);
}
