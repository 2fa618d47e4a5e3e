// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/source_files.h"

#include <algorithm>
#include <cctype>

namespace vobrisk::jobs {

const std::vector<std::string>& VideoFileExtensions() {
  static const std::vector<std::string> extensions = {
      "avi", "divx", "div", "xvid", "mkv", "mk3d", "webm", "mp4", "m4v",  "mov",  "qt",
      "3gp", "3g2",  "ts",  "m2ts", "mts", "m2t",  "trp",  "tp",  "mpg",  "mpeg", "m1v",
      "m2v", "mpv",  "m2p", "ps",   "vob", "wmv",  "asf",  "flv", "f4v",  "ogv",  "ogg",
      "ogm", "dv",   "rm",  "rmvb", "nut", "ivf",  "y4m",  "264", "h264", "265",  "hevc"};
  return extensions;
}

std::string CaseFreePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

bool HasVideoFileExtension(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto& all = VideoFileExtensions();
  return std::find(all.begin(), all.end(), ext) != all.end();
}

std::string ProbeRefusalReason(int result) {
  switch (result) {
    case kProbeUnreadable:
      return "it is not a video file that can be read";
    case kProbeNoVideo:
      return "it holds no video";
    case kProbeUndecodable:
      return "its video is in a form that cannot be decoded";
    default:
      return "";
  }
}

}  // namespace vobrisk::jobs
