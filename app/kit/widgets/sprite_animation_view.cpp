#include "kit/widgets/sprite_animation_view.h"

#include <QPainter>

SpriteAnimationView::SpriteAnimationView(SpriteAnimationID animation, Playback playback, bool isPlaying,
                                         double speed, std::optional<double> maxFrameHeight,
                                         std::function<void()> onFinish, QWidget* parent, SpriteLibrary* library,
                                         Clock clock)
    : QWidget(parent),
      playback_(animation, playback, isPlaying, speed, maxFrameHeight, std::move(onFinish), nullptr, library,
                std::move(clock)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(QString());  // decorative: nothing to announce
  connect(&playback_, &SpritePlayback::frameChanged, this, qOverload<>(&QWidget::update));
}

void SpriteAnimationView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  playback_.paint(painter, QRectF(rect()));
}
