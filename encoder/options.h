// What the argument vector of divx_to_vob asks for, parsed and checked before
// anything is opened or written.
#pragma once

#include <cstdint>
#include <string>

namespace quillonavs {

using ProgressFn = int (*)(int kind, double value);

struct ScaleSpec {
  int width = 0;  // < 0: follows from the source's display shape
  int height = 0;
};

struct EncodeOptions {
  std::string source;
  std::string output;
  bool probe = false;
  ProgressFn callback = nullptr;

  // Picture: the source is scaled to `scale`, and when `expand` is set, placed
  // in the centre of an expand_width x expand_height frame.
  ScaleSpec scale;
  bool has_scale = false;
  bool harddup = false;
  bool expand = false;
  int expand_width = 0;
  int expand_height = 0;

  int fps_num = 25;  // output frame rate
  int fps_den = 1;
  int sample_rate = 48000;
  double end_seconds = -1;  // < 0: to the end of the source

  // Display aspect of the output frame.
  int aspect_num = 4;
  int aspect_den = 3;
  int video_kbps = 9800;
  int video_max_kbps = 9800;
  int video_buffer_kbit = 1835;
  int audio_kbps = 448;
  int keyint = 15;
};

// Parses the vector (index 1 the source, the last two the probe flag and the
// callback address). On failure returns false and sets *error to one line.
bool ParseVector(int count, char** vector, EncodeOptions* options, std::string* error);

// Frame size of the output picture (expand frame, else the scale size).
void FrameSize(const EncodeOptions& options, int* width, int* height);

}  // namespace quillonavs
