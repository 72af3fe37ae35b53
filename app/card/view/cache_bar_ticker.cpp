#include "card/view/cache_bar_ticker.h"

CacheBarTicker& CacheBarTicker::shared() {
  static CacheBarTicker* ticker = new CacheBarTicker;
  return *ticker;
}

CacheBarTicker::CacheBarTicker() {
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &CacheBarTicker::tick);
}

void CacheBarTicker::subscribe(QWidget* widget) {
  for (const QPointer<QWidget>& known : widgets_)
    if (known == widget) return;
  widgets_ << widget;
  if (!timer_.isActive()) timer_.start();
}

void CacheBarTicker::unsubscribe(QWidget* widget) {
  widgets_.removeIf([widget](const QPointer<QWidget>& known) { return !known || known == widget; });
  if (widgets_.isEmpty()) timer_.stop();
}

void CacheBarTicker::tick() {
  widgets_.removeIf([](const QPointer<QWidget>& known) { return !known; });
  bool anyShown = false;
  for (const QPointer<QWidget>& widget : widgets_) anyShown |= widget->isVisible();
  if (!anyShown) {
    timer_.stop();
    return;
  }
  Q_EMIT ticked();
}
