// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/media_fixtures.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace vobrisk::test {
namespace fs = std::filesystem;

namespace {

pid_t Spawn(const std::vector<std::string>& argv, int out_fd) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(out_fd >= 0 ? out_fd : null_fd, STDOUT_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FixtureDir() {
  fs::path dir = fs::path(VOBRISK_BUILD_DIR) / "fixtures";
  fs::create_directories(dir);
  return dir.string();
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::string& output_file) {
  int fd = -1;
  if (!output_file.empty()) {
    fd = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  int status = Wait(Spawn(argv, fd));
  if (fd >= 0) close(fd);
  return status;
}

std::string CaptureProgram(const std::vector<std::string>& argv, int* status) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = Spawn(argv, fds[1]);
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int s = Wait(pid);
  if (status) *status = s;
  return out;
}

std::string FfmpegFixture(const std::string& name, const std::vector<std::string>& args) {
  fs::path target = fs::path(FixtureDir()) / name;
  if (fs::exists(target) && fs::file_size(target) > 0) return target.string();
  fs::path tmp = target;
  tmp += ".part" + std::to_string(getpid()) + target.extension().string();
  std::vector<std::string> argv = {"ffmpeg",    "-nostdin", "-hide_banner",
                                   "-loglevel", "error",    "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(tmp.string());
  if (RunProgram(argv) != 0) {
    fs::remove(tmp);
    throw std::runtime_error("ffmpeg could not make fixture " + name);
  }
  fs::rename(tmp, target);
  return target.string();
}

std::string DvdProgramStream(const DvdStreamSpec& recipe) {
  const char* size = recipe.ntsc ? "720x480" : "720x576";
  const char* rate = recipe.ntsc ? "30000/1001" : "25";
  char name[160];
  std::snprintf(name, sizeof name, "dvd_%s_%s_%gs_%s%d.mpg", recipe.ntsc ? "ntsc" : "pal",
                recipe.wide ? "169" : "43", recipe.seconds, recipe.audio.c_str(), recipe.channels);
  std::string secs = std::to_string(recipe.seconds);
  std::vector<std::string> args = {"-f", "lavfi", "-i",
                                   std::string("testsrc2=size=") + size + ":rate=" + rate};
  if (recipe.audio != "none") {
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000"});
  }
  args.insert(args.end(), {"-t", secs, "-map", "0:v"});
  if (recipe.audio != "none") args.insert(args.end(), {"-map", "1:a"});
  args.insert(args.end(), {"-c:v", "mpeg2video", "-b:v", "5000k", "-maxrate", "8000k", "-bufsize",
                           "1835k", "-g", recipe.ntsc ? "18" : "15", "-bf", "2", "-aspect",
                           recipe.wide ? "16:9" : "4:3", "-pix_fmt", "yuv420p"});
  if (recipe.audio == "ac3") {
    args.insert(args.end(), {"-c:a", "ac3", "-b:a", recipe.channels == 6 ? "448k" : "192k", "-ac",
                             std::to_string(recipe.channels), "-ar", "48000"});
  } else if (recipe.audio == "mp2") {
    args.insert(args.end(), {"-c:a", "mp2", "-b:a", "224k", "-ac", "2", "-ar", "48000"});
  }
  args.insert(args.end(), {"-f", "dvd", "-muxrate", "10080000", "-packetsize", "2048"});
  return FfmpegFixture(name, args);
}

std::string PartlyDownloaded(const std::string& source, const std::string& path) {
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fill(bytes.begin() + static_cast<long>(bytes.size() / 4), bytes.end(), '\0');
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string UnconvertiblePictures() {
  // The noise filter's damage is the same on every run.
  return FfmpegFixture("damaged_pictures_320x240_2s.avi",
                       {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v",
                        "mpeg4", "-bsf:v", "noise=amount=1"});
}

int WaitAtMost(int pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ScratchDir(const std::string& name) {
  // The test process's own scratch folder (see test_home.cpp), else the shared one.
  const char* own = std::getenv("VOBRISK_TEST_SCRATCH");
  fs::path dir = (own != nullptr ? fs::path(own) : fs::path(VOBRISK_BUILD_DIR) / "scratch") / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::vector<std::string> AsPlayer(const std::string& folder, std::string* disc) {
  if (::geteuid() != 0) {
    *disc = folder;
    return {};
  }
  char name[] = "/tmp/vobrisk_players_XXXXXX";
  if (::mkdtemp(name) == nullptr) return {};
  ::chmod(name, 0755);
  *disc = std::string(name) + "/DISC";
  std::filesystem::copy(folder, *disc, std::filesystem::copy_options::recursive);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(name)) {
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
  }
  return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=/tmp"};
}

VlcPictures PlayInVlc(const std::string& folder, const std::vector<std::string>& options,
                      const std::string& until, const std::string& scratch) {
  namespace fs = std::filesystem;
  VlcPictures run;
  if (CaptureProgram({"sh", "-c", "command -v cvlc"}).empty()) {
    run.error = "VLC (cvlc) is not installed";
    return run;
  }
  // A folder the player (maybe another user) may write in.
  const std::string out = scratch + "/vlc_pictures";
  std::error_code ignored;
  fs::remove_all(out, ignored);
  fs::create_directories(out);
  fs::permissions(out, fs::perms::all);
  run.file = out + "/pictures.y4m";
  const std::string log = out + "/vlc.txt";
  std::string disc;
  std::vector<std::string> argv = AsPlayer(folder, &disc);
  argv.insert(argv.end(), {"cvlc", "-vv", "--intf", "dummy", "--aout", "dummy", "--vout", "yuv",
                           "--yuv-file", run.file, "--yuv-yuv4mpeg2", "--yuv-chroma", "I420",
                           "--no-video-title-show", "--play-and-exit"});
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("dvd://" + disc);
  const std::string wait =
      until.empty() ? "! kill -0 $p 2>/dev/null" : "grep -q '" + until + "' '" + log + "'";
  const std::string line = "\"$@\" >'" + log +
                           "' 2>&1 & p=$!; for i in $(seq 120); do sleep 0.5; " + wait +
                           " && break; done; " + (until.empty() ? "" : "sleep 2; ") +
                           "kill -INT $p 2>/dev/null; wait $p; exit 0";
  argv.insert(argv.begin(), {"sh", "-c", line, "vlc"});
  const int status = RunProgram(argv);
  if (disc != folder) fs::remove_all(fs::path(disc).parent_path(), ignored);
  std::ifstream in_log(log);
  run.log.assign(std::istreambuf_iterator<char>(in_log), std::istreambuf_iterator<char>());
  std::ifstream in(run.file, std::ios::binary);
  std::string header;
  if (status != 0 || !std::getline(in, header)) {
    run.error = "VLC wrote no pictures";
    return run;
  }
  const size_t w = header.find(" W"), h = header.find(" H");
  if (w != std::string::npos) run.width = std::atoi(header.c_str() + w + 2);
  if (h != std::string::npos) run.height = std::atoi(header.c_str() + h + 2);
  run.header = header.size() + 1;
  const uintmax_t size = fs::file_size(run.file, ignored);
  const uintmax_t frame = 6 + static_cast<uintmax_t>(run.width) * run.height * 3 / 2;
  if (run.width > 0 && run.height > 0 && size > header.size() + 1) {
    run.frames = static_cast<int>((size - header.size() - 1) / frame);
  }
  if (run.frames == 0) run.error = "VLC wrote no pictures";
  return run;
}

std::string VlcLuma(const VlcPictures& run, int index) {
  if (index < 0 || index >= run.frames) return "";
  const size_t luma = static_cast<size_t>(run.width) * run.height;
  std::ifstream in(run.file, std::ios::binary);
  // Each picture: "FRAME\n", then its three planes.
  in.seekg(static_cast<std::streamoff>(run.header + index * (6 + luma * 3 / 2) + 6));
  std::string plane(luma, '\0');
  if (!in.read(plane.data(), static_cast<std::streamsize>(luma))) return "";
  return plane;
}

std::vector<unsigned char> VlcPicture(const VlcPictures& run, int index) {
  if (index < 0 || index >= run.frames) return {};
  const std::string rgb =
      CaptureProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", run.file, "-vf",
                      "select=eq(n\\," + std::to_string(index) + ")", "-frames:v", "1", "-f",
                      "rawvideo", "-pix_fmt", "rgb24", "-"});
  return std::vector<unsigned char>(rgb.begin(), rgb.end());
}

}  // namespace vobrisk::test
