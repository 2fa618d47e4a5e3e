// SPDX-License-Identifier: GPL-3.0-or-later
// Filters the decode thread runs before the lanes: deinterlacing when the
// source's fields cannot be kept, inverse telecine. Built only when needed.
#pragma once

#include <cstdint>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
}

#include <string>

#include "encoder/picture.h"
#include "encoder/source_info.h"

namespace quillonavs {

// How the decode thread treats the source's motion and the lanes its picture.
struct VideoPlan {
  PictureMode mode;
  std::string filters;  // libavfilter chain; empty: frames go to the lanes as decoded
  // Where in its interval each output frame takes the source frame on screen,
  // 0..1: the middle, or the middle of the first source frame where the
  // source's rate is a whole multiple of the output's (every other frame of
  // 50p at 25, never one or three apart as time stamps jitter).
  double sample_phase = 0.5;
};

// fps: the coded picture rate. Interlaced sources whose frame rate is the
// output's (25i to 25, 29.97i to 29.97) keep their fields in the order
// info.top_field_first gives; telecined film (see LooksTelecined) gets its
// film frames back. Other interlaced sources, progressive ones at 1.5 times
// the output's rate or more (50p, 59.94p to either system), and progressive
// ones a little slower than the output that are not film (25p to 29.97) are
// coded as fields, each field a picture of its own time: deinterlaced to one
// picture per field, brought to the output's field rate, and woven top field
// first, so 25p holds each frame two or three fields rather than repeating
// every fifth. Turned pictures are not woven (their fields would turn with
// them): they keep one picture per frame.
VideoPlan PlanVideo(const SourceInfo& info, AVRational fps, bool telecined);

// True for a progressive film rate (23.976 or 24 frames a second).
bool IsFilmRate(AVRational rate);

// Sets what film needs (opening the source once): progressive film, and
// 29.97 interlaced video that LooksTelecined (o->telecined: its film frames
// are paired again and the repeated ones dropped), to 29.97 is coded at
// 24000/1001 with 3:2 pull-down (o->pulldown); to 25 with o->film_fast, it is
// sped up to 25 frames a second (o->speed).
void PlanFilm(EncodeOptions* o);

// True when the first few seconds of the video stream `index` of `path`
// repeat a field in about two frames of five, as 3:2 pull-down does. Decodes
// up to kTelecineFrames frames of its own opening of the file.
inline constexpr int kTelecineFrames = 120;
bool LooksTelecined(const std::string& path, int index);

// The field order to keep for video stream `index` of `path`, whose header
// says header_top_first. Where the first picture's timing agrees with the
// header, that (one frame decoded). Where it says otherwise or says nothing
// of fields, the order the fields' motion shows over up to kFieldOrderFrames
// frames when it is clear (at least kFieldOrderVotes frames, three times as
// many as for the other order); else the timing, else the header.
inline constexpr int kFieldOrderFrames = 60;
inline constexpr int kFieldOrderVotes = 12;
bool FieldOrderOf(const std::string& path, int index, bool header_top_first);

// A filter chain from decoded frames to filtered frames. One thread.
class FrameFilter {
 public:
  FrameFilter() = default;
  ~FrameFilter();
  FrameFilter(const FrameFilter&) = delete;
  FrameFilter& operator=(const FrameFilter&) = delete;

  // Opens `chain` for frames like `first` with time stamps in time_base.
  bool Open(const std::string& chain, const AVFrame* first, AVRational time_base,
            AVRational frame_rate);
  bool is_open() const { return graph_ != nullptr; }
  // Gives a frame (null at the end); then Receive until it returns false.
  bool Send(AVFrame* frame);
  bool Receive(AVFrame* frame);
  AVRational time_base() const;
  AVRational frame_rate() const;  // of the frames it gives; 0/1 unknown

 private:
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
};

}  // namespace quillonavs
