// The context audit: per-project profiles from usage turns, the context floor, the price of a
// carried excess and a folder's audit.
#include <gtest/gtest.h>

#include "expect_dollars.h"

#include "tendrel/tendrel_context.h"

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

UsageTurn turn(const char* project, const char* session, int minute, qint64 read, qint64 write5m = 0,
               qint64 write1h = 0) {
  UsageTurn t;
  t.projectPath = QString::fromUtf8(project);
  t.sessionId = QString::fromUtf8(session);
  t.setAt(kStart.addSecs(minute * 60));
  t.model = QStringLiteral("claude-opus-5");
  t.cacheRead = read;
  t.cacheWrite5m = write5m;
  t.cacheWrite1h = write1h;
  return t;
}

// `count` turns of one session, the first at `minute` with the given prefix, the rest later.
QList<UsageTurn> session(const char* project, const char* id, int count, qint64 firstPrefix, int minute = 0) {
  QList<UsageTurn> turns{turn(project, id, minute, 0, firstPrefix)};
  for (int i = 1; i < count; ++i) turns.append(turn(project, id, minute + i, firstPrefix + 1000 * i));
  return turns;
}

TEST(TendrelContextTest, ProfilesMedianFirstPrefixAndSessions) {
  QList<UsageTurn> turns;
  turns << session("/a", "s1", 2, 40000) << session("/a", "s2", 5, 30000) << session("/a", "s3", 9, 50000)
        << session("/a", "s4", 12, 35000);
  turns << session("/b", "s1", 4, 20000) << session("/b", "s2", 7, 25000);  // same ids in another project
  const auto profiles = TendrelContext::profiles(turns);
  ASSERT_EQ(profiles.size(), 2);
  EXPECT_EQ(profiles.value("/a"), (ProjectContextProfile{"/a", 30000, 9, 4})) << "median of 2, 5, 9, 12 is 9";
  EXPECT_EQ(profiles.value("/b"), (ProjectContextProfile{"/b", 20000, std::nullopt, 2})) << "two sessions: no median";
  EXPECT_EQ(TendrelContext::corpus(profiles), (TendrelContext::Corpus{{"/a", 30000}, {"/b", 20000}}));
}

TEST(TendrelContextTest, ProfilesEarliestTurnAndLeftOutTurns) {
  QList<UsageTurn> turns;
  // The earliest turn arrives second; among equal times the first in input order counts.
  turns << turn("/a", "s1", 5, 90000) << turn("/a", "s1", 1, 60000) << turn("/a", "s1", 1, 10);
  // A session whose first turn had nothing cached counts, but does not lower the first prefix.
  turns << turn("/a", "s2", 0, 0) << turn("/a", "s2", 1, 5);
  UsageTurn sub = turn("/a", "s3", 0, 1);
  sub.isSubagent = true;
  UsageTurn synthetic = turn("/a", "s4", 0, 1);
  synthetic.model = QStringLiteral("<synthetic>");
  turns << sub << synthetic << turn("", "s5", 0, 1);
  // A project whose sessions never showed a prefix has no profile.
  turns << turn("/empty", "s1", 0, 0) << turn("/empty", "s1", 1, 0);
  const auto profiles = TendrelContext::profiles(turns);
  EXPECT_EQ(profiles.keys(), QStringList{"/a"});
  EXPECT_EQ(profiles.value("/a"), (ProjectContextProfile{"/a", 60000, std::nullopt, 2}));
  EXPECT_TRUE(TendrelContext::profiles({}).isEmpty());
}

TEST(TendrelContextTest, FloorAndCost) {
  const TendrelContext::Corpus corpus{{"/a", 30000}, {"/b", 0}, {"/c", 20000}, {"/d", 45000}};
  EXPECT_EQ(TendrelContext::floor(corpus, 3), 20000);
  EXPECT_EQ(TendrelContext::floor(corpus, 4), std::nullopt) << "only three prefixes above 0";
  EXPECT_EQ(TendrelContext::floor({}, 0), std::nullopt);

  expectDollars(TendrelContext::cost(10000, 20, "claude-opus-5"), 10000 * 5 * 4.0 / 1e6, "20 turns");
  expectDollars(TendrelContext::cost(10000, -5, "claude-opus-5"), 10000 * 5 * 2.0 / 1e6, "negative turns");
  expectDollars(TendrelContext::cost(10000, 0, "claude-opus-5-20260101"), 0.1, "date suffix");
  EXPECT_FALSE(TendrelContext::cost(0, 20, "claude-opus-5"));
  EXPECT_FALSE(TendrelContext::cost(10000, 20, "local-llm"));
}

TEST(TendrelContextTest, AuditTable) {
  const TendrelContext::Corpus three{{"/a", 20000}, {"/b", 30000}, {"/c", 40000}};
  const TendrelContext::Corpus two{{"/a", 20000}, {"/b", 30000}, {"/z", 0}};
  const struct {
    const char* what;
    qint64 initial;
    TendrelContext::Corpus corpus;
    qint64 turns;
    const char* model;
    std::optional<TendrelContextAudit> audit;
  } cases[] = {
      {"excess over 20 turns", 50000, three, 20, "claude-opus-5",
       TendrelContextAudit{50000, 20000, 30000, 20, 30000 * 5 * 4.0 / 1e6, 0.5, 3}},
      {"two projects: no floor", 50000, two, 20, "claude-opus-5",
       TendrelContextAudit{50000, std::nullopt, std::nullopt, 20, std::nullopt, 0.5, 2}},
      {"below the floor", 10000, three, 20, "claude-opus-5", TendrelContextAudit{10000, 20000, 0, 20, std::nullopt, 0.5, 3}},
      {"negative turns", 50000, three, -5, "claude-opus-5",
       TendrelContextAudit{50000, 20000, 30000, -5, 30000 * 5 * 2.0 / 1e6, 0, 3}},
      {"no price", 50000, three, 20, "local-llm", TendrelContextAudit{50000, 20000, 30000, 20, std::nullopt, 0.5, 3}},
      {"no initial prefix", 0, three, 20, "claude-opus-5", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto audit = TendrelContext::audit(c.initial, c.corpus, c.turns, c.model);
    ASSERT_EQ(audit.has_value(), c.audit.has_value()) << c.what;
    if (!audit) continue;
    EXPECT_EQ(audit->floor, c.audit->floor) << c.what;
    EXPECT_EQ(audit->excess, c.audit->excess) << c.what;
    EXPECT_EQ(audit->turns, c.audit->turns) << c.what;
    EXPECT_EQ(audit->projectsInCorpus, c.audit->projectsInCorpus) << c.what;
    EXPECT_DOUBLE_EQ(audit->readShare, c.audit->readShare) << c.what;
    expectDollars(audit->excessCost, c.audit->excessCost, c.what);
  }
}

}  // namespace
