#include "navigation/model/navigator_filter_logic.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

#include "card/cockpit_session.h"
#include "kit/paths.h"
#include "navigation/model/favorite_cards.h"
#include "navigation/model/resolved_paths.h"

namespace NavigatorFilterLogic {

namespace {

bool hasExited(const CockpitSession& card) { return card.state().kind == CockpitSession::State::Kind::exited; }

// A sleeper the switch may hide: one put to sleep in this run.
bool anyPutToSleep(const QList<CockpitSession*>& cards) {
  return std::any_of(cards.begin(), cards.end(),
                     [](const CockpitSession* card) { return !card->parentSessionId() && card->wasPutToSleep(); });
}

// Each top-level card's resolved folder, by the card's index (children get none).
QList<QString> topLevelFolders(const QList<CockpitSession*>& cards, const CardFolder& folder, ResolvedPaths& paths) {
  QList<QString> folders;
  folders.reserve(cards.size());
  for (const CockpitSession* card : cards) folders.append(card->parentSessionId() ? QString() : paths.of(folder(*card)));
  return folders;
}

// The resolved folders that hold a top-level card and where every top-level card sleeps.
QSet<QString> sleepingFolders(const QList<CockpitSession*>& cards, const QList<QString>& folders) {
  QSet<QString> sleeping;
  QSet<QString> awake;
  for (qsizetype i = 0; i < cards.size(); ++i)
    if (!cards[i]->parentSessionId()) (cards[i]->isDeferred() ? sleeping : awake).insert(folders[i]);
  return sleeping.subtract(awake);
}

// The first pass: the ids of the top-level cards to list. Folders are resolved, once per card,
// only while the switch hides a sleeping card.
QSet<QUuid> keptTopLevel(const QList<CockpitSession*>& cards, const NavigatorFilters& filters,
                         const CardFolder& folder, ResolvedPaths& paths) {
  const bool sleepersHidden = !filters.showDeferred && anyPutToSleep(cards);
  const QList<QString> folders = sleepersHidden ? topLevelFolders(cards, folder, paths) : QList<QString>();
  const QSet<QString> sleeping = sleepersHidden ? sleepingFolders(cards, folders) : QSet<QString>();
  NavigatorFilters sleepersShown = filters;
  sleepersShown.showDeferred = true;
  QSet<QUuid> kept;
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const CockpitSession* card = cards[i];
    if (card->parentSessionId()) continue;
    const bool listedAsleep = card->isDeferred() && !sleeping.isEmpty() && sleeping.contains(folders[i]);
    if (passes(*card, listedAsleep ? sleepersShown : filters)) kept.insert(card->id());
  }
  return kept;
}

}  // namespace

bool passes(const CockpitSession& card, const NavigatorFilters& filters) {
  return (!card.wasPutToSleep() || filters.showDeferred) && (!hasExited(card) || filters.showExited) &&
         (!card.program().isShell() || filters.showShells);
}

QList<CockpitSession*> sessions(const QList<CockpitSession*>& cards, const NavigatorFilters& filters,
                                const CardFolder& folder, ResolvedPaths* paths) {
  ResolvedPaths own;
  const QSet<QUuid> kept =
      keptTopLevel(cards, filters, folder ? folder : CardFolder(&CockpitSession::cwd), paths ? *paths : own);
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
