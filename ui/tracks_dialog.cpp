// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tracks_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/help_menu.h"

namespace vobrisk::ui {
namespace {

// The red line under a dialog's controls that says why OK did not close it.
QLabel* ProblemLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  QPalette red = label->palette();
  red.setColor(QPalette::WindowText, QColor(200, 30, 30));
  label->setPalette(red);
  label->hide();
  return label;
}

void Refuse(QLabel* problem, const QString& why, QWidget* focus) {
  problem->setText(why);
  problem->show();
  if (focus != nullptr) focus->setFocus(Qt::OtherFocusReason);
  if (auto* entry = qobject_cast<QLineEdit*>(focus)) entry->selectAll();
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

QString TrackTitle(const jobs::SourceTrack& track, int number) {
  QString title;
  if (track.kind == jobs::SourceTrack::Kind::kAudio) {
    const QString layout = track.channels >= 5   ? QStringLiteral("5.1")
                           : track.channels == 1 ? QCoreApplication::translate("Tracks", "mono")
                                                 : QCoreApplication::translate("Tracks", "stereo");
    title = QCoreApplication::translate("Tracks", "Audio %1: %2 (stream %3)")
                .arg(number)
                .arg(layout)
                .arg(track.stream);
  } else if (!track.file.empty()) {
    title = QCoreApplication::translate("Tracks", "Subtitle %1: %2")
                .arg(number)
                .arg(QFileInfo(QString::fromStdString(track.file)).fileName());
  } else {
    title = QCoreApplication::translate("Tracks", "Subtitle %1: %2 %3 (stream %4)")
                .arg(number)
                .arg(QString::fromStdString(track.codec))
                .arg(track.bitmap ? QCoreApplication::translate("Tracks", "pictures")
                                  : QCoreApplication::translate("Tracks", "text"))
                .arg(track.stream);
  }
  if (track.is_default) title += QCoreApplication::translate("Tracks", ", default");
  if (track.forced) title += QCoreApplication::translate("Tracks", ", forced");
  return title;
}

TracksDialog::TracksDialog(const QString& file, const std::vector<jobs::SourceTrack>& tracks,
                           const jobs::FileTrackChoice& start, QWidget* parent)
    : QDialog(parent) {
  SetHelpPage(this, "list/source_list.htm");
  setWindowTitle(QCoreApplication::translate("Tracks", "Tracks"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QFileInfo(file).fileName(), this);
  name->setToolTip(file);
  layout->addWidget(name);

  // A film with dozens of subtitles scrolls rather than outgrowing the screen.
  auto* tracks_area = new QScrollArea(this);
  auto* tracks_page = new QWidget(tracks_area);
  auto* tracks_layout = new QVBoxLayout(tracks_page);
  tracks_layout->setContentsMargins(0, 0, 0, 0);
  auto* audio_box = new QGroupBox(QCoreApplication::translate("Tracks", "Audio"), tracks_page);
  auto* subtitle_box =
      new QGroupBox(QCoreApplication::translate("Tracks", "Subtitles"), tracks_page);
  auto* audio_grid = new QGridLayout(audio_box);
  auto* subtitle_grid = new QGridLayout(subtitle_box);
  int audio_count = 0, subtitle_count = 0;
  const auto* letters =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), this);
  for (const jobs::SourceTrack& t : tracks) {
    const bool audio = t.kind == jobs::SourceTrack::Kind::kAudio;
    QGroupBox* box = audio ? audio_box : subtitle_box;
    QGridLayout* grid = audio ? audio_grid : subtitle_grid;
    const int number = audio ? ++audio_count : ++subtitle_count;
    Line line;
    line.track = t;
    line.keep = new QCheckBox(TrackTitle(t, number), box);
    const auto pick = std::find_if(start.begin(), start.end(),
                                   [&](const jobs::TrackPick& p) { return jobs::PickNames(p, t); });
    line.keep->setChecked(pick != start.end() && pick->keep);
    grid->addWidget(line.keep, number - 1, 0);
    if (t.language.empty()) {
      line.entry = new QLineEdit(box);
      line.entry->setMaxLength(3);
      line.entry->setValidator(letters);
      line.entry->setPlaceholderText(QStringLiteral("und"));
      line.entry->setToolTip(QCoreApplication::translate(
          "Tracks", "The file gives no language: type its ISO 639 code, e.g. en or eng"));
      line.entry->setAccessibleName(line.keep->text() +
                                    QCoreApplication::translate("Tracks", " language"));
      line.entry->setFixedWidth(
          line.entry->fontMetrics().horizontalAdvance(QStringLiteral("MMMMM")));
      if (pick != start.end()) line.entry->setText(QString::fromStdString(pick->language));
      grid->addWidget(line.entry, number - 1, 1);
    } else {
      grid->addWidget(new QLabel(QString::fromStdString(t.language), box), number - 1, 1);
    }
    lines_.push_back(line);
  }
  if (audio_count == 0)
    audio_grid->addWidget(new QLabel(QCoreApplication::translate("Tracks", "None"), audio_box), 0,
                          0);
  if (subtitle_count == 0) {
    subtitle_grid->addWidget(
        new QLabel(QCoreApplication::translate("Tracks", "None"), subtitle_box), 0, 0);
  }
  audio_grid->setColumnStretch(0, 1);
  subtitle_grid->setColumnStretch(0, 1);
  tracks_layout->addWidget(audio_box);
  tracks_layout->addWidget(subtitle_box);
  tracks_layout->addStretch(1);
  tracks_area->setWidget(tracks_page);
  tracks_area->setWidgetResizable(true);
  tracks_area->setFrameShape(QFrame::NoFrame);
  tracks_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // As tall as the tracks, up to two thirds of the screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int most = screen != nullptr ? screen->availableGeometry().height() * 2 / 3 : 600;
  tracks_area->setMinimumHeight(std::min(tracks_page->sizeHint().height(), most));
  tracks_area->setMinimumWidth(tracks_page->sizeHint().width() +
                               tracks_area->verticalScrollBar()->sizeHint().width());
  layout->addWidget(tracks_area, 1);

  problem_ = ProblemLabel(this);
  layout->addWidget(problem_);
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  // The keyboard goes down the audio lines, then the subtitle lines, as they show.
  std::vector<QWidget*> order;
  for (const bool audio : {true, false}) {
    for (const Line& line : lines_) {
      if ((line.track.kind == jobs::SourceTrack::Kind::kAudio) != audio) continue;
      order.push_back(line.keep);
      if (line.entry != nullptr) order.push_back(line.entry);
    }
  }
  order.push_back(buttons);
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  if (order.size() > 1) order.front()->setFocus(Qt::OtherFocusReason);
}

jobs::FileTrackChoice TracksDialog::Choice() const {
  jobs::FileTrackChoice choice;
  for (const Line& line : lines_) {
    jobs::TrackPick pick;
    pick.audio = line.track.kind == jobs::SourceTrack::Kind::kAudio;
    pick.stream = line.track.file.empty() ? line.track.stream : -1;
    pick.file = line.track.file;
    pick.keep = line.keep->isChecked();
    if (line.entry != nullptr) pick.language = jobs::LanguageCode(line.entry->text().toStdString());
    choice.push_back(pick);
  }
  return choice;
}

QString TracksDialog::Problem() const {
  return problem_->isHidden() ? QString() : problem_->text();
}

void TracksDialog::accept() {
  auto refuse = [&](const QString& why, QWidget* focus) { Refuse(problem_, why, focus); };
  bool any_audio = false, audio_kept = false;
  for (const Line& line : lines_) {
    const QString text = line.entry != nullptr ? line.entry->text().trimmed() : QString();
    if (!text.isEmpty() && jobs::LanguageCode(text.toStdString()).empty()) {
      return refuse(QStringLiteral("\u201c%1\u201d is not a language code: type two letters such "
                                   "as en, three such as eng, or leave it empty")
                        .arg(text),
                    line.entry);
    }
    if (line.track.kind == jobs::SourceTrack::Kind::kAudio) {
      any_audio = true;
      audio_kept = audio_kept || line.keep->isChecked();
    }
  }
  if (any_audio && !audio_kept) {
    const auto first = std::find_if(lines_.begin(), lines_.end(), [](const Line& l) {
      return l.track.kind == jobs::SourceTrack::Kind::kAudio;
    });
    return refuse(QCoreApplication::translate(
                      "Tracks", "Keep at least one audio track: the disc needs its sound"),
                  first->keep);
  }
  problem_->hide();
  QDialog::accept();
}

TrackLanguagesDialog::TrackLanguagesDialog(const std::string& audio, const std::string& subtitles,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QCoreApplication::translate("Tracks", "Track languages"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral(
          "The tracks of every file without a choice of its own (\u201cTracks...\u201d): "
          "language codes separated by commas, empty for every track."),
      this);
  intro->setWordWrap(true);
  intro->setMinimumWidth(intro->fontMetrics().horizontalAdvance(QString(48, QLatin1Char('x'))));
  layout->addWidget(intro);
  auto* grid = new QGridLayout();
  audio_ = new QLineEdit(QString::fromStdString(audio), this);
  audio_->setPlaceholderText(QCoreApplication::translate("Tracks", "every track, e.g. en,de"));
  subtitles_ = new QLineEdit(QString::fromStdString(subtitles), this);
  subtitles_->setPlaceholderText(
      QCoreApplication::translate("Tracks", "every track, e.g. fr, or none"));
  auto* audio_label = new QLabel(QCoreApplication::translate("Tracks", "&Audio:"), this);
  audio_label->setBuddy(audio_);
  auto* subtitle_label = new QLabel(QCoreApplication::translate("Tracks", "&Subtitles:"), this);
  subtitle_label->setBuddy(subtitles_);
  grid->addWidget(audio_label, 0, 0);
  grid->addWidget(audio_, 0, 1);
  grid->addWidget(subtitle_label, 1, 0);
  grid->addWidget(subtitles_, 1, 1);
  layout->addLayout(grid);
  problem_ = ProblemLabel(this);
  layout->addWidget(problem_);
  layout->addWidget(OkCancel(this));
  audio_->setFocus(Qt::OtherFocusReason);
}

std::string TrackLanguagesDialog::Audio() const {
  return jobs::NormalizedLanguageList(audio_->text().toStdString());
}

std::string TrackLanguagesDialog::Subtitles() const {
  return jobs::NormalizedLanguageList(subtitles_->text().toStdString());
}

QString TrackLanguagesDialog::Problem() const {
  return problem_->isHidden() ? QString() : problem_->text();
}

namespace {

// Every code of a normalised list names a language (the lists' own reading
// takes any two letters).
bool KnownLanguages(const std::string& list) {
  if (list.empty()) return false;
  for (const QString& code : QString::fromStdString(list).split(QLatin1Char(','))) {
    if (jobs::LanguageCode(code.toStdString()).empty()) return false;
  }
  return true;
}

}  // namespace

void TrackLanguagesDialog::accept() {
  const QString audio = audio_->text().trimmed();
  const QString subtitles = subtitles_->text().trimmed();
  if (!audio.isEmpty() && !KnownLanguages(Audio())) {
    return Refuse(problem_,
                  QStringLiteral("\u201c%1\u201d is not a list of languages such as en,de; the "
                                 "disc keeps at least one audio track")
                      .arg(audio),
                  audio_);
  }
  if (!subtitles.isEmpty() && Subtitles() != "none" && !KnownLanguages(Subtitles())) {
    return Refuse(problem_,
                  QCoreApplication::translate(
                      "Tracks", "\u201c%1\u201d is not a list of languages such as fr,en, nor none")
                      .arg(subtitles),
                  subtitles_);
  }
  problem_->hide();
  QDialog::accept();
}

}  // namespace vobrisk::ui
