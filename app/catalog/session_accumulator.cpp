#include "catalog/session_accumulator.h"

#include <algorithm>

#include "transcripts/turn_usage.h"

namespace {

void addToTally(SessionAccumulator::Tally& tally, const UsageTurn& turn) {
  tally.turns += 1;
  tally.tokens = TurnUsage::addClamped(tally.tokens, turn.tokens);
  if (turn.cost) tally.cost += *turn.cost;
  else tally.unpriced = true;
}

}  // namespace

void SessionAccumulator::fold(const UsageTurn& t) {
  if (cwd.isEmpty() && !t.projectPath.isEmpty()) cwd = t.projectPath;
  const QDateTime at = t.at();
  if (!firstAt || at < *firstAt) firstAt = at;
  if (!lastAt || at > *lastAt) lastAt = at;
  turns += 1;
  tokens = TurnUsage::addClamped(tokens, t.tokens);
  output = TurnUsage::addClamped(output, t.output);
  cacheRead = TurnUsage::addClamped(cacheRead, t.cacheRead);
  if (t.cost) cost += *t.cost;
  else hasUnpriced = true;
  if (t.costWithoutCache) costWithoutCache += *t.costWithoutCache;
  if (t.effort) effort[t.effort.text()] += 1;
  if (t.isSubagent) {
    subagentTurns += 1;
    if (t.cost) subagentCost += *t.cost;
    else subagentUnpriced = true;
  }
  addToTally(models[t.model.text()], t);
  if (t.skill) addToTally(skills[t.skill.text()], t);
  if (t.agent) addToTally(agents[t.agent.text()], t);
  for (const UsageMcpCall& call : t.mcpCalls) mcpCalls[call.tool.text()] += 1;
}

QList<SessionSlice> SessionAccumulator::slices(const QHash<QString, Tally>& table) {
  QList<SessionSlice> result;
  result.reserve(table.size());
  for (auto it = table.constBegin(); it != table.constEnd(); ++it)
    result.append({it.key(), it->turns, it->tokens, it->unpriced ? std::nullopt : std::optional(it->cost)});
  std::stable_sort(result.begin(), result.end(), [](const SessionSlice& a, const SessionSlice& b) {
    const double ca = a.cost.value_or(0), cb = b.cost.value_or(0);
    if (ca != cb) return ca > cb;
    return a.tokens > b.tokens;
  });
  return result;
}

std::optional<SessionSummary> SessionAccumulator::summary(const QString& id, const QString& projectLabel) const {
  if (!firstAt || !lastAt || turns <= 0) return std::nullopt;
  SessionSummary s;
  s.sessionId = id;
  s.cwd = cwd;
  s.projectLabel = projectLabel;
  s.title = title;
  s.name = name;
  s.slug = slug;
  s.firstAt = *firstAt;
  s.lastAt = *lastAt;
  s.turns = turns;
  s.tokens = tokens;
  s.output = output;
  s.cacheRead = cacheRead;
  if (!hasUnpriced) {
    s.cost = cost;
    s.costWithoutCache = costWithoutCache;
  }
  s.byModel = slices(models);
  s.bySkill = slices(skills);
  s.byAgent = slices(agents);
  s.mcpCalls = mcpCalls;
  s.mcpResultChars = mcpResultChars;
  s.filesTouched = filesTouched;
  s.byEffort = effort;
  s.subagentTurns = subagentTurns;
  if (!subagentUnpriced) s.subagentCost = subagentCost;
  return s;
}
