// Taking a card out of play: closing it for good, or putting it to sleep in the deferred state
// restore creates. Both act on the card's child terminals first.
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "vault/env_vault_store.h"

void CockpitStore::forgetSample(const CockpitSession& session) {
  if (session.terminal())
    if (const qint32 pid = qint32(session.terminal()->processId()); pid != 0) sampler_.forget(pid);
  if (samples_.remove(session.id()) > 0) Q_EMIT samplesChanged();
}

void CockpitStore::clearViewRoles(const QUuid& id) {
  // Focus passes to no other card: a full view of this card returns to the grid.
  if (focused_ == id) setFocused(std::nullopt);
  if (activeTerminal_ == id) setActiveTerminal(std::nullopt);
  if (floatedSessionId_ == id) setFloatedSessionId(std::nullopt);
}

void CockpitStore::setActiveChildTerminal(const QUuid& parentId, const std::optional<QUuid>& childId) {
  const auto current = activeChildTerminal_.constFind(parentId);
  const std::optional<QUuid> was = current != activeChildTerminal_.cend() ? std::optional<QUuid>(*current) : std::nullopt;
  if (was == childId) return;
  if (childId)
    activeChildTerminal_.insert(parentId, *childId);
  else
    activeChildTerminal_.remove(parentId);
  Q_EMIT activeChildTerminalChanged();
}

void CockpitStore::close(CockpitSession& session) {
  // Kept for the whole call: closing the children may reorder the list, and the card is deleted later.
  QPointer<CockpitSession> alive(&session);
  const QUuid id = session.id();
  for (CockpitSession* child : children(id)) close(*child);
  if (!alive) return;

  if (session.parentSessionId() && activeChildTerminal_.value(*session.parentSessionId()) == id)
    setActiveChildTerminal(*session.parentSessionId(), std::nullopt);
  if (terminalDrawerOpen_.remove(id)) Q_EMIT terminalDrawerOpenChanged();
  setActiveChildTerminal(id, std::nullopt);

  const CockpitPrefs::Program program = memoryProgram(session);
  prefs_->rememberVaults(semGateway(session.vaultIds(), EnvVaultStore::shared().vaults()), session.cwd(), program);
  if (session.noteId()) prefs_->rememberNote(session.noteId(), session.cwd(), program);

  forgetSample(session);
  session.stop();

  QList<CockpitSession*> cards = sessions_;
  cards.removeAll(&session);
  setSessions(cards);

  if (resolved_.remove(id) > 0) Q_EMIT resolvedChanged();
  if (selected_.contains(id)) {
    QSet<QUuid> selection = selected_;
    selection.remove(id);
    setSelected(selection);
  }
  QHash<QUuid, QSet<QUuid>> links = links_;
  links.remove(id);
  for (auto it = links.begin(); it != links.end();) {
    it->remove(id);
    it = it->isEmpty() ? links.erase(it) : std::next(it);
  }
  setLinks(links);
  if (notifyChannels_.remove(id) > 0) Q_EMIT notifyChannelsChanged();
  clearViewRoles(id);
  persist();
  session.deleteLater();
}

void CockpitStore::sleep(CockpitSession& session) {
  if (session.isDeferred()) return;
  const QUuid id = session.id();
  for (CockpitSession* child : children(id)) sleep(*child);

  const auto live = resolved_.constFind(id);
  const std::optional<QString> liveId = live != resolved_.cend() ? std::optional<QString>(live->sessionId) : std::nullopt;
  const std::optional<QString> resumeId = liveId ? liveId : session.resumeSessionId();
  if (resumeId && canResume(*resumeId)) {
    session.setResumeSessionId(resumeId);
    // Its own session now: waking resumes it instead of forking the source again.
    if (liveId && session.forkFromResume()) session.endFork();
  }

  if (session.parentSessionId() && activeChildTerminal_.value(*session.parentSessionId()) == id) {
    std::optional<QUuid> heir;
    for (const CockpitSession* sibling : children(*session.parentSessionId()))
      if (sibling->id() != id && !sibling->isDeferred()) {
        heir = sibling->id();
        break;
      }
    setActiveChildTerminal(*session.parentSessionId(), heir);
  }

  forgetSample(session);
  if (resolved_.remove(id) > 0) Q_EMIT resolvedChanged();
  clearViewRoles(id);
  purgeSleepPollState(id);
  session.deferToSleep();
  syncTendrelPoll();
  persist();
}

void CockpitStore::purgeSleepPollState(const QUuid& id) {
  if (bottleState_.remove(id) > 0) Q_EMIT bottleStateChanged();
  if (lastInFlightProbe_.remove(id) > 0) Q_EMIT lastInFlightProbeChanged();
  if (transcriptPaths_.remove(id) > 0) Q_EMIT transcriptPathsChanged();
}
