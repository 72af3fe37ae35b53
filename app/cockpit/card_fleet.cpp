// The fleet: which cards make it up, what the roll-up reads of each, the snapshot
// the fleet panel and the phone show, and the sessions whose tokens feed the token race.
#include <algorithm>
#include <iterator>

#include "card/cockpit_session.h"
#include "fleet/fleet_rollup.h"
#include "groups/work_group_store.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/live_matching.h"
#include "decisions/app_state.h"
#include "vault/user_stores.h"

CardFleet::CardFleet(CardRegistry& registry, LiveMatching& live, CardTitles& titles, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles) {}

AppState* CardFleet::appState() const { return appState_; }

void CardFleet::setAppState(AppState* state) {
  if (appState_ == state) return;
  if (appState_) disconnect(appState_, nullptr, this, nullptr);
  appState_ = state;
  if (appState_) connect(appState_, &AppState::pendingChanged, this, &CardFleet::noteReportedContextWindows);
  Q_EMIT appStateChanged();
}

// A request carries the context window the agent reports; a card whose model the price table
// does not know sizes its context bar by it.
void CardFleet::noteReportedContextWindows() {
  for (CockpitSession* card : cards_.sessions())
    if (const auto pending = pendingDecision(*card); pending && pending->contextWindow)
      card->noteReportedContextWindow(*pending->contextWindow);
}

std::optional<PendingDecision> CardFleet::pendingDecision(const CockpitSession& session) const {
  const auto live = live_.resolved().constFind(session.id());
  if (live == live_.resolved().cend() || !appState_) return std::nullopt;
  for (const PendingDecision& decision : appState_->pending())
    if (decision.sessionId == live->sessionId) return decision;
  return std::nullopt;
}

QList<CockpitSession*> CardFleet::fleetSessions() const {
  QList<CockpitSession*> cards;
  // Child terminals live inside their parent's card; deferred cards have not been launched.
  std::copy_if(cards_.sessions().cbegin(), cards_.sessions().cend(), std::back_inserter(cards),
               [](const CockpitSession* card) { return !card->parentSessionId() && !card->isDeferred(); });
  return cards;
}

FleetInput CardFleet::fleetInput(const CockpitSession& card) const {
  FleetInput input;
  input.cardId = card.id();
  if (const auto live = live_.resolved().constFind(card.id()); live != live_.resolved().constEnd()) input.live = *live;
  // Transcript title, then the agent's name for the session, then the card's own names. A title or
  // name that is present but empty still ends the search.
  QString fallback = card.requestedName();
  if (const auto title = titles_.titles().constFind(card.id()); title != titles_.titles().constEnd())
    fallback = *title;
  else if (input.live && input.live->name)
    fallback = *input.live->name;
  else if (card.localName())
    fallback = *card.localName();
  input.displayName = CardTitles::displayName(input.live ? std::optional(input.live->sessionId) : std::nullopt, fallback);
  if (card.program().isAgent()) input.harness = card.program().harness;
  input.isExited = card.state().kind == CockpitSession::State::Kind::exited;
  input.cwd = live_.liveCwd(card);
  input.pending = pendingDecision(card);
  if (const auto totals = live_.times().constFind(card.id()); totals != live_.times().constEnd()) input.totals = *totals;
  if (input.live)
    if (const std::optional<WorkGroup> group = cards_.userStores().groups.group(input.live->sessionId))
      input.groupHex = group->colorHex;
  input.cacheBarArmedAt = card.cacheBar().armedAt;
  input.cacheBarTTL = card.cacheBar().ttl;
  return input;
}

FleetSnapshot CardFleet::fleetSnapshot(const QDateTime& now) const {
  QList<FleetInput> inputs;
  for (const CockpitSession* card : fleetSessions()) inputs << fleetInput(*card);
  return FleetRollup::build(inputs, now);
}

QList<SessionTokenTailer::Ref> CardFleet::tokenRaceRefs() const {
  QList<SessionTokenTailer::Ref> refs;
  // The process state is not looked at: an exited card whose session is still resolved races on.
  for (const CockpitSession* card : fleetSessions()) {
    if (card->program().isShell()) continue;
    const auto live = live_.resolved().constFind(card->id());
    if (live == live_.resolved().constEnd() || live->sessionId.isEmpty()) continue;
    refs << SessionTokenTailer::Ref{live->sessionId, std::nullopt};
  }
  return refs;
}

std::optional<CardFleet::FleetUsage> CardFleet::fleetUsage() const { return usageOf(live_.samples()); }

std::optional<CardFleet::FleetUsage> CardFleet::usageOf(const QHash<QUuid, ProcessSample>& samples) {
  if (samples.isEmpty()) return std::nullopt;
  FleetUsage usage;
  for (const ProcessSample& sample : samples) {
    usage.megabytes += double(sample.residentBytes) / 1048576.0;
    usage.cpuPercent += sample.cpuFraction * 100.0;
  }
  return usage;
}

int CardFleet::workingAgents() const {
  int working = 0;
  for (const LiveSession& live : live_.resolved()) working += live.isWorking() ? 1 : 0;
  return working;
}
