#include "keepawake/view/sleep_guard_status_row.h"

#include <QPainter>

#include "keepawake/view/sleep_guard_track_scale.h"
#include "keepawake/idle_activity_assertion.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_tooltip.h"

SleepGuardStatusRow::SleepGuardStatusRow(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent)
    : QWidget(parent), sleepGuard_(sleepGuard), powerHold_(powerHold) {
  setFixedSize(220, 12);
}

void SleepGuardStatusRow::refresh(int shownSeconds, bool dragging) {
  const bool active = powerHold_.isKeepingAwake();
  const bool locked = powerHold_.isLocked();
  // Every way the system offers refused: nothing claims to be awake.
  refused_ = powerHold_.refusedBySystem();
  if (!active) {
    statusText_ = localized(QStringLiteral("Sleep Guard Status Off"));
  } else if (refused_) {
    statusText_ = localized(QStringLiteral("Sleep Guard Status Refused"));
  } else {
    statusText_ = locked ? localized(QStringLiteral("Sleep Guard Status Locked"))
                         : localizedFormat(QStringLiteral("Sleep Guard Status Credit"),
                                           {SleepGuardTrackScale::statusTime(shownSeconds)});
    const bool displayRefused = powerHold_.displayAssertion().state() == IdleActivityAssertion::State::refused;
    if (powerHold_.keepDisplayAwake() && !displayRefused)
      statusText_ += localized(QStringLiteral("Sleep Guard Status Display Suffix"));
  }
  const bool counting = active && !locked && !refused_ && (dragging ? shownSeconds > 0 : shownSeconds >= 1);
  countdownText_ = counting ? SleepGuardTrackScale::countdown(shownSeconds) : QString();
  setToolTip(powerHold_.assertionNotHeld() ? localized(QStringLiteral("Sleep Guard Not Held")) : PlainTooltip::of(heldByText()));
  update();
}

QString SleepGuardStatusRow::heldByText() const {
  const QString system = powerHold_.systemAssertion().holder();
  if (system.isEmpty()) return {};
  QString text = localizedFormat(QStringLiteral("Sleep Guard Held By"), {system});
  const QString display = powerHold_.displayAssertion().holder();
  if (!display.isEmpty()) text += localizedFormat(QStringLiteral("Sleep Guard Display Held By"), {display});
  return text;
}

void SleepGuardStatusRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool active = powerHold_.isKeepingAwake();
  const double mid = height() / 2.0;
  painter.setPen(Qt::NoPen);
  const bool awake = active && !refused_;
  painter.setBrush(awake ? Theme::Colors::accent() : Theme::withOpacity(Theme::Colors::textTertiary(), 0.55));
  painter.drawEllipse(QPointF(2.5, mid), 2.5, 2.5);
  const double countdownWidth = countdownText_.isEmpty() ? 0 : 34;
  QFont font = DisplayFonts::system(9, active ? QFont::Medium : QFont::Normal);
  painter.setFont(font);
  painter.setPen(refused_ ? Theme::Colors::deny() : active ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary());
  const QRectF textRect(9, 0, width() - 9 - countdownWidth - 4, height());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(statusText_, Qt::ElideRight, static_cast<int>(textRect.width())));
  if (countdownText_.isEmpty()) return;
  painter.setFont(DisplayFonts::monospaced(9, QFont::Medium));
  painter.setPen(Theme::Colors::textTertiary());
  painter.drawText(QRectF(width() - countdownWidth, 0, countdownWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                   countdownText_);
}
