#include "ui/tracks_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace vobrisk::ui {

QString TrackTitle(const jobs::SourceTrack& track, int number) {
  QString title;
  if (track.kind == jobs::SourceTrack::Kind::kAudio) {
    const QString layout = track.channels >= 5   ? QStringLiteral("5.1")
                           : track.channels == 1 ? QStringLiteral("mono")
                                                 : QStringLiteral("stereo");
    title = QStringLiteral("Audio %1: %2 (stream %3)").arg(number).arg(layout).arg(track.stream);
  } else if (!track.file.empty()) {
    title = QStringLiteral("Subtitle %1: %2")
                .arg(number)
                .arg(QFileInfo(QString::fromStdString(track.file)).fileName());
  } else {
    title = QStringLiteral("Subtitle %1: %2 %3 (stream %4)")
                .arg(number)
                .arg(QString::fromStdString(track.codec))
                .arg(track.bitmap ? QStringLiteral("pictures") : QStringLiteral("text"))
                .arg(track.stream);
  }
  if (track.is_default) title += QStringLiteral(", default");
  if (track.forced) title += QStringLiteral(", forced");
  return title;
}

TracksDialog::TracksDialog(const QString& file, const std::vector<jobs::SourceTrack>& tracks,
                           const jobs::FileTrackChoice& start, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Tracks"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QFileInfo(file).fileName(), this);
  name->setToolTip(file);
  layout->addWidget(name);

  auto* audio_box = new QGroupBox(QStringLiteral("Audio"), this);
  auto* subtitle_box = new QGroupBox(QStringLiteral("Subtitles"), this);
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
      line.entry->setToolTip(
          QStringLiteral("The file gives no language: type its ISO 639 code, e.g. en or eng"));
      line.entry->setAccessibleName(line.keep->text() + QStringLiteral(" language"));
      line.entry->setFixedWidth(
          line.entry->fontMetrics().horizontalAdvance(QStringLiteral("MMMMM")));
      if (pick != start.end()) line.entry->setText(QString::fromStdString(pick->language));
      grid->addWidget(line.entry, number - 1, 1);
    } else {
      grid->addWidget(new QLabel(QString::fromStdString(t.language), box), number - 1, 1);
    }
    lines_.push_back(line);
  }
  if (audio_count == 0) audio_grid->addWidget(new QLabel(QStringLiteral("None"), audio_box), 0, 0);
  if (subtitle_count == 0) {
    subtitle_grid->addWidget(new QLabel(QStringLiteral("None"), subtitle_box), 0, 0);
  }
  audio_grid->setColumnStretch(0, 1);
  subtitle_grid->setColumnStretch(0, 1);
  layout->addWidget(audio_box);
  layout->addWidget(subtitle_box);

  problem_ = new QLabel(this);
  problem_->setWordWrap(true);
  QPalette red = problem_->palette();
  red.setColor(QPalette::WindowText, QColor(200, 30, 30));
  problem_->setPalette(red);
  problem_->hide();
  layout->addWidget(problem_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &TracksDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TracksDialog::reject);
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
  return problem_->isVisible() ? problem_->text() : QString();
}

void TracksDialog::accept() {
  auto refuse = [&](const QString& why, QWidget* focus) {
    problem_->setText(why);
    problem_->show();
    if (focus != nullptr) focus->setFocus(Qt::OtherFocusReason);
    if (auto* entry = qobject_cast<QLineEdit*>(focus)) entry->selectAll();
  };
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
    return refuse(QStringLiteral("Keep at least one audio track: the disc needs its sound"),
                  first->keep);
  }
  problem_->hide();
  QDialog::accept();
}

}  // namespace vobrisk::ui
