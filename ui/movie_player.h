// SPDX-License-Identifier: GPL-3.0-or-later
// The preview player of the main window (control 1009): the operations the
// window drives and the two events it listens to.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QTimer;
class QVideoWidget;

namespace vobrisk::ui {

class PreviewPlayer {
 public:
  virtual ~PreviewPlayer() = default;

  virtual QWidget* Widget() = 0;
  // Integer property 2: where the next play starts, in seconds (set to 0 before
  // each play of a newly loaded file).
  virtual void SetStartProperty(int seconds) = 0;
  // String property 4: the full path of the file to play.
  virtual void SetFileName(const QString& path) = 0;
  virtual void Play() = 0;  // start or resume
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Seek(double seconds) = 0;

  // Event 1: playback has ended.
  std::function<void()> on_ended;
  // Event 2: position report while playing (seconds, the file playing).
  std::function<void(double seconds, const QString& file)> on_position;
};

// Makes the player the main window hosts; tests put a recording fake here.
using PlayerFactory = std::function<std::unique_ptr<PreviewPlayer>(QWidget* parent)>;

// The real player: Qt Multimedia (GStreamer back end) drawing into a video widget.
class CMoviePlayer : public QWidget, public PreviewPlayer {
  Q_OBJECT

 public:
  explicit CMoviePlayer(QWidget* parent = nullptr);
  ~CMoviePlayer() override;

  QWidget* Widget() override { return this; }
  void SetStartProperty(int seconds) override;
  void SetFileName(const QString& path) override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void Seek(double seconds) override;

  QMediaPlayer* media_player() const { return player_; }
  // Seconds of the player's own position.
  double PositionSeconds() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SeekTo(qint64 ms);
  // Hands file_ to the player and seeks to `at_ms` once it can (0: its start).
  void Load(qint64 at_ms);
  void CheckStall();

  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QVideoWidget* video_ = nullptr;
  QString file_;
  bool source_dirty_ = false;
  int start_seconds_ = 0;
  qint64 pending_seek_ms_ = -1;  // a seek waiting for the file to become seekable
  // Bumped by every stop and load, so an end queued before them is dropped.
  unsigned generation_ = 0;
  // Playing, the position must move (see CheckStall).
  QTimer* stall_timer_ = nullptr;
  qint64 stall_position_ms_ = -1;
  int stall_ticks_ = 0;
};

std::unique_ptr<PreviewPlayer> MakeMoviePlayer(QWidget* parent);

}  // namespace vobrisk::ui
