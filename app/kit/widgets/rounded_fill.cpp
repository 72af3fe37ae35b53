#include "kit/widgets/rounded_fill.h"

#include <QPainter>
#include <QPainterPath>

RoundedFill::RoundedFill(qreal radius, Theme::DynamicColor color, QWidget* parent)
    : QWidget(parent), radius_(radius), color_(color) {}

void RoundedFill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius_, radius_);
  painter.fillPath(shape, color_());
}
