// The cockpit store's fleet: which cards make it up, what the roll-up reads of each, the snapshot
// the fleet panel and the phone show, and the sessions whose tokens feed the token race.
#include <algorithm>
#include <iterator>

#include "card/cockpit_session.h"
#include "fleet/fleet_rollup.h"
#include "groups/work_group_store.h"
#include "cockpit/cockpit_store.h"

QList<CockpitSession*> CockpitStore::fleetSessions() const {
  QList<CockpitSession*> cards;
  // Child terminals live inside their parent's card; deferred cards have not been launched.
  std::copy_if(sessions_.cbegin(), sessions_.cend(), std::back_inserter(cards),
               [](const CockpitSession* card) { return !card->parentSessionId() && !card->isDeferred(); });
  return cards;
}

FleetInput CockpitStore::fleetInput(const CockpitSession& card) const {
  FleetInput input;
  input.cardId = card.id();
  if (const auto live = resolved_.constFind(card.id()); live != resolved_.constEnd()) input.live = *live;
  // Transcript title, then the agent's name for the session, then the card's own names. A title or
  // name that is present but empty still ends the search.
  QString fallback = card.requestedName();
  if (const auto title = titles_.constFind(card.id()); title != titles_.constEnd())
    fallback = *title;
  else if (input.live && input.live->name)
    fallback = *input.live->name;
  else if (card.localName())
    fallback = *card.localName();
  input.displayName = displayName(input.live ? std::optional(input.live->sessionId) : std::nullopt, fallback);
  if (card.program().isAgent()) input.harness = card.program().harness;
  input.isExited = card.state().kind == CockpitSession::State::Kind::exited;
  input.cwd = liveCwd(card);
  input.pending = pendingDecision(card);
  if (const auto totals = times_.constFind(card.id()); totals != times_.constEnd()) input.totals = *totals;
  if (input.live)
    if (const std::optional<WorkGroup> group = WorkGroupStore::shared().group(input.live->sessionId))
      input.groupHex = group->colorHex;
  input.cacheBarArmedAt = card.cacheBar().armedAt;
  input.cacheBarTTL = card.cacheBar().ttl;
  return input;
}

FleetSnapshot CockpitStore::fleetSnapshot(const QDateTime& now) const {
  QList<FleetInput> inputs;
  for (const CockpitSession* card : fleetSessions()) inputs << fleetInput(*card);
  return FleetRollup::build(inputs, now);
}

QList<SessionTokenTailer::Ref> CockpitStore::tokenRaceRefs() const {
  QList<SessionTokenTailer::Ref> refs;
  // The process state is not looked at: an exited card whose session is still resolved races on.
  for (const CockpitSession* card : fleetSessions()) {
    if (card->program().isShell()) continue;
    const auto live = resolved_.constFind(card->id());
    if (live == resolved_.constEnd() || live->sessionId.isEmpty()) continue;
    refs << SessionTokenTailer::Ref{live->sessionId, std::nullopt};
  }
  return refs;
}
