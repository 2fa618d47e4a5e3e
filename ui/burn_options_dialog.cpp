// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/burn_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "burning/burn_session.h"
#include "ui/job_texts.h"

namespace vobrisk::ui {
namespace {

// The disc box's rows, in order; the last is the custom size.
const burning::DiscSize kListedDiscs[] = {burning::Dvd5Disc(), burning::Dvd9Disc(),
                                          burning::MiniDisc()};
// Both the index of the "Custom size" row and the number of entries in kListedDiscs, so it has to
// change with that array: the loops and lookups below use it as the array's bound.
constexpr int kCustomRow = 3;

}  // namespace

QString WriteSpeedText(int kbs) {
  return QStringLiteral("%1\u00d7 (%2 kB/s)")
      .arg(static_cast<double>(kbs) / burning::kDvdSpeedOneX, 0, 'f', 1)
      .arg(kbs);
}

// Fills every control from `start`. The controls never write to options_ while the user edits;
// accept() gathers their values in one go, so Cancel leaves the starting options in place.
BurnOptionsDialog::BurnOptionsDialog(const jobs::BurnOptions& start, const std::vector<int>& speeds,
                                     QWidget* parent)
    : QDialog(parent), options_(start) {
  setWindowTitle(QCoreApplication::translate("BurnOptions", "Burn options"));
  auto* form = new QFormLayout;
  disc_ = new QComboBox(this);
  for (const burning::DiscSize& d : kListedDiscs) {
    disc_->addItem(JobText(burning::DiscSizeLabel(d)));
  }
  disc_->addItem(QCoreApplication::translate("BurnOptions", "Custom size"));
  custom_ = new QLineEdit(this);
  custom_->setPlaceholderText(QCoreApplication::translate("BurnOptions", "e.g. 4.3G or 4300M"));
  // Custom is assumed until a listed disc equals the starting one; a match on the second entry,
  // for example, gives row 1.
  int row = kCustomRow;
  for (int i = 0; i < kCustomRow; ++i) {
    if (kListedDiscs[i] == start.disc) row = i;
  }
  disc_->setCurrentIndex(row);
  if (row == kCustomRow) {
    custom_->setText(QString::fromStdString(burning::DiscSizeKey(start.disc)));
  }
  // Set by hand because the row was chosen before the signal below was connected, so the handler
  // has not run for it.
  custom_->setEnabled(row == kCustomRow);
  connect(disc_, &QComboBox::currentIndexChanged, this,
          [this](int index) { custom_->setEnabled(index == kCustomRow); });
  form->addRow(QCoreApplication::translate("BurnOptions", "Disc size"), disc_);
  form->addRow(QCoreApplication::translate("BurnOptions", "Custom size"), custom_);

  speed_ = new QComboBox(this);
  // The item data carries the speed in kB/s, with 0 for "fastest"; accept() reads the data back,
  // not the text.
  speed_->addItem(QCoreApplication::translate("BurnOptions", "fastest"), 0);
  for (int kbs : speeds) speed_->addItem(WriteSpeedText(kbs), kbs);
  // A speed chosen for another disc or drive stays offered.
  if (start.write_speed > 0 && speed_->findData(start.write_speed) < 0) {
    speed_->addItem(WriteSpeedText(start.write_speed), start.write_speed);
  }
  // A speed that is not in the list gives -1, which is raised to row 0, "fastest".
  speed_->setCurrentIndex(std::max(0, speed_->findData(start.write_speed)));
  form->addRow(QCoreApplication::translate("BurnOptions", "Write speed"), speed_);

  copies_ = new QSpinBox(this);
  copies_->setRange(1, 99);
  // The spin box clamps to its range, so a starting count of 0 shows as 1.
  copies_->setValue(start.copies);
  form->addRow(QCoreApplication::translate("BurnOptions", "Copies"), copies_);

  verify_ = new QCheckBox(
      QCoreApplication::translate("BurnOptions", "Verify the disc after writing"), this);
  verify_->setChecked(start.verify);
  simulate_ = new QCheckBox(
      QCoreApplication::translate("BurnOptions", "Simulate the write (the laser stays off)"), this);
  simulate_->setChecked(start.simulate);
  eject_ =
      new QCheckBox(QCoreApplication::translate("BurnOptions", "Eject the disc at the end"), this);
  eject_->setChecked(start.eject);
  problem_ = new QLabel(this);
  problem_->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK goes through the override, which can refuse to close the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &BurnOptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &BurnOptionsDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(verify_);
  layout->addWidget(simulate_);
  layout->addWidget(eject_);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

QString BurnOptionsDialog::Problem() const { return problem_->text(); }

void BurnOptionsDialog::accept() {
  // Works on a copy, so a refused custom size leaves options_ as it was.
  jobs::BurnOptions chosen = options_;
  const int row = disc_->currentIndex();
  if (row >= 0 && row < kCustomRow) {
    chosen.disc = kListedDiscs[row];
  } else {
    std::string error;
    if (!burning::ParseDiscSize(custom_->text().trimmed().toStdString(), &chosen.disc, &error)) {
      problem_->setText(
          QCoreApplication::translate("BurnOptions", "The custom size: %1").arg(JobText(error)));
      // Returning without calling QDialog::accept() is what keeps the dialog open with the reason
      // showing.
      return;
    }
  }
  chosen.write_speed = speed_->currentData().toInt();
  chosen.copies = copies_->value();
  chosen.verify = verify_->isChecked();
  chosen.simulate = simulate_->isChecked();
  chosen.eject = eject_->isChecked();
  // Stored before the base accept(), which closes the dialog and signals its listeners, so that
  // Options() already gives the new values to them.
  options_ = chosen;
  problem_->clear();
  QDialog::accept();
}

}  // namespace vobrisk::ui
