#include "fleet/view/fleet_link.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "fleet/view/fleet_paint.h"

FleetLink::FleetLink(const QFont& font, const QColor& color, QWidget* parent)
    : FleetClickable(parent), font_(font), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FleetLink::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

QSize FleetLink::sizeHint() const {
  const QFontMetricsF metrics(font_);
  return {int(std::ceil(FleetPaint::textWidth(text_, font_))) + 1, int(std::ceil(metrics.height()))};
}

void FleetLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FleetPaint::oneLine(painter, rect(), text_, font_, color_);
}
