// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu_preview.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "encoder/menu/menu_still.h"
#include "ui/help_menu.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::ui {
namespace {

// The page is shown at least at half the PAL height (the NTSC one at 240), at
// the display aspect of the disc's picture; it grows with the dialog.
QSize DisplaySize(const jobs::MenuDiscRequest& r) {
  const int h = r.ntsc ? 240 : 288;
  return {r.wide ? h * 16 / 9 : h * 4 / 3, h};
}

// The player's colour of a highlight entry (0x00YYCrCb).
QColor FromYCrCb(uint32_t entry) {
  const double y = static_cast<int>(entry >> 16 & 0xFF) - 16;
  const double cr = static_cast<int>(entry >> 8 & 0xFF) - 128;
  const double cb = static_cast<int>(entry & 0xFF) - 128;
  auto clamp = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  return QColor(clamp(1.164 * y + 1.596 * cr), clamp(1.164 * y - 0.392 * cb - 0.813 * cr),
                clamp(1.164 * y + 2.017 * cb));
}

// A title's name typed over its row: Enter or leaving the box keeps the text,
// Escape drops it; either way once.
class TitleNameEdit : public QLineEdit {
 public:
  TitleNameEdit(QWidget* parent, std::function<void(const QString&)> keep)
      : QLineEdit(parent), keep_(std::move(keep)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Finish(true);
        return;
      case Qt::Key_Escape:
        Finish(false);
        return;
      default:
        QLineEdit::keyPressEvent(event);
    }
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    Finish(true);
  }

 private:
  void Finish(bool keep) {
    if (done_) return;
    done_ = true;
    if (keep) keep_(text());
    hide();
    deleteLater();
  }
  std::function<void(const QString&)> keep_;
  bool done_ = false;
};

}  // namespace

jobs::MenuDiscRequest MenuPreviewRequest(const jobs::SourceList& sources, const std::string& label,
                                         const jobs::JobSettings& settings) {
  jobs::MenuDiscRequest r;
  r.heading = label;
  r.ntsc = settings.tv_mode == 1;
  r.wide = settings.aspect_ratio == 1;
  r.look = settings.menu_look;
  r.first_play_title = settings.first_play_title;
  r.chapter_interval = jobs::MenuChapterSeconds(settings.chapter_minutes);
  std::vector<std::string> names;
  for (const jobs::Source& source : sources.all()) {
    names.push_back(jobs::MenuTitleName(source.path, source.title_name));
  }
  const std::vector<std::string> labels = jobs::DistinctLabels(names);
  for (int i = 0; i < sources.size(); ++i) {
    r.titles.push_back(
        {sources[i].path, labels[static_cast<size_t>(i)], sources[i].probe.duration});
  }
  return r;
}

CMenuPreviewDialog::CMenuPreviewDialog(jobs::MenuDiscRequest request, QWidget* parent)
    : QDialog(parent), request_(std::move(request)) {
  setWindowTitle(tr("DVD menu preview"));
  SetHelpPage(this, "preview/preview.htm");
  auto* layout = new QVBoxLayout(this);
  AddLookControls(layout);
  AddDiscControls(layout);
  picture_ = new QLabel(this);
  picture_->setMinimumSize(DisplaySize(request_));
  picture_->resize(DisplaySize(request_));
  picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setStyleSheet(QStringLiteral("background: black; color: white;"));
  layout->addWidget(picture_, 1);
  message_ = new QLabel(tr("Drawing the menu page..."), this);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The arrows and Enter go to the page, not to the controls.
  for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  // Minutes are typed: the box takes the keys once clicked.
  FindById(this, ids::kSpinChapterEvery)->setFocusPolicy(Qt::ClickFocus);
  setFocusPolicy(Qt::StrongFocus);
  plan_ = jobs::PlanMenuDisc(request_);
  Draw(0);
}

CMenuPreviewDialog::~CMenuPreviewDialog() {
  if (worker_.joinable()) worker_.join();
}

void CMenuPreviewDialog::AddLookControls(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout();
  auto* designs = new QComboBox(this);
  SetWidgetId(designs, ids::kComboMenuDesign);
  for (const menu::MenuDesign& d : menu::MenuDesigns()) {
    designs->addItem(QString::fromUtf8(d.name), QString::fromUtf8(d.name));
    designs->setItemData(designs->count() - 1, QString::fromUtf8(d.description), Qt::ToolTipRole);
  }
  const menu::MenuDesign& chosen = menu::DesignOf(jobs::PageLookOf(request_.look));
  designs->setCurrentIndex(designs->findData(QString::fromUtf8(chosen.name)));
  designs->setToolTip(tr("The menu's design"));
  row->addWidget(designs);
  // Each button chooses a file, or takes the chosen one away again.
  auto file_button = [&](int id, const QString& choose, const QString& remove, const QString& tip,
                         std::string jobs::MenuLook::*field, const QString& filter) {
    auto* b = new QPushButton(this);
    SetWidgetId(b, id);
    b->setToolTip(tip);
    auto label = [this, b, field, choose, remove] {
      b->setText((request_.look.*field).empty() ? choose : remove);
    };
    label();
    connect(b, &QPushButton::clicked, this, [this, field, filter, choose, label] {
      jobs::MenuLook look = request_.look;
      if (!(look.*field).empty()) {
        look.*field = "";
      } else {
        const QString file = QFileDialog::getOpenFileName(this, choose, QString(), filter);
        if (file.isEmpty()) return;
        look.*field = file.toStdString();
        const std::string problem = jobs::MenuLookProblem(look);
        if (!problem.empty()) {
          QMessageBox::warning(this, QStringLiteral("Vobrisk"), QString::fromStdString(problem));
          return;
        }
      }
      SetLook(look);
      label();
    });
    row->addWidget(b);
  };
  file_button(ids::kButtonMenuBackground, tr("Picture..."), tr("Remove picture"),
              tr("A picture of your own behind the menu, filling the screen in its own shape"),
              &jobs::MenuLook::background,
              tr("Pictures (*.jpg *.jpeg *.png *.bmp *.webp);;All files (*)"));
  file_button(ids::kButtonMenuMusic, tr("Music..."), tr("Remove music"),
              tr("Music the menu plays in a loop of 20 seconds"), &jobs::MenuLook::music,
              tr("Sound (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;All files (*)"));
  auto* motion = new QCheckBox(tr("Moving pictures"), this);
  SetWidgetId(motion, ids::kCheckMotionMenu);
  motion->setChecked(request_.look.motion);
  motion->setToolTip(tr("The titles' pictures move and the menu plays in a loop"));
  row->addWidget(motion);
  row->addStretch(1);
  layout->addLayout(row);
  connect(designs, &QComboBox::currentIndexChanged, this, [this, designs] {
    jobs::MenuLook look = request_.look;
    look.design = designs->currentData().toString().toStdString();
    SetLook(look);
  });
  connect(motion, &QCheckBox::toggled, this, [this](bool on) {
    jobs::MenuLook look = request_.look;
    look.motion = on;
    SetLook(look);
  });
}

void CMenuPreviewDialog::AddDiscControls(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout();
  auto* chapter_label = new QLabel(tr("Chapter every"), this);
  row->addWidget(chapter_label);
  auto* minutes = new QSpinBox(this);
  SetWidgetId(minutes, ids::kSpinChapterEvery);
  minutes->setRange(1, 999);
  minutes->setSuffix(tr(" min"));
  minutes->setValue(request_.chapter_interval / 60);
  // Typed minutes count once typed, not at every digit (each redraws the page).
  minutes->setKeyboardTracking(false);
  minutes->setToolTip(
      tr("Where a file has no chapter marks of its own, a chapter every so many minutes"));
  chapter_label->setBuddy(minutes);
  row->addWidget(minutes);
  row->addSpacing(12);
  auto* first_label = new QLabel(tr("First play"), this);
  row->addWidget(first_label);
  auto* first = new QComboBox(this);
  SetWidgetId(first, ids::kComboFirstPlay);
  first->addItem(tr("The menu"), false);
  first->addItem(tr("The first title"), true);
  first->setCurrentIndex(request_.first_play_title ? 1 : 0);
  first->setToolTip(tr("What the disc shows when it is put in the player"));
  first_label->setBuddy(first);
  row->addWidget(first);
  row->addStretch(1);
  layout->addLayout(row);
  connect(minutes, &QSpinBox::valueChanged, this, [this](int value) {
    if (value * 60 == request_.chapter_interval) return;
    request_.chapter_interval = value * 60;
    if (on_chapter_minutes) on_chapter_minutes(value);
    // Chapter pages come and go with the interval.
    plan_ = jobs::PlanMenuDisc(request_);
    Draw(std::min(page_index_, static_cast<int>(plan_.pages.size()) - 1));
  });
  connect(first, &QComboBox::currentIndexChanged, this, [this, first] {
    request_.first_play_title = first->currentData().toBool();
    if (on_first_play) on_first_play(request_.first_play_title);
  });
}

void CMenuPreviewDialog::SetLook(const jobs::MenuLook& look) {
  if (look == request_.look) return;
  request_.look = look;
  if (on_look) on_look(look);
  Draw(page_index_);
}

void CMenuPreviewDialog::Draw(int page) {
  if (worker_.joinable()) worker_.join();
  drawn_ = false;
  const int generation = ++generation_;
  page_index_ = page;
  message_->setText(tr("Drawing the menu page..."));
  const jobs::MenuDiscRequest request = request_;
  // Thumbnails of large sources take a while: the window stays live meanwhile.
  worker_ = std::thread([this, request, page, generation] {
    Result r;
    r.ok = jobs::RenderMenuPage(request, static_cast<size_t>(page), &r.rgb, &r.width, &r.height,
                                &r.unreadable, &r.error);
    // Delivered on the GUI thread; the destructor joins first, so `this` lives.
    QMetaObject::invokeMethod(
        this,
        [this, generation, r = std::move(r)] {
          if (generation == generation_) Show(r);
        },
        Qt::QueuedConnection);
  });
}

QString CMenuPreviewDialog::message() const { return message_->text(); }

void CMenuPreviewDialog::Show(const Result& r) {
  drawn_ = true;
  if (!r.ok) {
    message_->setText(tr("Cannot draw the menu page: %1").arg(QString::fromStdString(r.error)));
  } else {
    page_ = QImage(r.rgb.data(), r.width, r.height, r.width * 3, QImage::Format_RGB888).copy();
    const jobs::MenuPagePlan& page = plan_.pages[static_cast<size_t>(page_index_)];
    layout_ = menu::LayoutPage(jobs::MenuPageContent(request_, plan_, page),
                               jobs::PageLookOf(request_.look));
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(layout_.buttons.size()) - 1));
    UpdatePicture();
    QStringList problems;
    for (int i : r.unreadable) {
      const size_t title = page.chapter_page ? static_cast<size_t>(page.title)
                                             : static_cast<size_t>(page.first_item + i);
      problems << tr("Cannot read a picture from %1; its button shows a plain panel.")
                      .arg(QString::fromStdString(request_.titles[title].stream));
    }
    message_->setText(problems.join(QLatin1Char('\n')));
  }
  emit Drawn();
}

QImage CMenuPreviewDialog::Shown() const {
  if (page_.isNull() || layout_.buttons.empty()) return page_;
  QImage shown = page_.convertToFormat(QImage::Format_RGB888);
  const menu::MenuDesign& design = menu::DesignOf(jobs::PageLookOf(request_.look));
  const std::vector<unsigned char> pixels = menu::HighlightPixels(layout_, design);
  const QColor colour = FromYCrCb(design.selected);
  const menu::Box& box = layout_.buttons[static_cast<size_t>(selected_)].box;
  // As the player mixes them: the frame or bar opaque, a box's body at 6/16.
  for (int y = std::max(0, box.y0); y <= std::min(shown.height() - 1, box.y1); ++y) {
    uchar* line = shown.scanLine(y);
    for (int x = std::max(0, box.x0); x <= std::min(shown.width() - 1, box.x1); ++x) {
      const unsigned char v = pixels[static_cast<size_t>(y) * layout_.width + x];
      if (v == 0) continue;
      const int alpha = v == 1 ? 16 : 7;
      const int rgb[3] = {colour.red(), colour.green(), colour.blue()};
      for (int k = 0; k < 3; ++k) {
        line[x * 3 + k] =
            static_cast<uchar>((line[x * 3 + k] * (16 - alpha) + rgb[k] * alpha) / 16);
      }
    }
  }
  return shown;
}

void CMenuPreviewDialog::UpdatePicture() {
  if (page_.isNull()) return;
  // The disc's display shape inside the label, as large as it fits.
  const QSize shape = DisplaySize(request_);
  const QSize room = picture_->size();
  const QSize fit = shape.scaled(room, Qt::KeepAspectRatio);
  picture_->setPixmap(
      QPixmap::fromImage(Shown().scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void CMenuPreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  UpdatePicture();
}

void CMenuPreviewDialog::keyPressEvent(QKeyEvent* event) {
  if (layout_.buttons.empty() || !drawn_) return QDialog::keyPressEvent(event);
  const menu::Button& b = layout_.buttons[static_cast<size_t>(selected_)];
  int next = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      next = b.up;
      break;
    case Qt::Key_Down:
      next = b.down;
      break;
    case Qt::Key_Left:
      next = b.left;
      break;
    case Qt::Key_Right:
      next = b.right;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const int page = jobs::MenuButtonPage(plan_, static_cast<size_t>(page_index_), b);
      if (page >= 0) {
        selected_ = 0;
        Draw(page);
      } else {
        message_->setText(b.kind == menu::ButtonKind::kPlayAll
                              ? tr("This button plays every title.")
                              : tr("This button plays its title or chapter."));
      }
      return;
    }
    default:
      return QDialog::keyPressEvent(event);
  }
  selected_ = next;
  UpdatePicture();
}

// The window's side: the "Preview..." button beside the "DVD menu" check box.

void CMainDialog::AddMenuPreviewButton(QRect place) {
  button_menu_preview_ = new QPushButton(tr("Preview..."), this);
  SetWidgetId(button_menu_preview_, ids::kButtonMenuPreview);
  button_menu_preview_->setToolTip(
      tr("The menu as the disc shows it; its design, picture, music and motion are chosen there"));
  button_menu_preview_->setGeometry(place);
  connect(button_menu_preview_, &QPushButton::clicked, this, [this] { ShowMenuPreview(); });
  auto update = [this] {
    button_menu_preview_->setEnabled(check_menu_->isChecked() && list()->topLevelItemCount() > 0);
  };
  // The list empties itself while the window's children are deleted, after the
  // window's own members are gone: these connections end with the members.
  menu_preview_watch_ = std::make_unique<QObject>();
  QObject* watch = menu_preview_watch_.get();
  connect(check_menu_, &QCheckBox::toggled, watch, update);
  QAbstractItemModel* rows = list()->model();
  connect(rows, &QAbstractItemModel::rowsInserted, watch, update);
  connect(rows, &QAbstractItemModel::rowsRemoved, watch, update);
  connect(rows, &QAbstractItemModel::modelReset, watch, update);
  update();
}

void CMainDialog::EditTitleName(int row) {
  QTreeWidgetItem* item = list()->topLevelItem(row);
  if (item == nullptr || row >= project_.sources.size()) return;
  const jobs::Source& source = project_.sources[row];
  const std::string path = source.path;
  auto* edit = new TitleNameEdit(list()->viewport(), [this, row, path](const QString& text) {
    // The row may have moved meanwhile: only the same file takes the name.
    if (row >= project_.sources.size() || project_.sources[row].path != path) return;
    std::string name = text.toStdString();
    // The derived name typed back stays derived (the file's title tag may differ).
    if (name == jobs::MenuTitleName(path)) name.clear();
    if (name != project_.sources[row].title_name) project_.sources.SetTitleName(row, name);
    list()->setFocus(Qt::OtherFocusReason);
  });
  SetWidgetId(edit, ids::kEditTitleName);
  edit->setToolTip(tr("The title's name on the DVD menu"));
  edit->setText(QString::fromStdString(jobs::MenuTitleName(path, source.title_name)));
  edit->selectAll();
  const QRect cell = list()->visualItemRect(item);
  edit->setGeometry(cell.left(), cell.top(), std::max(cell.width(), 200),
                    std::max(cell.height(), edit->sizeHint().height()));
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
}

CMenuPreviewDialog* CMainDialog::menu_preview() const {
  return qobject_cast<CMenuPreviewDialog*>(menu_preview_.data());
}

void CMainDialog::ShowMenuPreview() {
  if (menu_preview_ != nullptr) menu_preview_->close();
  menu_preview_ =
      new CMenuPreviewDialog(MenuPreviewRequest(project_.sources, DvdLabelText(), settings_), this);
  menu_preview()->on_look = [this](const jobs::MenuLook& look) {
    settings_.menu_look = look;
    if (jobs::SaveMenuLook(MenuSettingPath(), look) != 0) ShowSettingsNotSaved(MenuSettingPath());
  };
  menu_preview()->on_chapter_minutes = [this](int minutes) {
    settings_.chapter_minutes = minutes;
    if (jobs::SaveChapterMinutes(MenuSettingPath(), minutes) != 0) {
      ShowSettingsNotSaved(MenuSettingPath());
    }
  };
  menu_preview()->on_first_play = [this](bool title) {
    settings_.first_play_title = title;
    if (jobs::SaveFirstPlaySetting(MenuSettingPath(), title) != 0) {
      ShowSettingsNotSaved(MenuSettingPath());
    }
  };
  menu_preview_->setAttribute(Qt::WA_DeleteOnClose);
  menu_preview_->setWindowModality(Qt::WindowModal);
  menu_preview_->show();
}

}  // namespace vobrisk::ui
