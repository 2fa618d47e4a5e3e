// SPDX-License-Identifier: GPL-3.0-or-later
// The delivered rate and the decoder buffer, whatever the number of lanes.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "jobs/encode_file.h"
#include "tests/encoder/encoder_support.h"
#include "tests/encoder/stream_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

constexpr int kDvdBufferUnits = 112;  // 1,835,008 bits
constexpr int64_t kDvdBufferBytes = kDvdBufferUnits * 16384 / 8;

int UsableCores() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Runs `body` allowed on the first `cores` cores only (at most the usable ones):
// the encoder runs one lane per core it may use.
template <typename Body>
void OnCores(int cores, Body body) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < cores; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &set);
      n++;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  // The test runner caps the encoder's cores; here the count is the point.
  const char* cap = std::getenv("VOBRISK_CORES");
  const std::string saved = cap ? cap : "";
  setenv("VOBRISK_CORES", std::to_string(cores).c_str(), 1);
  body();
  if (cap) {
    setenv("VOBRISK_CORES", saved.c_str(), 1);
  } else {
    unsetenv("VOBRISK_CORES");
  }
  sched_setaffinity(0, sizeof before, &before);
}

// Encodes `source` fitted to a list of `total_seconds` (0: the file alone) on
// each core count and checks the delivered rate and the buffer, and that
// every core count wrote the same bytes. Core counts the machine lacks are
// left out and added to `missing`, for the test to say so.
void ExpectRateAndBuffer(const std::string& source, double total_seconds,
                         std::initializer_list<int> core_counts, std::vector<int>* missing,
                         bool fast = false) {
  std::string dir = ScratchDir("rate_" + source + std::to_string(static_cast<int>(total_seconds)));
  int request = jobs::FitVideoBitrate(total_seconds > 0 ? total_seconds : 10);
  std::string first_bytes;
  for (int cores : core_counts) {
    if (cores > UsableCores()) {
      missing->push_back(cores);
      continue;
    }
    SCOPED_TRACE(testing::Message() << source << " at " << request << " kbit/s on " << cores
                                    << " cores" << (fast ? ", fast" : ""));
    std::string out =
        dir + "/" + source + std::to_string(request) + "_" + std::to_string(cores) + ".vob";
    EncodeSetup setup;
    setup.total_seconds = total_seconds;
    setup.fast = fast;
    EncodeRun run;
    OnCores(cores, [&] { run = EncodeWithJobRules(Source(source), out, setup); });
    ASSERT_EQ(run.result, 0) << run.errors;
    ProgramStream ps = ReadProgramStream(out);
    ASSERT_TRUE(ps.error.empty()) << ps.error;
    ASSERT_FALSE(ps.pictures.empty());
    // Every source is 10 s long: no group is lost or doubled.
    EXPECT_NEAR(static_cast<double>(ps.pictures.size()) * ps.frame_seconds, 10, 0.1);
    int64_t bytes = 0;
    for (const PsPicture& p : ps.pictures) bytes += p.bytes;
    double kbps = bytes * 8.0 / (ps.pictures.size() * ps.frame_seconds) / 1000;
    // At the peak the content may not need it all; below it, neither more
    // nor less than asked.
    if (request < jobs::PeakVideoKbps()) {
      EXPECT_GE(kbps, request * 0.97);
    }
    EXPECT_LE(kbps, request * 1.03);
    ASSERT_FALSE(ps.vbv_buffer_sizes.empty());
    for (int size : ps.vbv_buffer_sizes) {
      ASSERT_EQ(size, kDvdBufferUnits);
    }
    BufferRun buffer = RunVideoBuffer(ps, kDvdBufferBytes);
    EXPECT_EQ(buffer.overflows, 0) << "peak " << buffer.peak;
    EXPECT_EQ(buffer.underflows, 0) << "short by " << buffer.worst_shortfall;
    std::string bytes_now = ReadAll(out);
    if (first_bytes.empty()) {
      first_bytes = bytes_now;
    } else {
      EXPECT_TRUE(bytes_now == first_bytes) << "differs from the first core count's file";
    }
  }
}

std::string Cores(const std::vector<int>& counts) {
  std::string text;
  for (int n : counts) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text + " cores: this machine lets the test use " + std::to_string(UsableCores());
}

// A full 2 h 42 min list: the lowest rate a single-layer disc gives.
TEST(Rate, NoiseAtTheRateOfAFullSingleLayer) {
  std::vector<int> missing;
  ExpectRateAndBuffer("noisy", 9720, {1, 2, 4}, &missing);
  if (!missing.empty()) GTEST_SKIP() << "not run on " << Cores(missing);
}

// A one-hour list: a middle rate, full frame.
TEST(Rate, DetailAtTheRateOfAnHourList) {
  std::vector<int> missing;
  ExpectRateAndBuffer("detail", 3600, {4}, &missing);
  if (!missing.empty()) GTEST_SKIP() << "not run on " << Cores(missing);
}

// The fast coding (no rate-distortion decisions) keeps more of what the
// measuring pass saw: the rate and the buffer still hold, also where the
// noise starts after calm pictures, and every core count writes the same bytes.
TEST(Rate, FastEncodingKeepsTheRateAndTheBuffer) {
  std::vector<int> missing;
  ExpectRateAndBuffer("noisy", 3600, {1, 4}, &missing, true);
  ExpectRateAndBuffer("calm_then_noisy", 9720, {2, 3}, &missing, true);
  if (!missing.empty()) GTEST_SKIP() << "not run on " << Cores(missing);
}

// A short list asks for the peak: the buffer holds while every group is
// as large as it may be.
TEST(Rate, NoiseAtThePeakKeepsTheBuffer) {
  std::vector<int> missing;
  ExpectRateAndBuffer("noisy", 0, {4}, &missing);
  if (!missing.empty()) GTEST_SKIP() << "not run on " << Cores(missing);
}

// At the peak, groups after calm ones start at the finest quality unmeasured;
// the first noisy ones cannot fit there and are measured and coded again.
TEST(Rate, CalmThenNoiseAtThePeakKeepsTheBuffer) {
  std::vector<int> missing;
  ExpectRateAndBuffer("calm_then_noisy", 0, {1, 4, 2}, &missing);
  if (!missing.empty()) GTEST_SKIP() << "not run on " << Cores(missing);
}

}  // namespace
}  // namespace vobrisk::test
