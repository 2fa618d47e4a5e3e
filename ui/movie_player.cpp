// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/movie_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

namespace vobrisk::ui {

namespace {

// On a starved machine GStreamer's pipeline can stop for good before it is
// fully playing (its queues full, a sink never prerolled) and nothing in it
// starts it again. A file that has not moved for this long while playing is
// loaded again and played on from where it stood.
constexpr int kStallTickMs = 1000;
constexpr int kStallTicks = 4;

}  // namespace

CMoviePlayer::CMoviePlayer(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setFocusPolicy(Qt::StrongFocus);

  video_ = new QVideoWidget(this);
  video_->setAspectRatioMode(Qt::KeepAspectRatio);
  video_->setFocusPolicy(Qt::NoFocus);
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  player_->setVideoOutput(video_);

  stall_timer_ = new QTimer(this);
  stall_timer_->setInterval(kStallTickMs);
  connect(stall_timer_, &QTimer::timeout, this, &CMoviePlayer::CheckStall);
  stall_timer_->start();

  // A seek asked for while the file is still loading waits until it can be made.
  connect(player_, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
    if (seekable && pending_seek_ms_ >= 0) {
      const qint64 ms = pending_seek_ms_;
      pending_seek_ms_ = -1;
      player_->setPosition(ms);
    }
  });
  connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
    if (player_->playbackState() != QMediaPlayer::PlayingState) return;
    if (pending_seek_ms_ >= 0) return;  // the old position, not where the user asked to be
    if (on_position) on_position(static_cast<double>(ms) / 1000.0, file_);
  });
  auto report_end = [this] {
    // Delivered after the player's own signal handling is done.
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == generation_ && on_ended) on_ended();
        },
        Qt::QueuedConnection);
  };
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [report_end](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia) report_end();
          });
  // A file the player cannot play ends at once.
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [report_end](QMediaPlayer::Error error, const QString&) {
            if (error != QMediaPlayer::NoError) report_end();
          });
}

CMoviePlayer::~CMoviePlayer() {
  on_ended = nullptr;
  on_position = nullptr;
  player_->stop();
}

void CMoviePlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  video_->setGeometry(rect());
}

void CMoviePlayer::SetStartProperty(int seconds) { start_seconds_ = seconds; }

void CMoviePlayer::SetFileName(const QString& path) {
  ++generation_;
  file_ = path;
  source_dirty_ = true;
}

void CMoviePlayer::Play() {
  if (source_dirty_) {
    source_dirty_ = false;
    Load(static_cast<qint64>(start_seconds_) * 1000);
  }
  player_->play();
}

void CMoviePlayer::Load(qint64 at_ms) {
  pending_seek_ms_ = -1;
  player_->setSource(QUrl::fromLocalFile(file_));
  if (at_ms > 0) SeekTo(at_ms);
}

void CMoviePlayer::Stop() {
  ++generation_;
  pending_seek_ms_ = -1;
  player_->stop();
}

void CMoviePlayer::Pause() { player_->pause(); }

void CMoviePlayer::Seek(double seconds) { SeekTo(static_cast<qint64>(seconds * 1000.0)); }

void CMoviePlayer::SeekTo(qint64 ms) {
  if (player_->isSeekable()) {
    pending_seek_ms_ = -1;
    player_->setPosition(ms);
  } else {
    pending_seek_ms_ = ms;
  }
}

void CMoviePlayer::CheckStall() {
  const QMediaPlayer::MediaStatus status = player_->mediaStatus();
  const bool should_move = player_->playbackState() == QMediaPlayer::PlayingState &&
                           status != QMediaPlayer::EndOfMedia &&
                           status != QMediaPlayer::InvalidMedia && !file_.isEmpty();
  const qint64 now = player_->position();
  if (!should_move || now != stall_position_ms_) {
    stall_position_ms_ = now;
    stall_ticks_ = 0;
    return;
  }
  if (++stall_ticks_ < kStallTicks) return;
  stall_ticks_ = 0;
  const qint64 at = pending_seek_ms_ >= 0 ? pending_seek_ms_ : now;
  player_->stop();
  player_->setSource(QUrl());  // else the same file is not loaded again
  Load(at);
  player_->play();
}

double CMoviePlayer::PositionSeconds() const {
  return static_cast<double>(player_->position()) / 1000.0;
}

std::unique_ptr<PreviewPlayer> MakeMoviePlayer(QWidget* parent) {
  return std::make_unique<CMoviePlayer>(parent);
}

}  // namespace vobrisk::ui
