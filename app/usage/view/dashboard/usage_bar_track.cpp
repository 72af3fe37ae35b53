#include "usage/view/dashboard/usage_bar_track.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "kit/theme.h"
#include "usage/dashboard/usage_dashboard_text.h"

namespace {

void fillCapsule(QPainter& painter, const QRectF& box, const QColor& color) {
  if (box.width() <= 0) return;
  QPainterPath capsule;
  const qreal radius = std::min(box.height(), box.width()) / 2;
  capsule.addRoundedRect(box, radius, radius);
  painter.fillPath(capsule, color);
}

}  // namespace

UsageBarTrack::UsageBarTrack(int height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UsageBarTrack::setFraction(double fraction, const QColor& fill) {
  fraction_ = UsageDashboardText::barFraction(fraction);
  fixedWidth_.reset();
  fill_ = fill;
  update();
}

void UsageBarTrack::setFillWidth(double width, const QColor& fill) {
  fixedWidth_ = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
  fill_ = fill;
  update();
}

double UsageBarTrack::fillWidth() const {
  const double track = width();
  return fixedWidth_ ? std::min(*fixedWidth_, track) : fraction_ * track;
}

void UsageBarTrack::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track(rect());
  fillCapsule(painter, track, Theme::Colors::hairline());
  fillCapsule(painter, QRectF(0, 0, fillWidth(), track.height()), fill_);
}
