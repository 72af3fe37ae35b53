// The per-card duties of the tick and the steps of start and restore that come with later work:
// each is called where it belongs and does nothing yet.
#include "cockpit/cockpit_store.h"

// Requests still waiting for the agent's answer.
void CockpitStore::probeInFlightRequests(const QHash<QUuid, LiveSession>&) {}
// Per-project context profiles from the usage history.
void CockpitStore::refreshContextProfilesIfStale() {}
// The supervisor's own hold on the poll.
void CockpitStore::syncTendrelPoll() {}
// Keep-warm pings of supervised cards.
void CockpitStore::feedBottlesIfNeeded(const QHash<QUuid, LiveSession>&) {}
// Cache-bar bookkeeping.
void CockpitStore::noteCacheBarState(const QHash<QUuid, LiveSession>&) {}
// Cache bars of restored cards, read from their transcripts.
void CockpitStore::armRestoredCacheBars() {}
// The context audit of a card, once the store keeps one per card.
std::optional<TendrelContextAudit> CockpitStore::contextAudit(const CockpitSession&) const { return std::nullopt; }
