#include "catalog/session_catalog.h"

#include <QMap>
#include <algorithm>
#include <vector>

#include "catalog/session_prefs.h"

namespace SessionCatalog {
namespace {

QList<SessionCard> mergedCards(const QList<LiveSession>& live, const QList<SessionSummary>& summaries,
                               const SessionPrefs& prefs, const QHash<QString, TranscriptMessage>& lastMessages) {
  // A later entry with the same id replaces an earlier one, for live sessions and summaries alike.
  QHash<QString, SessionCard> byId;
  for (const LiveSession& session : live) {
    SessionCard& card = byId[session.sessionId];
    card.sessionId = session.sessionId;
    card.live = session;
    card.reachable = session.isAddressable();
  }
  for (const SessionSummary& summary : summaries) {
    SessionCard& card = byId[summary.sessionId];
    card.sessionId = summary.sessionId;
    card.usage = summary;
  }
  QList<SessionCard> cards;
  cards.reserve(byId.size());
  for (auto it = byId.begin(); it != byId.end(); ++it) {
    SessionCard& card = it.value();
    if (const auto alias = prefs.aliases().constFind(card.sessionId); alias != prefs.aliases().cend())
      card.alias = *alias;
    card.isFavorite = prefs.favorites().contains(card.sessionId);
    if (const auto message = lastMessages.constFind(card.sessionId); message != lastMessages.cend())
      card.lastMessage = *message;
    cards.append(std::move(card));
  }
  return cards;
}

bool passesFilter(const SessionCard& card, SessionFilter filter) {
  switch (filter) {
    case SessionFilter::live: return card.live.has_value();
    case SessionFilter::favorites: return card.isFavorite;
    case SessionFilter::all: return true;
  }
  return true;
}

bool isHidden(const SessionCard& card, const SessionPrefs& prefs, const QDateTime& autoHideBefore) {
  if (card.live || card.isFavorite) return false;
  return prefs.hidden().contains(card.sessionId) || card.lastActivity() < autoHideBefore;
}

QStringList projectsByCost(const QMap<QString, double>& tally) {
  QList<std::pair<QString, double>> entries;
  for (auto it = tally.cbegin(); it != tally.cend(); ++it) entries.append({it.key(), it.value()});
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  QStringList labels;
  for (const auto& entry : entries) labels << entry.first;
  return labels;
}

// Later activity first, equal activity by ascending session id; each card's latest activity is
// worked out once rather than at every comparison.
void sortNewestFirst(QList<SessionCard>& cards) {
  std::vector<std::pair<QDateTime, qsizetype>> keys;
  keys.reserve(static_cast<size_t>(cards.size()));
  for (qsizetype i = 0; i < cards.size(); ++i) keys.emplace_back(cards[i].lastActivity(), i);
  std::sort(keys.begin(), keys.end(), [&cards](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return cards.at(a.second).sessionId < cards.at(b.second).sessionId;
  });
  QList<SessionCard> sorted;
  sorted.reserve(cards.size());
  for (const auto& key : keys) sorted.append(std::move(cards[key.second]));
  cards = std::move(sorted);
}

}  // namespace

Result build(const QList<LiveSession>& live, const QList<SessionSummary>& summaries, const SessionPrefs& prefs,
             const Query& query, const QHash<QString, TranscriptMessage>& lastMessages) {
  const QString search = query.text.trimmed().toLower();
  Result result;
  QMap<QString, double> tally;
  for (SessionCard& card : mergedCards(live, summaries, prefs, lastMessages)) {
    if (!passesFilter(card, query.filter)) continue;
    const QString label = card.projectLabel();
    if (!label.isEmpty()) tally[label] += card.usage ? card.usage->cost.value_or(0.0) : 0.0;
    // A card without a label belongs to no project, not even one asked for by an empty name.
    if (query.project && (label.isEmpty() || label != *query.project)) continue;
    if (isHidden(card, prefs, query.autoHideBefore)) {
      ++result.hiddenCount;
      if (!query.showHidden) continue;
    }
    if (!search.isEmpty() && !card.searchHaystack().contains(search)) continue;
    result.cards.append(std::move(card));
  }
  sortNewestFirst(result.cards);
  result.projects = projectsByCost(tally);
  return result;
}

QList<SessionCard> full(const QList<LiveSession>& live, const QList<SessionSummary>& summaries,
                        const SessionPrefs& prefs) {
  return build(live, summaries, prefs, Query{}).cards;
}

}  // namespace SessionCatalog
