// The cockpit file kept in step with the cards, and the quit sequence.
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"

namespace {

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace

CockpitPrefs::Slot CockpitStore::slotOf(const CockpitSession& session) const {
  const auto live = resolved_.constFind(session.id());
  const bool paired = live != resolved_.constEnd();
  CockpitPrefs::Slot slot;
  slot.cwd = liveCwd(session);
  slot.name = session.localName().value_or(session.requestedName());
  slot.resume = paired ? std::optional<QString>(live->sessionId) : session.resumeSessionId();
  if (!session.vaultIds().isEmpty()) slot.vaultIds = session.vaultIds();
  if (session.modelChoice() != ModelChoice::automatic()) {
    slot.modelChoice = session.modelChoice().storageKey();
    slot.modelChoiceBaseURL = session.modelChoiceBaseURL();
  }
  if (session.program().isShell()) slot.program = QStringLiteral("shell");
  if (!session.ambrel().isOff()) slot.ambrel = session.ambrel().toJson();
  slot.noteId = session.noteId();
  slot.localId = uuidText(session.id());
  if (session.parentSessionId()) slot.parentLocalId = uuidText(*session.parentSessionId());
  // A fork not yet paired with its own session would otherwise come back as a plain resume of
  // its source, and two agents would then drive one conversation.
  if (session.forkFromResume() && !paired && slot.resume) slot.forkFromResume = true;
  return slot;
}

void CockpitStore::persist() {
  if (!restored_ || restoring_ || finalStateWritten_) return;
  QList<CockpitPrefs::Slot> slots;
  slots.reserve(sessions_.size());
  for (const CockpitSession* session : sessions_) slots.append(slotOf(*session));
  prefs_->save(slots, layout_, density_);
}

void CockpitStore::terminateAll() {
  if (terminated_) return;
  terminated_ = true;
  Q_EMIT terminatedChanged();
  stopTicker();
  powerHold_->shutdown();
  sleepGuard_->shutdown();
  persist();
  finalStateWritten_ = true;
  // stop() takes the pid out of the child-process ledger before it ends the process; deferred,
  // starting and exited cards have nothing to end.
  for (CockpitSession* session : sessions_) session->stop();
  const QList<CockpitSession*> ended = sessions_;
  setSessions({});
  for (CockpitSession* session : ended) session->deleteLater();
  if (!resolved_.isEmpty()) {
    resolved_.clear();
    Q_EMIT resolvedChanged();
  }
  if (!samples_.isEmpty()) {
    samples_.clear();
    Q_EMIT samplesChanged();
  }
}
