#include "navigation/model/panes/favorite_cards_kept.h"

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"

FavoriteCardsKept::FavoriteCardsKept(const CardRegistry& cards, const LiveMatching& live, QObject* parent)
    : QObject(parent), registry_(cards), live_(live) {
  connect(&cards, &CardRegistry::sessionsChanged, this, &FavoriteCardsKept::forget);
  connect(&cards, &CardRegistry::cardAdded, this, &FavoriteCardsKept::watch);
  connect(&live, &LiveMatching::resolvedChanged, this, &FavoriteCardsKept::forget);
  connect(&SessionPrefs::shared(), &SessionPrefs::favoritesChanged, this, &FavoriteCardsKept::forget);
  for (CockpitSession* card : cards.sessions()) watch(card);
}

FavoriteCards& FavoriteCardsKept::cards() {
  if (!kept_) {
    const LiveMatching& live = live_;
    kept_.emplace(registry_.sessions(),
                  [&live](const CockpitSession& card) -> std::optional<QString> {
                    const auto paired = live.resolved().constFind(card.id());
                    if (paired == live.resolved().cend()) return std::nullopt;
                    return paired->sessionId;
                  },
                  &folders_);
  }
  return *kept_;
}

void FavoriteCardsKept::forget() {
  kept_.reset();
  folders_.clear();
}

// A card's resume id changes without the list changing (a pairing that ends, a card put to
// sleep, a transcript found gone).
void FavoriteCardsKept::watch(CockpitSession* card) {
  if (!card) return;
  connect(card, &CockpitSession::changed, this, [this](const QString& property) {
    if (property == u"resumeSessionId") forget();
  });
}
