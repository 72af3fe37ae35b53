#include "navigation/model/navigator_card_index.h"

#include "card/cockpit_session.h"
#include "navigation/model/resolved_paths.h"

NavigatorCardIndex::NavigatorCardIndex(const QList<CockpitSession*>& cards,
                                       const std::function<QString(const CockpitSession&)>& folder,
                                       ResolvedPaths& paths) {
  for (CockpitSession* card : cards) {
    if (const auto& parent = card->parentSessionId()) children_[*parent].append(card);
    else topLevel_[paths.of(folder(*card))].append(card);
  }
}
