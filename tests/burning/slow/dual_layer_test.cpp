// SPDX-License-Identifier: GPL-3.0-or-later
// A movie larger than a single-layer disc, authored and written as a DVD-9
// image: readers nobody here wrote find the movie, the layer break falls where a
// cell starts in the first layer, and playback runs across it.
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "authoring/dvd_description_builder.h"
#include "burning/burn_session.h"
#include "burning/disc_size.h"
#include "tests/burning/fake_burn_library.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

int IgnoreEvents(int, void*, long long*, long long*) { return 0; }

// A low-complexity picture coded near the peak rate: few seconds of encoding
// make many sectors.
std::string PeakRateStream() {
  return FfmpegFixture("dvd_pal_43_flat_peak_60s.mpg",
                       {"-f",          "lavfi", "-i",       "color=c=0x336699:size=720x576:rate=25",
                        "-f",          "lavfi", "-i",       "sine=frequency=440:sample_rate=48000",
                        "-t",          "60",    "-map",     "0:v",
                        "-map",        "1:a",   "-c:v",     "mpeg2video",
                        "-b:v",        "8500k", "-minrate", "8500k",
                        "-maxrate",    "8500k", "-bufsize", "1835k",
                        "-g",          "15",    "-bf",      "2",
                        "-aspect",     "4:3",   "-pix_fmt", "yuv420p",
                        "-c:a",        "ac3",   "-b:a",     "448k",
                        "-ac",         "2",     "-ar",      "48000",
                        "-f",          "dvd",   "-muxrate", "10080000",
                        "-packetsize", "2048"});
}

class DualLayerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Gigabytes: never left behind.
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }
  std::string scratch_;
};

TEST_F(DualLayerTest, Dvd9ImageBreaksAtACellAndPlaysAcrossIt) {
  scratch_ = ScratchDir("dual_layer_dvd9");
  struct statvfs fs {};
  // The VOB files and the image, about 4.9 GB each.
  if (::statvfs(scratch_.c_str(), &fs) == 0 &&
      static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 12ull << 30) {
    GTEST_SKIP() << "needs 12 GB free beside " << scratch_;
  }
  const std::string stream = PeakRateStream();
  const std::uintmax_t stream_bytes = std::filesystem::file_size(stream);
  ASSERT_GT(stream_bytes, 60u << 20) << "the source should run near the peak rate";
  // Enough copies of the minute for more than a single layer holds.
  const int copies = static_cast<int>(kDvd5Sectors * 2048 / stream_bytes) + 3;
  const std::string movie = scratch_ + "/long/";
  {
    CDvdDescriptionBuilder builder;
    ASSERT_EQ(builder.SetOutputFolder(movie.c_str()), 0);
    builder.AddTitleSet();
    builder.AddTitleProgramChain(3, 0);
    // Each source by a name of its own (a file listed twice is one source).
    for (int i = 0; i < copies; ++i) {
      const std::string name = scratch_ + "/part" + std::to_string(i) + ".mpg";
      std::error_code error;
      std::filesystem::create_hard_link(stream, name, error);
      if (error) std::filesystem::create_symlink(stream, name);
      const int position = i == 0 ? 1 : i + 1 == copies ? 2 : 0;
      builder.AddSource(name.c_str(), position, 300, 60);
    }
    builder.MenuLanguage();
    ASSERT_EQ(builder.Run(), 0) << builder.LastError();
  }

  const std::string image = scratch_ + "/long.iso";
  auto library = MakeLibburnLibrary();
  CallReport report;
  ASSERT_EQ(library->Start(report), 0);
  ScriptedPrompts prompts;
  BurnRequest request;
  request.folder = movie;
  request.recorder_address = ImageFileAddress(image);
  request.progress = &IgnoreEvents;
  request.disc = Dvd9Disc();
  request.verify = true;  // our own check reads both file systems back
  char* log_text = nullptr;
  std::size_t log_size = 0;
  request.log = open_memstream(&log_text, &log_size);
  const long status = BurnDvdFolder(*library, prompts, request);
  library->Stop();
  std::fclose(request.log);
  const std::string log(log_text, log_size);
  std::free(log_text);
  ASSERT_EQ(status, 0) << (prompts.messages.empty() ? "" : prompts.messages[0]);
  EXPECT_TRUE(prompts.questions.empty());
  // The movie folder is gone once the image is checked; the image is what counts.
  std::filesystem::remove_all(movie);

  const std::uintmax_t image_bytes = std::filesystem::file_size(image);
  EXPECT_GT(image_bytes, 4700000000u);
  const std::uint64_t total = image_bytes / 2048;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("INFO: Layer break at sector (\\d+), "))) << log;
  const std::uint32_t layer_break = static_cast<std::uint32_t>(std::stoul(m[1]));
  std::printf("%s", log.c_str());
  EXPECT_LE(layer_break, kFirstLayerSectors);
  EXPECT_GE(layer_break, (total + 1) / 2) << "the first layer holds at least half";

  // libdvdread: the title set and its cells, and where the title VOBs lie.
  dvd_reader_t* dvd = DVDOpen(image.c_str());
  ASSERT_NE(dvd, nullptr);
  std::uint32_t vob_size = 0;
  const std::uint32_t vob_start = UDFFindFile(dvd, "/VIDEO_TS/VTS_01_1.VOB", &vob_size);
  ASSERT_GT(vob_start, 0u);
  ifo_handle_t* vts = ifoOpen(dvd, 1);
  ASSERT_NE(vts, nullptr);
  ASSERT_NE(vts->vts_c_adt, nullptr);
  const c_adt_t* cells = vts->vts_c_adt;
  const int cell_count = static_cast<int>((cells->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t));
  bool at_cell = false;
  for (int i = 0; i < cell_count; ++i) {
    at_cell = at_cell || vob_start + cells->cell_adr_table[i].start_sector == layer_break;
  }
  EXPECT_TRUE(at_cell) << "sector " << layer_break << " starts no cell";
  ifoClose(vts);
  DVDClose(dvd);

  // The image checks: both file systems read by their own tools.
  int tool_status = -1;
  const std::string udf = CaptureProgram({"udfinfo", image}, &tool_status);
  EXPECT_EQ(tool_status, 0) << udf;
  const std::string iso = CaptureProgram({"isoinfo", "-d", "-i", image}, &tool_status);
  EXPECT_EQ(tool_status, 0);
  EXPECT_NE(iso.find("Volume size is: " + std::to_string(total)), std::string::npos) << iso;
  const std::string lsdvd = CaptureProgram({"lsdvd", image}, &tool_status);
  EXPECT_EQ(tool_status, 0) << lsdvd;
  EXPECT_NE(lsdvd.find("Title: 01"), std::string::npos) << lsdvd;

  // libdvdnav plays the title from a little before the break to well after it.
  dvdnav_t* nav = nullptr;
  ASSERT_EQ(dvdnav_open(&nav, image.c_str()), DVDNAV_STATUS_OK);
  dvdnav_set_PGC_positioning_flag(nav, 1);
  ASSERT_EQ(dvdnav_title_play(nav, 1), DVDNAV_STATUS_OK);
  std::vector<uint8_t> block(DVD_VIDEO_LB_LEN);
  const std::uint32_t break_in_title = layer_break - vob_start;
  bool sought = false, before = false, after = false;
  for (int n = 0; n < 20000 && !after; ++n) {
    int event = 0, length = 0;
    ASSERT_EQ(dvdnav_get_next_block(nav, block.data(), &event, &length), DVDNAV_STATUS_OK)
        << dvdnav_err_to_string(nav);
    ASSERT_NE(event, DVDNAV_STOP) << "playback ended at block " << n;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    if (event != DVDNAV_NAV_PACKET) continue;
    if (!sought) {
      ASSERT_EQ(dvdnav_sector_search(nav, break_in_title - 300, SEEK_SET), DVDNAV_STATUS_OK);
      sought = true;
      continue;
    }
    const std::uint32_t lbn = dvdnav_get_current_nav_dsi(nav)->dsi_gi.nv_pck_lbn;
    if (lbn < break_in_title) before = true;
    if (before && lbn > break_in_title + 200) after = true;
  }
  dvdnav_close(nav);
  EXPECT_TRUE(before) << "playback never reached the first layer's end";
  EXPECT_TRUE(after) << "playback did not cross the layer break";
}

}  // namespace
}  // namespace vobrisk::test
