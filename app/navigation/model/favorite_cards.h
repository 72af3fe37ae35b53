// The cards that favourite rows stand for, found for many favourites over one set of cards: for a
// shell favourite the first top-level shell card in the same folder (symbolic links resolved,
// each folder once); for an agent favourite the first card whose live id, or else resume id, is
// the favourite's key, an earlier card matching by its resume id winning over a later one
// matching live. The cards are indexed by live and resume id once, so matching n favourites
// costs one pass over the cards rather than n.
//
// Main thread only; a value for one build, holding the card list by reference.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/resolved_paths.h"

class CockpitSession;
struct NavigatorRow;

class FavoriteCards {
 public:
  using LiveId = std::function<std::optional<QString>(const CockpitSession&)>;

  FavoriteCards(const QList<CockpitSession*>& cards, const LiveId& liveId, ResolvedPaths* keptPaths = nullptr);

  // None for a row without a key, or when no card stands for it.
  CockpitSession* match(const NavigatorRow& favorite);

 private:
  void indexShells();

  const QList<CockpitSession*>& cards_;
  QHash<QString, qsizetype> firstByLive_;
  QHash<QString, qsizetype> firstByResume_;
  std::optional<QHash<QString, CockpitSession*>> firstShellByFolder_;  // made at the first shell favourite
  ResolvedPaths ownPaths_;
  ResolvedPaths& paths_;
};
