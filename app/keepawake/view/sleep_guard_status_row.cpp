#include "keepawake/view/sleep_guard_status_row.h"

#include <QPainter>

#include "keepawake/view/sleep_guard_track_scale.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

SleepGuardStatusRow::SleepGuardStatusRow(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent)
    : QWidget(parent), sleepGuard_(sleepGuard), powerHold_(powerHold) {
  setFixedSize(220, 12);
}

void SleepGuardStatusRow::refresh(int shownSeconds, bool dragging) {
  const bool active = powerHold_.isKeepingAwake();
  const bool locked = powerHold_.isLocked();
  if (!active) {
    statusText_ = localized(QStringLiteral("Sleep Guard Status Off"));
  } else {
    statusText_ = locked ? localized(QStringLiteral("Sleep Guard Status Locked"))
                         : localizedFormat(QStringLiteral("Sleep Guard Status Credit"),
                                           {SleepGuardTrackScale::statusTime(shownSeconds)});
    if (powerHold_.keepDisplayAwake()) statusText_ += localized(QStringLiteral("Sleep Guard Status Display Suffix"));
  }
  const bool counting = active && !locked && (dragging ? shownSeconds > 0 : shownSeconds >= 1);
  countdownText_ = counting ? SleepGuardTrackScale::countdown(shownSeconds) : QString();
  setToolTip(powerHold_.assertionNotHeld() ? localized(QStringLiteral("Sleep Guard Not Held")) : QString());
  update();
}

void SleepGuardStatusRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool active = powerHold_.isKeepingAwake();
  const double mid = height() / 2.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(active ? Theme::Colors::accent() : Theme::withOpacity(Theme::Colors::textTertiary(), 0.55));
  painter.drawEllipse(QPointF(2.5, mid), 2.5, 2.5);
  const double countdownWidth = countdownText_.isEmpty() ? 0 : 34;
  QFont font = DisplayFonts::system(9, active ? QFont::Medium : QFont::Normal);
  painter.setFont(font);
  painter.setPen(active ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary());
  const QRectF textRect(9, 0, width() - 9 - countdownWidth - 4, height());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(statusText_, Qt::ElideRight, static_cast<int>(textRect.width())));
  if (countdownText_.isEmpty()) return;
  painter.setFont(DisplayFonts::monospaced(9, QFont::Medium));
  painter.setPen(Theme::Colors::textTertiary());
  painter.drawText(QRectF(width() - countdownWidth, 0, countdownWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                   countdownText_);
}
