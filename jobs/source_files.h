// SPDX-License-Identifier: GPL-3.0-or-later
// Which files the add dialog offers, and why the encoder library turned a file
// away when it was added.
#pragma once

#include <string>
#include <vector>

#include "encoder/quillonavs_call.h"

namespace vobrisk::jobs {

// Extensions (lower case, no dot) of the single-file containers the encoder
// reads: AVI, Matroska/WebM, MP4/MOV/3GP, MPEG-TS/M2TS, MPEG-PS, WMV/ASF, FLV,
// Ogg and raw video streams.
const std::vector<std::string>& VideoFileExtensions();

// "*.[mM][kK][vV]": a name pattern matching "*." + extension in any case.
std::string CaseFreePattern(const std::string& extension);

// True when the name ends in one of VideoFileExtensions, in any case.
bool HasVideoFileExtension(const std::string& path);

// Results of the encoder library's probe besides QUILLONAVS_DONE.
inline constexpr int kProbeUnreadable = QUILLONAVS_FAILED;
inline constexpr int kProbeNoVideo = QUILLONAVS_NO_VIDEO;
inline constexpr int kProbeUndecodable = QUILLONAVS_UNDECODABLE;

// The reason a probe result gives for refusing a file, e.g. "it holds no
// video"; empty for 0 and for results that give no reason.
std::string ProbeRefusalReason(int result);

}  // namespace vobrisk::jobs
