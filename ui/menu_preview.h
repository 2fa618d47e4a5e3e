// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of the DVD menu before a job: its pages drawn by the same renderer
// and from the same description as the disc's (jobs/menu_disc.h), in the chosen
// look, the pictures taken from the listed source files at 10 % of their length
// and framed as the encoder frames them. The highlight shows on the selected
// button as the player shows it; the arrow keys move it, Enter follows it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/menu_disc.h"
#include "jobs/project.h"

class QLabel;
class QVBoxLayout;

namespace vobrisk::ui {

// The request the preview draws: one title per listed file, named as the user
// named it, else by its file name, no two alike; the label as heading, the
// disc's TV system and aspect, the look, the first play and the chapter interval
// of `settings`.
jobs::MenuDiscRequest MenuPreviewRequest(const jobs::SourceList& sources, const std::string& label,
                                         const jobs::JobSettings& settings);

// A resizable dialog that shows a page at the disc's display shape. Drawing
// starts when it is made (and when the page or the look changes), on a thread
// of its own, while the dialog says "Drawing the menu page..."; a file whose
// picture cannot be taken, or a page that cannot be drawn, is named in the
// message line. Above the page: the design, the own picture and music, moving
// pictures; beside them "Chapter every" and "First play". A change is kept in
// the profile through `on_look` and the other callbacks. GUI thread only;
// destroying it waits for the drawing.
class CMenuPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CMenuPreviewDialog(jobs::MenuDiscRequest request, QWidget* parent = nullptr);
  ~CMenuPreviewDialog() override;

  // Called with the new look after the user changed it here.
  std::function<void(const jobs::MenuLook&)> on_look;
  // Called after the user chose "Chapter every" (minutes, 1 to 999) or "First
  // play" (true: the first title) here.
  std::function<void(int minutes)> on_chapter_minutes;
  std::function<void(bool title)> on_first_play;
  // The page shown (index into the plan's pages) and its selected button (0-based).
  int page_index() const { return page_index_; }
  int selected() const { return selected_; }
  const menu::PageLayout& layout() const { return layout_; }
  // Chooses the look as the controls above the page do.
  void SetLook(const jobs::MenuLook& look);
  // The page as shown: its picture with the selected button's highlight.
  QImage Shown() const;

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
  void Draw(int page);
  void UpdatePicture();
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void AddLookControls(QVBoxLayout* layout);
  void AddDiscControls(QVBoxLayout* layout);

  jobs::MenuDiscRequest request_;
  jobs::MenuDiscPlan plan_;
  menu::PageLayout layout_;
  int page_index_ = 0;
  int selected_ = 0;
  int generation_ = 0;
  QLabel* picture_ = nullptr;
  QLabel* message_ = nullptr;
  QImage page_;
  bool drawn_ = false;
  std::thread worker_;
};

}  // namespace vobrisk::ui
