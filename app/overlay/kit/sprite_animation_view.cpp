#include "overlay/kit/sprite_animation_view.h"

#include <QElapsedTimer>
#include <QPainter>
#include <cmath>

namespace {

qint64 monotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

}  // namespace

SpriteAnimationView::SpriteAnimationView(SpriteAnimationID animation, Playback playback, bool isPlaying,
                                         double speed, std::optional<double> maxFrameHeight,
                                         std::function<void()> onFinish, QWidget* parent, SpriteLibrary* library,
                                         Clock clock)
    : QWidget(parent),
      animation_(animation),
      playback_(playback),
      playing_(isPlaying),
      speed_(speed),
      maxFrameHeight_(maxFrameHeight),
      onFinish_(std::move(onFinish)),
      library_(library ? library : &SpriteLibrary::shared()),
      clock_(clock ? std::move(clock) : Clock(monotonicMs)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(QString());  // decorative: nothing to announce
  origin_ = now();
  connect(&refresh_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  finish_.setSingleShot(true);
  connect(&finish_, &QTimer::timeout, this, [this] {
    if (onFinish_) onFinish_();
  });
  load();
}

int SpriteAnimationView::frameIndex(int frames, double elapsedSeconds, double speed, double fps, Playback playback,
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

int SpriteAnimationView::currentFrame() const {
  if (!asset_) return 0;
  const qint64 at = playing_ ? now() : pauseMark_.value_or(origin_);
  return frameIndex(static_cast<int>(asset_->frames.size()), (at - origin_) / 1000.0, speed_, asset_->fps, playback_,
                    asset_->loops);
}

int SpriteAnimationView::refreshIntervalMs() const {
  const double fps = asset_ ? asset_->fps : 1;
  return static_cast<int>(std::ceil(1000.0 / std::max(effectiveSpeed() * fps, 1.0)));
}

bool SpriteAnimationView::isFinite() const {
  return playback_ == Playback::once || (playback_ == Playback::automatic && asset_ && !asset_->loops);
}

void SpriteAnimationView::load() {
  const int generation = ++loadGeneration_;
  library_->load(animation_, maxFrameHeight_, this, [this, generation](SpriteLibrary::Asset asset) {
    if (generation != loadGeneration_) return;  // a newer request replaced this one
    asset_ = std::move(asset);
    updateRefresh();
    scheduleFinish();
    update();
  });
}

void SpriteAnimationView::restart() {
  origin_ = now();
  pauseMark_ = playing_ ? std::nullopt : std::optional<qint64>(origin_);
  scheduleFinish();
  update();
}

void SpriteAnimationView::scheduleFinish() {
  finish_.stop();
  if (!asset_ || !onFinish_ || !playing_ || !isFinite()) return;
  const double length = asset_->frames.size() / asset_->fps / effectiveSpeed();
  const qint64 end = origin_ + static_cast<qint64>(std::llround(length * 1000));
  // An end already passed (the sheet arrived late) fires on the next turn of the loop.
  finish_.start(static_cast<int>(std::clamp<qint64>(end - now(), 0, INT_MAX)));
}

void SpriteAnimationView::updateRefresh() {
  if (playing_ && asset_) {
    refresh_.start(refreshIntervalMs());
  } else {
    refresh_.stop();
  }
}

void SpriteAnimationView::setAnimation(SpriteAnimationID animation) {
  if (animation == animation_) return;
  animation_ = animation;
  load();  // the previous asset stays on screen until the new one arrives
  restart();
}

void SpriteAnimationView::setPlayback(Playback playback) {
  if (playback == playback_) return;
  playback_ = playback;
  restart();
}

void SpriteAnimationView::setPlaying(bool playing) {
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
  update();
}

void SpriteAnimationView::setSpeed(double speed) {
  speed_ = speed;
  updateRefresh();
  update();
}

void SpriteAnimationView::setMaxFrameHeight(std::optional<double> maxFrameHeight) {
  if (maxFrameHeight == maxFrameHeight_) return;
  maxFrameHeight_ = maxFrameHeight;
  load();
}

void SpriteAnimationView::setOnFinish(std::function<void()> onFinish) {
  onFinish_ = std::move(onFinish);
  scheduleFinish();
}

void SpriteAnimationView::paintEvent(QPaintEvent*) {
  if (!asset_ || asset_->frames.empty()) return;  // the transparent placeholder
  const QImage& frame = asset_->frames[static_cast<size_t>(currentFrame())];
  // Fitted into the view with the sheet's aspect ratio, centred.
  const QSizeF box = size();
  QSizeF fitted(box.height() * asset_->aspectRatio, box.height());
  if (fitted.width() > box.width()) fitted = QSizeF(box.width(), box.width() / asset_->aspectRatio);
  const QRectF target(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, frame);
}
