#include "ui/disc_meter.h"

#include <QCoreApplication>

namespace vobrisk::ui {

MeterNote DiscMeterNote(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  MeterNote note;
  note.text =
      QCoreApplication::translate("DiscMeter", "%1 min").arg(static_cast<long long>(seconds / 60));
  if (seconds > kDualLayerSeconds) {
    note.level = MeterLevel::kTooLong;
    note.text += QCoreApplication::translate("DiscMeter", ", too long for one disc");
  } else if (seconds > kSingleLayerSeconds) {
    note.level = MeterLevel::kDualLayer;
    note.text += QCoreApplication::translate("DiscMeter", ", needs a dual-layer disc");
  }
  return note;
}

}  // namespace vobrisk::ui
