// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of the DVD menu before a job: the first main page drawn by the
// same renderer and from the same description as the disc's (jobs/menu_disc.h),
// its pictures taken from the listed source files at 10 % of their length.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <string>
#include <thread>
#include <vector>

#include "jobs/menu_disc.h"

class QLabel;

namespace vobrisk::ui {

// The request the preview draws: one title per source (`durations` index for
// index, seconds), the label as heading, the disc's TV system and aspect.
jobs::MenuDiscRequest MenuPreviewRequest(const std::vector<std::string>& sources,
                                         const std::vector<double>& durations,
                                         const std::string& label, bool ntsc, bool wide);

// A small dialog that shows the page. Drawing starts when it is made, on a
// thread of its own, while the dialog says "Drawing the menu page..."; a file
// whose picture cannot be taken, or a page that cannot be drawn, is named in
// the message line. GUI thread only; destroying it waits for the drawing.
class CMenuPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CMenuPreviewDialog(jobs::MenuDiscRequest request, QWidget* parent = nullptr);
  ~CMenuPreviewDialog() override;

  bool drawn() const { return drawn_; }
  // The page in the disc's pixels (720 x 576 or 720 x 480); null until drawn or
  // when it could not be drawn.
  const QImage& page() const { return page_; }
  // The busy text while drawing, then what went wrong ("" when nothing did).
  QString message() const;
  // The picture as shown: scaled to the disc's display aspect.
  QLabel* picture() const { return picture_; }

 signals:
  void Drawn();

 private:
  struct Result {
    bool ok = false;
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
    std::vector<int> unreadable;
    std::string error;
  };
  void Show(const Result& result);

  jobs::MenuDiscRequest request_;
  QLabel* picture_ = nullptr;
  QLabel* message_ = nullptr;
  QImage page_;
  bool drawn_ = false;
  std::thread worker_;
};

}  // namespace vobrisk::ui
