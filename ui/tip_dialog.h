// SPDX-License-Identifier: GPL-3.0-or-later
// Tip of the day (dialog 137): one short hint at a time from tips.txt, continuing across runs
// where the last showing stopped.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdio>

#include "ui/help_support.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vobrisk::ui {

// Where the dialog reads its hints and keeps its "Tip" section. Empty members mean the
// program's own: tips.txt beside the program (or in the installed data folder) and the
// profile file in the user's configuration folder.
struct TipFiles {
  QString tips_path;
  QString profile_path;
};

class CTipDialog : public QDialog {
  Q_OBJECT

 public:
  // Reads the profile, opens and positions the tips file and reads the first hint.
  explicit CTipDialog(QWidget* parent = nullptr, const TipFiles& files = {});
  // Remembers the file position ("FilePos") and closes the file.
  ~CTipDialog() override;

  bool show_at_startup() const { return show_at_startup_ != 0; }
  const QString& tip_text() const { return tip_text_; }
  bool has_tips_file() const { return tips_file_ != nullptr; }

  // "&Next Tip": the following hint, then a full repaint.
  void OnNextTip();

  // "&Close" (and Enter): takes the check box into show at start-up and writes "StartUp".
  // Esc and the close box go through reject() and write nothing.
  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildControls();
  void GetNextTipString(QString& out);

  int show_at_startup_ = 0;
  QString tip_text_;
  std::FILE* tips_file_ = nullptr;

  ProfileFile profile_;
  QCheckBox* check_startup_ = nullptr;  // 1043
  QPushButton* next_tip_ = nullptr;     // 1044
  QPushButton* close_ = nullptr;        // 1 (OK)
  QLabel* tip_rect_ = nullptr;          // 1042, hidden: where the hint is drawn
  QLabel* panel_ = nullptr;             // 1045: the white panel
};

}  // namespace vobrisk::ui
