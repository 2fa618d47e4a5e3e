// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu_preview.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/help_menu.h"
#include "ui/main_dialog.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::ui {
namespace {

// The page is shown at half the PAL height (the NTSC one at 240), at the display
// aspect of the disc's picture.
QSize DisplaySize(const jobs::MenuDiscRequest& r) {
  const int h = r.ntsc ? 240 : 288;
  return {r.wide ? h * 16 / 9 : h * 4 / 3, h};
}

}  // namespace

jobs::MenuDiscRequest MenuPreviewRequest(const std::vector<std::string>& sources,
                                         const std::vector<double>& durations,
                                         const std::string& label, bool ntsc, bool wide) {
  jobs::MenuDiscRequest r;
  r.heading = label;
  r.ntsc = ntsc;
  r.wide = wide;
  for (size_t i = 0; i < sources.size(); ++i) {
    const double seconds = i < durations.size() ? durations[i] : 0;
    r.titles.push_back({sources[i], jobs::MenuTitleName(sources[i]), seconds});
  }
  return r;
}

CMenuPreviewDialog::CMenuPreviewDialog(jobs::MenuDiscRequest request, QWidget* parent)
    : QDialog(parent), request_(std::move(request)) {
  setWindowTitle(tr("DVD menu preview"));
  SetHelpPage(this, "preview/preview.htm");
  auto* layout = new QVBoxLayout(this);
  picture_ = new QLabel(this);
  picture_->setFixedSize(DisplaySize(request_));
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setStyleSheet(QStringLiteral("background: black; color: white;"));
  layout->addWidget(picture_);
  message_ = new QLabel(tr("Drawing the menu page..."), this);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Thumbnails of large sources take a while: the window stays live meanwhile.
  worker_ = std::thread([this] {
    Result r;
    r.ok =
        jobs::RenderFirstMenuPage(request_, &r.rgb, &r.width, &r.height, &r.unreadable, &r.error);
    // Delivered on the GUI thread; the destructor joins first, so `this` lives.
    QMetaObject::invokeMethod(
        this, [this, r = std::move(r)] { Show(r); }, Qt::QueuedConnection);
  });
}

CMenuPreviewDialog::~CMenuPreviewDialog() {
  if (worker_.joinable()) worker_.join();
}

QString CMenuPreviewDialog::message() const { return message_->text(); }

void CMenuPreviewDialog::Show(const Result& r) {
  drawn_ = true;
  if (!r.ok) {
    message_->setText(tr("Cannot draw the menu page: %1").arg(QString::fromStdString(r.error)));
  } else {
    page_ = QImage(r.rgb.data(), r.width, r.height, r.width * 3, QImage::Format_RGB888).copy();
    picture_->setPixmap(QPixmap::fromImage(
        page_.scaled(picture_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    QStringList problems;
    for (int i : r.unreadable) {
      problems << tr("Cannot read a picture from %1; its button shows a plain panel.")
                      .arg(QString::fromStdString(request_.titles[static_cast<size_t>(i)].stream));
    }
    message_->setText(problems.join(QLatin1Char('\n')));
  }
  emit Drawn();
}

// The window's side: the "Preview..." button beside the "DVD menu" check box.

void CMainDialog::AddMenuPreviewButton(QRect place) {
  button_menu_preview_ = new QPushButton(tr("Preview..."), this);
  SetWidgetId(button_menu_preview_, ids::kButtonMenuPreview);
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

CMenuPreviewDialog* CMainDialog::menu_preview() const {
  return qobject_cast<CMenuPreviewDialog*>(menu_preview_.data());
}

void CMainDialog::ShowMenuPreview() {
  if (menu_preview_ != nullptr) menu_preview_->close();
  std::vector<double> durations;
  for (const jobs::Source& source : project_.sources.all())
    durations.push_back(source.probe.duration);
  menu_preview_ = new CMenuPreviewDialog(
      MenuPreviewRequest(jobs_->Sources(), durations, DvdLabelText(), settings_.tv_mode == 1,
                         settings_.aspect_ratio == 1),
      this);
  menu_preview_->setAttribute(Qt::WA_DeleteOnClose);
  menu_preview_->setWindowModality(Qt::WindowModal);
  menu_preview_->show();
}

}  // namespace vobrisk::ui
