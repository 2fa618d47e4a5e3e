// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_dialog.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/controls/hyperlink_static.h"
#include "ui/controls/label_static.h"
#include "ui/dialog_units.h"
#include "ui/help_menu.h"
#include "ui/help_support.h"
#include "ui/images.h"
#include "ui/resource_ids.h"

namespace vobrisk::ui {
namespace {

constexpr int kVersionLineLength = 63;

}  // namespace

QString AboutVersionLine(const std::string& version) {
  return (QStringLiteral("Vobrisk ") + QString::fromStdString(version)).left(kVersionLineLength);
}

CAboutDialog::CAboutDialog(const std::string& version, QWidget* parent, const QString& home_page,
                           const QString& support)
    : QDialog(parent) {
  setWindowTitle(tr("About Vobrisk"));
  setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowTitleHint) &
                 ~Qt::WindowContextHelpButtonHint);
  setFont(ArialDialogFont(9));
  TagWithId(this, ids::kDialogAbout);
  const DialogUnits du(font());
  setFixedSize(du.X(230), du.Y(146));

  auto* icon = new QLabel(this);
  icon->setGeometry(du.Rect(11, 7, 20, 20));
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  icon->setPixmap(LoadIconResource(ids::kIconMain).pixmap(32, 32));

  version_label_ = new CLabelStatic(QStringLiteral("Vobrisk Version 1.0"), this);
  TagWithId(version_label_, ids::kStaticVersion);
  version_label_->setGeometry(du.Rect(34, 12, 134, 8));

  auto* ok = new QPushButton(tr("OK"), this);
  TagWithId(ok, ids::kIdOk);
  ok->setGeometry(du.Rect(170, 9, 45, 12));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setGeometry(du.Rect(9, 28, 207, 1).adjusted(0, 0, 0, 1));

  home_page_link_ = new CHyperlinkStatic(tr("Home page"), this);
  TagWithId(home_page_link_, ids::kLinkHomePage);
  home_page_link_->setGeometry(du.Rect(85, 34, 38, 8));

  support_link_ = new CHyperlinkStatic(tr("Technical support"), this);
  TagWithId(support_link_, ids::kLinkSupport);
  support_link_->setGeometry(du.Rect(85, 55, 57, 8));

  auto* licence = new QLabel(
      tr("Vobrisk is free software: you may share and change it under the GNU General Public "
         "License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes "
         "with no warranty."),
      this);
  licence->setObjectName(QStringLiteral("licence"));
  licence->setWordWrap(true);
  licence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  licence->setGeometry(du.Rect(11, 76, 204, 60));

  // Initialisation: bind the links, then the version line and the two addresses.
  home_page_link_->Attach();
  support_link_->Attach();
  version_label_->setText(AboutVersionLine(version));
  home_page_link_->SetUrl(home_page.isEmpty() ? HomePageAddress() : home_page);
  home_page_link_->SetUnderline(1);
  support_link_->SetUrl(support.isEmpty() ? SupportAddress() : support);
  support_link_->SetUnderline(1);
  ok->setFocus();
}

}  // namespace vobrisk::ui
