// SPDX-License-Identifier: GPL-3.0-or-later
// Test media made at test time with the ffmpeg command (never kept in git).
// Files are cached under <build>/fixtures/ by a name derived from their recipe, so
// a second test asking for the same stream reuses it. Safe across parallel test
// processes: each file is written under a temporary name and renamed into place.
#pragma once

#include <string>
#include <vector>

namespace vobrisk::test {

// Runs a program with arguments (no shell) and returns its exit status, or -1
// when it could not be started. Output goes to the given file, or is dropped.
int RunProgram(const std::vector<std::string>& argv, const std::string& output_file = "");

// Runs a program and returns what it printed on standard output.
std::string CaptureProgram(const std::vector<std::string>& argv, int* status = nullptr);

// Makes (once) a file by running ffmpeg with `args` followed by the output path.
// `name` is the cached file's name (with extension); it should describe the recipe.
std::string FfmpegFixture(const std::string& name, const std::vector<std::string>& args);

struct DvdStreamSpec {
  bool ntsc = false;          // 720x480 at 29.97 fps, else 720x576 at 25 fps
  bool wide = false;          // 16:9 display, else 4:3
  double seconds = 5;         // running time
  std::string audio = "ac3";  // "ac3", "mp2" or "none"
  int channels = 2;           // 2 or 6
};

// An MPEG-2 program stream in the DVD layout (ffmpeg's dvd muxer): 2048-byte
// packs, a navigation pack at every VOBU, moving test picture, a tone.
std::string DvdProgramStream(const DvdStreamSpec& recipe);

// A partly downloaded file: a copy of `source` at `path` whose bytes after the
// first quarter are zeros, so its header promises more than it holds.
std::string PartlyDownloaded(const std::string& source, const std::string& path);

// A 2 s 320x240 MPEG-4 AVI whose header is sound (it probes as 2 s) and every
// picture of which is damaged beyond decoding: an encoding starts and fails.
std::string UnconvertiblePictures();

// VLC refuses to run as root: there it runs as nobody, on a copy of the disc
// `folder` that nobody can read, in a temporary folder the caller removes
// (the parent of *disc when it differs from `folder`). Returns the words that
// go before the player's command line (none when not root).
std::vector<std::string> AsPlayer(const std::string& folder, std::string* disc);

// What VLC showed playing a DVD folder through libdvdnav: its pictures, written
// by its YUV video output (which needs no display), and its verbose log.
struct VlcPictures {
  std::string error;  // why there are no pictures; empty when there are
  std::string log;
  int frames = 0;  // whole pictures written
  int width = 0, height = 0;
  std::string file;   // the YUV4MPEG2 file (I420)
  size_t header = 0;  // bytes of its stream header line
};

// Plays `folder` in VLC (as AsPlayer says) with `options` added, writing into
// `scratch` (a folder of the caller's). VLC runs until it ends, or, when `until`
// is not empty, until its log shows `until` and two seconds more: at most a
// minute either way.
VlcPictures PlayInVlc(const std::string& folder, const std::vector<std::string>& options,
                      const std::string& until, const std::string& scratch);

// Picture `index` (0 = the first) of a VLC run as 8-bit RGB, or empty.
std::vector<unsigned char> VlcPicture(const VlcPictures& run, int index);
// Its luma plane alone (width x height bytes), or empty.
std::string VlcLuma(const VlcPictures& run, int index);

// The exit status of child `pid` (128 + the signal that ended it), or -1
// after killing it when it ran longer than `seconds`: for a hang, never for a
// slow machine, so the bound is many times a real run.
int WaitAtMost(int pid, int seconds);

// A scratch folder unique to the calling test, emptied first.
std::string ScratchDir(const std::string& name);

}  // namespace vobrisk::test
