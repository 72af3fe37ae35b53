#include "phone/view/mobile_monitor_grip.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"

MobileMonitorGrip::MobileMonitorGrip(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSide, kSide);
  setCursor(Qt::SizeFDiagCursor);
  setToolTip(localized(QStringLiteral("Mobile Monitor Webview Resize Help")));
}

void MobileMonitorGrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // An 18-point dot in the bottom-right corner, its 1.5-point border inside its edge.
  const QRectF dot(kSide - 18 + 0.75, kSide - 18 + 0.75, 18 - 1.5, 18 - 1.5);
  painter.setBrush(Theme::Colors::accent());
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::onTint(), 0.9), 1.5));
  painter.drawEllipse(dot);
}

void MobileMonitorGrip::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && onBegin) onBegin(event->globalPosition());
}

void MobileMonitorGrip::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && onReset) onReset();
}

void MobileMonitorGrip::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if ((event->buttons() & Qt::LeftButton) && onDrag) onDrag(event->globalPosition());
}

void MobileMonitorGrip::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && onEnd) onEnd();
}
