#include "usage/view/usage_dot.h"

#include <QPainter>

UsageDot::UsageDot(int diameter, QColor color, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UsageDot::setColor(QColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void UsageDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_);
  painter.drawEllipse(QRectF(rect()));
}
