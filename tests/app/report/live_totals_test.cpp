// The live totals kept beside the log: closed spells summed per band, the open spell counted at
// the moment asked.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>

#include "report/activity_accumulators.h"
#include "report/activity_sampler.h"
#include "agent_sessions.h"

namespace {

using P = ActivityPhase;
using B = ReportBand;

struct Spell {
  P phase;
  double from, to;
};

struct Expect {
  double working, awaiting, idle, unobserved;
  std::optional<double> since;
  std::optional<B> current;
};

LiveTotals totalsOf(const Expect& e) { return {e.working, e.awaiting, e.idle, e.unobserved, e.since, e.current}; }

}  // namespace

TEST(LiveTotals, ClosedAndOpenSpells) {
  struct Case {
    const char* what;
    QList<Spell> closed;
    std::optional<ActivityAccumulators::OpenSpell> open;
    double at;
    std::optional<Expect> expected;  // none: the session has no entry
  };
  const Case cases[] = {
      {"closed 900 s handoff", {{P::handoff, 0, 900}}, {}, 5000, Expect{0, 600, 300, 0, 0, {}}},
      {"closed 300 s handoff", {{P::handoff, 100, 400}}, {}, 5000, Expect{0, 300, 0, 0, 100, {}}},
      {"working and unknown", {{P::working, 10, 70}, {P::unknown, 5, 8}}, {}, 90, Expect{60, 0, 0, 3, 5, {}}},
      {"empty spell", {{P::working, 10, 10}}, {}, 90, std::nullopt},
      {"open handoff 700 s", {}, {{P::handoff, 1000}}, 1700, Expect{0, 600, 100, 0, 1000, B::idle}},
      {"open handoff 500 s", {}, {{P::handoff, 1000}}, 1500, Expect{0, 500, 0, 0, 1000, B::awaitingHuman}},
      {"open handoff exactly 600 s", {}, {{P::handoff, 1000}}, 1600, Expect{0, 600, 0, 0, 1000, B::awaitingHuman}},
      {"open working only", {}, {{P::working, 50}}, 80, Expect{30, 0, 0, 0, 50, B::working}},
      {"open unknown after a closed spell", {{P::working, 0, 50}}, {{P::unknown, 50}}, 60, Expect{50, 0, 0, 10, 0, B::unobserved}},
      {"asked before the open spell", {}, {{P::working, 50}}, 40, Expect{0, 0, 0, 0, {}, {}}},
      {"asked before, with closed spells", {{P::working, 0, 20}}, {{P::working, 50}}, 50, Expect{20, 0, 0, 0, 0, {}}},
  };
  for (const Case& c : cases) {
    ActivityAccumulators acc;
    for (const Spell& s : c.closed) acc.accumulate("S", s.phase, s.from, s.to);
    QHash<QString, ActivityAccumulators::OpenSpell> open;
    if (c.open) open.insert("S", *c.open);
    const auto totals = acc.totals(c.at, open);
    if (!c.expected) {
      EXPECT_FALSE(totals.contains("S")) << c.what;
      continue;
    }
    ASSERT_TRUE(totals.contains("S")) << c.what;
    EXPECT_EQ(totals.value("S"), totalsOf(*c.expected)) << c.what;
  }
}

TEST(LiveTotals, FoldingOldHandoffsKeepsTheTotals) {
  ActivityAccumulators acc;
  double awaiting = 0, idle = 0, start = 0;
  for (int i = 0; i < 1001; ++i) {
    const double length = 100 + (i % 7) * 150;  // 100 to 1000 s: some split at 600 s
    acc.accumulate("S", P::handoff, start, start + length);
    awaiting += std::min(600.0, length);
    idle += std::max(length - 600, 0.0);
    start += length;
  }
  const LiveTotals totals = acc.totals(start, {}).value("S");
  EXPECT_DOUBLE_EQ(totals.awaitingHuman, awaiting);
  EXPECT_DOUBLE_EQ(totals.idle, idle);
  EXPECT_EQ(totals.since, 0.0);
}

TEST(LiveTotals, TheRecordersSpellsFeedTheTotals) {
  QTemporaryDir dir;
  ActivitySampler sampler{ActivityLog(dir.path())};
  const double wall = 1741790400;
  const auto tick = [&](double t, LiveSession::Status status) {
    sampler.observe({reporttest::agentSession("S", 7, status)}, {7}, {}, wall + t, ActivitySampler::MonoInstant(std::chrono::seconds(static_cast<int>(t))));
  };
  tick(0, LiveSession::Status::busy);
  tick(2, LiveSession::Status::busy);     // working from 0
  tick(100, LiveSession::Status::busy);   // a 98 s gap: working closes at 2
  tick(102, LiveSession::Status::busy);   // working again from 100
  tick(104, LiveSession::Status::idle);
  tick(106, LiveSession::Status::idle);   // handoff from 104
  const LiveTotals totals = sampler.totals(wall + 1000).value("S");
  EXPECT_EQ(totals, (LiveTotals{2 + 4, 600, 296, 98, wall, ReportBand::idle}));
  // The session ends: its totals stay, without a current band.
  for (double t = 108; t <= 110; t += 2) sampler.observe({}, {7}, {}, wall + t, ActivitySampler::MonoInstant(std::chrono::seconds(static_cast<int>(t))));
  EXPECT_EQ(sampler.totals(wall + 5000).value("S").current, std::nullopt);
}

TEST(LiveTotals, AGapOfAThousandSecondsWhileWorkingIsUnobserved) {
  QTemporaryDir dir;
  ActivitySampler sampler{ActivityLog(dir.path())};
  const LiveSession s = reporttest::agentSession("S", 7, {}, LiveSession::Tempo::active);
  using Mono = ActivitySampler::MonoInstant;
  sampler.observe({s}, {7}, {}, 1000, Mono(std::chrono::seconds(0)));
  sampler.observe({s}, {7}, {}, 1002, Mono(std::chrono::seconds(2)));
  sampler.observe({s}, {7}, {}, 2002, Mono(std::chrono::seconds(1002)));
  const LiveTotals totals = sampler.totals(2002).value("S");
  EXPECT_EQ(totals.unobserved, 1000);
  EXPECT_EQ(totals.working, 2);  // ended at the last tick before the gap
  EXPECT_EQ(totals.current, std::nullopt);
}

TEST(LiveTotals, JsonKeepsTheDurationsAndOnlyThePresentOptionals) {
  const auto seconds = [](double d) { return QJsonValue(d); };
  const auto fromSeconds = [](const QJsonValue& v) -> std::optional<double> {
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
  };
  const LiveTotals full{1, 2, 3, 4, 5, ReportBand::awaitingHuman};
  EXPECT_EQ(QJsonDocument(full.toJson(seconds)).toJson(QJsonDocument::Compact),
            R"({"awaitingHuman":2,"current":"awaitingHuman","idle":3,"since":5,"unobserved":4,"working":1})");
  EXPECT_EQ(LiveTotals::fromJson(full.toJson(seconds), fromSeconds), full);
  EXPECT_EQ(QJsonDocument(LiveTotals{}.toJson(seconds)).toJson(QJsonDocument::Compact),
            R"({"awaitingHuman":0,"idle":0,"unobserved":0,"working":0})");
  const auto parse = [&](const char* text) {
    return LiveTotals::fromJson(QJsonDocument::fromJson(text).object(), fromSeconds);
  };
  EXPECT_EQ(parse(R"({"working":1,"awaitingHuman":0,"idle":0,"unobserved":0,"since":null,"current":null})"),
            (LiveTotals{1, 0, 0, 0, {}, {}}));
  EXPECT_EQ(parse(R"({"working":1,"awaitingHuman":0,"idle":0})"), std::nullopt);
  EXPECT_EQ(parse(R"({"working":1,"awaitingHuman":0,"idle":0,"unobserved":0,"current":"napping"})"), std::nullopt);
}
