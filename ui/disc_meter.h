// What the disc-space meter tells besides its percent: the minutes listed and
// whether they need a dual-layer disc or fit on no single disc at all.
#pragma once

#include <QString>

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

// `seconds` is the list's total duration (negative counts as 0).
MeterNote DiscMeterNote(double seconds);

}  // namespace vobrisk::ui
