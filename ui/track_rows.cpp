// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/track_rows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace vobrisk::ui {

QString TracksLine(const std::vector<jobs::SourceTrack>& kept) {
  QStringList audio, subtitles;
  for (const jobs::SourceTrack& t : kept) {
    QString language =
        t.language.empty() ? QStringLiteral("und") : QString::fromStdString(t.language);
    if (t.kind == jobs::SourceTrack::Kind::kAudio) {
      audio << language;
    } else {
      if (!t.file.empty()) {
        language += QStringLiteral(" (") + QFileInfo(QString::fromStdString(t.file)).fileName() +
                    QStringLiteral(")");
      }
      subtitles << language;
    }
  }
  const QString none = QCoreApplication::translate("Tracks", "none");
  return QCoreApplication::translate("Tracks", "Audio: ") +
         (audio.isEmpty() ? none : audio.join(QStringLiteral(", "))) +
         QCoreApplication::translate("Tracks", " \u00b7 Subtitles: ") +
         (subtitles.isEmpty() ? none : subtitles.join(QStringLiteral(", ")));
}

std::vector<jobs::SourceTrack> DiscTracks(const std::vector<jobs::SourceTrack>& all,
                                          const std::string& path,
                                          const std::optional<jobs::FileTrackChoice>& choice,
                                          const jobs::JobSettings& settings) {
  jobs::FileTrackChoices chosen;
  if (choice) chosen.emplace(path, *choice);
  return jobs::TracksForDisc(all, path,
                             {settings.audio_languages, settings.subtitle_languages,
                              settings.burn_subtitles != 0, &chosen});
}

void SourceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QString path = opt.text;
  const QString second = index.data(kTracksLineRole).toString();
  const QWidget* widget = opt.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // Background, selection and focus as the style draws them, the text ourselves.
  opt.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  text.adjust(margin, 0, -margin, 0);
  const int line = opt.fontMetrics.height();
  const QRect top(text.left(), text.top() + std::max(0, (text.height() - 2 * line) / 2),
                  text.width(), line);
  const QRect bottom = top.translated(0, line);
  const bool selected = (opt.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) == 0  ? QPalette::Disabled
                                     : (opt.state & QStyle::State_Active) != 0 ? QPalette::Normal
                                                                               : QPalette::Inactive;
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  painter->drawText(top, align, opt.fontMetrics.elidedText(path, opt.textElideMode, top.width()));
  painter->setPen(
      opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
  painter->drawText(bottom, align, opt.fontMetrics.elidedText(second, Qt::ElideRight, top.width()));
  painter->restore();
}

QSize SourceRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(size.height() + option.fontMetrics.height());
  return size;
}

TrackListingQueue::TrackListingQueue(jobs::EncoderCall& encoder, Listed listed, QObject* parent)
    : QObject(parent), encoder_(encoder), listed_(std::move(listed)) {
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, [this] { ListNext(); });
}

void TrackListingQueue::Request(const std::string& path) {
  if (known_.count(path) != 0 || pending_.size() >= kMaxPending ||
      std::find(pending_.begin(), pending_.end(), path) != pending_.end()) {
    return;
  }
  pending_.push_back(path);
  if (!paused_) timer_.start();
}

std::optional<std::vector<jobs::SourceTrack>> TrackListingQueue::ListNow(const std::string& path) {
  std::vector<jobs::SourceTrack> tracks;
  std::optional<std::vector<jobs::SourceTrack>> result;
  if (jobs::ListSourceTracks(encoder_, path, &tracks)) result = tracks;
  known_[path] = result;
  pending_.erase(std::remove(pending_.begin(), pending_.end(), path), pending_.end());
  return result;
}

const std::optional<std::vector<jobs::SourceTrack>>* TrackListingQueue::Known(
    const std::string& path) const {
  const auto found = known_.find(path);
  return found == known_.end() ? nullptr : &found->second;
}

void TrackListingQueue::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    timer_.stop();
  } else if (!pending_.empty()) {
    timer_.start();
  }
}

void TrackListingQueue::ListNext() {
  if (paused_ || pending_.empty()) return;
  const std::string path = pending_.front();
  ListNow(path);
  if (listed_) listed_(path);
  if (!pending_.empty() && !paused_) timer_.start();
}

}  // namespace vobrisk::ui
