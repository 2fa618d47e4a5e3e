#include <dirent.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/jobs/cli_run.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::jobs::test {

std::string Cli() { return std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli"; }

std::string Avi(const std::string& size, const std::string& rate, int seconds) {
  const std::string s = std::to_string(seconds);
  std::string name = "jobs_" + size + "_" + rate + "_" + s + "s.avi";
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return vobrisk::test::FfmpegFixture(
      name, {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate + ":duration=" + s, "-f",
             "lavfi", "-i", "sine=frequency=440:duration=" + s, "-c:v", "mpeg4", "-vtag", "XVID",
             "-q:v", "5", "-c:a", "libmp3lame", "-b:a", "128k", "-shortest"});
}

Child Start(const std::vector<std::string>& args, const std::string& config, const std::string& log,
            std::optional<rlim_t> file_limit) {
  std::vector<std::string> argv = {Cli()};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (file_limit) {
      rlimit limit{*file_limit, *file_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  return {pid, log};
}

int Wait(const Child& run) {
  int status = 0;
  waitpid(run.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Files(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      if (n.size() >= suffix.size() &&
          strcasecmp(n.c_str() + n.size() - suffix.size(), suffix.c_str()) == 0) {
        names.push_back(n);
      }
    }
    closedir(d);
  }
  return names;
}

MovieInfo ReadMovie(const std::string& folder) {
  MovieInfo info;
  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  if (dvd == nullptr) return info;
  if (ifo_handle_t* vmg = ifoOpen(dvd, 0)) {
    if (vmg->tt_srpt != nullptr) {
      info.titles = vmg->tt_srpt->nr_of_srpts;
      if (info.titles > 0) info.chapters = vmg->tt_srpt->title[0].nr_of_ptts;
    }
    ifoClose(vmg);
  }
  if (ifo_handle_t* vts = ifoOpen(dvd, 1)) {
    info.video_format = vts->vtsi_mat->vts_video_attr.video_format;
    info.aspect = vts->vtsi_mat->vts_video_attr.display_aspect_ratio;
    ifoClose(vts);
  }
  DVDClose(dvd);
  return info;
}

SmallFileSystem::SmallFileSystem(const std::string& dir, const std::string& size, bool read_only)
    : dir_(dir) {
  mkdir(dir.c_str(), 0755);
  const std::string options = "size=" + size;
  if (mount("tmpfs", dir.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) != 0) {
    why_ = "cannot mount a " + size + " tmpfs on " + dir + ": " + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill(const std::string& name) {
  const int fd = open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  // The last partial block.
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
}

}  // namespace vobrisk::jobs::test
