// The delivered rate and the decoder buffer, whatever the number of lanes.
#include <gtest/gtest.h>
#include <sched.h>

#include "jobs/encode_file.h"
#include "tests/encoder/encoder_support.h"
#include "tests/encoder/stream_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

constexpr int kDvdBufferUnits = 112;  // 1,835,008 bits
constexpr int64_t kDvdBufferBytes = kDvdBufferUnits * 16384 / 8;

// Runs `body` allowed on the first `cores` cores only: the encoder runs one
// lane per core it may use.
template <typename Body>
void OnCores(int cores, Body body) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < cores) GTEST_SKIP() << "fewer than " << cores << " cores";
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < cores; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &set);
      n++;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  body();
  sched_setaffinity(0, sizeof before, &before);
}

// Encodes `source` fitted to a list of `total_seconds` (0: the file alone) on
// each core count and checks the delivered rate and the buffer, and that
// every core count wrote the same bytes.
void ExpectRateAndBuffer(const std::string& source, double total_seconds,
                         std::initializer_list<int> core_counts, bool fast = false) {
  std::string dir = ScratchDir("rate_" + source + std::to_string(static_cast<int>(total_seconds)));
  int request = jobs::FitVideoBitrate(total_seconds > 0 ? total_seconds : 10);
  std::string first_bytes;
  for (int cores : core_counts) {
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

// A full 2 h 42 min list: the lowest rate a single-layer disc gives.
TEST(Rate, NoiseAtTheRateOfAFullSingleLayer) { ExpectRateAndBuffer("noisy", 9720, {1, 2, 4}); }

// A one-hour list: a middle rate, full frame.
TEST(Rate, DetailAtTheRateOfAnHourList) { ExpectRateAndBuffer("detail", 3600, {4}); }

// Read and coded once, without a plan: the feedback alone keeps the rate,
// also where the noise starts after calm pictures.
TEST(Rate, FastEncodingKeepsTheRateAndTheBuffer) {
  ExpectRateAndBuffer("noisy", 3600, {1, 4}, true);
  ExpectRateAndBuffer("calm_then_noisy", 9720, {2, 3}, true);
}

// A short list asks for the peak: the buffer holds while every group is
// as large as it may be.
TEST(Rate, NoiseAtThePeakKeepsTheBuffer) { ExpectRateAndBuffer("noisy", 0, {4, 3}); }

// At the peak, groups after calm ones start at the finest quality unmeasured;
// the first noisy ones cannot fit there and are measured and coded again.
TEST(Rate, CalmThenNoiseAtThePeakKeepsTheBuffer) {
  ExpectRateAndBuffer("calm_then_noisy", 0, {1, 4, 2});
}

}  // namespace
}  // namespace vobrisk::test
