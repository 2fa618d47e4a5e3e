// SPDX-License-Identifier: GPL-3.0-or-later
// "Burn options": the disc the movie is made for (DVD-5, DVD-9, mini DVD or a
// custom size), the check after writing, the write speed from the recorder's
// own list, simulation, eject and the number of copies. OK/Cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "jobs/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vobrisk::ui {

class BurnOptionsDialog : public QDialog {
 public:
  // `speeds`: the recorder's write speeds in kB/s, fastest first (may be empty);
  // the list always starts with "fastest".
  BurnOptionsDialog(const jobs::BurnOptions& start, const std::vector<int>& speeds,
                    QWidget* parent = nullptr);

  // The options as the controls show them; meaningful after OK.
  jobs::BurnOptions Options() const { return options_; }

  QComboBox* DiscBox() const { return disc_; }
  QLineEdit* CustomEntry() const { return custom_; }
  QCheckBox* VerifyBox() const { return verify_; }
  QComboBox* SpeedBox() const { return speed_; }
  QCheckBox* SimulateBox() const { return simulate_; }
  QCheckBox* EjectBox() const { return eject_; }
  QSpinBox* CopiesBox() const { return copies_; }
  QString Problem() const;  // what OK refused last

 public slots:
  // Takes the options when a custom size reads as one; otherwise says why and
  // stays open.
  void accept() override;

 private:
  jobs::BurnOptions options_;
  QComboBox* disc_ = nullptr;
  QLineEdit* custom_ = nullptr;
  QCheckBox* verify_ = nullptr;
  QComboBox* speed_ = nullptr;
  QCheckBox* simulate_ = nullptr;
  QCheckBox* eject_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QLabel* problem_ = nullptr;
};

// The text of a write speed in the list: "8.0× (11080 kB/s)".
QString WriteSpeedText(int kbs);

}  // namespace vobrisk::ui
