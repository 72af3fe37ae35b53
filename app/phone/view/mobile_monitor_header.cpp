#include "phone/view/mobile_monitor_header.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "kit/theme.h"
#include "kit/widgets/floating_panel.h"

MobileMonitorHeader::MobileMonitorHeader(QWidget* parent) : QWidget(parent) { setCursor(Qt::OpenHandCursor); }

void MobileMonitorHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor allow = Theme::Colors::allow();
  QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
  gradient.setColorAt(0, allow);
  gradient.setColorAt(1, Theme::withOpacity(allow, 0.52));
  painter.fillRect(rect(), gradient);
  painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, qRound(0.14 * 255)));
}

void MobileMonitorHeader::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  FloatingPanel::startSystemMove(window());
}
