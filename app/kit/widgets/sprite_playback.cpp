#include "kit/widgets/sprite_playback.h"

#include <QElapsedTimer>
#include <QPainter>
#include <climits>
#include <cmath>

namespace {

qint64 spriteMonotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

}  // namespace

SpritePlayback::SpritePlayback(SpriteAnimationID animation, Playback playback, bool isPlaying, double speed,
                               std::optional<double> maxFrameHeight, std::function<void()> onFinish, QObject* parent,
                               SpriteLibrary* library, Clock clock)
    : QObject(parent),
      animation_(animation),
      playback_(playback),
      playing_(isPlaying),
      speed_(speed),
      maxFrameHeight_(maxFrameHeight),
      onFinish_(std::move(onFinish)),
      library_(library ? library : &SpriteLibrary::shared()),
      clock_(clock ? std::move(clock) : Clock(spriteMonotonicMs)) {
  origin_ = now();
  connect(&refresh_, &QTimer::timeout, this, &SpritePlayback::frameChanged);
  finish_.setSingleShot(true);
  connect(&finish_, &QTimer::timeout, this, [this] {
    if (onFinish_) onFinish_();
  });
  load();
}

int SpritePlayback::frameIndex(int frames, double elapsedSeconds, double speed, double fps, Playback playback,
                               bool loops) {
  if (frames < 2) return 0;
  const double t = std::max(elapsedSeconds, 0.0) * std::max(speed, 0.01) * fps;
  const auto i = static_cast<qint64>(std::trunc(t));
  if (playback == Playback::automatic) playback = loops ? Playback::loop : Playback::once;
  switch (playback) {
    case Playback::loop: return static_cast<int>(i % frames);
    case Playback::once: return static_cast<int>(std::min<qint64>(i, frames - 1));
    case Playback::pingPong: {
      const qint64 period = 2 * static_cast<qint64>(frames) - 2;
      const qint64 o = i % period;
      return static_cast<int>(o < frames ? o : period - o);
    }
    case Playback::automatic: break;
  }
  return 0;
}

int SpritePlayback::currentFrame() const {
  if (!asset_) return 0;
  const qint64 at = playing_ ? now() : pauseMark_.value_or(origin_);
  return frameIndex(static_cast<int>(asset_->frames.size()), (at - origin_) / 1000.0, speed_, asset_->fps, playback_,
                    asset_->loops);
}

int SpritePlayback::refreshIntervalMs() const {
  const double fps = asset_ ? asset_->fps : 1;
  return static_cast<int>(std::ceil(1000.0 / std::max(effectiveSpeed() * fps, 1.0)));
}

bool SpritePlayback::isFinite() const {
  return playback_ == Playback::once || (playback_ == Playback::automatic && asset_ && !asset_->loops);
}

void SpritePlayback::load() {
  const int generation = ++loadGeneration_;
  library_->load(animation_, maxFrameHeight_, this, [this, generation](SpriteLibrary::Asset asset) {
    if (generation != loadGeneration_) return;  // a newer request replaced this one
    asset_ = std::move(asset);
    updateRefresh();
    scheduleFinish();
    Q_EMIT frameChanged();
  });
}

void SpritePlayback::restart() {
  origin_ = now();
  pauseMark_ = playing_ ? std::nullopt : std::optional<qint64>(origin_);
  scheduleFinish();
  Q_EMIT frameChanged();
}

void SpritePlayback::scheduleFinish() {
  finish_.stop();
  if (!asset_ || !onFinish_ || !playing_ || !isFinite()) return;
  const double length = asset_->frames.size() / asset_->fps / effectiveSpeed();
  const qint64 end = origin_ + static_cast<qint64>(std::llround(length * 1000));
  // An end already passed (the sheet arrived late) fires on the next turn of the loop.
  finish_.start(static_cast<int>(std::clamp<qint64>(end - now(), 0, INT_MAX)));
}

void SpritePlayback::updateRefresh() {
  if (playing_ && asset_) {
    refresh_.start(refreshIntervalMs());
  } else {
    refresh_.stop();
  }
}

void SpritePlayback::setAnimation(SpriteAnimationID animation) {
  if (animation == animation_) return;
  animation_ = animation;
  load();  // the previous asset stays on screen until the new one arrives
  restart();
}

void SpritePlayback::setPlayback(Playback playback) {
  if (playback == playback_) return;
  playback_ = playback;
  restart();
}

void SpritePlayback::setPlaying(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  if (!playing) {
    pauseMark_ = now();
  } else if (pauseMark_) {
    origin_ += now() - *pauseMark_;  // continue from the frame where it stopped
    pauseMark_.reset();
  }
  updateRefresh();
  scheduleFinish();
  Q_EMIT frameChanged();
}

void SpritePlayback::setSpeed(double speed) {
  speed_ = speed;
  updateRefresh();
  Q_EMIT frameChanged();
}

void SpritePlayback::setMaxFrameHeight(std::optional<double> maxFrameHeight) {
  if (maxFrameHeight == maxFrameHeight_) return;
  maxFrameHeight_ = maxFrameHeight;
  load();
}

void SpritePlayback::setOnFinish(std::function<void()> onFinish) {
  onFinish_ = std::move(onFinish);
  scheduleFinish();
}

QRectF SpritePlayback::fittedIn(const QRectF& box) const {
  const double aspect = asset_ ? asset_->aspectRatio : 1;
  QSizeF fitted(box.height() * aspect, box.height());
  if (fitted.width() > box.width()) fitted = QSizeF(box.width(), box.width() / aspect);
  return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void SpritePlayback::paint(QPainter& painter, const QRectF& box) const {
  if (!asset_ || asset_->frames.empty()) return;  // transparent until the sheet arrives
  const QImage& frame = asset_->frames[static_cast<size_t>(currentFrame())];
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(fittedIn(box), frame);
  painter.restore();
}
