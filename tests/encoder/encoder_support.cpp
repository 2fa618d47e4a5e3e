// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/encoder/encoder_support.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "jobs/encode_file.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

Args Video(const std::string& size, const std::string& rate, double seconds) {
  return {"-f", "lavfi", "-i",
          "testsrc2=size=" + size + ":rate=" + rate + ":duration=" + std::to_string(seconds)};
}
Args Tone(int rate, int channels, double seconds) {
  std::string layout = channels == 6 ? "5.1" : channels == 1 ? "mono" : "stereo";
  return {"-f",
          "lavfi",
          "-i",
          "sine=frequency=440:sample_rate=" + std::to_string(rate) +
              ":duration=" + std::to_string(seconds),
          "-af",
          "aformat=channel_layouts=" + layout};
}
Args Join(std::initializer_list<Args> parts) {
  Args all;
  for (const Args& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
const Args kXvid = {"-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "4", "-bf", "2", "-g", "60"};
const Args kDivx5 = {"-c:v", "mpeg4", "-vtag", "DX50", "-q:v", "4", "-bf", "2", "-g", "60"};

// A white picture of the given shape, for measuring bars.
Args White(const std::string& size, const std::string& sar) {
  return {"-f",   "lavfi",
          "-i",   "color=c=white:size=" + size + ":rate=25:duration=2",
          "-vf",  "setsar=" + sar,
          "-c:v", "mpeg4",
          "-q:v", "2",
          "-an"};
}

// A flash (one white frame) and a 50 ms beep at every whole second.
Args Sync(const std::string& audio_codec) {
  std::string beep = "if(lt(mod(t,1),0.05),0.5*sin(2*PI*1000*t),0)";
  Args a = {"-f",
            "lavfi",
            "-i",
            "color=c=black:size=640x272:rate=24000/1001:duration=14,"
            "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='lt(mod(t,1),0.042)'",
            "-f",
            "lavfi",
            "-i",
            "aevalsrc=exprs='" + beep + "|" + beep + "':s=44100:d=14"};
  Args codec = {"-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "3", "-bf", "2", "-c:a", "libmp3lame"};
  a.insert(a.end(), codec.begin(), codec.end());
  if (audio_codec == "vbr") {
    a.insert(a.end(), {"-q:a", "4"});
  } else {
    a.insert(a.end(), {"-b:a", "128k"});
  }
  return a;
}

std::string FixtureDir() {
  fs::path dir = fs::path(VOBRISK_BUILD_DIR) / "fixtures";
  fs::create_directories(dir);
  return dir.string();
}

// Writes a file once (atomically) unless it is there.
std::string Written(const std::string& name, const std::string& bytes) {
  fs::path target = fs::path(FixtureDir()) / name;
  if (fs::exists(target) && fs::file_size(target) == bytes.size()) return target.string();
  fs::path tmp = target;
  tmp += ".part" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::binary);
    out << bytes;
  }
  fs::rename(tmp, target);
  return target.string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int ProbeKinds(void* context, int kind, double value) {
  auto* report = static_cast<ProbeReport*>(context);
  report->kinds.push_back(kind);
  if (kind == QUILLONAVS_PROBE_DURATION) report->duration = value;
  if (kind == QUILLONAVS_PROBE_WIDTH) report->width = static_cast<int>(value);
  if (kind == QUILLONAVS_PROBE_HEIGHT) report->height = static_cast<int>(value);
  if (kind == QUILLONAVS_PROBE_FILM_SPEED) report->film_speed = value;
  return 0;
}

// Records an encoding's positions and cancels from setup.stop_at on.
class RunRecorder : public jobs::ProgressSink {
 public:
  RunRecorder(EncodeRun* run, double stop_at) : run_(run), stop_at_(stop_at) {}
  void Progress(int kind, double value) override {
    if (cancel.Cancelled()) run_->calls_after_stop++;
    if (kind != jobs::kEncodePosition) {
      run_->other_kinds++;
      return;
    }
    run_->progress.push_back(value);
    if (stop_at_ >= 0 && value >= stop_at_) cancel.Cancel();
  }
  jobs::CancelToken cancel;

 private:
  EncodeRun* run_;
  double stop_at_;
};

// Runs fn with standard error sent to a file and returns what was written.
template <typename Fn>
std::string WithStderrCaptured(Fn fn) {
  std::fflush(stderr);
  std::string path = FixtureDir() + "/stderr." + std::to_string(getpid());
  int saved = dup(STDERR_FILENO);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, STDERR_FILENO);
  close(fd);
  fn();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text = ReadAll(path);
  fs::remove(path);
  return text;
}

// One small source per container and codec family: 2 s, 25 fps, a tone.
struct Family {
  const char* name;  // also the file's extension after the last '_'
  const char* size;
  Args codecs;
};
const Family kFamilies[] = {
    {"mkv_h264_aac.mkv", "320x240", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
    {"mp4_h264_aac.mp4", "320x240", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
    {"m4v_h264_aac.m4v", "320x240", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
    {"mov_prores_pcm.mov", "320x240", {"-c:v", "prores", "-c:a", "pcm_s16le"}},
    {"ts_mpeg2_mp2.ts", "320x240", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
    {"m2ts_h264_ac3.m2ts",
     "320x240",
     {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3", "-mpegts_m2ts_mode", "1"}},
    {"mpg_mpeg1_mp2.mpg", "320x240", {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}},
    {"vob_mpeg2_ac3.vob", "320x240", {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "vob"}},
    {"webm_vp9_opus.webm",
     "320x240",
     {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-c:a", "libopus"}},
    {"wmv_wmv2_wma.wmv", "320x240", {"-c:v", "wmv2", "-c:a", "wmav2"}},
    {"flv_flv1_mp3.flv", "320x240", {"-c:v", "flv", "-c:a", "libmp3lame"}},
    {"3gp_h263_aac.3gp", "352x288", {"-c:v", "h263", "-c:a", "aac", "-ac", "1"}},
    {"ogv_theora_vorbis.ogv", "320x240", {"-c:v", "libtheora", "-c:a", "libvorbis"}},
    {"mkv_hevc10_aac.mkv",
     "320x240",
     {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
      "log-level=error", "-c:a", "aac"}},
    {"mp4_av1_aac.mp4", "320x240", {"-c:v", "libsvtav1", "-preset", "12", "-c:a", "aac"}},
};

std::string FamilySource(const std::string& name) {
  for (const Family& f : kFamilies) {
    if (name == f.name) {
      return FfmpegFixture("enc_family_" + name,
                           Join({Video(f.size, "25", 2), Tone(44100, 2, 2), f.codecs}));
    }
  }
  throw std::invalid_argument("unknown family " + name);
}

}  // namespace

std::vector<std::string> FamilyNames() {
  std::vector<std::string> names;
  for (const Family& f : kFamilies) names.push_back(f.name);
  return names;
}

std::string Source(const std::string& kind) {
  if (kind == "xvid_mp3_cbr") {  // Xvid, 23.976 fps, 640x272, MP3 CBR
    return FfmpegFixture("enc_xvid_mp3cbr_23976_640x272.avi",
                         Join({Video("640x272", "24000/1001", 3),
                               Tone(44100, 2, 3),
                               kXvid,
                               {"-c:a", "libmp3lame", "-b:a", "128k"}}));
  }
  if (kind == "divx5_mp3_vbr") {  // DivX 5 with B-frames, 25 fps, 512x384, MP3 VBR
    return FfmpegFixture("enc_divx5_mp3vbr_25_512x384.avi",
                         Join({Video("512x384", "25", 3),
                               Tone(44100, 2, 3),
                               kDivx5,
                               {"-c:a", "libmp3lame", "-q:a", "4"}}));
  }
  if (kind == "ac3_51_sar") {  // 720x480 shown at 16:9, 29.97 fps, AC-3 5.1
    return FfmpegFixture("enc_ac351_2997_720x480_sar.avi",
                         Join({Video("720x480", "30000/1001", 3),
                               Tone(48000, 6, 3),
                               kXvid,
                               {"-aspect", "16:9", "-c:a", "ac3", "-b:a", "384k"}}));
  }
  if (kind == "pcm_odd") {  // unusual size, PCM audio
    return FfmpegFixture(
        "enc_pcm_25_638x354.avi",
        Join({Video("638x354", "25", 3), Tone(48000, 2, 3), kXvid, {"-c:a", "pcm_s16le"}}));
  }
  if (kind == "no_audio") {
    return FfmpegFixture("enc_noaudio_25_640x480.avi",
                         Join({Video("640x480", "25", 3), kXvid, {"-an"}}));
  }
  if (kind == "mono_long") {  // 20 s, for stopping and cutting
    return FfmpegFixture("enc_xvid_mono_25_320x240_20s.avi",
                         Join({Video("320x240", "25", 20),
                               Tone(22050, 1, 20),
                               kXvid,
                               {"-c:a", "libmp3lame", "-b:a", "64k"}}));
  }
  if (kind == "cut_half") {
    std::string whole = ReadAll(Source("mono_long"));
    return Written("enc_cut_half.avi", whole.substr(0, whole.size() / 2));
  }
  if (kind == "zero_bytes") return Written("enc_zero.avi", "");
  if (kind == "text") return Written("enc_text.avi", "This is not a video file.\n");
  if (kind == "missing") return FixtureDir() + "/enc_missing.avi";
  if (kind == "white_640x272") return FfmpegFixture("enc_white_640x272.avi", White("640x272", "1"));
  if (kind == "white_640x480") return FfmpegFixture("enc_white_640x480.avi", White("640x480", "1"));
  if (kind == "white_640x360") return FfmpegFixture("enc_white_640x360.avi", White("640x360", "1"));
  if (kind == "white_720x480_sar4033") {  // wider than 16:9 by its sample aspect
    return FfmpegFixture("enc_white_720x480_sar4033.avi", White("720x480", "40/33"));
  }
  if (kind == "noisy") {  // hard to compress: the rates reach their limits
    return FfmpegFixture("enc_noisy_23976_640x272_10s.avi",
                         Join({Video("640x272", "24000/1001", 10),
                               Tone(44100, 2, 10),
                               {"-vf", "noise=alls=25:allf=t+u"},
                               kXvid,
                               {"-q:v", "2", "-c:a", "libmp3lame", "-b:a", "128k"}}));
  }
  if (kind == "calm_then_noisy") {  // 5 s that need little, then 5 s of noise
    return FfmpegFixture("enc_calm_noisy_25_640x272_10s.avi",
                         Join({Video("640x272", "25", 10),
                               Tone(44100, 2, 10),
                               {"-vf", "noise=alls=25:allf=t+u:enable='gte(t,5)'"},
                               kXvid,
                               {"-q:v", "2", "-c:a", "libmp3lame", "-b:a", "128k"}}));
  }
  if (kind == "detail") {  // full frame, moving detail and grain: takes a DVD's middle rates
    return FfmpegFixture("enc_detail_25_720x576_10s.avi",
                         Join({Video("720x576", "25", 10),
                               Tone(48000, 2, 10),
                               {"-vf", "noise=alls=8:allf=t"},
                               kXvid,
                               {"-q:v", "2", "-c:a", "libmp3lame", "-b:a", "128k"}}));
  }
  if (kind.rfind("family_", 0) == 0) return FamilySource(kind.substr(7));
  if (kind == "sync_cbr") return FfmpegFixture("enc_sync_23976_mp3cbr.avi", Sync("cbr"));
  if (kind == "sync_vbr") return FfmpegFixture("enc_sync_23976_mp3vbr.avi", Sync("vbr"));
  if (kind == "sync_vfr") {
    // A phone's variable rate: 30 fps with frames left out unevenly (gaps of
    // 33 to 100 ms), time stamps kept; flash and beep every second.
    std::string beep = "if(lt(mod(t,1),0.05),0.5*sin(2*PI*1000*t),0)";
    return FfmpegFixture(
        "enc_sync_vfr_aac.mkv",
        {"-f", "lavfi", "-i",
         "color=c=black:size=640x360:rate=30:duration=14,"
         "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='lt(mod(t,1),0.1)',"
         "select='not(eq(mod(n,5),2)+eq(mod(n,7),4)+eq(mod(n,11),8))'",
         "-f", "lavfi", "-i", "aevalsrc=exprs='" + beep + "|" + beep + "':s=48000:d=14", "-vsync",
         "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
  }
  throw std::invalid_argument("unknown source " + kind);
}

ProbeReport ProbeFile(const std::string& path, bool film_fast) {
  ProbeReport report;
  const jobs::LibraryRequest call(path, film_fast);
  const quillonavs_sink sink{&report, &ProbeKinds, nullptr};
  CallLibrary(call.request(), nullptr, &sink);
  return report;
}

EncodeRun EncodeWithJobRules(const std::string& source, const std::string& output,
                             const EncodeSetup& setup) {
  ProbeReport probe = ProbeFile(source);
  jobs::EncodeRequest request;
  request.source = source;
  request.output = output;
  request.tv_mode = setup.tv_mode;
  request.aspect_ratio = setup.aspect_ratio;
  request.film_fast = setup.film_fast;
  if (!setup.subtitle_file.empty()) request.subtitles.push_back({-1, setup.subtitle_file, false});
  jobs::ComputePadding(setup.tv_mode, setup.aspect_ratio, probe.width, probe.height,
                       &request.horizontal, &request.vertical);
  request.video_kbps =
      jobs::FitVideoBitrate(setup.total_seconds > 0 ? setup.total_seconds : probe.duration);
  EncodeRun run;
  RunRecorder recorder(&run, setup.stop_at);
  run.errors = WithStderrCaptured([&] {
    const jobs::StageResult result = jobs::EncodeFile(request, recorder, recorder.cancel);
    run.result = result.code;
    run.reason = result.message;
  });
  return run;
}

int CallLibrary(const quillonavs_request& request, std::string* errors,
                const quillonavs_sink* sink) {
  void* library = dlopen(jobs::EncoderLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw std::runtime_error("the encoder library is not built");
  auto entry = reinterpret_cast<quillonavs_call_fn>(dlsym(library, QUILLONAVS_CALL_ENTRY));
  int result = -1;
  std::string text = WithStderrCaptured([&] { result = entry(&request, sink); });
  if (errors) *errors = text;
  dlclose(library);
  return result;
}

std::string StderrOf(const std::vector<std::string>& argv, int* status) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int s = 0;
  waitpid(pid, &s, 0);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return text;
}

std::map<std::string, std::string> StreamInfo(const std::string& path, const std::string& select) {
  std::string out =
      CaptureProgram({"ffprobe", "-v", "error", "-select_streams", select, "-show_entries",
                      "stream=codec_name,width,height,display_aspect_ratio,"
                      "sample_rate,channels,r_frame_rate,field_order,duration",
                      "-of", "default=noprint_wrappers=1", path});
  std::map<std::string, std::string> info;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos && !info.count(line.substr(0, eq))) {
      info[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return info;
}

double FormatDuration(const std::string& path) {
  std::string out = CaptureProgram(
      {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
  return std::atof(out.c_str());
}

double SoundLevel(const std::string& path) {
  std::string out = CaptureProgram(
      {"ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0", "-af",
       "astats=metadata=1:reset=0,ametadata=print:key=lavfi.astats.Overall.RMS_level:file=-", "-f",
       "null", "-"});
  size_t at = out.rfind('=');
  return at == std::string::npos ? -1000 : std::atof(out.c_str() + at + 1);
}

ActiveArea MeasureActiveArea(const std::string& path, double seconds) {
  ActiveArea area;
  auto info = StreamInfo(path, "v:0");
  area.frame_width = std::atoi(info["width"].c_str());
  area.frame_height = std::atoi(info["height"].c_str());
  if (area.frame_width <= 0 || area.frame_height <= 0) return area;
  std::string raw =
      CaptureProgram({"ffmpeg", "-v", "error", "-ss", std::to_string(seconds), "-i", path,
                      "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
  const size_t w = static_cast<size_t>(area.frame_width);
  const size_t h = static_cast<size_t>(area.frame_height);
  if (raw.size() < w * h) return area;
  auto at = [&](size_t x, size_t y) { return static_cast<unsigned char>(raw[y * w + x]); };
  for (size_t y = 0; y < h; ++y) {
    double sum = 0;
    for (size_t x = 0; x < w; ++x) sum += at(x, y);
    if (sum / w > 128) area.height++;
  }
  for (size_t x = 0; x < w; ++x) {
    double sum = 0;
    for (size_t y = 0; y < h; ++y) sum += at(x, y);
    if (sum / h > 128) area.width++;
  }
  return area;
}

std::vector<double> FlashTimes(const std::string& path) {
  std::string out = CaptureProgram(
      {"ffprobe", "-v", "error", "-f", "lavfi", "-i", "movie=" + path + ",signalstats",
       "-show_entries", "frame=pts_time:frame_tags=lavfi.signalstats.YAVG", "-of", "csv=p=0"});
  std::vector<double> times;
  std::istringstream lines(out);
  std::string line;
  bool bright = false;
  while (std::getline(lines, line)) {
    size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    double t = std::atof(line.c_str());
    double y = std::atof(line.c_str() + comma + 1);
    if (y > 128 && !bright) times.push_back(t);
    bright = y > 128;
  }
  return times;
}

std::vector<double> BeepTimes(const std::string& path) {
  std::string first =
      CaptureProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-read_intervals", "%+#1",
                      "-show_entries", "frame=pts_time", "-of", "csv=p=0", path});
  auto info = StreamInfo(path, "a:0");
  double rate = std::atof(info["sample_rate"].c_str());
  std::vector<double> times;
  if (rate <= 0) return times;
  double start = std::atof(first.c_str());
  std::string raw = CaptureProgram({"ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0", "-ac",
                                    "1", "-f", "s16le", "-acodec", "pcm_s16le", "-"});
  size_t n = raw.size() / 2;
  const int16_t* samples = reinterpret_cast<const int16_t*>(raw.data());
  size_t quiet = static_cast<size_t>(rate * 0.3);
  size_t since_loud = quiet;
  for (size_t i = 0; i < n; ++i) {
    bool loud = std::abs(static_cast<int>(samples[i])) > 3000;
    if (loud) {
      if (since_loud >= quiet) times.push_back(start + static_cast<double>(i) / rate);
      since_loud = 0;
    } else {
      since_loud++;
    }
  }
  return times;
}

}  // namespace vobrisk::test
