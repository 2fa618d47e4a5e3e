// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "authoring/media_attributes.h"
#include "authoring/stream_parsers.h"
#include "tests/authoring/scan_support.h"

namespace vobrisk::authoring {
namespace {

using test::Ac3Frame;
using test::Bytes;
using test::Concat;
using test::GopHeader;
using test::Pack;
using test::PictureCodingExtension;
using test::PictureHeader;
using test::SequenceExtension;
using test::SequenceHeader;

template <typename Fn>
std::string Stderr(Fn fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

// One VOBU of one file in a fresh space, fed with video packets.
class VideoScan : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    release_vob_set(vs_);
    vs_ = nullptr;
  }
  // A fresh space, VOBU and state (for tables of cases in one test).
  void Reset() {
    release_vob_set(vs_);
    last_sector_ = -1;
    vs_ = create_vob_set();
    file_ = static_cast<vob_file*>(std::calloc(1, sizeof(vob_file)));
    file_->file_name = strdup("v.mpg");
    file_->vobus = static_cast<vobu_info*>(std::calloc(1, sizeof(vobu_info)));
    file_->vobu_count = file_->vobu_capacity = 1;
    vs_->files = static_cast<vob_file**>(std::calloc(1, sizeof(vob_file*)));
    vs_->files[0] = file_;
    vs_->vob_file_count = 1;
    state_ = initial_video_scan_state();
  }

  vobu_info& vobu() { return file_->vobus[0]; }

  // Feeds one video packet at the sector; returns the pack as it was left.
  Pack Feed(const Bytes& payload, int32_t sector) {
    Pack pack = test::PesPack(0, 0xE0, payload);
    scan_video_payload(vs_, pack.data(), &vobu(), sector, last_sector_, &state_);
    last_sector_ = sector;
    return pack;
  }
  void Flush() { flush_video_vobu(vs_, file_, last_sector_, &state_); }

  // Offset of payload byte 0 in packs made by Feed.
  static constexpr int kPayload = 23;

  vob_set* vs_ = nullptr;
  vob_file* file_ = nullptr;
  video_scan_state state_{};
  int32_t last_sector_ = -1;
};

TEST_F(VideoScan, SequenceHeaderSplitAcrossPacketsIsFoundAndRewrittenInTheSecond) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  set_video_attribute(vs_, kVideoAspectRatio, "4:3");
  Bytes header = SequenceHeader(720, 576, 3, 3);  // says 16:9
  Bytes first = Concat({Bytes(20, 0xFF), Bytes(header.begin(), header.begin() + 2)});
  Bytes second = Concat({Bytes(header.begin() + 2, header.end()), Bytes(20, 0xFF)});
  Feed(first, 5);
  EXPECT_EQ(0, vs_->video.resolution);
  std::string log;
  Pack pack;
  log = Stderr([&] { pack = Feed(second, 6); });
  EXPECT_EQ(1, vs_->video.resolution);
  EXPECT_EQ(kPal, vs_->video.tv_standard);
  EXPECT_EQ(3, vs_->video.frame_rate);
  EXPECT_EQ("WARN: attempt to update aspect ratio from 4:3 to 16:9; skipping\n", log);
  // The aspect byte is header byte 7, byte 5 of the second payload: forced to 4:3.
  EXPECT_EQ(0x23, pack[kPayload + 5]);
}

TEST_F(VideoScan, Mpeg2FirstPacketIsScannedAgainOnceTheVersionIsKnown) {
  Bytes payload = Concat({Bytes{0xFF}, SequenceHeader(720, 576, 3, 3), SequenceExtension(),
                          GopHeader(), PictureHeader(2, 1), PictureCodingExtension(3, false),
                          PictureHeader(0, 3), PictureCodingExtension(3, false),
                          PictureHeader(1, 3), PictureCodingExtension(3, true), Bytes(16, 0xFF)});
  Pack pack = Feed(payload, 0);
  EXPECT_EQ(kMpeg2, vs_->video.mpeg_version);
  EXPECT_EQ(kAspect16x9, vs_->video.aspect_ratio);
  EXPECT_EQ(0x33, pack[kPayload + 1 + 7]);  // rewritten for MPEG-2: 16:9 = 3
  EXPECT_EQ(7, vobu().field_count);         // 2 + 2 + 3 (repeat first field)
  EXPECT_EQ(5, vobu().first_i_field);       // the two leading B pictures
}

TEST_F(VideoScan, StreamWithoutExtensionsIsMpeg1AndEveryPictureShowsTwoFields) {
  Bytes payload =
      Concat({Bytes{0xFF}, SequenceHeader(352, 288, 8, 3), GopHeader(), PictureHeader(2, 1),
              PictureHeader(0, 3), PictureHeader(1, 3), PictureHeader(5, 2), Bytes(16, 0xFF)});
  Pack pack = Feed(payload, 0);
  EXPECT_EQ(kMpeg1, vs_->video.mpeg_version);
  EXPECT_EQ(8, vobu().field_count);
  EXPECT_EQ(4, vobu().first_i_field);
  EXPECT_EQ(4, vs_->video.resolution);
  EXPECT_EQ(kAspect4x3, vs_->video.aspect_ratio);
  EXPECT_EQ(0x83, pack[kPayload + 1 + 7]);  // PAL 4:3 = 3 + 5
}

TEST_F(VideoScan, ClosedGroupOfPicturesHasNoLeadingFields) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Concat({Bytes{0xFF}, GopHeader(), PictureHeader(0, 1), PictureCodingExtension(3, false),
               PictureHeader(3, 2), PictureCodingExtension(3, false), PictureHeader(1, 3),
               PictureCodingExtension(3, false), Bytes(16, 0xFF)}),
       0);
  EXPECT_EQ(6, vobu().field_count);
  EXPECT_EQ(0, vobu().first_i_field);
}

TEST_F(VideoScan, LeadingPicturesCountOnlyInTheFirstGroup) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Concat({Bytes{0xFF}, GopHeader(), PictureHeader(1, 1), PictureCodingExtension(3, false),
               PictureHeader(0, 3), PictureCodingExtension(1, false), GopHeader(),
               PictureHeader(1, 1), PictureCodingExtension(3, false), PictureHeader(0, 3),
               PictureCodingExtension(3, false), Bytes(16, 0xFF)}),
       0);
  EXPECT_EQ(7, vobu().field_count);
  EXPECT_EQ(1, vobu().first_i_field);  // one field picture before the first I
}

TEST_F(VideoScan, Mpeg1AspectCodesAndTheirRewrite) {
  struct Case {
    int code;
    int32_t aspect, tv;
    uint8_t rewritten;  // high nibble
  };
  const Case cases[] = {{3, kAspect16x9, kPal, 3},
                        {6, kAspect16x9, kNtsc, 6},
                        {8, kAspect4x3, kPal, 8},
                        {12, kAspect4x3, kNtsc, 12}};
  for (const Case& c : cases) {
    Reset();
    // A size that implies no TV standard, a frame rate that implies none either.
    Bytes payload = Concat({Bytes{0xFF}, SequenceHeader(352, 577, c.code, 2), Bytes(16, 0xFF)});
    Pack pack;
    Stderr([&] { pack = Feed(payload, 0); });
    EXPECT_EQ(c.aspect, vs_->video.aspect_ratio) << c.code;
    EXPECT_EQ(c.tv, vs_->video.tv_standard) << c.code;
    EXPECT_EQ(c.rewritten, pack[kPayload + 1 + 7] >> 4) << c.code;
    EXPECT_EQ(2, pack[kPayload + 1 + 7] & 15);
  }
  Reset();
  std::string log = Stderr([&] {
    Feed(Concat({Bytes{0xFF}, SequenceHeader(352, 577, 1, 2), Bytes(16, 0xFF)}), 0);
  });
  EXPECT_NE(log.find("WARN: unknown mpeg1 aspect ratio 1\n"), std::string::npos) << log;
}

TEST_F(VideoScan, FrameRateCodesSetTheTvStandard) {
  struct Case {
    int rate;
    int32_t tv;
    const char* log;
  };
  const Case cases[] = {
      {4, kNtsc, ""},
      {3, kPal, ""},
      {1, kNtsc,
       "WARN: not a valid DVD frame rate: 24000.0/1001.0 (NTSC 3:2 pulldown converted FILM)\n"},
      {6, kPal, "WARN: not a valid DVD frame rate: 50.0 (PAL FIELD RATE)\n"},
      {8, 0, "WARN: not a valid DVD frame rate: 60.0\nWARN: unknown frame rate 8\n"},
      {0, 0, "WARN: unknown frame rate 0\n"},
  };
  for (const Case& c : cases) {
    Reset();
    set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
    set_video_attribute(vs_, kVideoAspectRatio, "16:9");
    std::string log = Stderr([&] {
      Feed(Concat({Bytes{0xFF}, SequenceHeader(720, 577, 3, c.rate), Bytes(16, 0xFF)}), 0);
    });
    EXPECT_EQ(c.log, log) << c.rate;
    EXPECT_EQ(c.tv, vs_->video.tv_standard) << c.rate;
  }
}

TEST_F(VideoScan, UnknownMpeg2AspectIsRewrittenToTheSpacesAspect) {
  const std::pair<const char*, int> cases[] = {{"4:3", 2}, {"16:9", 3}, {nullptr, 3}};
  for (const auto& [aspect, nibble] : cases) {
    Reset();
    set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
    if (aspect) set_video_attribute(vs_, kVideoAspectRatio, aspect);
    Pack pack;
    std::string log = Stderr([&] {
      pack = Feed(Concat({Bytes{0xFF}, SequenceHeader(720, 576, 4, 3), Bytes(16, 0xFF)}), 0);
    });
    EXPECT_EQ("WARN: unknown mpeg2 aspect ratio 4\n", log);
    EXPECT_EQ(nibble, pack[kPayload + 1 + 7] >> 4);
  }
}

TEST_F(VideoScan, SequenceDisplayExtensionSetsTheTvStandard) {
  Feed(Concat({Bytes{0xFF}, test::SequenceDisplayExtension(1), Bytes(16, 0xFF)}), 0);
  EXPECT_EQ(kPal, vs_->video.tv_standard);
  EXPECT_EQ(kMpeg2, vs_->video.mpeg_version);
  Reset();
  Feed(Concat({Bytes{0xFF}, test::SequenceDisplayExtension(2), Bytes(16, 0xFF)}), 0);
  EXPECT_EQ(kNtsc, vs_->video.tv_standard);
  Reset();
  Feed(Concat({Bytes{0xFF}, test::SequenceDisplayExtension(3), Bytes(16, 0xFF)}), 0);
  EXPECT_EQ(0, vs_->video.tv_standard);
}

TEST_F(VideoScan, OnlyTheFirstThreeReferenceEndsAreRecorded) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Concat({Bytes{0xFF}, PictureHeader(0, 1), Bytes(16, 0xFF)}), 10);
  Feed(Concat({Bytes{0xFF}, PictureHeader(1, 2), Bytes(16, 0xFF)}), 11);
  Feed(Concat({Bytes{0xFF}, PictureHeader(2, 3), Bytes(16, 0xFF)}), 12);  // B: no reference
  Feed(Concat({Bytes{0xFF}, PictureHeader(3, 2), Bytes(16, 0xFF)}), 13);
  Feed(Concat({Bytes{0xFF}, PictureHeader(4, 2), Bytes(16, 0xFF)}), 14);
  Flush();
  ASSERT_EQ(3, vobu().reference_count);
  EXPECT_EQ(11, vobu().reference_end[0]);  // I ends where the P starts
  EXPECT_EQ(12, vobu().reference_end[1]);
  EXPECT_EQ(14, vobu().reference_end[2]);
  EXPECT_EQ(1, state_.reference_pending);  // the fourth is ignored
}

TEST_F(VideoScan, StartCodeAtPayloadStartClosesWithThePreviousVideoSector) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Concat({Bytes{0xFF}, PictureHeader(0, 1), Bytes(16, 0xFF)}), 10);
  Feed(Concat({PictureHeader(1, 3), Bytes(16, 0xFF)}), 11);
  ASSERT_EQ(1, vobu().reference_count);
  EXPECT_EQ(10, vobu().reference_end[0]);
}

TEST_F(VideoScan, StartCodeInTheLastBytesIsHandledAtTheVobuEnd) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Concat({Bytes{0xFF}, PictureHeader(0, 1), Bytes(16, 0xFF), Bytes{0, 0, 1, 0xB7}}), 20);
  EXPECT_EQ(0, vobu().sequence_end);
  Flush();
  EXPECT_EQ(1, vobu().sequence_end);
  ASSERT_EQ(1, vobu().reference_count);
  EXPECT_EQ(20, vobu().reference_end[0]);
}

TEST_F(VideoScan, ShortPayloadsAreNotSearchedAndResetTheCarry) {
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  // A code begun in the previous packet is looked at only at carry positions below
  // the short payload's length.
  Feed(Concat({Bytes(16, 0xFF), Bytes{0, 0}}), 1);
  Feed(Bytes{1, 0xB7, 0xFF}, 2);  // the code sits at carry position 5, beyond 0..2
  EXPECT_EQ(0, vobu().sequence_end);
  Reset();
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Concat({Bytes(16, 0xFF), Bytes{0, 0}}), 1);
  Feed(Bytes{1, 0xB7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2);
  EXPECT_EQ(1, vobu().sequence_end);
  Reset();
  set_video_attribute(vs_, kVideoMpegVersion, "mpeg2");
  Feed(Bytes{0xFF, 0, 0, 1, 0xB7, 0xFF}, 1);  // begins inside a short payload
  Feed(Bytes(16, 0xFF), 2);
  Flush();
  EXPECT_EQ(0, vobu().sequence_end);
}

TEST_F(VideoScan, FindsEveryStartCodeWhereverItLies) {
  // Payloads thick with zero bytes and 01 bytes, of every length: the pictures found
  // must be those a byte-by-byte search finds (positions 0 to n - 8).
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    Reset();
    set_video_attribute(vs_, kVideoMpegVersion, "mpeg1");
    int n = 8 + static_cast<int>(random() % 1990);
    Bytes payload(n);
    for (uint8_t& b : payload) {
      unsigned r = random() % 8;
      b = r < 4 ? 0 : r == 4 ? 1 : static_cast<uint8_t>(0x10 + random() % 0xA0);  // no B3
    }
    int pictures = 0;
    for (int at = 0; at <= n - 8; ++at) {
      if (payload[at] == 0 && payload[at + 1] == 0 && payload[at + 2] == 1 && payload[at + 3] == 0)
        ++pictures;
    }
    Feed(payload, 1);
    ASSERT_EQ(2 * pictures, vobu().field_count) << "round " << round << ", length " << n;
  }
}

TEST(AudioHeaders, Ac3) {
  struct Case {
    Bytes frame;
    int32_t channels, surround, sampling_rate;
    const char* log;
  };
  const Case cases[] = {
      {Ac3Frame(0, 8, 7, 0, 1), 6, 0, 1, ""},
      {Ac3Frame(0, 8, 2, 2, 0), 2, 1, 1, ""},
      {Ac3Frame(0, 8, 2, 1, 1), 3, 0, 1, ""},
      {Ac3Frame(0, 6, 1, 0, 1), 2, 0, 1, ""},
      {Ac3Frame(0, 8, 0, 0, 0), 2, 0, 1, ""},
      {Ac3Frame(0, 8, 3, 0, 0), 3, 0, 1, ""},
      {Ac3Frame(0, 8, 5, 0, 1), 5, 0, 1, ""},
      {Ac3Frame(0, 8, 6, 0, 1), 5, 0, 1, ""},
      {Ac3Frame(1, 8, 7, 0, 0), 5, 0, 1, "WARN: Unknown AC3 sample rate: 1\n"},
      {Ac3Frame(0, 10, 7, 0, 1), 0, 0, 1, ""},  // bsid 10: sampling rate only
  };
  for (const Case& c : cases) {
    audio_channel slot{};
    std::string log = Stderr(
        [&] { read_ac3_header(&slot, c.frame.data(), 0, static_cast<int>(c.frame.size())); });
    EXPECT_EQ(c.log, log);
    EXPECT_EQ(c.channels, slot.attributes.channels) << testing::PrintToString(c.frame);
    EXPECT_EQ(c.surround, slot.attributes.surround);
    EXPECT_EQ(c.sampling_rate, slot.attributes.sampling_rate);
  }
}

TEST(AudioHeaders, Ac3HeaderOnlyWhereThePointerSaysAndWhollyInside) {
  Bytes data = Concat({Bytes(5, 0xFF), Ac3Frame(0, 8, 7, 0, 1)});
  audio_channel slot{};
  read_ac3_header(&slot, data.data(), 4, static_cast<int>(data.size()));  // not the sync
  EXPECT_EQ(0, slot.attributes.sampling_rate);
  read_ac3_header(&slot, data.data(), 5, 12);  // 5 + 8 > 12
  EXPECT_EQ(0, slot.attributes.sampling_rate);
  read_ac3_header(&slot, data.data(), 5, 13);
  EXPECT_EQ(6, slot.attributes.channels);
}

TEST(AudioHeaders, Lpcm) {
  struct Case {
    uint8_t b;
    int32_t quantization, sampling_rate, channels;
  };
  const Case cases[] = {{0x31, 1, 2, 2}, {0x85, 3, 1, 6}, {0x40, 2, 1, 1}, {0xC7, 0, 1, 8}};
  for (const Case& c : cases) {
    audio_channel slot{};
    const uint8_t data[3] = {0x00, c.b, 0x80};
    read_lpcm_header(&slot, data);
    EXPECT_EQ(c.quantization, slot.attributes.quantization) << int(c.b);
    EXPECT_EQ(c.sampling_rate, slot.attributes.sampling_rate) << int(c.b);
    EXPECT_EQ(c.channels, slot.attributes.channels) << int(c.b);
  }
}

// An MPEG-1 Layer II frame header (48 kHz).
Bytes Mp2Header(int bitrate_index, bool padding = false, int emphasis = 0, uint8_t byte1 = 0xFD,
                int sampling = 1) {
  return {0xFF, byte1, static_cast<uint8_t>(bitrate_index << 4 | sampling << 2 | (padding ? 2 : 0)),
          static_cast<uint8_t>(0x04 | emphasis)};
}

TEST(AudioHeaders, Mp2ValidHeaders) {
  struct Case {
    Bytes header;
    int found;
  };
  const Case cases[] = {
      {Mp2Header(10), 1},
      {Mp2Header(10, false, 0, 0xFC), 1},
      {Mp2Header(0), 0},
      {Mp2Header(15), 0},
      {Mp2Header(10, false, 2), 0},
      {Mp2Header(10, false, 3), 1},
      {Mp2Header(10, false, 0, 0xFF), 0},     // layer I
      {Mp2Header(10, false, 0, 0xF5), 0},     // MPEG-2
      {Mp2Header(10, false, 0, 0xFD, 0), 0},  // 44.1 kHz
  };
  for (const Case& c : cases) {
    mp2_frame_state state{};
    Bytes payload = Concat({c.header, Bytes(100, 0)});
    mp2_frame_counts n = walk_mp2_frames(&state, payload.data(), static_cast<int>(payload.size()));
    EXPECT_EQ(c.found, n.begun_here) << testing::PrintToString(c.header);
    EXPECT_EQ(0, n.begun_before);
  }
}

TEST(AudioHeaders, Mp2WalkFollowsFrameLengthsAcrossPackets) {
  mp2_frame_state state{};
  // 192 kbit/s: 576 bytes a frame, 577 with padding.
  Bytes first = Concat({Mp2Header(10, true), Bytes(573, 0x55), Mp2Header(10), Bytes(572, 0x55),
                        Mp2Header(10), Bytes(40, 0x55)});
  mp2_frame_counts n = walk_mp2_frames(&state, first.data(), static_cast<int>(first.size()));
  EXPECT_EQ(3, n.begun_here);
  EXPECT_EQ(1153 + 576 - static_cast<int>(first.size()), state.header_offset);
  // The next header's first byte is the last byte of the next packet.
  int to_next = state.header_offset;
  Bytes second = Concat({Bytes(to_next, 0x55), Bytes{0xFF}});
  n = walk_mp2_frames(&state, second.data(), static_cast<int>(second.size()));
  EXPECT_EQ(0, n.begun_here);
  EXPECT_EQ(-1, state.header_offset);
  Bytes header = Mp2Header(10);
  Bytes third = Concat({Bytes(header.begin() + 1, header.end()), Bytes(560, 0x55)});
  n = walk_mp2_frames(&state, third.data(), static_cast<int>(third.size()));
  EXPECT_EQ(1, n.begun_before);
  EXPECT_EQ(0, n.begun_here);
  EXPECT_EQ(575 - 563, state.header_offset);
}

}  // namespace
}  // namespace vobrisk::authoring
