// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/progress_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "ui/dialog_units.h"
#include "ui/help_menu.h"
#include "ui/job_texts.h"
#include "ui/resource_ids.h"
#include "ui/widget_ids.h"

namespace vobrisk::ui {

CProgressDialog::CProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  SetWidgetId(this, ids::kDialogProgress);
  SetHelpPage(this, "jobs/divx_to_dvd.htm");
  setModal(false);
  setWindowTitle(QString::fromUtf8(jobs::kAppName));
  setFont(MainDialogFont());
  const DialogUnits du(font());
  // Ten units taller than the template: room for the line under the bar.
  setFixedSize(du.Size(302, 89));

  status_ = new QLabel(this);
  SetWidgetId(status_, ids::kStaticProgressStatus);
  status_->setGeometry(du.Rect(5, 4, 292, 19));
  status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  bar_ = new QProgressBar(this);
  SetWidgetId(bar_, ids::kProgressBar);
  bar_->setGeometry(du.Rect(11, 27, 279, 12));
  bar_->setTextVisible(false);
  bar_->setRange(0, 100);
  bar_->setValue(0);

  detail_ = new QLabel(this);
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setGeometry(du.Rect(11, 42, 279, 10));
  detail_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(du.Rect(5, 55, 292, 2));

  cancel_ = new QPushButton(tr("Cancel"), this);
  SetWidgetId(cancel_, ids::kButtonProgressCancel);
  cancel_->setGeometry(du.Rect(126, 65, 50, 14));
  // Enter must not press Cancel.
  cancel_->setAutoDefault(false);
  cancel_->setDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &CProgressDialog::RequestCancel);
  hide();
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::CentreOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void CProgressDialog::SetCaption(const std::string& text) { setWindowTitle(JobText(text)); }

void CProgressDialog::SetStatusText(const std::string& text) { status_->setText(JobText(text)); }

void CProgressDialog::SetRange(int low, int high) {
  // The bar keeps its position across range changes.
  const int position = bar_->value();
  bar_->setRange(low, high);
  bar_->setValue(position);
}

void CProgressDialog::SetDetailText(const std::string& text) {
  // The burn detail joins its parts (copy, speed, time left, buffer) with commas.
  detail_->setText(JobTextList(text, ", "));
}

void CProgressDialog::SetPosition(int position) { bar_->setValue(position); }

void CProgressDialog::Show() {
  show();
  raise();
}

void CProgressDialog::Hide() { hide(); }

void CProgressDialog::Repaint() { repaint(); }

void CProgressDialog::accept() {}

void CProgressDialog::reject() { RequestCancel(); }

void CProgressDialog::closeEvent(QCloseEvent* event) {
  // The close box asks to stop; the dialog stays until the job hides it.
  event->ignore();
  RequestCancel();
}

void CProgressDialog::RequestCancel() {
  ++cancel_requests_;
  if (cancel_handler_) cancel_handler_();
}

}  // namespace vobrisk::ui
