// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tip_dialog.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <ctime>

#include "ui/dialog_units.h"
#include "ui/images.h"
#include "ui/resource_ids.h"

namespace vobrisk::ui {
namespace {

constexpr char kSection[] = "Tip";
constexpr char kKeyStartUp[] = "StartUp";
constexpr char kKeyFilePos[] = "FilePos";
constexpr char kKeyTimeStamp[] = "TimeStamp";

// Translated where they are shown, in the dialog's context.
const char* const kTipsFileMissing =
    QT_TRANSLATE_NOOP("CTipDialog", "Tips file does not exist in the prescribed directory");  // 102
const char* const kTipsFileTrouble =
    QT_TRANSLATE_NOOP("CTipDialog", "Trouble reading the tips file");                // string 103
const char* const kDidYouKnow = QT_TRANSLATE_NOOP("CTipDialog", "Did you know...");  // string 104

// A hint is any line that does not start with a blank, a tab, a line feed or ";".
bool IsHintLine(const char* line) {
  const char first = line[0];
  return first != ' ' && first != '\t' && first != '\n' && first != ';';
}

// The file is read as text: a CR before the line feed belongs to the line end, so files
// written on other systems read the same.
void DropCarriageReturn(char* line) {
  const size_t length = std::strlen(line);
  if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
    line[length - 2] = '\n';
    line[length - 1] = '\0';
  }
}

QString DecodeLine(const char* line) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArray(line));
  if (utf8.hasError()) text = QString::fromLatin1(line);
  return text;
}

// ctime() of the modification time with the trailing line end (and any blanks) removed.
QString ModificationStamp(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return QString();
  char buffer[64] = {};
  const time_t when = info.st_mtime;
  if (ctime_r(&when, buffer) == nullptr) return QString();
  size_t length = std::strlen(buffer);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == ' ' ||
                        buffer[length - 1] == '\t' || buffer[length - 1] == '\r')) {
    buffer[--length] = '\0';
  }
  return QString::fromLatin1(buffer);
}

}  // namespace

CTipDialog::CTipDialog(QWidget* parent, const TipFiles& files)
    : QDialog(parent), profile_(files.profile_path.isEmpty() ? ProfilePath() : files.profile_path) {
  show_at_startup_ = profile_.GetInt(kSection, kKeyStartUp, 0) == 0;
  long position = profile_.GetInt(kSection, kKeyFilePos, 0);

  // A translation names its own tips file (tips_de.txt); without one, the English.
  QString path = files.tips_path;
  if (path.isEmpty()) path = ProgramDataFile(tr("tips.txt"));
  if (files.tips_path.isEmpty() && !QFileInfo::exists(path)) {
    path = ProgramDataFile(QStringLiteral("tips.txt"));
  }
  const QByteArray native = QFile::encodeName(path);
  tips_file_ = std::fopen(native.constData(), "r");
  if (tips_file_ == nullptr) {
    tip_text_ = CTipDialog::tr(kTipsFileMissing);
  } else {
    // A changed file starts again from its top.
    const QString stamp = ModificationStamp(tips_file_);
    if (stamp != profile_.GetString(kSection, kKeyTimeStamp, QString())) {
      profile_.WriteString(kSection, kKeyTimeStamp, stamp);
      position = 0;
    }
    if (std::fseek(tips_file_, position, SEEK_SET) != 0) {
      ShowHelpMessage(parent, CTipDialog::tr(kTipsFileTrouble), QMessageBox::Warning);
    } else {
      GetNextTipString(tip_text_);
    }
  }
  BuildControls();
}

CTipDialog::~CTipDialog() {
  if (tips_file_ != nullptr) {
    // A stream that cannot tell its place (a pipe) leaves the stored position alone.
    const long position = std::ftell(tips_file_);
    if (position >= 0 && position <= INT_MAX) {
      profile_.WriteInt(kSection, kKeyFilePos, static_cast<int>(position));
    }
    std::fclose(tips_file_);
  }
}

void CTipDialog::BuildControls() {
  setWindowTitle(tr("Tip of the Day"));
  setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowTitleHint) &
                 ~Qt::WindowContextHelpButtonHint);
  setFont(ArialDialogFont(9));
  TagWithId(this, ids::kDialogTip);
  const DialogUnits du(font());
  setFixedSize(du.X(231), du.Y(143));

  auto* frame = new QFrame(this);  // black frame, never shown
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setGeometry(du.Rect(12, 11, 207, 25));
  frame->hide();

  tip_rect_ = new QLabel(QStringLiteral("Some String"), this);
  TagWithId(tip_rect_, ids::kStaticTipText);
  tip_rect_->setGeometry(du.Rect(22, 57, 189, 52));
  tip_rect_->hide();

  check_startup_ = new QCheckBox(tr("&Show Tips on StartUp"), this);
  TagWithId(check_startup_, ids::kCheckShowTips);
  check_startup_->setGeometry(du.Rect(13, 121, 85, 10));
  GrowToSizeHint(check_startup_);

  next_tip_ = new QPushButton(tr("&Next Tip"), this);
  TagWithId(next_tip_, ids::kButtonNextTip);
  next_tip_->setGeometry(du.Rect(109, 118, 50, 14));
  next_tip_->setAutoDefault(false);

  close_ = new QPushButton(tr("&Close"), this);
  TagWithId(close_, ids::kIdOk);
  close_->setGeometry(du.Rect(168, 118, 50, 14));
  close_->setDefault(true);

  // An empty bitmap frame: it draws nothing, its rectangle places the white panel.
  panel_ = new QLabel(this);
  TagWithId(panel_, ids::kStaticTipPanel);
  panel_->setGeometry(du.Rect(20, 17, 190, 111));
  panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  panel_->lower();

  setTabOrder(check_startup_, next_tip_);
  setTabOrder(next_tip_, close_);

  connect(next_tip_, &QPushButton::clicked, this, &CTipDialog::OnNextTip);
  connect(close_, &QPushButton::clicked, this, &CTipDialog::accept);

  check_startup_->setChecked(show_at_startup_ != 0);
  if (tips_file_ == nullptr) next_tip_->setEnabled(false);
}

void CTipDialog::GetNextTipString(QString& out) {
  char line[1000];
  // One pass through the whole file at most: a file without any hint, or a stream that cannot
  // go back to its start, ends the search instead of looping for ever.
  bool wrapped = false;
  for (;;) {
    if (std::fgets(line, sizeof line, tips_file_) != nullptr) {
      DropCarriageReturn(line);
      if (IsHintLine(line)) {
        out = DecodeLine(line);
        return;
      }
      continue;
    }
    if (wrapped) {
      out.clear();
      return;
    }
    wrapped = true;
    std::clearerr(tips_file_);
    if (std::fseek(tips_file_, 0, SEEK_SET) != 0) {
      ShowHelpMessage(parentWidget(), CTipDialog::tr(kTipsFileTrouble), QMessageBox::Warning);
      out.clear();
      return;
    }
  }
}

void CTipDialog::OnNextTip() {
  if (tips_file_ == nullptr) return;
  GetNextTipString(tip_text_);
  update();
}

void CTipDialog::accept() {
  show_at_startup_ = check_startup_->isChecked();
  QDialog::accept();
  profile_.WriteInt(kSection, kKeyStartUp, show_at_startup_ ? 0 : 1);
}

void CTipDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  QRect panel = panel_->geometry();
  panel.setBottom(panel.bottom() - 50);
  painter.fillRect(panel, Qt::white);
  painter.setBackgroundMode(Qt::TransparentMode);

  const QImage bulb = LoadBitmapResource(ids::kBitmapLightBulb);
  painter.drawImage(panel.topLeft(), bulb);
  QRect band(panel.left(), panel.top(), panel.width(), bulb.height());
  band.setLeft(band.left() + bulb.width());

  painter.setPen(Qt::black);
  QFont header = font();
  header.setBold(true);
  painter.setFont(header);
  painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tr(kDidYouKnow));

  painter.setFont(font());
  // The text keeps the same margin from the panel's right edge as from its left.
  QRect text = tip_rect_->geometry();
  text.setRight(std::min(text.right(), panel.right() - (text.left() - panel.left())));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                   tip_text_);
}

}  // namespace vobrisk::ui
