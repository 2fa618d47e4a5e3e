// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/authoring/author_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "authoring/dvd_description_builder.h"
#include "tests/support/disc_streams.h"

namespace vobrisk::test {

double ProbeSeconds(const std::string& path) {
  std::string out = CaptureProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration",
                                    "-of", "default=noprint_wrappers=1:nokey=1", path});
  return std::stod(out);
}

namespace {

// Removes the folders this process authored when it ends (never from a forked child).
struct AuthoredFolders {
  std::vector<std::string> dirs;
  pid_t owner = ::getpid();
  ~AuthoredFolders() {
    if (::getpid() != owner) {
      return;
    }
    for (const std::string& dir : dirs) {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
};

}  // namespace

const AuthoredFolder& AuthorStreams(const std::string& name,
                                    const std::vector<DvdStreamSpec>& specs, int interval) {
  static AuthoredFolders made;
  static std::map<std::string, AuthoredFolder> cache;
  auto found = cache.find(name);
  if (found != cache.end()) {
    return found->second;
  }
  AuthoredFolder a;
  // Test processes run in parallel: each authors into a folder of its own.
  std::string dir = ScratchDir("authored_" + name + "_" + std::to_string(::getpid()));
  made.dirs.push_back(dir);
  a.folder = dir + "/DISC";
  for (const DvdStreamSpec& recipe : specs) {
    a.sources.push_back(DvdProgramStream(recipe));
    a.seconds.push_back(ProbeSeconds(a.sources.back()));
  }
  CDvdDescriptionBuilder builder;
  builder.SetOutputFolder(a.folder.c_str());
  builder.AddTitleSet();
  builder.AddTitleProgramChain(3, 0);
  for (size_t i = 0; i < a.sources.size(); ++i) {
    int position = a.sources.size() == 1 ? 3 : i == 0 ? 1 : i + 1 == a.sources.size() ? 2 : 0;
    int duration = static_cast<int>(a.seconds[i]);
    builder.AddSource(a.sources[i].c_str(), position, interval, duration);
    a.chapters += static_cast<int>(
        CDvdDescriptionBuilder::ChapterRanges(position, interval, duration).size());
  }
  builder.MenuLanguage();
  a.run_result = builder.Run();
  a.last_error = builder.LastError();
  // Every disc made here keeps the decoder's buffers whole and starts its streams
  // in the first VOBU of each VOB.
  if (a.run_result == 0) {
    std::string faults = DiscStreamFaults(a.folder);
    EXPECT_EQ("", faults) << "disc " << name;
  }
  return cache.emplace(name, a).first->second;
}

int RunToFile(const std::vector<std::string>& argv, const std::string& output_file) {
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

StderrCapture::StderrCapture() {
  char name[] = "/tmp/vobrisk_stderr_XXXXXX";
  int fd = ::mkstemp(name);
  path_ = name;
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
  if (done_) {
    return {};
  }
  done_ = true;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  std::ifstream in(path_);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(path_.c_str());
  return text.str();
}

}  // namespace vobrisk::test
