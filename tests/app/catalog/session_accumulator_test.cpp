// Folding usage turns into a session summary: costs that go absent, slice order and MCP servers.
#include <gtest/gtest.h>

#include "catalog/session_accumulator.h"

namespace {

UsageTurn turn(const QString& model, std::optional<double> cost, qint64 tokens, bool subagent = false) {
  UsageTurn t;
  t.setAt(QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC));
  t.model = model;
  t.cost = cost;
  t.costWithoutCache = cost;
  t.tokens = tokens;
  t.isSubagent = subagent;
  return t;
}

}  // namespace

TEST(SessionAccumulator, AnUnpricedTurnBlanksOnlyWhatItTouches) {
  SessionAccumulator main;
  main.fold(turn("claude-opus-4-8", 1.0, 10));
  main.fold(turn("claude-x", std::nullopt, 20));
  main.fold(turn("claude-haiku-4-5", 0.5, 30, true));
  const SessionSummary s = *main.summary("s", "label");
  EXPECT_FALSE(s.cost.has_value());
  EXPECT_FALSE(s.costWithoutCache.has_value());
  EXPECT_EQ(s.subagentCost, 0.5);  // an unpriced main-thread turn leaves the sub-agent share
  ASSERT_EQ(s.byModel.size(), 3);
  EXPECT_EQ(s.byModel[0], (SessionSlice{"claude-opus-4-8", 1, 10, 1.0}));
  EXPECT_EQ(s.byModel[1], (SessionSlice{"claude-haiku-4-5", 1, 30, 0.5}));
  EXPECT_EQ(s.byModel[2], (SessionSlice{"claude-x", 1, 20, std::nullopt}));

  SessionAccumulator sub;
  sub.fold(turn("claude-x", std::nullopt, 5, true));
  EXPECT_FALSE(sub.summary("s", "")->subagentCost.has_value());
  EXPECT_FALSE(SessionAccumulator().summary("s", "").has_value());
}

TEST(SessionAccumulator, SlicesOfEqualCostSortByTokens) {
  SessionAccumulator a;
  a.fold(turn("small", std::nullopt, 5));
  a.fold(turn("big", 0.0, 50));
  const QList<SessionSlice> slices = a.summary("s", "")->byModel;
  EXPECT_EQ(slices[0].label, "big");
  EXPECT_EQ(slices[1].label, "small");
}

TEST(SessionAccumulator, McpServersAreTheDistinctNamesSorted) {
  UsageTurn t = turn("m", 1.0, 1);
  for (const char* tool : {"mcp__beta__find", "mcp__beta__find", "mcp__alpha__read", "mcp__alpha__write", "mcp____odd"})
    t.mcpCalls.append(UsageMcpCall{tool, {}});
  SessionAccumulator a;
  a.fold(t);
  const SessionSummary s = *a.summary("s", "");
  EXPECT_EQ(s.mcpCalls.value("mcp__beta__find"), 2);
  EXPECT_EQ(s.mcpServers(), (QStringList{"alpha", "beta"}));
}
