// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/media_attributes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "authoring/model.h"
#include "tests/authoring/scan_support.h"

namespace vobrisk::authoring {
namespace {

using test::Literal;

struct VobSetDeleter {
  void operator()(vob_set* vs) const { release_vob_set(vs); }
};
using VobSetPtr = std::unique_ptr<vob_set, VobSetDeleter>;

VobSetPtr NewSet() { return VobSetPtr(create_vob_set()); }

// Runs fn with standard error captured and returns what it wrote.
template <typename Fn>
std::string Stderr(Fn fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

TEST(MediaAttributes, ConflictIsReportedOncePerRefusedValue) {
  VobSetPtr vs = NewSet();
  EXPECT_EQ(Stderr([&] { EXPECT_EQ(0, set_video_attribute(vs.get(), kVideoTvStandard, "ntsc")); }),
            "");
  EXPECT_EQ(Stderr([&] { EXPECT_EQ(1, set_video_attribute(vs.get(), kVideoTvStandard, "pal")); }),
            "WARN: attempt to update tv format from ntsc to pal; skipping\n");
  EXPECT_EQ(Stderr([&] { EXPECT_EQ(1, set_video_attribute(vs.get(), kVideoTvStandard, "pal")); }),
            "");
  EXPECT_EQ(Stderr([&] { EXPECT_EQ(0, set_video_attribute(vs.get(), kVideoTvStandard, "ntsc")); }),
            "");
  EXPECT_EQ(kNtsc, vs->video.tv_standard);
  EXPECT_EQ(kPal, vs->video_warning.tv_standard);
}

TEST(MediaAttributes, AlternatingRefusedValuesAreReportedEachTimeTheyChange) {
  int32_t value = 0, warning = 0;
  std::string log = Stderr([&] {
    EXPECT_EQ(0, update_attribute(&value, 1, &warning, "audio quantization", quantization_names));
    EXPECT_EQ(1, update_attribute(&value, 2, &warning, "audio quantization", quantization_names));
    EXPECT_EQ(1, update_attribute(&value, 3, &warning, "audio quantization", quantization_names));
    EXPECT_EQ(1, update_attribute(&value, 2, &warning, "audio quantization", quantization_names));
    EXPECT_EQ(1, update_attribute(&value, 2, &warning, "audio quantization", quantization_names));
  });
  EXPECT_EQ(log,
            "WARN: attempt to update audio quantization from 16bps to 20bps; skipping\n"
            "WARN: attempt to update audio quantization from 16bps to 24bps; skipping\n"
            "WARN: attempt to update audio quantization from 16bps to 20bps; skipping\n");
  EXPECT_EQ(1, value);
}

TEST(MediaAttributes, SetByNameComparesExactly) {
  int32_t value = 0, warning = 0;
  EXPECT_EQ(0, set_attribute_by_name(&value, "PAL", &warning, "tv format", tv_standard_names));
  EXPECT_EQ(0, set_attribute_by_name(&value, "", &warning, "tv format", tv_standard_names));
  EXPECT_EQ(0, value);
  EXPECT_EQ(1, set_attribute_by_name(&value, "pal", &warning, "tv format", tv_standard_names));
  EXPECT_EQ(1, set_attribute_by_name(&value, "pal", &warning, "tv format", tv_standard_names));
  std::string log = Stderr([&] {
    EXPECT_EQ(2, set_attribute_by_name(&value, "ntsc", &warning, "tv format", tv_standard_names));
  });
  EXPECT_EQ(log, "WARN: attempt to update tv format from pal to ntsc; skipping\n");
}

TEST(MediaAttributes, ResolutionFromSizeText) {
  struct Case {
    const char* text;
    int32_t resolution;
    int32_t tv_standard;  // set when the space had none
  };
  const Case cases[] = {
      {"720x480", 1, kNtsc}, {"720x576", 1, kPal},  {"352x288", 4, kPal}, {"352x576", 3, kPal},
      {"704x576", 2, kPal},  {"352x240", 4, kNtsc}, {"352xhalf", 4, 0},   {"352xfull", 3, 0},
      {"352xhigh", 3, 0},    {"705x100", 1, kNtsc}, {"353x383", 2, 0},    {"100x384", 3, 0},
  };
  for (const Case& c : cases) {
    VobSetPtr vs = NewSet();
    EXPECT_EQ(0, set_video_attribute(vs.get(), kVideoResolution, c.text)) << c.text;
    EXPECT_EQ(c.resolution, vs->video.resolution) << c.text;
    EXPECT_EQ(c.tv_standard, vs->video.tv_standard) << c.text;
  }
  // A TV standard already known is not touched, and no conflict is reported.
  VobSetPtr vs = NewSet();
  set_video_attribute(vs.get(), kVideoTvStandard, "pal");
  EXPECT_EQ("", Stderr([&] { set_video_attribute(vs.get(), kVideoResolution, "720x480"); }));
  EXPECT_EQ(kPal, vs->video.tv_standard);
  EXPECT_EQ(1, set_video_attribute(vs.get(), kVideoResolution, "352x288"));
}

TEST(MediaAttributes, FrameRateValidity) {
  for (int code : {3, 4}) {
    VobSetPtr vs = NewSet();
    EXPECT_EQ("", Stderr([&] { EXPECT_EQ(0, set_frame_rate(vs.get(), code)); }));
    EXPECT_EQ(code, vs->video.frame_rate);
  }
  VobSetPtr vs = NewSet();
  EXPECT_EQ("WARN: not a valid DVD frame rate: 30.0\n",
            Stderr([&] { EXPECT_EQ(0, set_frame_rate(vs.get(), 5)); }));
  EXPECT_EQ(5, vs->video.frame_rate);
  EXPECT_EQ(
      "WARN: attempt to update frame rate from 30.0 to 25.0 (PAL/SECAM VIDEO / converted "
      "FILM); skipping\n",
      Stderr([&] { EXPECT_EQ(1, set_frame_rate(vs.get(), 3)); }));
  EXPECT_EQ("WARN: attempt to update frame rate from 30.0 to 24.0 (NATIVE FILM); skipping\n",
            Stderr([&] { EXPECT_EQ(1, set_frame_rate(vs.get(), 2)); }));
  for (int code : {0, 9, 15, -1}) {
    EXPECT_EQ("", Stderr([&] { EXPECT_EQ(0, set_frame_rate(vs.get(), code)); }));
  }
  EXPECT_EQ(5, vs->video.frame_rate);
}

TEST(MediaAttributes, FrameRateTables) {
  VobSetPtr vs = NewSet();
  EXPECT_EQ(90090, ticks_per_period(vs.get()));  // unset reads as index 4
  EXPECT_EQ(3003, ticks_per_frame(vs.get()));
  const int32_t frames[9] = {0, 3753, 3750, 3600, 3003, 3000, 1800, 1501, 1500};
  for (int code = 1; code <= 8; ++code) {
    vs->video.frame_rate = code;
    EXPECT_EQ(frames[code], ticks_per_frame(vs.get())) << code;
    EXPECT_EQ(kTicksPerPeriod[code] / kFramesPerPeriod[code], ticks_per_frame(vs.get()));
  }
}

TEST(MediaAttributesDeathTest, UnparseableOptionsEndTheProcess) {
  VobSetPtr vs = NewSet();
  EXPECT_ENGINE_EXIT(set_video_attribute(vs.get(), kVideoMpegVersion, "mpeg3"),
                     testing::ExitedWithCode(1),
                     Literal("ERR:  Cannot parse video option 'mpeg3'\n"));
  EXPECT_ENGINE_EXIT(set_video_attribute(vs.get(), kVideoAspectRatio, "16:10"),
                     testing::ExitedWithCode(1),
                     Literal("ERR:  Cannot parse video option '16:10'\n"));
  EXPECT_ENGINE_EXIT(set_video_attribute(vs.get(), kVideoResolution, "720"),
                     testing::ExitedWithCode(1),
                     Literal("ERR:  Cannot parse video option '720'\n"));
  audio_attributes a{}, w{};
  EXPECT_ENGINE_EXIT(set_audio_attribute(&a, &w, kAudioSamplingRate, "44khz"),
                     testing::ExitedWithCode(1),
                     Literal("ERR:  Cannot parse audio option '44khz'\n"));
  EXPECT_ENGINE_EXIT(set_audio_attribute(&a, &w, kAudioChannels, "9ch"), testing::ExitedWithCode(1),
                     Literal("ERR:  Cannot parse audio option '9ch'\n"));
}

// A space with one VOB file whose slots hold the given attributes and one packet each.
vob_file* AddFileWithSlots(vob_set* vs,
                           std::initializer_list<std::pair<int, audio_attributes>> slots) {
  vob_file* file = static_cast<vob_file*>(std::calloc(1, sizeof(vob_file)));
  file->file_name = strdup("x.mpg");
  for (const auto& [slot, attributes] : slots) {
    audio_channel& c = file->channels[slot];
    c.entries = static_cast<audio_pts_entry*>(std::calloc(1, sizeof(audio_pts_entry)));
    c.count = c.capacity = 1;
    c.attributes = attributes;
  }
  vs->files = static_cast<vob_file**>(
      std::realloc(vs->files, sizeof(vob_file*) * (vs->vob_file_count + 1)));
  vs->files[vs->vob_file_count++] = file;
  return file;
}

TEST(MediaAttributes, FinishOnNothingFoundWarnsAndDefaults) {
  VobSetPtr vs = NewSet();
  std::string log = Stderr([&] { finish_attributes(vs.get(), kDomainVtsm); });
  EXPECT_EQ(log,
            "WARN: video mpeg version was not autodetected\n"
            "WARN: video resolution was not autodetected\n"
            "WARN: video format was not autodetected\n"
            "WARN: aspect ratio was not autodetected\n"
            "INFO: Generating VTSM with the following video attributes:\n"
            "INFO: MPEG version: mpeg2\n"
            "INFO: TV standard: ntsc\n"
            "INFO: Aspect ratio: 4:3\n"
            "INFO: Resolution: 720x480\n");
  EXPECT_EQ(3, vs->video.display_restriction);
  EXPECT_EQ(0, vs->video.frame_rate);
  EXPECT_EQ(0, vs->audio_track_count);
}

TEST(MediaAttributes, FinishKeepsFoundValuesAndReportsThem) {
  VobSetPtr vs = NewSet();
  set_video_attribute(vs.get(), kVideoMpegVersion, "mpeg2");
  set_video_attribute(vs.get(), kVideoResolution, "352x288");
  set_video_attribute(vs.get(), kVideoAspectRatio, "16:9");
  std::string log = Stderr([&] { finish_attributes(vs.get(), kDomainVts); });
  EXPECT_EQ(log,
            "INFO: Generating VTS with the following video attributes:\n"
            "INFO: MPEG version: mpeg2\n"
            "INFO: TV standard: pal\n"
            "INFO: Aspect ratio: 16:9\n"
            "INFO: Resolution: 352x288\n");
  EXPECT_EQ(0, vs->video.display_restriction);
}

TEST(MediaAttributes, FinishTurnsStreamsIntoTracks) {
  VobSetPtr vs = NewSet();
  set_video_attribute(vs.get(), kVideoMpegVersion, "mpeg2");
  set_video_attribute(vs.get(), kVideoResolution, "720x576");
  set_video_attribute(vs.get(), kVideoAspectRatio, "4:3");
  audio_attributes ac3{};  // channels never found
  ac3.sampling_rate = 1;
  audio_attributes pcm{};
  pcm.quantization = 3;
  pcm.channels = 6;
  audio_attributes ac3_second{};
  ac3_second.channels = 2;
  ac3_second.surround = 1;
  // Slot order differs from track order: streams by number first, formats within.
  AddFileWithSlots(vs.get(), {{16, pcm}, {1, ac3_second}, {40, {}}});
  audio_attributes ac3_other = ac3;
  ac3_other.channels = 2;  // a later file's slot is not looked at
  AddFileWithSlots(vs.get(), {{0, ac3}});
  AddFileWithSlots(vs.get(), {{0, ac3_other}, {33, {}}});
  std::string log = Stderr([&] { finish_attributes(vs.get(), kDomainVts); });
  ASSERT_EQ(3, vs->audio_track_count);
  EXPECT_EQ(kFormatAc3, vs->audio[0].format);
  EXPECT_EQ(1, vs->audio[0].stream_number);
  EXPECT_EQ(kFormatPcm, vs->audio[1].format);
  EXPECT_EQ(1, vs->audio[1].stream_number);
  EXPECT_EQ(kFormatAc3, vs->audio[2].format);
  EXPECT_EQ(2, vs->audio[2].stream_number);
  EXPECT_EQ(0, audio_channel_of_track(vs.get(), 0));
  EXPECT_EQ(16, audio_channel_of_track(vs.get(), 1));
  EXPECT_EQ(1, audio_channel_of_track(vs.get(), 2));
  EXPECT_EQ(-1, audio_channel_of_track(vs.get(), 3));
  // Subpicture slots 33 and 40 become streams 2 and 9, in slot order.
  ASSERT_EQ(2, vs->subpicture_track_count);
  EXPECT_EQ(2, vs->subpicture[0].stream_number);
  EXPECT_EQ(9, vs->subpicture[1].stream_number);
  EXPECT_NE(log.find("INFO: Resolution: 720x576\n"
                     "INFO: Audio ch 0 format: ac3/6ch, 48khz drc\n"
                     "INFO: Audio ch 1 format: pcm/6ch, 48khz 24bps\n"
                     "INFO: Audio ch 2 format: ac3/2ch, 48khz drc, surround\n"),
            std::string::npos)
      << log;
}

TEST(MediaAttributes, AudioDefaultsByFormat) {
  struct Case {
    int slot;
    const char* line;
  };
  const Case cases[] = {
      {0, "INFO: Audio ch 0 format: ac3/6ch, 48khz drc\n"},
      {8, "INFO: Audio ch 0 format: mp2/2ch, 48khz 20bps\n"},
      {16, "INFO: Audio ch 0 format: pcm/2ch, 48khz 16bps\n"},
      {24, "INFO: Audio ch 0 format: dts/6ch, 48khz drc\n"},
  };
  for (const Case& c : cases) {
    VobSetPtr vs = NewSet();
    AddFileWithSlots(vs.get(), {{c.slot, {}}});
    std::string log = Stderr([&] { finish_attributes(vs.get(), kDomainVts); });
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
  }
}

TEST(MediaAttributes, LanguageLettersAreReported) {
  VobSetPtr vs = NewSet();
  vs->audio_track_count = 1;
  vs->audio[0].format = kFormatAc3;
  vs->audio[0].stream_number = 1;
  vs->audio[0].language_flag = 2;
  vs->audio[0].language[0] = 'd';
  vs->audio[0].language[1] = 'e';
  std::string log = Stderr([&] { finish_attributes(vs.get(), kDomainVts); });
  EXPECT_NE(log.find("INFO: Audio ch 0 format: ac3/6ch, 48khz drc, 'de'\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace vobrisk::authoring
