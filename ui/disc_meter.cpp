// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/disc_meter.h"

#include <QCoreApplication>

namespace vobrisk::ui {

MeterNote DiscMeterNote(double seconds, const burning::DiscSize& disc) {
  if (!(seconds > 0)) seconds = 0;
  MeterNote note;
  note.text =
      QCoreApplication::translate("DiscMeter", "%1 min").arg(static_cast<long long>(seconds / 60));
  if (seconds > kDualLayerSeconds) {
    note.level = MeterLevel::kTooLong;
    note.text += QCoreApplication::translate("DiscMeter", ", too long for one disc");
  } else if (seconds > burning::DiscSeconds(disc)) {
    if (disc.DualLayer()) {
      // A custom dual-layer size smaller than the list.
      note.level = MeterLevel::kTooLong;
      note.text += QCoreApplication::translate("DiscMeter", ", too long for the disc chosen");
    } else {
      note.level = MeterLevel::kDualLayer;
      note.text += seconds > kSingleLayerSeconds
                       ? QCoreApplication::translate("DiscMeter", ", needs a dual-layer disc")
                       : QCoreApplication::translate("DiscMeter", ", needs a larger disc");
    }
  }
  return note;
}

}  // namespace vobrisk::ui
