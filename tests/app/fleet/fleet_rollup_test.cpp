// The fleet roll-up: states, holders, details and elapsed times of each kind of card, the order of
// the rows, and the derived counts and band sums.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "fleet/fleet_rollup.h"

namespace {

using Status = LiveSession::Status;
using Tempo = LiveSession::Tempo;

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0, 0), QTimeZone::utc());

LiveSession live(std::optional<Status> status, std::optional<Tempo> tempo = std::nullopt) {
  LiveSession session;
  session.sessionId = QStringLiteral("s-1");
  session.cwd = QStringLiteral("/src/api");
  session.status = status;
  session.tempo = tempo;
  session.statusUpdatedAt = kNow.addSecs(-40);
  return session;
}

PendingDecision pending(const QString& tool = QStringLiteral("Bash")) {
  PendingDecision decision;
  decision.sessionId = QStringLiteral("s-1");
  decision.toolName = tool;
  decision.receivedAt = kNow.addSecs(-300);
  return decision;
}

FleetInput input(const QString& name, std::optional<LiveSession> session = std::nullopt,
                 std::optional<PendingDecision> decision = std::nullopt) {
  FleetInput in;
  in.cardId = QUuid::createUuid();
  in.harness = AgentHarness::claudeCode;
  in.displayName = name;
  in.cwd = QStringLiteral("/src/api/");
  in.live = std::move(session);
  in.pending = std::move(decision);
  in.cacheBarTTL = 300;
  return in;
}

FleetRow onlyRow(const FleetInput& in) {
  const FleetSnapshot snapshot = FleetRollup::build({in}, kNow);
  EXPECT_EQ(snapshot.rows.size(), 1);
  return snapshot.rows.value(0);
}

TEST(FleetRollup, StateFollowsTheDecisionTheStatusAndTheTempo) {
  struct Case {
    const char* why;
    std::optional<Status> status;
    std::optional<Tempo> tempo;
    bool pending;
    FleetState expected;
  };
  const std::vector<Case> cases = {
      {"a decision wins over everything", Status::busy, Tempo::active, true, FleetState::esperando},
      {"waiting with active tempo", Status::waiting, Tempo::active, false, FleetState::esperando},
      {"active tempo, idle status", Status::idle, Tempo::active, false, FleetState::trabalhando},
      {"blocked tempo, busy status", Status::busy, Tempo::blocked, false, FleetState::trabalhando},
      {"idle tempo, no status", std::nullopt, Tempo::idle, false, FleetState::repouso},
      {"no tempo, busy", Status::busy, std::nullopt, false, FleetState::trabalhando},
      {"shell status", Status::shell, std::nullopt, false, FleetState::repouso},
  };
  for (const Case& c : cases) {
    const std::optional<PendingDecision> decision = c.pending ? std::optional(pending()) : std::nullopt;
    EXPECT_EQ(FleetRollup::state(live(c.status, c.tempo), decision.has_value()), c.expected) << c.why;
  }
  EXPECT_EQ(FleetRollup::state(std::nullopt, true), FleetState::repouso) << "no live session never waits";
}

TEST(FleetRollup, RowsOfEachKindOfCard) {
  // No live session, no decision: resting with nothing else.
  FleetRow row = onlyRow(input("idle card"));
  EXPECT_EQ(row.state, FleetState::repouso);
  EXPECT_FALSE(row.sessionId || row.holder || row.detail || row.elapsed);
  EXPECT_EQ(row.project, "api");

  // A decision without a live session: resting, but counted from the decision.
  row = onlyRow(input("orphan decision", std::nullopt, pending()));
  EXPECT_EQ(row.state, FleetState::repouso);
  EXPECT_FALSE(row.holder || row.detail);
  EXPECT_EQ(row.elapsed, 300.0);

  // A decision in our panel: waiting on it, whatever the agent says.
  LiveSession busy = live(Status::busy, Tempo::active);
  busy.waitingFor = QStringLiteral("ignored");
  row = onlyRow(input("asks", busy, pending(" Bash ")));
  EXPECT_EQ(row.state, FleetState::esperando);
  EXPECT_EQ(row.holder, WaitHolder::nossoPainel);
  EXPECT_EQ(row.detail, " Bash ") << "the tool name is taken as it is";
  EXPECT_EQ(row.elapsed, 300.0);
  EXPECT_EQ(row.sessionId, "s-1");

  // The agent asks in its terminal: the detail is the first non-blank of its three texts.
  LiveSession asking = live(Status::waiting);
  asking.waitingFor = QStringLiteral("  \n ");
  asking.needs = QStringLiteral("  review the plan  ");
  asking.state = QStringLiteral("planning");
  row = onlyRow(input("in card", asking));
  EXPECT_EQ(row.holder, WaitHolder::claudeNoCard);
  EXPECT_EQ(row.detail, "review the plan");
  EXPECT_EQ(row.elapsed, 40.0);
  asking.needs = std::nullopt;
  EXPECT_EQ(onlyRow(input("in card", asking)).detail, "planning");
  asking.state = QStringLiteral("\n");
  EXPECT_EQ(onlyRow(input("in card", asking)).detail, std::nullopt);

  // Working and resting rows never carry a holder or a detail.
  LiveSession working = live(Status::busy);
  working.waitingFor = QStringLiteral("text");
  row = onlyRow(input("works", working));
  EXPECT_EQ(row.state, FleetState::trabalhando);
  EXPECT_FALSE(row.holder || row.detail);

  // A status change in the future counts as none yet.
  LiveSession ahead = live(Status::idle);
  ahead.statusUpdatedAt = kNow.addSecs(90);
  EXPECT_EQ(onlyRow(input("ahead", ahead)).elapsed, 0.0);
}

TEST(FleetRollup, NoRowsForExitedCardsAndNothingSummedWithoutTotals) {
  const FleetSnapshot empty = FleetRollup::build({}, kNow);
  EXPECT_TRUE(empty.rows.isEmpty());
  EXPECT_EQ(empty.esperando() + empty.trabalhando() + empty.repouso(), 0);
  EXPECT_FALSE(empty.fleetBands());
  FleetInput exited = input("gone", live(Status::waiting), pending());
  exited.isExited = true;
  EXPECT_TRUE(FleetRollup::build({exited, exited}, kNow).rows.isEmpty());
}

TEST(FleetRollup, CountsAndBandsOverTheRows) {
  FleetInput withTotals = input("a", live(Status::busy));
  withTotals.totals = LiveTotals{60, 30, 10, 5, std::nullopt, std::nullopt};
  const FleetSnapshot snapshot =
      FleetRollup::build({withTotals, input("b", live(Status::waiting)), input("c"), input("d")}, kNow);
  EXPECT_EQ(snapshot.esperando(), 1);
  EXPECT_EQ(snapshot.trabalhando(), 1);
  EXPECT_EQ(snapshot.repouso(), 2);
  EXPECT_EQ(snapshot.rowsIn(FleetState::repouso).size(), 2);
  EXPECT_EQ(snapshot.fleetBands(), (FleetSnapshot::Bands{60, 30, 10}));
}

FleetRow row(const char* name, FleetState state, std::optional<double> elapsed) {
  FleetRow r;
  r.cardId = QUuid::createUuid();
  r.name = QString::fromUtf8(name);
  r.state = state;
  r.elapsed = elapsed;
  return r;
}

QStringList names(const QList<FleetRow>& rows) {
  QStringList out;
  for (const FleetRow& r : rows) out << r.name;
  return out;
}

TEST(FleetRollup, OrderIsStateThenLongestElapsedThenName) {
  struct Case {
    const char* why;
    QList<FleetRow> rows;
    QStringList expected;
  };
  using S = FleetState;
  const std::vector<Case> cases = {
      {"waiting before working whatever the times",
       {row("w", S::trabalhando, 900), row("r", S::repouso, 9000), row("e", S::esperando, 1)}, {"e", "w", "r"}},
      {"longest wait first, none last",
       {row("none", S::esperando, std::nullopt), row("20", S::esperando, 20), row("300", S::esperando, 300)},
       {"300", "20", "none"}},
      {"digits by value", {row("agent 10", S::repouso, std::nullopt), row("agent 2", S::repouso, std::nullopt)},
       {"agent 2", "agent 10"}},
      {"case ignored", {row("Gamma", S::repouso, 5), row("beta", S::repouso, 5)}, {"beta", "Gamma"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(FleetRollup::ordenar(c.rows)), c.expected) << c.why;
}

TEST(FleetRollup, RowsEqualInEveryKeyKeepTheCardsOrder) {
  QList<FleetRow> rows;
  for (int i = 0; i < 40; ++i) rows << row("same", FleetState::trabalhando, 12);
  QList<QUuid> before;
  for (const FleetRow& r : rows) before << r.cardId;
  QList<QUuid> after;
  for (const FleetRow& r : FleetRollup::ordenar(rows)) after << r.cardId;
  EXPECT_EQ(after, before);
}

}  // namespace
