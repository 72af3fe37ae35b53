#include "fleet/token_race.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kit/name_order.h"

namespace {

struct RacePair {
  const FleetRow* linha;
  std::optional<SessionTokens> medida;
};

// Measured before unmeasured, more tokens first, then the name; names only compared on a tie.
bool ranksBefore(const RacePair& a, const RacePair& b) {
  if (a.medida.has_value() != b.medida.has_value()) return a.medida.has_value();
  if (a.medida && a.medida->tokens != b.medida->tokens) return a.medida->tokens > b.medida->tokens;
  return NameOrder::compare(a.linha->name, b.linha->name) < 0;
}

std::vector<RacePair> measuredPairs(const QList<FleetRow>& rows, const QHash<QString, SessionTokens>& totals) {
  std::vector<RacePair> pairs;
  pairs.reserve(rows.size());
  for (const FleetRow& row : rows) {
    if (!row.harness) continue;
    RacePair pair{&row, std::nullopt};
    if (row.sessionId) {
      const auto found = totals.constFind(*row.sessionId);
      if (found != totals.constEnd()) pair.medida = *found;
    }
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

double shareOfLeader(const RacePair& pair, qint64 leader) {
  if (!pair.medida || pair.medida->tokens <= 0 || leader <= 0) return 0;
  return std::min(double(pair.medida->tokens) / double(leader), 1.0);
}

RaceDelta deltaAt(const std::vector<RacePair>& ranked, size_t i) {
  if (i == 0) return RaceDelta::leader();
  const RacePair& above = ranked[i - 1];
  const RacePair& self = ranked[i];
  if (!above.medida || !self.medida) return RaceDelta::unknown();
  return TokenRace::gap(above.medida->tokens, self.medida->tokens);
}

}  // namespace

namespace TokenRace {

RaceDelta gap(qint64 above, qint64 below) {
  if (above <= 0) return RaceDelta::unknown();
  if (above == below) return RaceDelta::tied();
  const double percent = std::round(double(above - below) / double(above) * 100.0);
  return percent == 0 ? RaceDelta::belowUnderOne() : RaceDelta::below(int(percent));
}

QList<RaceStanding> standings(const QList<FleetRow>& rows, const QHash<QString, SessionTokens>& totals) {
  std::vector<RacePair> pairs = measuredPairs(rows, totals);
  qint64 leader = 0;
  for (const RacePair& pair : pairs)
    if (pair.medida) leader = std::max(leader, pair.medida->tokens);
  std::stable_sort(pairs.begin(), pairs.end(), ranksBefore);

  QList<RaceStanding> result;
  result.reserve(qsizetype(pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) {
    const RacePair& pair = pairs[i];
    RaceStanding standing{*pair.linha, std::nullopt, std::nullopt, shareOfLeader(pair, leader), deltaAt(pairs, i)};
    if (pair.medida) {
      standing.tokens = pair.medida->tokens;
      standing.lastAt = pair.medida->lastAt;
    }
    result.append(std::move(standing));
  }
  return result;
}

}  // namespace TokenRace
