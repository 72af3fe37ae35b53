#include "kit/widgets/step_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/theme.h"

StepSlider::StepSlider(int count, qreal knob, qreal dot, QWidget* parent)
    : QWidget(parent), count_(count), knob_(knob), dot_(dot) {
  setFixedHeight(static_cast<int>(std::ceil(knob)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  spring_.setInterval(16);
  connect(&spring_, &QTimer::timeout, this, &StepSlider::stepSpring);
}

QSize StepSlider::sizeHint() const {
  return {static_cast<int>(std::ceil(knob_ * std::max(count_, 1) * 1.5)), static_cast<int>(std::ceil(knob_))};
}

qreal StepSlider::pitch(qreal width, qreal knob, int count) {
  if (count < 2) return 0;
  // The floor of one point keeps the steps distinct when the control is no wider than its knob.
  return std::max(width - knob, 1.0) / (count - 1);
}

qreal StepSlider::centre(qreal step, qreal width, qreal knob, int count) {
  return knob / 2 + step * pitch(width, knob, count);
}

std::optional<int> StepSlider::stepAt(qreal x, qreal width, qreal knob, int count) {
  const qreal p = pitch(width, knob, count);
  if (p == 0) return std::nullopt;
  const auto nearest = static_cast<int>(std::lround((x - knob / 2) / p));
  return std::clamp(nearest, 0, count - 1);
}

QColor StepSlider::dotColor(int i, int selected, int count) {
  if (i == selected) return Qt::transparent;  // hidden under the knob
  if (i == count - 1) return Theme::Colors::plum();
  if (i < selected) return Theme::withOpacity(Theme::Colors::onTint(), 0.55);
  return Theme::withOpacity(Theme::Colors::textTertiary(), 0.7);
}

void StepSlider::setIndex(int index) {
  if (index == index_) return;
  index_ = index;
  // The spring starts from wherever the knob is now, also in the middle of another move.
  springFrom_ = displayed_;
  springClock_.start();
  if (!spring_.isActive()) spring_.start();
  stepSpring();
}

void StepSlider::stepSpring() {
  // Critically damped: x(t) = target + (from - target)(1 + wt)e^(-wt), w = 2 pi / response.
  const double omega = 2 * M_PI / springResponse;
  const double t = springClock_.nsecsElapsed() / 1e9;
  const double target = index_;
  const double offset = (springFrom_ - target) * (1 + omega * t) * std::exp(-omega * t);
  displayed_ = target + offset;
  if (std::abs(offset) < 0.002) {
    displayed_ = target;
    spring_.stop();
  }
  update();
}

void StepSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  const qreal w = width();
  const qreal h = height();
  const qreal half = knob_ / 2;
  const qreal mid = h / 2;
  const int selected = count_ > 0 ? std::clamp(index_, 0, count_ - 1) : 0;
  const qreal shown = count_ > 0 ? std::clamp<qreal>(displayed_, 0, count_ - 1) : 0;

  painter.setBrush(Theme::Colors::rowFill());
  painter.drawRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);

  const qreal knobX = centre(shown, w, knob_, count_);
  painter.setBrush(Theme::Colors::accent());
  painter.drawRoundedRect(QRectF(0, 0, knobX + half, h), h / 2, h / 2);

  for (int i = 0; i < count_; ++i) {
    const QColor c = dotColor(i, selected, count_);
    if (c.alpha() == 0) continue;
    painter.setBrush(c);
    painter.drawEllipse(QPointF(centre(i, w, knob_, count_), mid), dot_ / 2, dot_ / 2);
  }

  // The knob with its shadow: black at 0.25, radius 2, one point down.
  for (int ring = 2; ring >= 1; --ring) {
    painter.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.25 / (ring + 1))));
    painter.drawEllipse(QPointF(knobX, mid + 1), half + ring * 0.5, half + ring * 0.5);
  }
  painter.setBrush(Theme::Colors::elevated());
  painter.drawEllipse(QPointF(knobX, mid), half, half);
}

void StepSlider::mousePressEvent(QMouseEvent* event) { pointerAt(event->position().x()); }

void StepSlider::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) pointerAt(event->position().x());
}

void StepSlider::pointerAt(qreal x) {
  const std::optional<int> step = stepAt(x, width(), knob_, count_);
  if (!step || *step == index_) return;  // an unchanged step writes nothing
  setIndex(*step);
  Q_EMIT indexChanged(*step);
}
