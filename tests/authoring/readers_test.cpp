// SPDX-License-Identifier: GPL-3.0-or-later
// Folders authored from generated program streams, read back by readers nobody
// here wrote: libdvdread, lsdvd and mpv.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/authoring/author_support.h"

namespace vobrisk::test {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::vector<DvdStreamSpec> specs;
  int interval;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  DvdStreamSpec one;
  one.seconds = 12;
  DvdStreamSpec a = one, b = one, c = one;
  a.seconds = 8;
  b.seconds = 14;
  c.seconds = 11;
  DvdStreamSpec pal_wide;
  pal_wide.wide = true;
  pal_wide.channels = 6;
  pal_wide.seconds = 11;
  DvdStreamSpec ntsc;
  ntsc.ntsc = true;
  ntsc.seconds = 11;
  return {
      {"one_source", {one}, 300},       {"three_sources", {a, b, c}, 300},
      {"pal_wide_51", {pal_wide}, 300}, {"ntsc_43_stereo", {ntsc}, 300},
      {"short_chapters", {one}, 3},
  };
}

double Seconds(const dvd_time_t& t) {
  auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
  double fps = (t.frame_u >> 6) == 3 ? 30000.0 / 1001.0 : 25.0;
  return bcd(t.hour) * 3600 + bcd(t.minute) * 60 + bcd(t.second) + bcd(t.frame_u & 0x3F) / fps;
}

// Frames of a time code (exact integer sums).
int64_t Frames(const dvd_time_t& t) {
  auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
  int64_t fps = (t.frame_u >> 6) == 3 ? 30 : 25;
  return ((bcd(t.hour) * 60 + bcd(t.minute)) * 60 + bcd(t.second)) * fps + bcd(t.frame_u & 0x3F);
}

struct LogSink {
  std::vector<std::string> lines;
};

void Collect(void* priv, dvd_logger_level_t level, const char* format, va_list args) {
  if (level != DVD_LOGGER_LEVEL_ERROR && level != DVD_LOGGER_LEVEL_WARN) {
    return;
  }
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  static_cast<LogSink*>(priv)->lines.push_back(line);
}

class AuthoredFolderTest : public ::testing::TestWithParam<Case> {
 protected:
  const AuthoredFolder& Folder() {
    const Case& c = GetParam();
    const AuthoredFolder& a = AuthorStreams(c.name, c.specs, c.interval);
    EXPECT_EQ(a.run_result, 0) << a.last_error;
    return a;
  }
};

TEST_P(AuthoredFolderTest, LibdvdreadReadsTablesWithoutComplaint) {
  const AuthoredFolder& a = Folder();
  LogSink sink;
  dvd_logger_cb logger{&Collect};
  dvd_reader_t* dvd = DVDOpen2(&sink, &logger, a.folder.c_str());
  ASSERT_NE(dvd, nullptr);
  sink.lines.clear();  // opening a folder tells that no decryption library is there
  StderrCapture capture;
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  ifo_handle_t* vts = ifoOpen(dvd, 1);
  std::string printed = capture.Finish();
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vts, nullptr);
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(sink.lines.empty()) << sink.lines.front();

  EXPECT_EQ(vmg->vmgi_mat->vmg_nr_of_title_sets, 1);
  ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
  EXPECT_EQ(vmg->tt_srpt->title[0].title_set_nr, 1);
  EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, a.chapters);
  ASSERT_EQ(vts->vts_ptt_srpt->nr_of_srpts, 1);
  EXPECT_EQ(vts->vts_ptt_srpt->title[0].nr_of_ptts, a.chapters);

  ASSERT_EQ(vts->vts_pgcit->nr_of_pgci_srp, 1);
  const pgc_t* pgc = vts->vts_pgcit->pgci_srp[0].pgc;
  ASSERT_GT(pgc->nr_of_cells, 0);
  int64_t cell_frames = 0;
  for (int i = 0; i < pgc->nr_of_cells; ++i) {
    cell_frames += Frames(pgc->cell_playback[i].playback_time);
  }
  EXPECT_EQ(Frames(pgc->playback_time), cell_frames);
  double total = 0;
  for (double s : a.seconds) {
    total += s;
  }
  EXPECT_NEAR(Seconds(pgc->playback_time), total, 0.1);

  ifoClose(vts);
  ifoClose(vmg);
  DVDClose(dvd);
}

TEST_P(AuthoredFolderTest, EveryNavPackPointsAtItselfAndItsLastSector) {
  const AuthoredFolder& a = Folder();
  dvd_reader_t* dvd = DVDOpen(a.folder.c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* vts = ifoOpen(dvd, 1);
  ASSERT_NE(vts, nullptr);
  dvd_file_t* vobs = DVDOpenFile(dvd, 1, DVD_READ_TITLE_VOBS);
  ASSERT_NE(vobs, nullptr);
  ssize_t blocks = DVDFileSize(vobs);
  ASSERT_GT(blocks, 0);

  // Every nav pack of the title VOBs, found by reading every sector.
  std::vector<uint32_t> nav_sectors;
  std::vector<unsigned char> all(static_cast<size_t>(blocks) * 2048);
  ASSERT_EQ(DVDReadBlocks(vobs, 0, static_cast<size_t>(blocks), all.data()), blocks);
  for (ssize_t s = 0; s < blocks; ++s) {
    const unsigned char* p = all.data() + s * 2048;
    if (std::memcmp(p + 14, "\x00\x00\x01\xBB", 4) == 0 &&
        std::memcmp(p + 38, "\x00\x00\x01\xBF", 4) == 0 && p[44] == 0) {
      nav_sectors.push_back(static_cast<uint32_t>(s));
    }
  }
  const vobu_admap_t* admap = vts->vts_vobu_admap;
  size_t listed = (admap->last_byte + 1 - 4) / 4;
  std::vector<uint32_t> admap_sectors(admap->vobu_start_sectors,
                                      admap->vobu_start_sectors + listed);
  EXPECT_EQ(admap_sectors, nav_sectors);

  StderrCapture capture;
  for (size_t k = 0; k < nav_sectors.size(); ++k) {
    uint32_t s = nav_sectors[k];
    uint32_t last =
        k + 1 < nav_sectors.size() ? nav_sectors[k + 1] - 1 : static_cast<uint32_t>(blocks - 1);
    pci_t pci;
    dsi_t dsi;
    navRead_PCI(&pci, all.data() + s * 2048 + 0x2D);
    navRead_DSI(&dsi, all.data() + s * 2048 + 0x407);
    EXPECT_EQ(pci.pci_gi.nv_pck_lbn, s);
    EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, s);
    EXPECT_EQ(s + dsi.dsi_gi.vobu_ea, last) << "VOBU at " << s;
    EXPECT_LT(pci.pci_gi.vobu_s_ptm, pci.pci_gi.vobu_e_ptm);
  }
  EXPECT_EQ(capture.Finish(), "");

  DVDCloseFile(vobs);
  ifoClose(vts);
  DVDClose(dvd);
}

TEST_P(AuthoredFolderTest, BackupsEqualTheirInformationFiles) {
  const AuthoredFolder& a = Folder();
  std::string v = a.folder + "/VIDEO_TS/";
  for (const char* stem : {"VIDEO_TS", "VTS_01_0"}) {
    std::vector<uint8_t> ifo = ReadFileBytes(v + stem + ".IFO");
    ASSERT_FALSE(ifo.empty()) << stem;
    EXPECT_EQ(ifo.size() % 2048, 0u);
    EXPECT_EQ(ifo, ReadFileBytes(v + stem + ".BUP")) << stem;
  }
  EXPECT_TRUE(fs::is_directory(a.folder + "/AUDIO_TS"));
  EXPECT_TRUE(fs::is_empty(a.folder + "/AUDIO_TS"));
  EXPECT_TRUE(fs::exists(v + "VTS_01_1.VOB"));
  EXPECT_FALSE(fs::exists(v + "VTS_01_0.VOB"));
  EXPECT_FALSE(fs::exists(v + "VIDEO_TS.VOB"));
}

TEST_P(AuthoredFolderTest, LsdvdShowsTheTitleChaptersAndLength) {
  const AuthoredFolder& a = Folder();
  int status = -1;
  std::string out = CaptureProgram({"lsdvd", "-c", a.folder}, &status);
  ASSERT_EQ(status, 0) << out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      out, m, std::regex(R"(Title: 01, Length: (\d+):(\d+):(\d+)\.(\d+) Chapters: (\d+))")))
      << out;
  double length =
      std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]) + std::stoi(m[4]) / 1000.0;
  double total = 0;
  for (double s : a.seconds) {
    total += s;
  }
  EXPECT_NEAR(length, total, 0.1);
  EXPECT_EQ(std::stoi(m[5]), a.chapters);
  EXPECT_EQ(out.find("Title: 02"), std::string::npos);
}

// mpv keeps restarting a title whose post-command does not jump (libdvdnav restarts the
// stopped machine at first play), so the run ends at the title's length. Remarks that
// are not complaints: libdvdread/libdvdnav notes about a folder that is no drive and
// its region mask (at times printed without their prefix), the clock restarting at
// each source (the cells say so), and the stream layer's note when the demuxer probes
// again after the start seek.
struct MpvRun {
  int status = -1;
  std::vector<double> positions;
  std::vector<std::string> complaints;
};

MpvRun PlayWithMpv(const std::string& folder, double end, const std::string& start) {
  std::string out_path = folder + "/../mpv_out.txt";
  // The status line is throttled; a script reports every position change.
  std::string probe = folder + "/../posprobe.lua";
  std::ofstream(probe) << "mp.observe_property('time-pos', 'number', function(_, v)\n"
                          "  if v then print('POS ' .. v) end\n"
                          "end)\n";
  std::vector<std::string> argv = {
      "mpv", "--no-config", "--dvd-device=" + folder, "dvd://", "--vo=null", "--ao=null",
      "--untimed", "--ao-null-untimed", "--end=" + std::to_string(end), "--script=" + probe,
      // The player's own timing warnings (A/V desync on a loaded machine)
      // say nothing about the disc; decoder and demuxer ones do.
      "--msg-level=all=warn,cplayer=error,posprobe=info"};
  if (!start.empty()) {
    argv.push_back("--start=" + start);
  }
  MpvRun run;
  run.status = RunToFile(argv, out_path);
  std::vector<uint8_t> bytes = ReadFileBytes(out_path);
  std::string text(bytes.begin(), bytes.end());
  std::string line;
  auto finish_line = [&] {
    size_t pos = line.find("POS ");
    if (pos != std::string::npos) {
      run.positions.push_back(std::atof(line.c_str() + pos + 4));
    } else if (!line.empty() && line.rfind("libdvd", 0) != 0 && line.rfind("**", 0) != 0 &&
               line.find("PTS discontinuity") == std::string::npos &&
               line.find("reports itself with Region mask") == std::string::npos &&
               line.find("Cannot seek backward in linear streams") == std::string::npos) {
      run.complaints.push_back(line);
    }
    line.clear();
  };
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') {
      finish_line();
    } else {
      line += ch;
    }
  }
  finish_line();
  return run;
}

double TitleSeconds(const std::string& folder) {
  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  ifo_handle_t* vts = dvd != nullptr ? ifoOpen(dvd, 1) : nullptr;
  double seconds = vts != nullptr ? Seconds(vts->vts_pgcit->pgci_srp[0].pgc->playback_time) : 0;
  if (vts != nullptr) {
    ifoClose(vts);
  }
  if (dvd != nullptr) {
    DVDClose(dvd);
  }
  return seconds;
}

TEST_P(AuthoredFolderTest, MpvPlaysToTheEndAndStartsAtSixtyPercent) {
  const AuthoredFolder& a = Folder();
  double length = TitleSeconds(a.folder);
  ASSERT_GT(length, 1.0);

  MpvRun whole = PlayWithMpv(a.folder, length - 0.2, "");
  EXPECT_EQ(whole.status, 0);
  EXPECT_TRUE(whole.complaints.empty()) << whole.complaints.front();
  ASSERT_FALSE(whole.positions.empty());
  EXPECT_LT(whole.positions.front(), 1.0);
  EXPECT_GT(whole.positions.back(), length - 1.0);
  for (size_t i = 1; i < whole.positions.size(); ++i) {
    ASSERT_GE(whole.positions[i], whole.positions[i - 1]) << "played backwards at " << i;
  }

  MpvRun tail = PlayWithMpv(a.folder, length - 0.2, "60%");
  EXPECT_EQ(tail.status, 0);
  // A seek may land where the first audio packet starts inside an AC-3 frame (the
  // demuxer ignores the first-access-unit pointer): one decode error, then it plays.
  auto partial = std::find_if(
      tail.complaints.begin(), tail.complaints.end(),
      [](const std::string& l) { return l.find("Error decoding audio.") != std::string::npos; });
  if (partial != tail.complaints.end()) {
    tail.complaints.erase(partial);
  }
  EXPECT_TRUE(tail.complaints.empty()) << tail.complaints.front();
  ASSERT_FALSE(tail.positions.empty());
  EXPECT_NEAR(tail.positions.front(), 0.6 * length, 1.0);
  EXPECT_GT(tail.positions.back(), length - 1.0);
}

INSTANTIATE_TEST_SUITE_P(Streams, AuthoredFolderTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace vobrisk::test
