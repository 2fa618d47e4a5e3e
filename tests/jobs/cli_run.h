// Running vobrisk-cli for real from the job tests: fixtures, a child process
// without a terminal, the DVD reader's view of the result, and small file systems
// (a full one, a read-only one) mounted for a test.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vobrisk::jobs::test {

std::string Cli();

// A Xvid + MP3 AVI made by ffmpeg: testsrc picture of `size` at `rate`, a tone.
std::string Avi(const std::string& size, const std::string& rate, int seconds);

struct Child {
  pid_t pid = -1;
  std::string log;
};

// Starts vobrisk-cli with no terminal (stdin from /dev/null), its output into
// `log`, the configuration folder `config` and an optional file-size limit.
Child Start(const std::vector<std::string>& args, const std::string& config, const std::string& log,
            std::optional<rlim_t> file_limit = std::nullopt);

// The exit status, or 128 + the signal that ended it.
int Wait(const Child& run);

std::string ReadAll(const std::string& path);

// Names in a folder ending in `suffix` (case ignored).
std::vector<std::string> Files(const std::string& dir, const std::string& suffix);

struct MovieInfo {
  int titles = -1;
  int chapters = -1;
  int video_format = -1;  // 0 NTSC, 1 PAL
  int aspect = -1;        // 0 4:3, 3 16:9
};

// What libdvdread reads from a movie folder or disc image.
MovieInfo ReadMovie(const std::string& folder);

// A tmpfs mounted on `dir` (made when missing) for the life of the object.
// Mounting needs the right to mount; without it `ok()` is false and `why()`
// says so, for a test to skip.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& dir, const std::string& size, bool read_only = false);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  // Fills the file system until no byte is left (a file named `name` in it).
  void Fill(const std::string& name = "filler");

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vobrisk::jobs::test
