// SPDX-License-Identifier: GPL-3.0-or-later
// Subtitle tracks made into DVD subpictures. A track (text or pictures, in
// the source or in a file beside it) is read whole before the encode starts;
// text is drawn with libass in a readable TV style, pictures are scaled onto
// the frame; every change of what is shown becomes one picture on the output
// frame, which FFmpeg's DVD subtitle encoder turns into a subpicture unit in
// the disc's 16 colours (subpicture_palette.h); the pack writer sends the units.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "encoder/media.h"
#include "encoder/options.h"

namespace quillonavs {

// Where the subtitles go: the output frame and the display aspect.
struct SubtitleCanvas {
  int width = 720;
  int height = 576;
  int aspect_num = 4;  // display aspect of the frame
  int aspect_den = 3;
  PictureRect picture;  // where the source picture sits in the frame
  int source_width = 0;
  int source_height = 0;
  double frame_seconds = 0.04;  // times are rounded to whole frames
  double origin = 0;            // source time of the first picture (output time 0), for its streams
  double file_origin = 0;       // time of a subtitle file that is output time 0
  double film_seconds = 0;      // output length of the film; 0 when unknown
  // Polled often while a track is read and drawn: true stops it (the read
  // then fails). May be empty.
  std::function<bool()> stop_requested;
};

// What is shown from `start` to `end` (output seconds): an RGBA picture
// (straight alpha) of the box x, y, width, height of the frame.
struct SubtitleImage {
  double start = 0;
  double end = 0;
  bool forced = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The drawn pictures of one track are held until they are encoded: a track
// whose pictures would take more is refused.
inline constexpr size_t kMaxSubtitlePictureBytes = size_t{512} << 20;

// Reads and draws every entry of `item` (a stream of `source`, read through
// a second opening of it, or a file). A text file is decoded from the
// encoding it was saved in (subtitle_text.h). Entries that cannot be shown
// (too much text, ending before the film, starting after its end) are left
// out with a warning naming the file and line; one running past the end is
// cut there. False with *error when the track cannot be read, holds more
// than kMaxSubtitleCues entries or pictures past kMaxSubtitlePictureBytes, or
// the canvas asked to stop.
bool ReadSubtitleImages(const SubtitleItem& item, const std::string& source,
                        const SubtitleCanvas& canvas, std::vector<SubtitleImage>* images,
                        std::string* error);

// One subpicture unit for the multiplexer; times in 90 kHz ticks.
struct SubpicturePacket {
  int64_t pts = 0;
  int64_t duration = 0;
  std::vector<uint8_t> data;
};

// Opens FFmpeg's DVD subtitle encoder for a frame of the canvas' size with
// the disc palette; null when FFmpeg lacks it.
CodecPtr OpenSubpictureEncoder(const SubtitleCanvas& canvas);

// Encodes the images (in time order, times whole frames of `frame_seconds`) in
// the disc palette, each checked as a player reads it: at most
// kMaxSubpictureUnit bytes (half that for one starting within 0.2 s of its
// neighbour, as the two share the player's buffer). An image too large is
// simplified with a warning (fewer colours, cut in two, less detail). False when
// one cannot be written.
bool EncodeSubpictures(AVCodecContext* encoder, const std::vector<SubtitleImage>& images,
                       double frame_seconds, std::vector<SubpicturePacket>* packets);

// Draws the image shown at output time t (if any) into a YUV 4:2:0 frame; a
// frame's t is its middle. `next` is the caller's cursor into the (time-ordered)
// images.
void BurnSubtitle(const std::vector<SubtitleImage>& images, double t, size_t* next, AVFrame* frame);

}  // namespace quillonavs
