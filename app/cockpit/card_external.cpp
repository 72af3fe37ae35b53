// The agent sessions that run outside the cockpit, and forks of them into cards of its own; the
// outside session keeps running untouched.
#include <algorithm>

#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "cockpit/cockpit_store.h"
#include "kit/paths.h"
#include "vault/env_vault_store.h"

QList<LiveSession> CockpitStore::externalSessions() const {
  QSet<QString> claimed;
  for (const LiveSession& live : resolved_) claimed.insert(live.sessionId);
  QList<LiveSession> outside;
  for (const LiveSession& live : liveSessions_)
    if (!claimed.contains(live.sessionId)) outside.append(live);
  std::stable_sort(outside.begin(), outside.end(),
                   [](const LiveSession& a, const LiveSession& b) { return a.startedAt > b.startedAt; });
  return outside;
}

CockpitSession* CockpitStore::forkExternal(const LiveSession& live) {
  // The id becomes the argument after --resume: an option or a path is never passed on.
  if (terminated_ || !isResumableId(live.sessionId)) return nullptr;
  if (!CCTranscript::resolvePath(std::nullopt, live.sessionId)) return nullptr;
  CockpitSession::Creation creation;
  creation.cwd = live.cwd;
  creation.name = suggestNameForFork(live.name.value_or(Paths::lastPathComponent(live.cwd)), takenNames());
  creation.resumeSessionId = live.sessionId;
  creation.fork = true;
  creation.vaultIds = semGateway(prefs_->vaults(live.cwd, CockpitPrefs::Program::agent), EnvVaultStore::shared().vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  return openFirst(new CockpitSession(creation, this));
}
