#include "sessions/store/cockpit_store.h"

#include "sessions/card/cockpit_session.h"
#include "support/keepawake/power_hold_coordinator.h"
#include "support/keepawake/power_source_monitor.h"
#include "support/keepawake/sleep_guard.h"

CockpitStore::CockpitStore(QObject* parent) : CockpitStore(nullptr, nullptr, parent) {}

CockpitStore::CockpitStore(std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
                           QObject* parent)
    : QObject(parent), prefs_(std::make_unique<CockpitPrefs>()), powerHold_(std::move(powerHold)),
      sleepGuard_(std::move(sleepGuard)) {
  if (!powerHold_) powerHold_ = std::make_unique<PowerHoldCoordinator>();
  if (!sleepGuard_)
    sleepGuard_ = std::make_unique<SleepGuard>(powerHold_->creditGuardChannel(), std::make_unique<PowerSourceMonitor>(),
                                               std::make_unique<SystemSuspendingClock>());
  powerHold_->bind(sleepGuard_.get());
}

CockpitStore::~CockpitStore() = default;

void CockpitStore::append(std::unique_ptr<CockpitSession> session) {
  // A child of the store, so a card outlives its place in the list until the store goes.
  session->setParent(this);
  sessions_.append(session.release());
  Q_EMIT sessionsChanged();
}

void CockpitStore::markRestored() { restored_ = true; }

QSet<qint32> CockpitStore::ourPids() const {
  QSet<qint32> pids;
  for (const CockpitSession* session : sessions_) {
    if (session->state().kind != CockpitSession::State::Kind::running || !session->terminal()) continue;
    const qint32 pid = session->terminal()->processId();
    if (pid > 0) pids.insert(pid);
  }
  return pids;
}

CockpitPrefs::Slot CockpitStore::slotOf(const CockpitSession& session) const {
  const auto live = resolved_.constFind(session.id());
  const bool matched = live != resolved_.constEnd();
  CockpitPrefs::Slot slot;
  slot.cwd = matched ? live->cwd : session.cwd();
  slot.name = session.localName().value_or(session.requestedName());
  slot.resume = matched ? std::optional<QString>(live->sessionId) : session.resumeSessionId();
  if (!session.vaultIds().isEmpty()) slot.vaultIds = session.vaultIds();
  if (session.modelChoice() != ModelChoice::automatic()) {
    slot.modelChoice = session.modelChoice().storageKey();
    slot.modelChoiceBaseURL = session.modelChoiceBaseURL();
  }
  if (session.program().isShell()) slot.program = QStringLiteral("shell");
  if (!session.ambrel().isOff()) slot.ambrel = session.ambrel().toJson();
  slot.noteId = session.noteId();
  slot.localId = session.id().toString(QUuid::WithoutBraces).toUpper();
  if (session.parentSessionId()) slot.parentLocalId = session.parentSessionId()->toString(QUuid::WithoutBraces).toUpper();
  return slot;
}

void CockpitStore::persist() {
  if (!restored_) return;
  QList<CockpitPrefs::Slot> slots;
  for (const CockpitSession* session : sessions_) slots.append(slotOf(*session));
  prefs_->save(slots, prefs_->layout(), prefs_->density());
}

void CockpitStore::terminateAll() {
  if (terminated_) return;
  terminated_ = true;
  Q_EMIT terminatedChanged();
  powerHold_->shutdown();
  sleepGuard_->shutdown();
  persist();
  // stop() takes the pid out of the child-process ledger before it ends the process; deferred,
  // starting and exited cards have nothing to end.
  for (CockpitSession* session : sessions_) session->stop();
  sessions_.clear();
  resolved_.clear();
  Q_EMIT sessionsChanged();
}
