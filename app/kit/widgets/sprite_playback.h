// The clock behind a mascot sprite: which frame of a sheet shows now, in one of four modes, paused
// and resumed without losing its place, with the end of a finite run reported. It loads its sheet
// from the SpriteLibrary and says when the shown frame may have changed, so any view (a widget of
// its own, or a layer of a larger drawing) can paint it. Main thread.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "kit/sprites/sprite_animation_id.h"
#include "kit/sprites/sprite_library.h"

class QPainter;
class QRectF;
class QSizeF;

class SpritePlayback : public QObject {
  Q_OBJECT
 public:
  enum class Playback { automatic, loop, once, pingPong };
  // Milliseconds on a monotonic clock; the playback's notion of "now".
  using Clock = std::function<qint64()>;

  SpritePlayback(SpriteAnimationID animation, Playback playback, bool isPlaying, double speed,
                 std::optional<double> maxFrameHeight, std::function<void()> onFinish = {},
                 QObject* parent = nullptr, SpriteLibrary* library = nullptr, Clock clock = {});

  void setAnimation(SpriteAnimationID animation);
  void setPlayback(Playback playback);
  void setPlaying(bool playing);
  void setSpeed(double speed);
  void setMaxFrameHeight(std::optional<double> maxFrameHeight);
  void setOnFinish(std::function<void()> onFinish);

  bool isPlaying() const { return playing_; }
  bool isLoaded() const { return asset_ != nullptr; }
  const SpriteLibrary::Asset& asset() const { return asset_; }
  // The frame shown now: for the current time while playing, else for the pause mark (or the
  // run's origin when there is none).
  int currentFrame() const;
  // The refresh interval while playing: the effective frame rate, at least once a second.
  int refreshIntervalMs() const;

  // Where the frame goes in `box`: fitted with the sheet's aspect ratio, centred.
  QRectF fittedIn(const QRectF& box) const;
  // Draws the current frame fitted into `box`; nothing until the sheet has arrived.
  void paint(QPainter& painter, const QRectF& box) const;

  // Frame index at `elapsedSeconds` after the run's origin (negative counts as 0).
  static int frameIndex(int frames, double elapsedSeconds, double speed, double fps, Playback playback,
                        bool loops);

 Q_SIGNALS:
  // The shown frame may differ: a refresh tick, the sheet's arrival or a change of state.
  void frameChanged();

 private:
  void load();
  void restart();
  void scheduleFinish();
  void updateRefresh();
  qint64 now() const { return clock_(); }
  double effectiveSpeed() const { return std::max(speed_, 0.01); }
  bool isFinite() const;

  SpriteAnimationID animation_;
  Playback playback_;
  bool playing_;
  double speed_;
  std::optional<double> maxFrameHeight_;
  std::function<void()> onFinish_;
  SpriteLibrary* library_;
  Clock clock_;

  SpriteLibrary::Asset asset_;
  qint64 origin_ = 0;
  std::optional<qint64> pauseMark_;
  int loadGeneration_ = 0;
  QTimer refresh_;
  QTimer finish_;
};
