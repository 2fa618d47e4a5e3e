#include "ui/disc_meter.h"

namespace vobrisk::ui {

MeterNote DiscMeterNote(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  MeterNote note;
  note.text = QStringLiteral("%1 min").arg(static_cast<long long>(seconds / 60));
  if (seconds > kDualLayerSeconds) {
    note.level = MeterLevel::kTooLong;
    note.text += QStringLiteral(", too long for one disc");
  } else if (seconds > kSingleLayerSeconds) {
    note.level = MeterLevel::kDualLayer;
    note.text += QStringLiteral(", needs a dual-layer disc");
  }
  return note;
}

}  // namespace vobrisk::ui
