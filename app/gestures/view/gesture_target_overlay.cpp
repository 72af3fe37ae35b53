#include "gestures/view/gesture_target_overlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/theme.h"

GestureTargetOverlay::GestureTargetOverlay(QWidget* parent) : QWidget(parent), committed_(GestureROI::targetRect()) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void GestureTargetOverlay::setStateColor(const QColor& color) {
  if (color == stateColor_) return;
  stateColor_ = color;
  update();
}

void GestureTargetOverlay::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  update();
}

void GestureTargetOverlay::reset() {
  endEditing();
  committed_ = GestureROI::targetRect();
  live_.reset();
  dragAnchor_.reset();
  pressAt_.reset();
  dragging_ = false;
  update();
}

void GestureTargetOverlay::endEditing() { setEditing(false); }

void GestureTargetOverlay::setEditing(bool editing) {
  if (editing == editing_) return;
  editing_ = editing;
  update();
  onEditingStateChanged(editing);
}

QRectF GestureTargetOverlay::shownRectInPoints() const {
  const QRectF r = shownRect();
  return QRectF(r.x() * width(), r.y() * height(), r.width() * width(), r.height() * height());
}

QRectF GestureTargetOverlay::bodyHandle() const {
  // The 13-point symbol with 7 points around it.
  const double diameter = 27 * scale_;
  const QPointF centre = shownRectInPoints().center();
  return QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
}

QRectF GestureTargetOverlay::cornerHandle() const {
  const QPointF corner = shownRectInPoints().bottomRight();
  return QRectF(corner.x() - 12 * scale_, corner.y() - 12 * scale_, 24 * scale_, 24 * scale_);
}

QPen GestureTargetOverlay::outlinePen() const {
  QPen pen(Theme::withOpacity(stateColor_, 0.9), 2 * scale_);
  // Qt counts dashes in pen widths: 6·s drawn and 5·s apart.
  pen.setDashPattern({3.0, 2.5});
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void GestureTargetOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The picture's outline in the state colour, then the target.
  painter.setPen(QPen(stateColor_, 1.5 * scale_));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.75 * scale_, 0.75 * scale_, -0.75 * scale_, -0.75 * scale_),
                          9 * scale_, 9 * scale_);
  const QRectF target = shownRectInPoints();
  const double half = scale_;  // half the 2·s line: the outline lies inside the rectangle
  painter.setPen(outlinePen());
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(target.adjusted(half, half, -half, -half), cornerRadius() - half, cornerRadius() - half);
  if (!editing_) return;
  const QRectF body = bodyHandle();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::withOpacity(stateColor_, 0.9));
  painter.drawEllipse(body);
  // The move symbol: four arrows from the centre.
  QPen arrows(Qt::white, 1.6 * scale_);
  arrows.setCapStyle(Qt::RoundCap);
  painter.setPen(arrows);
  const QPointF c = body.center();
  const double reach = 6.5 * scale_, head = 2.5 * scale_;
  for (const QPointF& d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
    const QPointF tip = c + d * reach;
    painter.drawLine(c, tip);
    const QPointF side(d.y(), d.x());
    painter.drawLine(tip, tip - d * head + side * head);
    painter.drawLine(tip, tip - d * head - side * head);
  }
  const QRectF corner = cornerHandle();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::Colors::accent());
  painter.drawEllipse(QRectF(corner.center().x() - 6 * scale_, corner.center().y() - 6 * scale_, 12 * scale_, 12 * scale_));
}

namespace {

bool inCircle(const QRectF& circle, QPointF point) {
  const QPointF d = point - circle.center();
  return std::hypot(d.x(), d.y()) <= circle.width() / 2;
}

}  // namespace

void GestureTargetOverlay::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  pressAt_ = at;
  dragging_ = false;
  pressHandle_.reset();
  if (editing_) {
    if (inCircle(cornerHandle(), at))
      pressHandle_ = GestureROI::Handle::bottomRight;
    else if (inCircle(bodyHandle(), at))
      pressHandle_ = GestureROI::Handle::body;
  }
  pressOnTarget_ = shownRectInPoints().contains(at);
  event->accept();
}

void GestureTargetOverlay::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_ || !pressHandle_) return;
  const QPointF moved = event->position() - *pressAt_;
  if (!dragging_ && std::abs(moved.x()) < dragThreshold && std::abs(moved.y()) < dragThreshold) return;
  dragging_ = true;
  dragTo(event->position());
}

void GestureTargetOverlay::dragTo(QPointF point) {
  if (width() <= 0 || height() <= 0) return;
  if (!dragAnchor_) dragAnchor_ = committed_;
  const QPointF t = point - *pressAt_;
  live_ = GestureROI::apply(*pressHandle_, QSizeF(t.x() / width(), t.y() / height()), *dragAnchor_);
  update();
}

void GestureTargetOverlay::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressAt_) return;
  const bool dragged = dragging_;
  const bool onHandle = pressHandle_.has_value();
  pressAt_.reset();
  pressHandle_.reset();
  dragging_ = false;
  if (dragged) {
    finishDrag();
    return;
  }
  // A click: on the target it toggles edit mode; elsewhere it ends it. A handle's short press
  // commits nothing and keeps editing.
  if (onHandle) return;
  if (pressOnTarget_)
    setEditing(!editing_);
  else
    setEditing(false);
}

void GestureTargetOverlay::finishDrag() {
  if (live_) {
    committed_ = *live_;
    // Clamped, stored under the target's lock and written to the settings.
    GestureROI::setTargetRect(GestureROI::clamp(*live_));
    committed_ = GestureROI::targetRect();
  }
  dragAnchor_.reset();
  live_.reset();
  update();
}
