// SPDX-License-Identifier: GPL-3.0-or-later
// Calls of the library side by side: each keeps its own reasons and its own
// share of FFmpeg's log, and the track listing runs beside them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "encoder/quillonavs_call.h"
#include "jobs/encode_file.h"
#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

struct Heard {
  std::mutex lock;
  std::vector<std::string> reasons;
  int positions = 0;
};

int HearPosition(void* context, int kind, double) {
  if (kind == QUILLONAVS_ENCODE_POSITION) static_cast<Heard*>(context)->positions++;
  return 0;
}

void HearReason(void* context, const char* line) {
  auto* heard = static_cast<Heard*>(context);
  std::lock_guard<std::mutex> hold(heard->lock);
  heard->reasons.push_back(line);
}

TEST(LibraryCalls, SideBySideCallsKeepTheirOwnReasons) {
  const std::string damaged = UnconvertiblePictures();
  const std::string clean = Source("xvid_mp3_cbr");
  const std::string dir = ScratchDir("calls_side_by_side");
  void* library = dlopen(jobs::EncoderLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << "the encoder library is not built";
  auto entry = reinterpret_cast<quillonavs_call_fn>(dlsym(library, QUILLONAVS_CALL_ENTRY));
  ASSERT_NE(entry, nullptr);
  auto call = [&](const std::string& source, const std::string& output, Heard* heard) {
    jobs::EncodeRequest r;
    r.source = source;
    r.output = output;
    const jobs::LibraryRequest request(r);
    const quillonavs_sink sink{heard, &HearPosition, &HearReason};
    return entry(&request.request(), &sink);
  };

  Heard clean_heard;
  int clean_result = -1;
  std::atomic<bool> clean_done{false};
  std::thread encoding([&] {
    clean_result = call(clean, dir + "/clean.vob", &clean_heard);
    clean_done = true;
  });
  // Beside it: the damaged file fails again and again, and the tracks are listed.
  int failures = 0;
  int listings = 0;
  Heard damaged_heard;
  while (!clean_done || failures == 0) {
    EXPECT_EQ(call(damaged, dir + "/damaged.vob", &damaged_heard), QUILLONAVS_FAILED);
    ++failures;
    std::string listing;
    ASSERT_EQ(jobs::ListTracks(clean, &listing), 0);
    EXPECT_EQ(listing.rfind("audio\t1\t", 0), 0u) << listing;
    ++listings;
  }
  encoding.join();
  dlclose(library);

  EXPECT_EQ(clean_result, QUILLONAVS_DONE);
  EXPECT_GT(clean_heard.positions, 0);
  // The damaged file's decoder complaints are not the clean file's damage.
  for (const std::string& reason : clean_heard.reasons) {
    EXPECT_EQ(reason.find("damaged"), std::string::npos) << reason;
  }
  ASSERT_FALSE(damaged_heard.reasons.empty());
  EXPECT_EQ(damaged_heard.reasons.back(),
            "no picture could be converted from " + damaged + "; nothing written");
  for (const std::string& reason : damaged_heard.reasons) {
    EXPECT_EQ(reason.find(clean), std::string::npos) << reason;
  }
  EXPECT_GT(listings, 0);
}

}  // namespace
}  // namespace vobrisk::test
