#include "navigation/model/favorite_cards.h"

#include "card/cockpit_session.h"
#include "navigation/model/navigator_row.h"

FavoriteCards::FavoriteCards(const QList<CockpitSession*>& cards, const LiveId& liveId, ResolvedPaths* keptPaths)
    : cards_(cards), paths_(keptPaths ? *keptPaths : ownPaths_) {
  for (qsizetype i = 0; i < cards.size(); ++i) {
    if (const std::optional<QString> live = liveId(*cards[i]); live && !firstByLive_.contains(*live))
      firstByLive_.insert(*live, i);
    if (const std::optional<QString>& resume = cards[i]->resumeSessionId(); resume && !firstByResume_.contains(*resume))
      firstByResume_.insert(*resume, i);
  }
}

CockpitSession* FavoriteCards::match(const NavigatorRow& favorite) {
  if (!favorite.favoriteKey) return nullptr;
  if (favorite.favoriteIsShell) {
    if (!favorite.favoriteCwd) return nullptr;
    if (!firstShellByFolder_) indexShells();
    return firstShellByFolder_->value(paths_.of(*favorite.favoriteCwd), nullptr);
  }
  const qsizetype live = firstByLive_.value(*favorite.favoriteKey, -1);
  const qsizetype resume = firstByResume_.value(*favorite.favoriteKey, -1);
  if (live < 0 && resume < 0) return nullptr;
  return cards_[live < 0 ? resume : resume < 0 ? live : std::min(live, resume)];
}

void FavoriteCards::indexShells() {
  firstShellByFolder_.emplace();
  for (CockpitSession* card : cards_) {
    if (!card->program().isShell() || card->parentSessionId()) continue;
    const QString folder = paths_.of(card->cwd());
    if (!firstShellByFolder_->contains(folder)) firstShellByFolder_->insert(folder, card);
  }
}
