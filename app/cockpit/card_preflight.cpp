// A supervised card's launch waits for its preflight sheet: the store gives the sheet the hazards of
// the environment the card will start with, the warm cards of the same folder it could fork and the
// folder's context audit, and starts the card once the user confirms.
#include <algorithm>

#include "card/agent_environment.h"
#include "card/cockpit_session.h"
#include "cockpit/carried_card_creation.h"
#include "cockpit/cockpit_store.h"
#include "gateways/card_vault_resolution.h"
#include "tendrel/tendrel_gateway_access.h"
#include "tendrel/tendrel_preflight.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"

namespace {

// The model a folder's audit prices its context with when the standard configuration names none.
const QString kAuditFallbackModel = QStringLiteral("claude-opus-5");

// The card confirming `request` starts: a fork of the live session of `forkingFrom` when that card
// exists and has one, else a fresh card with the folder's remembered agent vaults minus gateway
// vaults. The hazards and the confirmation both build it here, so that the sheet warns about the
// environment the card really gets.
CockpitSession::Creation preflightCreation(const CockpitStore& store, const CockpitPrefs& prefs,
                                           const TendrelPreflightRequest& request, const AmbrelConfig& config,
                                           const std::optional<QUuid>& forkingFrom) {
  const CockpitSession* source = forkingFrom ? store.card(*forkingFrom) : nullptr;
  const auto live = source ? store.resolved().constFind(source->id()) : store.resolved().cend();
  if (source && live != store.resolved().cend()) {
    const QString base = live->name ? *live->name : source->requestedName();
    CockpitSession::Creation creation =
        carriedAgentCreation(*source, request.cwd, CockpitStore::suggestNameForFork(base, store.takenNames()));
    creation.resumeSessionId = live->sessionId;
    creation.fork = true;
    creation.ambrel = config;
    return creation;
  }
  CockpitSession::Creation creation;
  creation.cwd = request.cwd;
  creation.name = CockpitStore::suggestName(request.cwd, store.takenNames());
  creation.vaultIds = CockpitStore::semGateway(prefs.vaults(request.cwd, CockpitPrefs::Program::agent),
                                               EnvVaultStore::shared().vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = config;
  return creation;
}

}  // namespace

void CockpitStore::setPendingPreflight(const std::optional<TendrelPreflightRequest>& request) {
  publish(pendingPreflight_, request, &CockpitStore::pendingPreflightChanged);
}

QMap<QString, QString> CockpitStore::preflightEnvironment(const TendrelPreflightRequest& request,
                                                          const std::optional<QUuid>& forkingFrom) const {
  const CockpitSession::Creation c = preflightCreation(*this, *prefs_, request, request.config, forkingFrom);
  const auto resolution = CardVaultResolution::resolve(EnvVaultStore::shared(), c.cwd, c.groupId, c.vaultIds,
                                                       c.modelChoice, c.modelChoiceBaseURL);
  return AgentEnvironment::build(c.program, resolution.outcome.pairs(), c.ambrel);
}

QList<TendrelHazard> CockpitStore::preflightHazards(const TendrelPreflightRequest& request,
                                                    const std::optional<QString>& model,
                                                    const std::optional<QUuid>& forkingFrom) const {
  return TendrelPreflight::hazards(preflightEnvironment(request, forkingFrom), model,
                                   TendrelGatewayAccess::openRouterBaseURL());
}

QList<TendrelForkCandidate> CockpitStore::forkCandidates(const QString& cwd, const QDateTime& now) const {
  QList<TendrelForkCandidate> candidates;
  for (const CockpitSession* card : sessions_) {
    if (!card->program().isAgent() || card->cwd() != cwd || !forkable_.contains(card->id())) continue;
    const std::optional<TendrelResumeCost> cost = card->resumeCost();
    if (!cost || now >= cost->coldAt) continue;
    const auto live = resolved_.constFind(card->id());
    TendrelForkCandidate candidate;
    candidate.cardId = card->id();
    candidate.name = live != resolved_.cend() && live->name ? *live->name : card->requestedName();
    candidate.coldAt = cost->coldAt;
    candidate.prefixTokens = cost->prefixTokens;
    candidate.firstMessageDelta = TendrelForkCandidate::delta(card->cacheBar().freshPrefixTokens, cost->prefixTokens,
                                                              cost->model, qint64(cost->ttl));
    candidates.append(candidate);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TendrelForkCandidate& a, const TendrelForkCandidate& b) { return a.coldAt > b.coldAt; });
  return candidates;
}

std::optional<TendrelContextAudit> CockpitStore::preflightContextAudit(const QString& cwd) const {
  const auto profile = contextProfiles_.constFind(cwd);
  if (profile == contextProfiles_.cend() || !profile->medianTurns || *profile->medianTurns <= 0) return std::nullopt;
  const std::optional<QString> standard = AmbrelConfig::standard().model;
  const QString model = standard && !standard->isEmpty() ? *standard : kAuditFallbackModel;
  return TendrelContext::audit(profile->firstPrefix, TendrelContext::corpus(contextProfiles_), *profile->medianTurns,
                               model);
}

void CockpitStore::confirmPreflight(const AmbrelConfig& config, const std::optional<QUuid>& forkingFrom) {
  if (terminated_ || !pendingPreflight_) return;
  const TendrelPreflightRequest request = *pendingPreflight_;
  setPendingPreflight(std::nullopt);
  CockpitSession* card =
      openFirst(new CockpitSession(preflightCreation(*this, *prefs_, request, config, forkingFrom), this));
  enterFullView(card->id());
  WorkspaceStore::shared().focusSession(card->id());
}
