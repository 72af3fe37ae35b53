#include "keepawake/view/sleep_guard_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/widgets/icon_button.h"
#include "keepawake/view/sleep_guard_display_toggle.h"
#include "keepawake/view/sleep_guard_status_row.h"
#include "keepawake/view/sleep_guard_track.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

SleepGuardPanel::SleepGuardPanel(SleepGuard& sleepGuard, PowerHoldCoordinator& powerHold, QWidget* parent)
    : QWidget(parent), sleepGuard_(sleepGuard), powerHold_(powerHold) {
  setAccessibleName(localized(QStringLiteral("Sleep Guard Title")));
  statusRow_ = new SleepGuardStatusRow(sleepGuard, powerHold, this);
  track_ = new SleepGuardTrack(sleepGuard, powerHold, this);
  lockButton_ = new IconButton(QStringLiteral("lock.open"), localized(QStringLiteral("Sleep Guard Lock Help")),
                               IconButtonLook::headerTile(true), this);
  lockButton_->setActiveSymbol(QStringLiteral("lock.fill"));
  lockButton_->setAccessibleName(localized(QStringLiteral("Sleep Guard Lock Title")));
  lockButton_->onClick = [this] { powerHold_.setLocked(!powerHold_.isLocked()); };
  displayToggle_ = new SleepGuardDisplayToggle(powerHold, this);

  auto* controls = new QHBoxLayout;
  controls->setSpacing(4);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->addWidget(track_, 0, Qt::AlignVCenter);
  controls->addWidget(lockButton_, 0, Qt::AlignVCenter);
  controls->addWidget(displayToggle_, 0, Qt::AlignVCenter);
  controls->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(3);
  column->setContentsMargins(8, 5, 8, 5);
  column->addWidget(statusRow_, 0, Qt::AlignLeft);
  column->addLayout(controls);
  column->setSizeConstraint(QLayout::SetFixedSize);

  track_->onDragChanged = [this] { refresh(); };
  connect(&sleepGuard_, &SleepGuard::changed, this, &SleepGuardPanel::refresh);
  connect(&powerHold_, &PowerHoldCoordinator::changed, this, &SleepGuardPanel::refresh);
  connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, this,
          &SleepGuardPanel::refresh);
  countdownTimer_.setInterval(1000);
  connect(&countdownTimer_, &QTimer::timeout, this, &SleepGuardPanel::refresh);
  refresh();
}

void SleepGuardPanel::refresh() {
  statusRow_->refresh(track_->shownSeconds(), track_->dragSeconds().has_value());
  track_->refresh();
  lockButton_->setActive(powerHold_.isLocked());
  displayToggle_->refresh();
  // The countdown ticks only while a credit runs and the panel is on screen.
  const bool counting = !statusRow_->countdownText().isEmpty() && isVisible();
  if (counting && !countdownTimer_.isActive())
    countdownTimer_.start();
  else if (!counting)
    countdownTimer_.stop();
  update();
}

bool SleepGuardPanel::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) refresh();
  return handled;
}

void SleepGuardPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::Colors::rowFill());
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
