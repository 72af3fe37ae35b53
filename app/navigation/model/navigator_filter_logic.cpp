#include "navigation/model/navigator_filter_logic.h"

#include <QSet>
#include <QUuid>

#include "card/cockpit_session.h"
#include "kit/paths.h"
#include "navigation/model/favorite_cards.h"

namespace NavigatorFilterLogic {

namespace {

bool hasExited(const CockpitSession& card) { return card.state().kind == CockpitSession::State::Kind::exited; }

}  // namespace

bool everyCardAsleep(const QList<CockpitSession*>& cards) {
  bool any = false;
  for (const CockpitSession* card : cards) {
    if (card->parentSessionId()) continue;
    if (!card->isDeferred()) return false;
    any = true;
  }
  return any;
}

bool passes(const CockpitSession& card, const NavigatorFilters& filters) {
  return (!card.isDeferred() || filters.showDeferred) && (!hasExited(card) || filters.showExited) &&
         (!card.program().isShell() || filters.showShells);
}

QList<CockpitSession*> sessions(const QList<CockpitSession*>& cards, const NavigatorFilters& chosen) {
  // When every card sleeps (as after a relaunch), the cockpit sends the user here to wake one:
  // the sleeping cards are listed then, whatever the switch says.
  NavigatorFilters filters = chosen;
  if (everyCardAsleep(cards)) filters.showDeferred = true;
  QSet<QUuid> kept;
  for (const CockpitSession* card : cards)
    if (!card->parentSessionId() && passes(*card, filters)) kept.insert(card->id());
  QList<CockpitSession*> listed;
  for (CockpitSession* card : cards) {
    if (const auto& parent = card->parentSessionId()) {
      // Children follow their parent; only the exited switch applies to them.
      if (kept.contains(*parent) && (!hasExited(*card) || filters.showExited)) listed.append(card);
    } else if (kept.contains(card->id())) {
      listed.append(card);
    }
  }
  return listed;
}

CockpitSession* matchingSession(const NavigatorRow& favorite, const QList<CockpitSession*>& cards,
                                const std::function<std::optional<QString>(const CockpitSession&)>& liveId) {
  return FavoriteCards(cards, liveId).match(favorite);
}

}  // namespace NavigatorFilterLogic
