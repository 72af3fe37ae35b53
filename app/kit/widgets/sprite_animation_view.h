// A widget that plays a mascot sprite sheet: its SpritePlayback decides the frame, the widget only
// paints it fitted into itself. Until the sheet arrives (or when it cannot be decoded) the view is
// transparent.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "kit/widgets/sprite_playback.h"

class SpriteAnimationView : public QWidget {
  Q_OBJECT
 public:
  using Playback = SpritePlayback::Playback;
  using Clock = SpritePlayback::Clock;

  SpriteAnimationView(SpriteAnimationID animation, Playback playback, bool isPlaying, double speed,
                      std::optional<double> maxFrameHeight, std::function<void()> onFinish = {},
                      QWidget* parent = nullptr, SpriteLibrary* library = nullptr, Clock clock = {});

  void setAnimation(SpriteAnimationID animation) { playback_.setAnimation(animation); }
  void setPlayback(Playback playback) { playback_.setPlayback(playback); }
  void setPlaying(bool playing) { playback_.setPlaying(playing); }
  void setSpeed(double speed) { playback_.setSpeed(speed); }
  void setMaxFrameHeight(std::optional<double> maxFrameHeight) { playback_.setMaxFrameHeight(maxFrameHeight); }
  void setOnFinish(std::function<void()> onFinish) { playback_.setOnFinish(std::move(onFinish)); }

  bool isPlaying() const { return playback_.isPlaying(); }
  bool isLoaded() const { return playback_.isLoaded(); }
  const SpriteLibrary::Asset& asset() const { return playback_.asset(); }
  int currentFrame() const { return playback_.currentFrame(); }
  int refreshIntervalMs() const { return playback_.refreshIntervalMs(); }

  static int frameIndex(int frames, double elapsedSeconds, double speed, double fps, Playback playback, bool loops) {
    return SpritePlayback::frameIndex(frames, elapsedSeconds, speed, fps, playback, loops);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SpritePlayback playback_;
};
