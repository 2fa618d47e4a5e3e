// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/jobs/disc_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "jobs/job_services.h"
#include "tests/support/disc_streams.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The output folder of `hd` arguments: the first that is neither an option nor
// an option's value.
std::string OutputFolder(const std::vector<std::string>& args) {
  static const std::set<std::string> with_value = {
      "--tv", "--aspect", "--label", "--audio", "--subtitles", "--recorder", "--image", "--total"};
  for (size_t i = 0; i < args.size(); ++i) {
    if (with_value.count(args[i])) {
      ++i;
    } else if (args[i].rfind("--", 0) != 0) {
      return args[i];
    }
  }
  return "";
}

}  // namespace

jobs::StageResult AuthorMenuDisc(const jobs::MenuDiscRequest& request, const std::string& folder) {
  std::unique_ptr<jobs::MovieBuilder> builder = jobs::MakeEngineBuilder();
  std::vector<std::string> made;
  std::string error;
  builder->SetOutputFolder(folder);
  builder->AddTitleSet();
  if (jobs::DescribeMenuDisc(builder.get(), request, &made, &error) != 0) {
    return jobs::StageResult::Failed(error.empty() ? builder->LastError() : error);
  }
  if (builder->MenuLanguage() != 0) return jobs::StageResult::Failed(builder->LastError());
  jobs::NoProgress progress;
  return builder->Run(progress, jobs::CancelToken());
}

std::string RunCliHd(const std::vector<std::string>& args, int* status) {
  std::string command = ShellQuote(std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli") + " hd";
  for (const std::string& a : args) command += " " + ShellQuote(a);
  int exit_status = -1;
  std::string output = CaptureProgram({"sh", "-c", command + " 2>&1"}, &exit_status);
  if (status) *status = exit_status;
  // Every disc made keeps the decoder's buffers whole and starts its streams in
  // the first VOBU of each VOB.
  std::string out = OutputFolder(args);
  std::error_code error;
  if (exit_status == 0 && !out.empty() && std::filesystem::is_directory(out, error)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out, error)) {
      if (entry.is_directory() && entry.path().filename() == "VIDEO_TS") {
        EXPECT_EQ("", DiscStreamFaults(entry.path().string())) << entry.path();
      }
    }
  }
  return output;
}

TitleSetFile::TitleSetFile(const std::string& folder) {
  dvd = DVDOpen(folder.c_str());
  if (dvd) vts = ifoOpen(dvd, 1);
}

TitleSetFile::~TitleSetFile() {
  if (vts) ifoClose(vts);
  if (dvd) DVDClose(dvd);
}

}  // namespace vobrisk::test
