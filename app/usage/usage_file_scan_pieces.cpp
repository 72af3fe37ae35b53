#include "usage/usage_file_scan_pieces.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>

#include "usage/usage_turn_merge.h"

namespace UsageFileScanPieces {

namespace {

struct Joined {
  UsageFileScan whole;
  std::unordered_multimap<quint64, quint32> turnOf;  // identity hash -> its turns in `whole`
  QSet<QString> mcpIds;            // the MCP calls of the pieces joined so far
  const DecodeLate* decodeLate = nullptr;

  void addTurn(UsageFileScan::Turn& t) {
    for (const UsageMcpCall& call : std::as_const(t.turn.mcpCalls))
      if (!call.id.isEmpty()) mcpIds.insert(call.id);
    if (t.turn.identity) {
      const auto [begin, end] = turnOf.equal_range(t.identityHash);
      for (auto known = begin; known != end; ++known) {
        UsageFileScan::Turn& kept = whole.turns[known->second];
        if (kept.turn.identity != t.turn.identity) continue;
        UsageTurnMerge::absorb(kept.turn, kept.input, t.turn, t.input);
        return;
      }
      turnOf.emplace(t.identityHash, quint32(whole.turns.size()));
    }
    whole.events.push_back({UsageFileScan::Kind::Turn, false, quint32(whole.turns.size())});
    whole.turns.push_back(std::move(t));
  }

  void addResult(UsageFileScan::Result& r, const QSet<QString>& earlierCalls) {
    const bool callEarlier = std::any_of(r.candidateIds.cbegin(), r.candidateIds.cend(),
                                         [&](const QString& id) { return earlierCalls.contains(id); });
    if (!r.decoded && callEarlier) {
      if (!(*decodeLate)(r)) {
        whole.ok = false;
        return;
      }
      // A line that does not decode, or names no result once decoded, is no result at all.
      if (!r.decoded || r.candidateIds.isEmpty()) return;
    }
    whole.events.push_back({UsageFileScan::Kind::Result, false, quint32(whole.results.size())});
    whole.results.push_back(std::move(r));
  }

  void add(UsageFileScan& piece) {
    const QSet<QString> earlierCalls = mcpIds;
    for (const UsageFileScan::Event& e : piece.events) {
      switch (e.kind) {
        case UsageFileScan::Kind::Turn:
          addTurn(piece.turns[e.index]);
          break;
        case UsageFileScan::Kind::Ceiling:
          whole.events.push_back({e.kind, false, quint32(whole.ceilings.size())});
          whole.ceilings.push_back(piece.ceilings[e.index]);
          break;
        case UsageFileScan::Kind::Title:
        case UsageFileScan::Kind::Name:
        case UsageFileScan::Kind::Slug:
        case UsageFileScan::Kind::Touch:
          whole.events.push_back({e.kind, e.slugBesideTitle, quint32(whole.texts.size())});
          whole.texts.push_back(std::move(piece.texts[e.index]));
          break;
        case UsageFileScan::Kind::Result:
          addResult(piece.results[e.index], earlierCalls);
          break;
      }
    }
    whole.ok = whole.ok && piece.ok;
    whole.end = std::max(whole.end, piece.end);
    whole.bytesRead += piece.bytesRead;
    whole.usageLines += piece.usageLines;
  }
};

}  // namespace

UsageFileScan join(std::vector<UsageFileScan>& pieces, const DecodeLate& decodeLate) {
  if (pieces.size() == 1) return std::move(pieces.front());
  Joined joined;
  joined.decodeLate = &decodeLate;
  joined.whole.ok = true;
  joined.whole.end = -1;
  std::size_t events = 0, turns = 0, results = 0;
  for (const UsageFileScan& piece : pieces) {
    events += piece.events.size();
    turns += piece.turns.size();
    results += piece.results.size();
  }
  joined.whole.events.reserve(events);
  joined.whole.turns.reserve(turns);
  joined.whole.results.reserve(results);
  for (UsageFileScan& piece : pieces) joined.add(piece);
  return std::move(joined.whole);
}

}  // namespace UsageFileScanPieces
