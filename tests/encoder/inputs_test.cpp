// SPDX-License-Identifier: GPL-3.0-or-later
// Today's containers and codecs through the real library: each probes and
// encodes to a DVD stream; files that cannot be films are refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "jobs/encode_file.h"
#include "jobs/source_files.h"
#include "tests/encoder/encoder_support.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {
namespace fs = std::filesystem;

TEST(Inputs, EveryContainerAndCodecFamilyBecomesADvdStream) {
  std::string dir = ScratchDir("inputs_families");
  for (const std::string& name : FamilyNames()) {
    SCOPED_TRACE(name);
    std::string source = Source("family_" + name);
    EXPECT_TRUE(jobs::HasVideoFileExtension(source));
    ProbeReport probe = ProbeFile(source);
    ASSERT_EQ(probe.kinds, (std::vector<int>{-1, -2, -3}));
    EXPECT_NEAR(probe.duration, 2.0, 0.15);
    EXPECT_EQ(probe.width, name.rfind("3gp", 0) == 0 ? 352 : 320);

    std::string out = dir + "/" + name + ".vob";
    EncodeRun run = EncodeWithJobRules(source, out, {});
    ASSERT_EQ(run.result, 0) << run.errors;
    auto video = StreamInfo(out, "v:0");
    EXPECT_EQ(video["codec_name"], "mpeg2video");
    EXPECT_EQ(video["width"], "720");
    EXPECT_EQ(video["height"], "576");
    EXPECT_EQ(video["r_frame_rate"], "25/1");
    auto audio = StreamInfo(out, "a:0");
    EXPECT_EQ(audio["codec_name"], "ac3");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_NEAR(FormatDuration(out), 2.0, 0.15);
    // The tone came through (not silence in place of an unread stream).
    EXPECT_GT(SoundLevel(out), -40.0);
  }
}

// Probes through the job's call and returns the library's result.
int ProbeResult(const std::string& path, ProbeReport* report) {
  *report = ProbeFile(path);
  return jobs::ProbeFile(path).result.code;
}

// A local listening socket, to see whether anything tries to reach it.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 4);
  }
  ~Listener() { close(fd_); }
  int port() const { return port_; }
  bool Contacted() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(Inputs, FilesThatAreNoFilmsAreRefusedWithTheirReason) {
  std::string dir = ScratchDir("inputs_refused");
  Listener listener;
  std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/film.mp4";
  std::string film = Source("family_mkv_h264_aac.mkv");
  auto write = [&](const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
  };
  struct Case {
    std::string path;
    int result;
  };
  const Case cases[] = {
      {FfmpegFixture("enc_tone_only.mp3", {"-f", "lavfi", "-i", "sine=duration=2"}),
       jobs::kProbeNoVideo},
      {FfmpegFixture("enc_tone_only.mkv", {"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "flac"}),
       jobs::kProbeNoVideo},
      {write("playlist.mkv",
             "#EXTM3U\n#EXTINF:2,\n" + url + "\n#EXTINF:2,\nfile://" + film + "\n#EXT-X-ENDLIST\n"),
       jobs::kProbeUnreadable},
      {write("list.mp4", "ffconcat version 1.0\nfile '" + film + "'\nfile '" + url + "'\n"),
       jobs::kProbeUnreadable},
      {write("session.ts",
             "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\n"
             "m=video " +
                 std::to_string(listener.port()) + " RTP/AVP 96\n"),
       jobs::kProbeUnreadable},
      {url, jobs::kProbeUnreadable},
      {"tcp://127.0.0.1:" + std::to_string(listener.port()), jobs::kProbeUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ProbeReport report;
    EXPECT_EQ(ProbeResult(c.path, &report), c.result);
    EXPECT_TRUE(report.kinds.empty());
    EXPECT_FALSE(jobs::ProbeRefusalReason(c.result).empty());
    // Encoding is refused the same way, and nothing is written.
    std::string out = dir + "/out.vob";
    EncodeRun run = EncodeWithJobRules(c.path, out, {});
    EXPECT_NE(run.result, 0);
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_FALSE(listener.Contacted());
}

}  // namespace
}  // namespace vobrisk::test
