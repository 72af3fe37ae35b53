// Plays a mascot sprite sheet by wall-clock time in one of four modes, pauses and resumes without
// losing its place, and reports the end of a finite run. Frames come decoded from the
// SpriteLibrary; until the sheet arrives (or when it cannot be decoded) the view is transparent.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "support/kit/sprites/sprite_animation_id.h"
#include "support/kit/sprites/sprite_library.h"

class SpriteAnimationView : public QWidget {
  Q_OBJECT
 public:
  enum class Playback { automatic, loop, once, pingPong };
  // Milliseconds on a monotonic clock; the view's notion of "now".
  using Clock = std::function<qint64()>;

  SpriteAnimationView(SpriteAnimationID animation, Playback playback, bool isPlaying, double speed,
                      std::optional<double> maxFrameHeight, std::function<void()> onFinish = {},
                      QWidget* parent = nullptr, SpriteLibrary* library = nullptr, Clock clock = {});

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

  // Frame index at `elapsedSeconds` after the run's origin (negative counts as 0).
  static int frameIndex(int frames, double elapsedSeconds, double speed, double fps, Playback playback,
                        bool loops);

 protected:
  void paintEvent(QPaintEvent* event) override;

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
