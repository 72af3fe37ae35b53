// A supervised card's launch waits for its preflight sheet: the sheet is given the hazards of
// the environment the card will start with, the warm cards of the same folder it could fork and the
// folder's context audit, and starts the card once the user confirms.
#include <algorithm>

#include "card/agent_environment.h"
#include "card/cockpit_session.h"
#include "cockpit/carried_card_creation.h"
#include "cockpit/card_births.h"
#include "cockpit/card_preflight.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/live_matching.h"
#include "gateways/card_vault_resolution.h"
#include "tendrel/tendrel_gateway_access.h"
#include "tendrel/tendrel_preflight.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"
#include "vault/user_stores.h"

namespace {

// The model a folder's audit prices its context with when the standard configuration names none.
const QString kAuditFallbackModel = QStringLiteral("claude-opus-5");

// The card confirming `request` starts: a fork of the live session of `forkingFrom` when that card
// exists and has one, else a fresh card with the folder's remembered agent vaults minus gateway
// vaults. The hazards and the confirmation both build it here, so that the sheet warns about the
// environment the card really gets.
CockpitSession::Creation preflightCreation(const CardRegistry& registry, const LiveMatching& matching,
                                           const CardBirths& births, const CockpitPrefs& prefs,
                                           const TendrelPreflightRequest& request, const AmbrelConfig& config,
                                           const std::optional<QUuid>& forkingFrom) {
  const CockpitSession* source = forkingFrom ? registry.card(*forkingFrom) : nullptr;
  const auto live = source ? matching.resolved().constFind(source->id()) : matching.resolved().cend();
  if (source && live != matching.resolved().cend()) {
    const QString base = live->name ? *live->name : source->requestedName();
    CockpitSession::Creation creation =
        carriedAgentCreation(*source, request.cwd, CardBirths::suggestNameForFork(base, births.takenNames()));
    creation.resumeSessionId = live->sessionId;
    creation.fork = true;
    creation.ambrel = config;
    return creation;
  }
  CockpitSession::Creation creation;
  creation.cwd = request.cwd;
  creation.name = CardBirths::suggestName(request.cwd, births.takenNames());
  creation.vaultIds = CardBirths::semGateway(prefs.vaults(request.cwd, CockpitPrefs::Program::agent),
                                             registry.userStores().vaults.vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = config;
  return creation;
}

}  // namespace

CardPreflight::CardPreflight(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout, CardBirths& births,
                             ContextProfiles& context, CockpitPersistence& persistence, QObject* parent)
    : QObject(parent),
      cards_(registry),
      live_(live),
      layout_(layout),
      births_(births),
      context_(context),
      persistence_(persistence) {}

QMap<QString, QString> CardPreflight::preflightEnvironment(const TendrelPreflightRequest& request,
                                                          const std::optional<QUuid>& forkingFrom) const {
  const CockpitSession::Creation c =
      preflightCreation(cards_, live_, births_, persistence_.prefs(), request, request.config, forkingFrom);
  const auto resolution = CardVaultResolution::resolve(cards_.userStores(), c.cwd, c.groupId, c.vaultIds,
                                                       c.modelChoice, c.modelChoiceBaseURL);
  return AgentEnvironment::build(c.program, resolution.outcome.pairs(), c.ambrel);
}

QList<TendrelHazard> CardPreflight::preflightHazards(const TendrelPreflightRequest& request,
                                                    const std::optional<QString>& model,
                                                    const std::optional<QUuid>& forkingFrom) const {
  return TendrelPreflight::hazards(preflightEnvironment(request, forkingFrom), model,
                                   TendrelGatewayAccess::openRouterBaseURL());
}

QList<TendrelForkCandidate> CardPreflight::forkCandidates(const QString& cwd, const QDateTime& now) const {
  QList<TendrelForkCandidate> candidates;
  const QHash<QUuid, LiveSession>& resolved = live_.resolved();
  for (const CockpitSession* card : cards_.sessions()) {
    if (!card->program().isAgent() || card->cwd() != cwd || !live_.forkable().contains(card->id())) continue;
    const std::optional<TendrelResumeCost> cost = card->resumeCost();
    if (!cost || now >= cost->coldAt) continue;
    const auto live = resolved.constFind(card->id());
    TendrelForkCandidate candidate;
    candidate.cardId = card->id();
    candidate.name = live != resolved.cend() && live->name ? *live->name : card->requestedName();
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

std::optional<TendrelContextAudit> CardPreflight::preflightContextAudit(const QString& cwd) const {
  const TendrelContext::Profiles& profiles = context_.contextProfiles();
  const auto profile = profiles.constFind(cwd);
  if (profile == profiles.cend() || !profile->medianTurns || *profile->medianTurns <= 0) return std::nullopt;
  const std::optional<QString> standard = AmbrelConfig::standard().model;
  const QString model = standard && !standard->isEmpty() ? *standard : kAuditFallbackModel;
  return TendrelContext::audit(profile->firstPrefix, TendrelContext::corpus(profiles), *profile->medianTurns,
                               model);
}

void CardPreflight::confirmPreflight(const AmbrelConfig& config, const std::optional<QUuid>& forkingFrom) {
  if (cards_.terminated() || !births_.pendingPreflight()) return;
  const TendrelPreflightRequest request = *births_.pendingPreflight();
  births_.setPendingPreflight(std::nullopt);
  CockpitSession* card = births_.openFirst(new CockpitSession(
      preflightCreation(cards_, live_, births_, persistence_.prefs(), request, config, forkingFrom), &cards_));
  layout_.enterFullView(card->id());
  cards_.userStores().workspaces.focusSession(card->id());
}
