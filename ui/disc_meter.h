// SPDX-License-Identifier: GPL-3.0-or-later
// What the disc-space meter tells besides its percent: the minutes listed and
// whether they need a dual-layer disc, a larger disc, or fit on no disc at all.
#pragma once

#include <QString>

#include "burning/disc_size.h"

namespace vobrisk::ui {

// Seconds of material one disc holds: single layer (the meter's 100 %), and dual
// layer (8.5 GB against 4.7 GB of the single layer).
inline constexpr double kSingleLayerSeconds = 9720.0;
inline constexpr double kDualLayerSeconds = 9720.0 * 8547991552.0 / 4700372992.0;

enum class MeterLevel { kFits, kDualLayer, kTooLong };

struct MeterNote {
  QString text;  // "74 min", "170 min, needs a dual-layer disc", "300 min, too long for one disc"
  MeterLevel level = MeterLevel::kFits;
};

// `seconds` is the list's total duration (negative counts as 0), against the
// chosen disc: beyond it a single-layer list needs a larger disc, a longer one a
// dual-layer disc (kDualLayer, unless the chosen disc is one), and beyond a
// dual-layer disc it is too long.
MeterNote DiscMeterNote(double seconds, const burning::DiscSize& disc = burning::Dvd5Disc());

}  // namespace vobrisk::ui
