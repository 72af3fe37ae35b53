// One tick of the recorder at a time, with chosen clocks: what it records for the cockpit's
// sessions, outside sessions, decisions, heartbeats and gaps.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "report/activity_record_writer.h"
#include "report/activity_sampler.h"
#include "report/activity_segmenter.h"
#include "agent_sessions.h"

namespace {

using Mono = ActivitySampler::MonoInstant;
using Kind = ActivityEvent::Kind;
using Why = ActivityEvent::GapReason;
using Status = LiveSession::Status;
using Tempo = LiveSession::Tempo;

constexpr double kWall = 1741790400;  // Wednesday 12 March 2025, 14:40 UTC

using reporttest::agentSession;

LiveSession working(const QString& id, qint32 pid) { return agentSession(id, pid, Status::busy); }
LiveSession waiting(const QString& id, qint32 pid) { return agentSession(id, pid, Status::waiting); }

class SamplerTest : public ::testing::Test {
 protected:
  // A tick `seconds` after kWall on both clocks unless `mono` says otherwise.
  void tick(double seconds, const QList<LiveSession>& live, std::optional<double> mono = std::nullopt,
            const QHash<QString, QString>& pending = {}) {
    const double m = mono.value_or(seconds);
    sampler_.observe(live, ours_, pending, kWall + seconds,
                     Mono(std::chrono::duration_cast<Mono::duration>(std::chrono::duration<double>(1000 + m))));
  }
  QList<ActivityEvent> recorded() const { return sampler_.log().events(0, 1e10); }
  QList<ActivityEvent> recorded(Kind kind) const {
    QList<ActivityEvent> kept;
    for (const ActivityEvent& e : recorded())
      if (e.kind() == kind) kept << e;
    return kept;
  }
  // "<k> <sid> <ph or why> <seconds after kWall>" of every record but heartbeats.
  QStringList summary() const {
    QStringList lines;
    for (const ActivityEvent& e : recorded()) {
      if (e.kind() == Kind::heartbeat) continue;
      QString text = e.rawKind;
      if (e.sessionId) text += " " + *e.sessionId;
      if (e.rawPhase) text += " " + *e.rawPhase;
      if (e.why) text += " " + ActivityEvent::kGapReasons.rawString(*e.why);
      if (e.from) text += " " + QString::number(*e.from - kWall) + ".." + QString::number(*e.to - kWall);
      if (e.at) text += " @" + QString::number(*e.at - kWall);
      lines << text;
    }
    return lines;
  }

  // The last moment the report counts for the session, read an hour after kWall, relative to kWall.
  double lastCounted(const QString& sessionId) const {
    for (const SessionTimeline& t : ActivitySegmenter::segment(sampler_.log().events(-1e10, 1e10), {}, kWall + 3600).timelines)
      if (t.sessionId == sessionId && !t.segments.isEmpty()) return t.segments.last().end - kWall;
    return -1e10;
  }

  QTemporaryDir dir_;
  ActivitySampler sampler_{ActivityLog(dir_.path())};
  QSet<qint32> ours_{101, 102, 103};
};

}  // namespace

TEST(ActivitySamplerClassify, FirstMatchingRuleDecides) {
  using P = ActivityPhase;
  using S = ActivitySource;
  struct Case {
    std::optional<Status> status;
    std::optional<Tempo> tempo;
    bool decision, stopped;
    ActivitySampler::Judgement expected;
  };
  const Case cases[] = {
      {Status::busy, Tempo::active, true, true, {P::handoff, S::decision}},  // a decision beats an active tempo
      {Status::idle, Tempo::active, false, true, {P::working, S::tempo}},
      {Status::busy, Tempo::blocked, false, true, {P::working, S::status}},
      {Status::shell, std::nullopt, false, false, {P::working, S::status}},
      {Status::idle, std::nullopt, false, true, {P::handoff, S::stop}},
      {std::nullopt, Tempo::blocked, false, false, {P::handoff, S::tempo}},
      {Status::waiting, Tempo::idle, false, false, {P::handoff, S::status}},
      {Status::idle, std::nullopt, false, false, {P::handoff, S::status}},
      {std::nullopt, Tempo::idle, false, false, {P::handoff, S::tempo}},
      {std::nullopt, std::nullopt, false, false, {P::unknown, S::status}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActivitySampler::classify(agentSession("S", 1, c.status, c.tempo), c.decision, c.stopped), c.expected)
        << (c.status ? LiveSession::rawValue(*c.status).toStdString() : "-") << " "
        << (c.tempo ? LiveSession::rawValue(*c.tempo).toStdString() : "-") << " " << c.decision << c.stopped;
}

TEST_F(SamplerTest, APhaseCommitsOnItsSecondTickWithTheFirstTicksMoment) {
  // One letter per tick, two seconds apart: w working, h waiting, - missing.
  struct Case {
    const char* ticks;
    QStringList expected;
  };
  const Case cases[] = {
      {"w", {}},
      {"ww", {"p A working @0"}},
      {"wwhw", {"p A working @0"}},  // a one-tick flicker writes nothing
      {"wwhh", {"p A working @0", "p A handoff @4"}},
      {"whwh", {}},
      {"w-w", {}},  // a candidate needs consecutive ticks
      {"ww-ww", {"p A working @0", "end A @2", "p A working @6"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ActivitySampler sampler{ActivityLog(dir.path())};
    double at = 0;
    for (const char* t = c.ticks; *t; ++t, at += 2) {
      QList<LiveSession> live;
      if (*t == 'w') live << working("A", 101);
      if (*t == 'h') live << waiting("A", 101);
      sampler.observe(live, ours_, {}, kWall + at, Mono(std::chrono::seconds(static_cast<int>(at))));
    }
    QStringList got;
    for (const ActivityEvent& e : sampler.log().events(0, 1e10))
      if (e.kind() != Kind::heartbeat)
        got << e.rawKind + " " + *e.sessionId + (e.rawPhase ? " " + *e.rawPhase : QString()) + " @" +
                   QString::number(*e.at - kWall);
    EXPECT_EQ(got, c.expected) << c.ticks;
  }
}

TEST_F(SamplerTest, ThePhaseRecordCarriesTheAgentsOwnMomentWhenItLiesBetweenTicks) {
  struct Case {
    double updatedAfterWall;  // relative to the second tick's wall time (kWall + 2)
    double expectedAt;
  };
  // The first tick is at 0, the second at 2; the candidate of the second tick commits on the third.
  const Case cases[] = {{-1, 1}, {0, 2}, {-3, 2}, {5, 2}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ActivitySampler sampler{ActivityLog(dir.path())};
    LiveSession s = working("A", 101);
    sampler.observe({waiting("A", 101)}, ours_, {}, kWall, Mono(std::chrono::seconds(0)));
    s.statusUpdatedAt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((kWall + 2 + c.updatedAfterWall) * 1000));
    sampler.observe({s}, ours_, {}, kWall + 2, Mono(std::chrono::seconds(2)));
    sampler.observe({s}, ours_, {}, kWall + 4, Mono(std::chrono::seconds(4)));
    const auto events = sampler.log().events(0, 1e10);
    ASSERT_EQ(events.size(), 2) << c.updatedAfterWall;  // hb, p
    EXPECT_EQ(*events.last().at - kWall, c.expectedAt) << c.updatedAfterWall;
  }
}

TEST_F(SamplerTest, GapsAreToldApartByTheTwoClocks) {
  struct Case {
    double wallDelta, monoDelta;
    std::optional<Why> why;
  };
  const Case cases[] = {
      {100, 2, Why::sleep}, {100, 100, Why::appIdle}, {100, 200, Why::clockJump}, {80, 2, std::nullopt},
      {90, 2, std::nullopt}, {95, 93, Why::appIdle}, {-100, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ActivitySampler sampler{ActivityLog(dir.path())};
    const auto at = [&](double wall, double mono) {
      sampler.observe({working("A", 101)}, ours_, {}, kWall + wall, Mono(std::chrono::milliseconds(static_cast<qint64>(mono * 1000))));
    };
    at(0, 0);
    at(2, 2);  // working committed
    at(2 + c.wallDelta, 2 + c.monoDelta);
    QStringList got;
    for (const ActivityEvent& e : sampler.log().events(-1e10, 1e10)) {
      if (e.kind() == Kind::gap)
        got << "gap " + ActivityEvent::kGapReasons.rawString(*e.why) + " " + QString::number(*e.from - kWall) + ".." +
                   QString::number(*e.to - kWall);
      if (e.kind() == Kind::end) got << "end @" + QString::number(*e.at - kWall);
    }
    QStringList expected;
    if (c.why)
      expected << "gap " + ActivityEvent::kGapReasons.rawString(*c.why) + " 2.." + QString::number(2 + c.wallDelta);
    // A gap, or a clock set back, ends the open phase at the last tick before it.
    if (c.why || c.wallDelta < 0) expected << "end @2";
    EXPECT_EQ(got, expected) << c.wallDelta << "/" << c.monoDelta;
  }
}

TEST_F(SamplerTest, AfterAGapTheSessionIsRecordedAgainTwoTicksLater) {
  tick(0, {working("A", 101)});
  tick(2, {working("A", 101)});
  tick(1000, {working("A", 101)}, 4);
  tick(1002, {working("A", 101)}, 6);
  EXPECT_EQ(summary(), (QStringList{"p A working @0", "gap sleep 2..1000", "end A @2", "p A working @1000"}));
}

TEST_F(SamplerTest, TheFirstTickWritesAHeartbeatAndAStartUpGapFromAnOldAnchor) {
  struct Case {
    std::optional<double> anchorAgo;
    bool gap;
  };
  const Case cases[] = {{std::nullopt, false}, {60, false}, {90, false}, {91, true}, {86400, true}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ActivityLog log(dir.path());
    if (c.anchorAgo) log.append({ActivityEvent::heartbeat(kWall - *c.anchorAgo)});
    ActivitySampler sampler{log};
    // A cockpit session from the previous run is still open in the log: it gets no "end".
    sampler.observe({working("A", 101)}, ours_, {}, kWall, Mono(std::chrono::seconds(5)));
    QList<ActivityEvent> expected;
    if (c.anchorAgo) expected << ActivityEvent::heartbeat(kWall - *c.anchorAgo);
    if (c.gap) expected << ActivityEvent::gap(kWall - *c.anchorAgo, kWall, Why::appIdle);
    expected << ActivityEvent::heartbeat(kWall);
    EXPECT_EQ(log.events(0, 1e10), expected) << c.anchorAgo.value_or(-1);
  }
}

TEST_F(SamplerTest, TheQuitEndsEachRecordedSessionSoTheReportCountsNothingAfterIt) {
  // A works and B waits from the first tick; C is seen once, a candidate only.
  tick(0, {working("A", 101), waiting("B", 102)});
  tick(2, {working("A", 101), waiting("B", 102), working("C", 103)});
  sampler_.endCockpitSessions(kWall + 10);
  EXPECT_EQ(summary(), (QStringList{"p A working @0", "p B handoff @0", "end A @10", "end B @10"}));
  EXPECT_EQ(lastCounted("A"), 10);
  EXPECT_EQ(lastCounted("B"), 10);
  const auto totals = sampler_.totals(kWall + 3600);
  EXPECT_EQ(totals.value("A").working, 10);
  EXPECT_EQ(totals.value("B").awaitingHuman, 10);
  EXPECT_FALSE(totals.value("A").current || totals.value("B").current);
  EXPECT_FALSE(totals.contains("C"));
  // Nothing is left to end.
  sampler_.endCockpitSessions(kWall + 20);
  EXPECT_EQ(recorded(Kind::end).size(), 2);
}

TEST_F(SamplerTest, AQuitStampedBeforeTheLastTickEndsTheSessionAtThatTick) {
  tick(0, {working("A", 101)});
  tick(2, {working("A", 101)});
  tick(4, {working("A", 101)});
  sampler_.endCockpitSessions(kWall - 100);  // the wall clock was set back
  EXPECT_EQ(summary(), (QStringList{"p A working @0", "end A @4"}));
}

TEST_F(SamplerTest, APhaseRecordCarriesTheSessionsName) {
  LiveSession named = waiting("A", 101);
  named.name = "beta-wt";
  tick(0, {named, working("B", 102)});
  tick(2, {named, working("B", 102)});
  const auto phases = recorded(Kind::phase);
  ASSERT_EQ(phases.size(), 2);
  EXPECT_EQ(phases[0].name, QString("beta-wt"));
  EXPECT_EQ(phases[1].name, std::nullopt);
}

// What the first tick of a run adds to a log an earlier run left: the earlier run's open phases
// end at the log's last moment, unless the run comes back after more than a gap, whose record
// closes them. `lines`: month -> records, moments relative to kWall (12 March 2025).
TEST(ActivitySamplerStart, PhasesAnEarlierRunLeftOpenEndAtTheLastMomentTheLogVouchesFor) {
  using E = ActivityEvent;
  const double feb = -13 * 86400.0;  // 27 February
  const auto p = [](double at, const char* id, ActivityPhase phase) {
    return E::phaseChange(kWall + at, id, 7, "/w", phase, ActivitySource::status);
  };
  struct Case {
    const char* name;
    QList<ActivityEvent> earlier;
    QStringList added;    // records of the first tick but its heartbeat
    double lastCountedA;  // relative to kWall
  };
  const Case cases[] = {
      {"killed 20 s ago",
       {p(-300, "A", ActivityPhase::working), p(-200, "B", ActivityPhase::handoff), E::ended(kWall - 100, "B"),
        E::heartbeat(kWall - 20)},
       {"end A @-20"}, -20},
      {"killed just after a phase, its last record",
       {E::heartbeat(kWall - 40), p(-30, "A", ActivityPhase::handoff)}, {"end A @-30"}, -30},
      {"away longer than a gap", {p(-300, "A", ActivityPhase::working), E::heartbeat(kWall - 200)},
       {"gap -200..0"}, 0},
      {"a gap of that run closed it",
       {p(-300, "A", ActivityPhase::working), E::gap(kWall - 250, kWall - 100, E::GapReason::sleep), E::heartbeat(kWall - 20)},
       {}, -100},
      {"open since last month", {p(feb, "A", ActivityPhase::handoff), E::heartbeat(kWall - 20)}, {"end A @-20"}, -20},
      {"last month's phase, closed by a gap this month",
       {p(feb, "A", ActivityPhase::handoff), E::gap(kWall - 5000, kWall - 4000, E::GapReason::sleep), E::heartbeat(kWall - 20)},
       {}, -4000},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const ActivityLog log(dir.path());
    log.append(c.earlier);
    const qsizetype before = log.events(-1e10, 1e10).size();
    ActivitySampler sampler{log};
    sampler.observe({}, {}, {}, kWall, Mono(std::chrono::seconds(5)));
    const QList<ActivityEvent> all = log.events(-1e10, 1e10);
    QStringList added;
    for (qsizetype i = before; i < all.size(); ++i) {
      const ActivityEvent& e = all[i];
      if (e.kind() == Kind::end) added << "end " + *e.sessionId + " @" + QString::number(*e.at - kWall);
      if (e.kind() == Kind::gap) added << "gap " + QString::number(*e.from - kWall) + ".." + QString::number(*e.to - kWall);
    }
    EXPECT_EQ(added, c.added) << c.name;
    double last = -1e10;
    for (const SessionTimeline& t : ActivitySegmenter::segment(log.events(-1e10, 1e10), {}, kWall + 3600).timelines)
      if (t.sessionId == "A" && !t.segments.isEmpty()) last = t.segments.last().end - kWall;
    EXPECT_NEAR(last, c.lastCountedA, 1e-3) << c.name << ": the report counts A no later than the log vouches for";
  }
}

TEST_F(SamplerTest, ASessionMissingOneTickEndsAtThePreviousTickAndComesBack) {
  tick(0, {working("A", 101), working("B", 102)});
  tick(2, {working("A", 101), working("B", 102)});
  tick(4, {working("B", 102)});
  tick(6, {working("A", 101), working("B", 102)});
  tick(8, {working("A", 101), working("B", 102)});
  EXPECT_EQ(summary(), (QStringList{"p A working @0", "p B working @0", "end A @2", "p A working @6"}));
}

TEST_F(SamplerTest, TwoProcessesOfOneSessionCountOnceATick) {
  tick(0, {working("A", 101), working("A", 102)});
  EXPECT_EQ(summary(), QStringList{});  // not two sightings of a candidate
  tick(2, {working("A", 101), working("A", 102)});
  EXPECT_EQ(summary(), QStringList{"p A working @0"});
}

TEST_F(SamplerTest, AStoppedTurnIsAHandoffUntilTheSessionWorksAgain) {
  const LiveSession idle = agentSession("A", 101, Status::idle);
  const LiveSession active = agentSession("A", 101, Status::idle, Tempo::active);
  sampler_.noteStopped("A");
  tick(0, {idle});
  tick(2, {idle});
  tick(4, {active});
  tick(6, {active});
  tick(8, {idle});
  tick(10, {idle});
  QStringList sources;
  for (const ActivityEvent& e : recorded(Kind::phase))
    sources << *e.rawPhase + "/" + ActivitySources::kRaw.rawString(*e.source);
  EXPECT_EQ(sources, (QStringList{"handoff/stop", "working/tempo", "handoff/status"}));
}

TEST_F(SamplerTest, DecisionRecordsComeFirstInTheTicksBatch) {
  tick(0, {working("S", 101), working("E", 102)});
  tick(2, {waiting("S", 101), working("E", 102)});
  tick(60, {waiting("S", 101), agentSession("O", 900)}, 60, {{"P", "Bash"}});
  tick(62, {waiting("S", 101)}, 62, {});
  QStringList last;
  const auto events = recorded();
  for (qsizetype i = 0; i < events.size(); ++i) last << events[i].rawKind;
  // tick 0: hb; tick 2: p E; tick 60: dec, p S, end E, seen O, hb; tick 62: dec.
  EXPECT_EQ(last, (QStringList{"hb", "p", "dec", "p", "end", "seen", "hb", "dec"}));
  EXPECT_EQ(events[2], ActivityEvent::decisionOpened(kWall + 60, "P", "Bash"));
  EXPECT_EQ(events[4], ActivityEvent::ended(kWall + 2, "E"));
  EXPECT_EQ(events[7], ActivityEvent::decisionClosed(kWall + 62, "P"));
}

TEST_F(SamplerTest, OutsideSessionsGetAFullSightingThenABareOneEveryFiveMinutes) {
  LiveSession outside = agentSession("O", 900, Status::busy);
  outside.name = "night shift";
  for (int t = 0; t <= 610; t += 2) tick(t, {outside, working("A", 101)});
  const auto seen = recorded(Kind::seen);
  ASSERT_EQ(seen.size(), 3);
  EXPECT_EQ(seen[0], ActivityEvent::seenFull(kWall, "O", 900, "/w/O", QString("night shift")));
  EXPECT_EQ(seen[1], ActivityEvent::seen(kWall + 300, "O"));
  EXPECT_EQ(seen[2], ActivityEvent::seen(kWall + 600, "O"));
  // Outside sessions never get phase records.
  for (const ActivityEvent& e : recorded(Kind::phase)) EXPECT_EQ(e.sessionId, QString("A"));
}

TEST_F(SamplerTest, AtMostOneHeartbeatAMinute) {
  for (int t = 0; t <= 130; t += 2) tick(t, {});
  QList<double> beats;
  for (const ActivityEvent& e : recorded(Kind::heartbeat)) beats << *e.at - kWall;
  EXPECT_EQ(beats, (QList<double>{0, 60, 120}));
}

TEST_F(SamplerTest, AClockSetBackDoesNotSilenceHeartbeatsOrSightings) {
  tick(0, {agentSession("O", 900)});
  tick(-3600, {agentSession("O", 900)}, 2);
  tick(-3598, {agentSession("O", 900)}, 4);
  QList<double> beats, seen;
  for (const ActivityEvent& e : recorded(Kind::heartbeat)) beats << *e.at - kWall;
  for (const ActivityEvent& e : recorded(Kind::seen)) seen << *e.at - kWall;
  EXPECT_EQ(beats, (QList<double>{0, -3600}));
  EXPECT_EQ(seen, (QList<double>{0, -3600}));
}
