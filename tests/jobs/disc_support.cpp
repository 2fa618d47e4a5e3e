#include "tests/jobs/disc_support.h"

#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string RunCliHd(const std::vector<std::string>& args, int* status) {
  std::string command = ShellQuote(std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli") + " hd";
  for (const std::string& a : args) command += " " + ShellQuote(a);
  return CaptureProgram({"sh", "-c", command + " 2>&1"}, status);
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
