#include "gestures/view/gesture_hud_grip.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"

GestureHUDGrip::GestureHUDGrip(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SizeFDiagCursor);
  setToolTip(localized(QStringLiteral("Resize HUD Hint")));
  setAttribute(Qt::WA_TranslucentBackground);
}

void GestureHUDGrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 60));
  painter.drawEllipse(circle.translated(0, 1));
  painter.setBrush(Theme::Colors::accent());
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::onTint(), 0.9), 1.5));
  painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
}

void GestureHUDGrip::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) onBegin(event->globalPosition());
}

void GestureHUDGrip::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (event->buttons() & Qt::LeftButton) onDrag(event->globalPosition());
}

void GestureHUDGrip::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) onEnd();
}

void GestureHUDGrip::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) onReset();
}
