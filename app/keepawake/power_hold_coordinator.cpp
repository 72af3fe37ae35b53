#include "keepawake/power_hold_coordinator.h"

#include <QPointer>
#include <QSettings>

#include "platform/dbus/logind_inhibitor.h"
#include "platform/dbus/screen_saver_inhibitor.h"
#include "platform/x11/x11_screen_saver_hold.h"
#include "keepawake/sleep_assertion_chain.h"
#include "keepawake/sleep_guard.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"

namespace {

constexpr auto kShutdownDeadlineMs = 1000;

std::unique_ptr<SleepAssertion> systemWays(const QString& reason) {
  std::vector<SleepAssertionChain::Way> ways;
  ways.push_back({localized(QStringLiteral("Keep Awake Way Logind")), std::make_unique<LogindInhibitor>(reason)});
  ways.push_back({localized(QStringLiteral("Keep Awake Way Screen Saver")), std::make_unique<ScreenSaverInhibitor>(reason)});
  ways.push_back({localized(QStringLiteral("Keep Awake Way X Server")), std::make_unique<X11ScreenSaverHold>()});
  return std::make_unique<SleepAssertionChain>(std::move(ways));
}

std::unique_ptr<SleepAssertion> displayWays(const QString& reason) {
  std::vector<SleepAssertionChain::Way> ways;
  ways.push_back({localized(QStringLiteral("Keep Awake Way Screen Saver")), std::make_unique<ScreenSaverInhibitor>(reason)});
  ways.push_back({localized(QStringLiteral("Keep Awake Way X Server")), std::make_unique<X11ScreenSaverHold>()});
  return std::make_unique<SleepAssertionChain>(std::move(ways));
}

}  // namespace

PowerHoldCoordinator::PowerHoldCoordinator(std::unique_ptr<SleepAssertion> systemBackend,
                                           std::unique_ptr<SleepAssertion> displayBackend, QObject* parent)
    : QObject(parent) {
  if (!systemBackend) systemBackend = systemWays(QStringLiteral("Cockpit sleep guard"));
  if (!displayBackend) displayBackend = displayWays(QStringLiteral("Cockpit display awake"));
  systemAssertion_ = std::make_unique<IdleActivityAssertion>(
      QStringLiteral("PreventUserIdleSystemSleep"), QStringLiteral("Cockpit sleep guard"), std::move(systemBackend));
  displayAssertion_ = std::make_unique<IdleActivityAssertion>(
      QStringLiteral("PreventUserIdleDisplaySleep"), QStringLiteral("Cockpit display awake"), std::move(displayBackend));
  systemAssertion_->onStateChanged = [this] { Q_EMIT changed(); };
  displayAssertion_->onStateChanged = [this] { Q_EMIT changed(); };
  keepDisplayAwake_ = SettingsValues::readBool(QSettings(), kKeepDisplayAwakeKey, false);
  creditGuardChannel_.coordinator_ = this;
}

PowerHoldCoordinator::~PowerHoldCoordinator() {
  // The assertions release themselves; nobody is told any more.
  systemAssertion_->onStateChanged = nullptr;
  displayAssertion_->onStateChanged = nullptr;
}

bool PowerHoldCoordinator::assertionNotHeld() const {
  return (systemAssertion_->isWanted() && !systemAssertion_->isHeld()) ||
         (displayAssertion_->isWanted() && !displayAssertion_->isHeld());
}

bool PowerHoldCoordinator::refusedBySystem() const {
  return isKeepingAwake() && systemAssertion_->state() == IdleActivityAssertion::State::refused;
}

void PowerHoldCoordinator::setLocked(bool locked) {
  if (locked == isLocked_) return;
  // Stored before the callback: a guard that pauses inside it releases its claim into a reconcile
  // that already sees the lock, so the system assertion has no gap.
  isLocked_ = locked;
  if (onLockChanged) onLockChanged(locked);
  reconcile();
  Q_EMIT changed();
}

void PowerHoldCoordinator::setKeepDisplayAwake(bool on) {
  if (on == keepDisplayAwake_) return;
  keepDisplayAwake_ = on;
  QSettings().setValue(kKeepDisplayAwakeKey, on);
  reconcile();
  Q_EMIT changed();
}

void PowerHoldCoordinator::bind(SleepGuard* sleepGuard) {
  QPointer<SleepGuard> guard(sleepGuard);
  onLockChanged = [guard](bool locked) {
    if (guard) guard->setPausedByLock(locked);
  };
}

void PowerHoldCoordinator::setCreditGuardWantsSystem(bool wants) {
  if (wants == creditGuardWantsSystem_) return;
  creditGuardWantsSystem_ = wants;
  reconcile();
  Q_EMIT changed();
}

void PowerHoldCoordinator::reconcile() {
  const bool wanted = isKeepingAwake();
  if (wanted)
    systemAssertion_->hold();
  else
    systemAssertion_->release();
  if (keepDisplayAwake_ && wanted)
    displayAssertion_->hold();
  else
    displayAssertion_->release();
}

void PowerHoldCoordinator::shutdown() {
  if (isLocked_) {
    isLocked_ = false;
    if (onLockChanged) onLockChanged(false);
  }
  creditGuardWantsSystem_ = false;
  systemAssertion_->release();
  displayAssertion_->release();
  const QDeadlineTimer deadline(kShutdownDeadlineMs);
  systemAssertion_->awaitReleases(deadline);
  displayAssertion_->awaitReleases(deadline);
  Q_EMIT changed();
}
