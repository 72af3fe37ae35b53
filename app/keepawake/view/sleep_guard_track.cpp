#include "keepawake/view/sleep_guard_track.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>

#include "keepawake/view/sleep_guard_track_scale.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_tooltip.h"

namespace Scale = SleepGuardTrackScale;

SleepGuardTrack::SleepGuardTrack(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent)
    : QWidget(parent), sleepGuard_(sleepGuard), powerHold_(powerHold) {
  setFixedSize(static_cast<int>(Scale::kTrackWidth), static_cast<int>(Scale::kTrackHeight));
  refresh();
}

int SleepGuardTrack::shownSeconds() const { return dragSeconds_.value_or(sleepGuard_.remainingSeconds()); }

void SleepGuardTrack::refresh() { update(); }

QString SleepGuardTrack::helpAt(const QPoint& point) const {
  if (!sleepGuard_.power().isOnAC() && point.x() >= 84) return localized(QStringLiteral("Sleep Guard Battery Cap"));
  return localized(powerHold_.isLocked() ? QStringLiteral("Sleep Guard Locked Help") : QStringLiteral("Sleep Guard Help"));
}

bool SleepGuardTrack::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), PlainTooltip::of(helpAt(help->pos())), this);
  return true;
}

void SleepGuardTrack::setDragSeconds(std::optional<int> seconds) {
  if (seconds == dragSeconds_) return;
  dragSeconds_ = seconds;
  update();
  if (onDragChanged) onDragChanged();
}

void SleepGuardTrack::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  if (!powerHold_.isLocked()) setDragSeconds(Scale::snap(event->position().x(), sleepGuard_.cap()));
}

void SleepGuardTrack::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || powerHold_.isLocked()) return;
  setDragSeconds(Scale::snap(event->position().x(), sleepGuard_.cap()));
}

void SleepGuardTrack::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  if (!powerHold_.isLocked()) sleepGuard_.setCredit(Scale::snap(event->position().x(), sleepGuard_.cap()));
  setDragSeconds(std::nullopt);
}

void SleepGuardTrack::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const bool active = powerHold_.isKeepingAwake();
  const double barTop = (Scale::kTrackHeight - 6) / 2;
  auto capsule = [&](double x, double width, const QColor& color) {
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(x, barTop, width, 6), 3, 3);
  };
  // The empty track in the tertiary text colour: a hairline read at 2.2:1 on the light panel.
  capsule(0, Scale::kTrackWidth, Theme::Colors::textTertiary());
  if (!sleepGuard_.power().isOnAC()) capsule(84, 84, Theme::Colors::hairline());
  const double centre = Scale::knobCentre(shownSeconds());
  capsule(0, std::max(centre, Scale::kStart),
          active ? Theme::Colors::accent() : Theme::withOpacity(Theme::Colors::accent(), 0.35));
  painter.setBrush(Theme::Colors::hairline());
  painter.drawRect(QRectF(84, (Scale::kTrackHeight - 10) / 2, 1, 10));
  const QRectF knob(centre - Scale::kKnobDiameter / 2, 0, Scale::kKnobDiameter, Scale::kKnobDiameter);
  painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.18 * 255)));
  painter.drawEllipse(knob.translated(0, 0.5));
  painter.setBrush(powerHold_.isLocked() ? Theme::Colors::textTertiary() : Theme::Colors::accent());
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::onTint(), 0.45), 1));
  painter.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}
