// The favourite rows' index of the cockpit's cards (FavoriteCards: the first card by live and by
// resume id, the first top-level shell by resolved folder), kept between builds of the rows so
// that a tick which changes nothing indexes no card and resolves no folder. It is dropped, and
// made again at the next use, when what it indexes may have changed: the card list, the cards'
// pairing with live sessions, a card's resume id, or the favourites (whose folders it resolved).
//
// Main thread only. The registry and the live pairing outlive it.
#pragma once

#include <QObject>
#include <optional>

#include "navigation/model/favorite_cards.h"
#include "navigation/model/resolved_paths.h"

class CardRegistry;
class CockpitSession;
class LiveMatching;

class FavoriteCardsKept : public QObject {
  Q_OBJECT
 public:
  FavoriteCardsKept(const CardRegistry& cards, const LiveMatching& live, QObject* parent = nullptr);

  // The index as it stands, made now when it was dropped.
  FavoriteCards& cards();
  // Drops the index and the resolved folders.
  void forget();
  bool isKept() const { return kept_.has_value(); }

 private:
  void watch(CockpitSession* card);

  const CardRegistry& registry_;
  const LiveMatching& live_;
  ResolvedPaths folders_;
  std::optional<FavoriteCards> kept_;
};
