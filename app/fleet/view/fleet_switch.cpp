#include "fleet/view/fleet_switch.h"

#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

FleetSwitch::FleetSwitch(Kind kind, QWidget* parent) : FleetClickable(parent), kind_(kind) {
  setFixedSize(15, 15);
  retip();
}

void FleetSwitch::setOn(bool on) {
  if (on == on_) return;
  on_ = on;
  retip();
  update();
}

void FleetSwitch::retip() {
  if (kind_ == Kind::pin)
    setToolTip(localized(on_ ? QStringLiteral("Fleet Pin Off Help") : QStringLiteral("Fleet Pin On Help")));
  else
    setToolTip(localized(on_ ? QStringLiteral("Fleet Race Off Help") : QStringLiteral("Fleet Race On Help")));
}

void FleetSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = on_ ? QColor(Theme::Colors::accent()) : QColor(Theme::Colors::textTertiary());
  if (kind_ == Kind::race)
    Symbols::paint(painter, QStringLiteral("chart.bar.xaxis"), QRectF(rect()).adjusted(2, 2, -2, -2), color);
  else
    paintPin(painter, color);
}

// A round head on a short needle, tilted; the head is filled while pinned.
void FleetSwitch::paintPin(QPainter& painter, const QColor& color) const {
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(35);
  painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 0.5), QPointF(0, 6));
  painter.setBrush(on_ ? QBrush(color) : QBrush(Qt::NoBrush));
  painter.drawEllipse(QPointF(0, -2.5), 3.2, 3.2);
}
