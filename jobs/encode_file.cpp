// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/encode_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "authoring/install_places.h"

namespace vobrisk::jobs {
namespace {

// Disc sizes in 2048-byte sectors.
constexpr int64_t kSingleLayerSectors = 2294921;
constexpr int64_t kDualLayerSectors = 4150390;
constexpr double kSingleLayerSeconds = 9720;

// Multiplex overhead measured on our encoder's streams: pack and PES headers
// take about 1.5 % of the audio and video bytes, the navigation pack of every
// VOBU (one 2048-byte pack per 15 or 18 frames) about 27 kbit/s. Rounded up.
constexpr double kPackOverhead = 0.017;
constexpr double kNavPackKbps = 28;
// The encoder's rate control delivers the average within about 1 % on a
// whole file (bench/fit); the margin keeps the disc from overfilling.
constexpr double kRateControlMargin = 0.02;
constexpr int kMinVideoKbps = 1000;

using EntryFn = int (*)(int, char**);

}  // namespace

int ComputePadding(int tv_mode, int aspect_ratio, int width, int height, int* horizontal,
                   int* vertical) {
  *horizontal = 0;
  *vertical = 0;
  if (width <= 0 || height <= 0) return -1;
  const int64_t frame_h = tv_mode == 1 ? 480 : 576;
  const int64_t a_num = aspect_ratio == 1 ? 16 : 4;
  const int64_t a_den = aspect_ratio == 1 ? 9 : 3;
  const int64_t w = width;
  const int64_t h = height;
  // Sizes in display units: the frame is a_num:a_den whatever its pixel count.
  *horizontal = static_cast<int>(720 - (720 * w * a_den) / (h * a_num));
  *vertical = static_cast<int>(frame_h - (frame_h * a_num * h) / (w * a_den));
  return 0;
}

int PeakVideoKbps(int audio_kbps_total) {
  // Video and audio packs plus the navigation packs within the multiplex rate.
  double room = (kDvdMuxKbps - kNavPackKbps) / (1 + kPackOverhead) - audio_kbps_total;
  return std::min(kMaxAverageVideoKbps, static_cast<int>(std::floor(room * 0.98)));
}

int FitVideoBitrate(double total_seconds, int audio_kbps_total, int subtitle_streams,
                    long long disc_sectors) {
  int ceiling = std::min(kMaxAverageVideoKbps, PeakVideoKbps(audio_kbps_total));
  if (!(total_seconds > 0)) return ceiling;
  int64_t sectors = total_seconds <= kSingleLayerSeconds ? kSingleLayerSectors : kDualLayerSectors;
  if (disc_sectors > 0) sectors = disc_sectors;
  double total_kbps = static_cast<double>(sectors) * 2048 * 8 / total_seconds / 1000;
  double others = audio_kbps_total + static_cast<double>(subtitle_streams) * kSubtitleAllowanceKbps;
  double video =
      ((total_kbps - kNavPackKbps) / (1 + kPackOverhead) - others) * (1 - kRateControlMargin);
  if (video >= ceiling) return ceiling;
  return std::max(kMinVideoKbps, static_cast<int>(std::floor(video)));
}

long long EstimatedStreamBytes(double seconds, int video_kbps) {
  if (!(seconds > 0)) return 0;
  const double kbps = (video_kbps + kAudioKbps) * (1 + kPackOverhead) + kNavPackKbps;
  return static_cast<long long>(std::ceil(kbps * 1000 / 8 * seconds));
}

std::string ScalingFilter(int tv_mode, int horizontal, int vertical) {
  const char* h = tv_mode == 1 ? "480" : "576";
  std::string frame = std::string("720:") + h;
  if (horizontal > 0) return std::string("scale=-3:") + h + ",harddup,expand=" + frame;
  if (vertical > 0) return "scale=720:-3,harddup,expand=" + frame;
  return "scale=" + frame + ",harddup";
}

std::string CodecOptions(int tv_mode, int aspect_ratio, int video_kbps, int audio_kbps_total) {
  int peak = PeakVideoKbps(audio_kbps_total);
  int average = std::clamp(video_kbps, kMinVideoKbps, peak);
  // The aspect picks the interval as it always has; the TV system caps it at what a
  // DVD allows (15 pictures for PAL, 18 for NTSC).
  int keyint = std::min(aspect_ratio == 1 ? 18 : 15, tv_mode == 1 ? 18 : 15);
  char text[256];
  std::snprintf(text, sizeof text,
                "aspect=%s:vcodec=mpeg2video:vbitrate=%d:acodec=ac3:abitrate=%d:keyint=%d:"
                "vrc_buf_size=1835:vrc_maxrate=%d",
                aspect_ratio == 1 ? "16/9" : "4/3", average, kAudioKbps, keyint, peak);
  return text;
}

std::vector<std::string> BuildEncoderVector(const EncodeRequest& r) {
  char address[32];
  std::snprintf(address, sizeof address, "%" PRIdPTR,
                reinterpret_cast<intptr_t>(reinterpret_cast<void*>(r.callback)));
  std::vector<std::string> texts = {
      "quillonavs",
      r.source,
      "-o",
      r.output,
      "-oac",
      "lavc",
      "-ovc",
      "lavc",
      "-of",
      "mpeg",
      "-mpegopts",
      "format=dvd",
      "-vf",
      ScalingFilter(r.tv_mode, r.horizontal, r.vertical),
      "-ofps",
      r.tv_mode == 1 ? "30000/1001" : "25",
      "-srate",
      "48000",
      "-af",
      "lavcresample=48000",
      "-endpos",
      "9:0:0",
      "-lavcopts",
      CodecOptions(r.tv_mode, r.aspect_ratio, r.video_kbps, r.audio_kbps_total),
      r.probe ? "1" : "0",
      address};
  auto at = texts.end() - 2;  // options end before the probe flag
  for (const AudioStreamPlan& a : r.audio) {
    at = texts.insert(at, {"-audio", std::to_string(a.stream) + "," + std::to_string(a.channels) +
                                         "," + std::to_string(a.kbps)}) +
         2;
  }
  auto subtitle = [](const SubtitlePlan& s) {
    std::string forced = s.forced ? "forced+" : "";
    if (!s.file.empty()) return forced + "file=" + s.file;
    return s.stream >= 0 ? forced + "stream=" + std::to_string(s.stream) : std::string("none");
  };
  for (const SubtitlePlan& s : r.subtitles) {
    at = texts.insert(at, {"-subtitle", subtitle(s)}) + 2;
  }
  if (r.has_burn) at = texts.insert(at, {"-burn-subtitle", subtitle(r.burn)}) + 2;
  if (r.film_fast && (r.probe == 1 || r.tv_mode != 1)) {
    at = texts.insert(at, {"-film-speed", "fast"}) + 2;
  }
  if (r.fast && !r.probe) at = texts.insert(at, {"-quality", "fast"}) + 2;
  return texts;
}

std::string ShortOutputProblem(const std::string& source, double encoded_seconds,
                               double probed_seconds) {
  if (!(probed_seconds > 0) || encoded_seconds + 1.0 >= probed_seconds) return "";
  char text[128];
  std::snprintf(text, sizeof text, " comes out %.1f s long, but its header gives %.1f s",
                encoded_seconds, probed_seconds);
  return source + text + " (a damaged or partly downloaded file)";
}

std::string EncoderLibraryPath() { return authoring::RunningProgramFolder() + kEncoderLibraryFile; }

namespace {

// Loads the library and finds `entry_name`; null (with *error) when either fails.
void* OpenEntry(const std::string& library_path, const char* entry_name, void** library,
                std::string* error) {
  *library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!*library) {
    if (error) {
      const char* why = dlerror();
      *error = "Cannot load the encoder library " + library_path + ": " + (why ? why : "not found");
    }
    return nullptr;
  }
  void* entry = dlsym(*library, entry_name);
  if (!entry) {
    if (error) *error = "The encoder library " + library_path + " has no entry " + entry_name;
    dlclose(*library);
    *library = nullptr;
  }
  return entry;
}

}  // namespace

int EncodeFileWithLibrary(const std::string& library_path, const EncodeRequest& request,
                          std::string* error) {
  void* library = nullptr;
  auto entry =
      reinterpret_cast<EntryFn>(OpenEntry(library_path, kEncoderEntryName, &library, error));
  if (!entry) return -1;
  std::vector<std::string> texts = BuildEncoderVector(request);
  std::vector<char*> vector;
  for (std::string& t : texts) vector.push_back(t.data());
  int result = entry(static_cast<int>(vector.size()), vector.data());
  dlclose(library);
  return result;
}

namespace {

// Runs `call` with the library's path: the program's folder first, then the
// folder it is installed in, then the system's library search.
int WithLibrary(const std::function<int(const std::string&, std::string*)>& call,
                std::string* error) {
  std::vector<std::string> places = {EncoderLibraryPath()};
  for (const std::string& folder :
       authoring::InstalledFolders(authoring::InstalledPart::kEncoder)) {
    places.push_back(folder + kEncoderLibraryFile);
  }
  for (const std::string& place : places) {
    if (access(place.c_str(), F_OK) == 0) return call(place, error);
  }
  std::string ignored;
  int result = call(kEncoderLibraryFile, error ? &ignored : nullptr);
  if (result == -1 && error) {
    *error = "Cannot load the encoder library " + std::string(kEncoderLibraryFile) + " (looked in";
    for (const std::string& place : places) *error += " " + place.substr(0, place.rfind('/') + 1);
    *error += " and the system folders)";
  }
  return result;
}

using TrackListFn = int (*)(const char*, char*, int);

int ListTracksWithLibrary(const std::string& library_path, const std::string& source,
                          std::string* listing, std::string* error) {
  void* library = nullptr;
  auto entry =
      reinterpret_cast<TrackListFn>(OpenEntry(library_path, kTrackListEntryName, &library, error));
  if (!entry) return -1;
  std::string text(4096, '\0');
  int length = entry(source.c_str(), text.data(), static_cast<int>(text.size()));
  if (length >= static_cast<int>(text.size())) {
    text.assign(static_cast<size_t>(length) + 1, '\0');
    length = entry(source.c_str(), text.data(), static_cast<int>(text.size()));
  }
  dlclose(library);
  if (length < 0) {
    if (error) *error = "Cannot read the tracks of " + source;
    return -1;
  }
  text.resize(std::min(static_cast<size_t>(length), text.size() - 1));
  *listing = text;
  return 0;
}

}  // namespace

int EncodeFile(const EncodeRequest& request, std::string* error) {
  return WithLibrary([&](const std::string& path,
                         std::string* e) { return EncodeFileWithLibrary(path, request, e); },
                     error);
}

namespace {
ProbeFacts* g_probe_facts = nullptr;

int CollectProbeFacts(int kind, double value) {
  if (!g_probe_facts) return 0;
  if (kind == -1) g_probe_facts->duration = value;
  if (kind == -2) g_probe_facts->width = static_cast<int>(value);
  if (kind == -3) g_probe_facts->height = static_cast<int>(value);
  if (kind < 0) g_probe_facts->reports++;
  return 0;
}
}  // namespace

int ProbeFile(const std::string& source, ProbeFacts* facts, std::string* error) {
  *facts = ProbeFacts{};
  EncodeRequest request;
  request.source = source;
  request.output = "/dev/null";  // a probe writes nothing
  request.probe = 1;
  request.callback = &CollectProbeFacts;
  g_probe_facts = facts;
  const int result = EncodeFile(request, error);
  g_probe_facts = nullptr;
  return result;
}

int ListTracks(const std::string& source, std::string* listing, std::string* error) {
  return WithLibrary(
      [&](const std::string& path, std::string* e) {
        return ListTracksWithLibrary(path, source, listing, e);
      },
      error);
}

}  // namespace vobrisk::jobs
