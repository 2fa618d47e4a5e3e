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
#include <mutex>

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

int KeyInterval(int tv_mode, int aspect_ratio) {
  return std::min(aspect_ratio == 1 ? 18 : 15, tv_mode == 1 ? 18 : 15);
}

void LibraryRequest::Fill(const EncodeRequest& r) {
  source_ = r.source;
  output_ = r.output;
  quillonavs_request& q = request_;
  q.version = QUILLONAVS_CALL_VERSION;
  q.size = sizeof q;
  q.source = source_.c_str();
  q.output = output_.c_str();
  const int frame_height = r.tv_mode == 1 ? 480 : 576;
  // Pillarbox: the height fills, the width follows the shape; letterbox the
  // other way round; otherwise the frame is filled.
  q.scale_width = r.horizontal > 0 ? -3 : 720;
  q.scale_height = r.horizontal <= 0 && r.vertical > 0 ? -3 : frame_height;
  q.expand = r.horizontal > 0 || r.vertical > 0;
  q.frame_width = q.expand ? 720 : 0;
  q.frame_height = q.expand ? frame_height : 0;
  q.harddup = 1;
  q.fps_num = r.tv_mode == 1 ? 30000 : 25;
  q.fps_den = r.tv_mode == 1 ? 1001 : 1;
  q.sample_rate = 48000;
  q.end_seconds = 9 * 3600;  // the longest title a job makes
  q.aspect_num = r.aspect_ratio == 1 ? 16 : 4;
  q.aspect_den = r.aspect_ratio == 1 ? 9 : 3;
  const int peak = PeakVideoKbps(r.audio_kbps_total);
  q.video_kbps = std::clamp(r.video_kbps, kMinVideoKbps, peak);
  q.video_max_kbps = peak;
  q.video_buffer_kbit = 1835;
  q.audio_kbps = kAudioKbps;
  q.keyint = KeyInterval(r.tv_mode, r.aspect_ratio);
  for (const AudioStreamPlan& a : r.audio) audio_.push_back({a.stream, a.channels, a.kbps});
  q.audio = audio_.data();
  q.audio_count = static_cast<int>(audio_.size());
  // Pointers into files_ are taken once it stops growing.
  for (const SubtitlePlan& s : r.subtitles) files_.push_back(s.file);
  files_.push_back(r.burn.file);
  // An empty stream (neither a file nor a stream) keeps the numbering only.
  auto item = [](const SubtitlePlan& s, const std::string& file) -> quillonavs_subtitle {
    if (!s.file.empty()) return {-1, file.c_str(), s.forced ? 1 : 0};
    if (s.stream >= 0) return {s.stream, nullptr, s.forced ? 1 : 0};
    return {-1, nullptr, 0};
  };
  for (size_t i = 0; i < r.subtitles.size(); ++i) {
    subtitles_.push_back(item(r.subtitles[i], files_[i]));
  }
  q.subtitles = subtitles_.data();
  q.subtitle_count = static_cast<int>(subtitles_.size());
  if (r.has_burn) {
    burn_ = item(r.burn, files_.back());
    q.burn = &burn_;
  }
  q.film_fast = r.film_fast && r.tv_mode != 1 ? 1 : 0;
}

LibraryRequest::LibraryRequest(const EncodeRequest& request) { Fill(request); }

LibraryRequest::LibraryRequest(const std::string& source, bool film_speed) {
  EncodeRequest r;
  r.source = source;
  r.output = "/dev/null";  // a probe writes nothing
  Fill(r);
  request_.probe = 1;
  request_.film_fast = film_speed ? 1 : 0;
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

namespace {

// What one call hears from the library: progress goes on to the stage's sink,
// the last reason line is kept for a failure.
struct CallContext {
  ProgressSink* progress = nullptr;
  const CancelToken* cancel = nullptr;
  ProbeInfo* probe = nullptr;  // a probe's facts
  std::mutex lock;
  std::string reason;
};

int HearProgress(void* context, int kind, double value) {
  auto* c = static_cast<CallContext*>(context);
  if (c->probe) {
    ProbeInfo& p = *c->probe;
    if (kind == kProbeDuration) p.duration = value;
    if (kind == kProbeWidth) p.width = static_cast<int>(value);
    if (kind == kProbeHeight) p.height = static_cast<int>(value);
    if (kind == kProbeFilmSpeed) p.film_speed = value;
    if (kind < 0) p.reports++;
  }
  if (c->progress) c->progress->Progress(kind, value);
  return c->cancel && c->cancel->Cancelled() ? -1 : 0;
}

void HearReason(void* context, const char* line) {
  auto* c = static_cast<CallContext*>(context);
  std::lock_guard<std::mutex> hold(c->lock);
  c->reason = line ? line : "";
}

StageResult CallWithLibrary(const std::string& library_path, const quillonavs_request& request,
                            CallContext* context) {
  void* library = nullptr;
  std::string error;
  auto entry = reinterpret_cast<quillonavs_call_fn>(
      OpenEntry(library_path, kEncoderEntryName, &library, &error));
  if (!entry) return StageResult::Failed(error, -1);
  const quillonavs_sink sink{context, &HearProgress, &HearReason};
  const int rc = entry(&request, &sink);
  dlclose(library);
  if (rc == QUILLONAVS_DONE) return {};
  if (rc == QUILLONAVS_STOPPED) return StageResult::Stopped();
  std::lock_guard<std::mutex> hold(context->lock);
  return StageResult::Failed(context->reason, rc);
}

}  // namespace

StageResult EncodeFileWithLibrary(const std::string& library_path, const EncodeRequest& request,
                                  ProgressSink& progress, const CancelToken& cancel) {
  const LibraryRequest call(request);
  CallContext context;
  context.progress = &progress;
  context.cancel = &cancel;
  return CallWithLibrary(library_path, call.request(), &context);
}

ProbeInfo ProbeFileWithLibrary(const std::string& library_path, const std::string& source,
                               bool film_speed) {
  const LibraryRequest call(source, film_speed);
  ProbeInfo info;
  CallContext context;
  context.probe = &info;
  info.result = CallWithLibrary(library_path, call.request(), &context);
  return info;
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

int ListTracksWithLibrary(const std::string& library_path, const std::string& source,
                          std::string* listing, std::string* error) {
  void* library = nullptr;
  auto entry = reinterpret_cast<quillonavs_tracks_fn>(
      OpenEntry(library_path, kTrackListEntryName, &library, error));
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

StageResult EncodeFile(const EncodeRequest& request, ProgressSink& progress,
                       const CancelToken& cancel) {
  StageResult result;
  std::string error;
  WithLibrary(
      [&](const std::string& path, std::string* e) {
        result = EncodeFileWithLibrary(path, request, progress, cancel);
        if (result.code == -1 && e) *e = result.message;
        return result.code;
      },
      &error);
  if (result.code == -1) result.message = error;
  return result;
}

ProbeInfo ProbeFile(const std::string& source, bool film_speed) {
  ProbeInfo info;
  std::string error;
  WithLibrary(
      [&](const std::string& path, std::string* e) {
        info = ProbeFileWithLibrary(path, source, film_speed);
        if (info.result.code == -1 && e) *e = info.result.message;
        return info.result.code;
      },
      &error);
  if (info.result.code == -1) info.result.message = error;
  return info;
}

int ListTracks(const std::string& source, std::string* listing, std::string* error) {
  return WithLibrary(
      [&](const std::string& path, std::string* e) {
        return ListTracksWithLibrary(path, source, listing, e);
      },
      error);
}

}  // namespace vobrisk::jobs
