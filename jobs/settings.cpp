// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/settings.h"

// Plain bytes in and out: names and texts are kept exactly as they are.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "authoring/install_places.h"

namespace vobrisk::jobs {
namespace {

std::string g_program_path;

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return home;
  }
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "/";
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Like atoi: optional blanks and sign, digits up to the first non-digit; 0 when
// there are none. Out-of-range values stop at the int limits.
int ReadInt(const char* text) {
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Makes every missing level of an absolute folder path.
void MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      mkdir(folder.substr(0, i).c_str(), 0755);
    }
  }
}

bool WriteWhole(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

JobSettings DefaultSettings() {
  JobSettings s;
  s.temporary_folder = DefaultTemporaryFolder();
  return s;
}

std::string DefaultTemporaryFolder() { return WithTrailingSlash(HomeDirectory()) + "my dvd/"; }

void SetProgramPath(const char* argv0) { g_program_path = argv0 != nullptr ? argv0 : ""; }

std::string ProgramDirectory() {
  size_t slash = g_program_path.rfind('/');
  if (slash != std::string::npos) {
    return g_program_path.substr(0, slash + 1);
  }
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) {
    std::string exe(buffer, static_cast<size_t>(n));
    slash = exe.rfind('/');
    if (slash != std::string::npos) {
      return exe.substr(0, slash + 1);
    }
  }
  return "./";
}

std::string InstalledDataDirectory() {
  const std::vector<std::string> folders =
      authoring::InstalledFolders(authoring::InstalledPart::kData);
  for (const std::string& folder : folders) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
  }
  return folders.front();
}

std::string FindProgramFile(const std::string& name) {
  std::string beside = ProgramDirectory() + name;
  if (FileExists(beside)) {
    return beside;
  }
  for (const std::string& folder : authoring::InstalledFolders(authoring::InstalledPart::kData)) {
    if (FileExists(folder + name)) return folder + name;
  }
  return beside;
}

std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are invalid for XDG and ignored.
  std::string base = (xdg != nullptr && xdg[0] == '/')
                         ? std::string(xdg)
                         : WithTrailingSlash(HomeDirectory()) + ".config";
  return WithTrailingSlash(base) + "vobrisk/";
}

SettingsFiles DefaultSettingsFiles() {
  return {ConfigDirectory() + "option.ini", FindProgramFile("version.ini")};
}

void LoadSettings(JobSettings& settings, const SettingsFiles& files) {
  CSimpleIniA version;
  version.LoadFile(files.version_ini.c_str());
  settings.version = version.GetValue("General", "Version", "1.00");

  CSimpleIniA option;
  option.LoadFile(files.option_ini.c_str());
  settings.tv_mode = ReadInt(option.GetValue("Source", "TV mode", "1"));
  settings.aspect_ratio = ReadInt(option.GetValue("Source", "Aspect ratio", "1"));
  settings.recorder_index = ReadInt(option.GetValue("Destinate", "Recorder index", "999"));
  settings.delete_temporary_files =
      ReadInt(option.GetValue("Destinate", "Delete temporary files", "0"));
  const std::string default_folder = DefaultTemporaryFolder();
  settings.temporary_folder =
      option.GetValue("Destinate", "Temporary folder", default_folder.c_str());
  settings.dvd_label = option.GetValue("Destinate", "DVD label", "vobrisk");
}

void LoadSettings(JobSettings& settings) { LoadSettings(settings, DefaultSettingsFiles()); }

int SaveSettings(const JobSettings& settings, const SettingsFiles& files) {
  CSimpleIniA ini;
  ini.SetSpaces(false);
  ini.SetValue("Source", "TV mode", std::to_string(settings.tv_mode).c_str());
  ini.SetValue("Source", "Aspect ratio", std::to_string(settings.aspect_ratio).c_str());
  ini.SetValue("Destinate", "Recorder index", std::to_string(settings.recorder_index).c_str());
  ini.SetValue("Destinate", "Delete temporary files",
               std::to_string(settings.delete_temporary_files).c_str());
  ini.SetValue("Destinate", "Temporary folder", settings.temporary_folder.c_str());
  ini.SetValue("Destinate", "DVD label", settings.dvd_label.c_str());
  std::string text;
  if (ini.Save(text) < 0) {
    return -1;
  }

  return WriteFileReplacing(files.option_ini, text) ? 0 : -1;
}

bool WriteFileReplacing(const std::string& path, const std::string& text, std::string* why) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    MakeFolders(path.substr(0, slash));
  }
  auto fail = [&](const std::string& temp) {
    if (why) *why = std::strerror(errno);
    if (!temp.empty()) unlink(temp.c_str());
    return false;
  };
  std::string temp = path + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("");
  bool ok = WriteWhole(fd, text) && fsync(fd) == 0;
  const int write_errno = errno;
  ok = (close(fd) == 0) && ok;
  if (!ok) {
    errno = write_errno;
    return fail(temp);
  }
  if (rename(temp.c_str(), path.c_str()) != 0) return fail(temp);
  return true;
}

int SaveSettings(const JobSettings& settings) {
  return SaveSettings(settings, DefaultSettingsFiles());
}

std::string WithTrailingSlash(const std::string& path) {
  if (!path.empty() && path.back() == '/') {
    return path;
  }
  return path + "/";
}

}  // namespace vobrisk::jobs

namespace vobrisk::jobs {

namespace {

constexpr const char kBurnSection[] = "Burn";

int ClampedNumber(const CSimpleIniA& ini, const char* key, int fallback, int low, int high) {
  const char* text = ini.GetValue(kBurnSection, key, nullptr);
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return fallback;
  return static_cast<int>(v);
}

}  // namespace

BurnOptions LoadBurnOptions(const std::string& profile_path) {
  BurnOptions options;
  CSimpleIniA ini;
  ini.LoadFile(profile_path.c_str());
  std::string error;
  burning::DiscSize disc;
  if (burning::ParseDiscSize(ini.GetValue(kBurnSection, "Disc", "dvd5"), &disc, &error)) {
    options.disc = disc;
  }
  options.verify = ClampedNumber(ini, "Verify", 1, 0, 1) == 1;
  options.write_speed = ClampedNumber(ini, "Write speed", 0, 0, 1000000);
  options.simulate = ClampedNumber(ini, "Simulate", 0, 0, 1) == 1;
  options.eject = ClampedNumber(ini, "Eject", 1, 0, 1) == 1;
  options.copies = ClampedNumber(ini, "Copies", 1, 1, 99);
  return options;
}

int SaveBurnOptions(const std::string& profile_path, const BurnOptions& options) {
  CSimpleIniA ini;
  ini.SetSpaces(false);
  ini.LoadFile(profile_path.c_str());  // other sections stay
  ini.SetValue(kBurnSection, "Disc", burning::DiscSizeKey(options.disc).c_str());
  ini.SetValue(kBurnSection, "Verify", options.verify ? "1" : "0");
  ini.SetValue(kBurnSection, "Write speed", std::to_string(options.write_speed).c_str());
  ini.SetValue(kBurnSection, "Simulate", options.simulate ? "1" : "0");
  ini.SetValue(kBurnSection, "Eject", options.eject ? "1" : "0");
  ini.SetValue(kBurnSection, "Copies", std::to_string(options.copies).c_str());
  return ini.SaveFile(profile_path.c_str()) < 0 ? -1 : 0;
}

}  // namespace vobrisk::jobs
