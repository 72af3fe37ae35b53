#include "usage/view/usage_refresh_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

UsageRefreshButton::UsageRefreshButton(QWidget* parent) : QWidget(parent) {
  setFixedSize(16, 16);
  setCursor(Qt::PointingHandCursor);
  setToolTip(localized(QStringLiteral("Cockpit Usage Refresh")));
  spinner_.setInterval(80);
  connect(&spinner_, &QTimer::timeout, this, [this] {
    spinnerStep_ = (spinnerStep_ + 1) % 12;
    update();
  });
}

void UsageRefreshButton::setPolling(bool polling) {
  polling_ = polling;
  setEnabled(!polling);
  if (polling)
    spinner_.start();
  else
    spinner_.stop();
  update();
}

void UsageRefreshButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = Theme::Colors::textTertiary();
  if (!polling_) {
    Symbols::paint(painter, QStringLiteral("arrow.clockwise"), QRectF(3, 3, 10, 10), color);
    return;
  }
  // A quarter arc that turns a twelfth at each step.
  painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(QRectF(3, 3, 10, 10), -spinnerStep_ * 30 * 16, 270 * 16);
}

void UsageRefreshButton::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void UsageRefreshButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && !polling_ && onClick) onClick();
}
