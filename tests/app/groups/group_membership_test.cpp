#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

#include "group_test_support.h"
#include "groups/work_group_store.h"
#include "kit/debug_log.h"

using grouptest::live;

namespace {

class GroupMembershipTest : public ::testing::Test {
 protected:
  QString index() const { return root_ + QStringLiteral("/index.json"); }
  // A store over a fixture index: group "a" (folders /w and /v) and group "b" (/w).
  std::unique_ptr<WorkGroupStore> fixture(const QByteArray& rosterA = "{}") {
    const QByteArray json = R"([
      {"id":"a","name":"A","sessionIds":["old1","old2"],"workspaces":["/w","/v"],"createdAt":"2026-01-01T00:00:00Z",
       "roster":)" + rosterA + R"(},
      {"id":"b","name":"B","sessionIds":[],"workspaces":["/w"],"createdAt":"2026-01-01T00:00:00Z","roster":{}}])";
    EXPECT_TRUE(testenv::writeFile(index(), json));
    return std::make_unique<WorkGroupStore>(root_, clock_.function());
  }
  static const WorkGroup& in(const WorkGroupStore& store, int i) { return store.groups()[i]; }

  QString root_ = grouptest::freshRoot(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  grouptest::TestClock clock_;
};

TEST_F(GroupMembershipTest, MoveBetweenGroupsAndOut) {
  auto store = fixture(R"({"old1":{"cwd":"/w","name":"named-before","lastSeen":"2026-01-01T00:00:00Z"}})");
  struct Step {
    const char* why;
    const char* session;
    const char* cwd;
    std::optional<QString> name, to, result;
    QStringList aIds, bIds;
  };
  const Step steps[] = {
      {"already there", "old1", "/w", std::nullopt, "a", std::nullopt, {"old1", "old2"}, {}},
      {"in no group, out of all", "free", "/x", std::nullopt, std::nullopt, std::nullopt, {"old1", "old2"}, {}},
      {"keeps the earlier name", "old1", "/w", std::nullopt, "b", "A", {"old2"}, {"old1"}},
      {"unknown target detaches", "old1", "/w", std::nullopt, "nope", "B", {"old2"}, {}},
      {"folder name without a record", "new", "/src/api", std::nullopt, "b", std::nullopt, {"old2"}, {"new"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    EXPECT_EQ(store->move(s.session, s.cwd, s.name, s.to), s.result);
    EXPECT_EQ(in(*store, 0).sessionIds, s.aIds);
    EXPECT_EQ(in(*store, 1).sessionIds, s.bIds);
    if (s.result == QStringLiteral("A")) {
      EXPECT_EQ(in(*store, 1).roster->at("old1").name, QStringLiteral("named-before"));
      EXPECT_EQ(in(*store, 0).workspaces, QStringList({"/v"})) << "no record of a is left in /w";
    }
  }
  EXPECT_EQ(in(*store, 1).roster->at("new").name, QStringLiteral("api"));
  EXPECT_EQ(in(*store, 1).workspaces, QStringList({"/src/api"}));
}

TEST_F(GroupMembershipTest, ClaimPrunesEndedRecordsOfItsFolderAndLogsTheCount) {
  const QString log = testenv::home() + QStringLiteral("/claim-logs");
  qputenv("AMBREL_LOG_DIR", log.toUtf8());
  auto store = fixture(R"({
      "old1":{"cwd":"/w","name":"o1","lastSeen":"2026-01-01T00:00:00Z"},
      "old2":{"cwd":"/w","name":"o2","lastSeen":"2026-01-01T00:00:00Z"},
      "run":{"cwd":"/w","name":"r","lastSeen":"2026-01-01T00:00:00Z"}})");
  EXPECT_FALSE(store->claim("x", "/w", "X", "nope", {}));
  EXPECT_FALSE(store->claim("old1", "/w", "X", "b", {})) << "already listed";
  ASSERT_TRUE(store->claim("new", "/w", "Nova", "a", {"run", "new"}));
  EXPECT_EQ(in(*store, 0).sessionIds, QStringList({"new"}));
  EXPECT_EQ(in(*store, 0).roster->count("run"), 1u);
  EXPECT_EQ(in(*store, 0).roster->count("old1"), 0u);
  EXPECT_TRUE(testenv::readFile(log + QStringLiteral("/debug.log")).contains(R"(grupo="A" sessao="Nova" podados="2")"));
  qunsetenv("AMBREL_LOG_DIR");
}

TEST_F(GroupMembershipTest, AdoptFollowsFolders) {
  const struct {
    const char* why;
    QList<LiveSession> live;
    QStringList aIds, bIds;
  } cases[] = {
      {"one unclaimed session in /w: a takes it, drops ended members", {live("n1", "/w")}, {"n1"}, {}},
      {"two unclaimed in /w: nobody", {live("n1", "/w"), live("n2", "/w")}, {"old1", "old2"}, {}},
      {"one for each folder", {live("n1", "/w"), live("n2", "/v")}, {"n1", "n2"}, {}},
      {"a running member covers /w; b takes the other", {live("old1", "/w"), live("n1", "/w")}, {"old1", "old2"}, {"n1"}},
      {"in another folder", {live("n1", "/elsewhere")}, {"old1", "old2"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto store = fixture(R"({"old2":{"cwd":"/w","name":"o2","lastSeen":"2026-01-01T00:00:00Z"}})");
    store->adopt(c.live);
    EXPECT_EQ(in(*store, 0).sessionIds, c.aIds);
    EXPECT_EQ(in(*store, 1).sessionIds, c.bIds);
  }
  auto store = fixture(R"({"old2":{"cwd":"/w","name":"o2","lastSeen":"2026-01-01T00:00:00Z"}})");
  store->adopt({live("n1", "/w", QStringLiteral("nova"))});
  EXPECT_EQ(in(*store, 0).roster->count("old2"), 0u) << "the ended member's record for /w is replaced";
  EXPECT_EQ(in(*store, 0).roster->at("n1").name, QStringLiteral("nova"));
  EXPECT_EQ(QJsonDocument::fromJson(testenv::readFile(index())).array()[0].toObject()["sessionIds"].toArray().size(), 1);
}

TEST_F(GroupMembershipTest, AStableTeamWritesNothingUntilItsRecordsAge) {
  WorkGroupStore store(root_, clock_.function());
  store.create(QStringLiteral("T"), {live("s1", "/w", QStringLiteral("ana")), live("s2", "/w")});
  const QList<LiveSession> team{live("s1", "/w", QStringLiteral("ana")), live("s2", "/w")};
  int saves = 0;
  QObject::connect(&store, &WorkGroupStore::saved, [&] { ++saves; });
  for (int i = 0; i < 10; ++i) store.adopt(team);
  EXPECT_EQ(saves, 0);
  // A changed folder alone keeps the fresh record.
  store.adopt({live("s1", "/elsewhere", QStringLiteral("ana")), live("s2", "/w")});
  EXPECT_EQ(saves, 0);
  clock_.advance(300);
  store.adopt(team);
  EXPECT_EQ(saves, 0) << "exactly 300 s is not stale";
  clock_.advance(1);
  store.adopt(team);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(store.groups()[0].roster->at("s1").lastSeen, *clock_.now);
  store.adopt({live("s1", "/w", QStringLiteral("renamed")), live("s2", "/w")});
  EXPECT_EQ(saves, 2) << "a new label is recorded at once";
}

TEST_F(GroupMembershipTest, ASessionAwaitingItsClaimIsNotAdoptedElsewhere) {
  auto store = fixture(R"({"old1":{"cwd":"/w","name":"o1","lastSeen":"2026-01-01T00:00:00Z"}})");
  store->setAwaitingClaim([](const LiveSession& s) { return s.sessionId == u"card"; });
  store->adopt({live("card", "/w")});
  EXPECT_EQ(in(*store, 0).sessionIds, QStringList({"old1", "old2"}));
  ASSERT_TRUE(store->claim("card", "/w", "Card", "b", {"card"}));
  EXPECT_EQ(in(*store, 1).sessionIds, QStringList({"card"}));
  EXPECT_EQ(in(*store, 0).roster->count("old1"), 1u) << "a's roster intact";
  // Without the predicate the earlier group takes it and the claim is refused.
  auto plain = fixture();
  plain->adopt({live("card", "/w")});
  EXPECT_EQ(in(*plain, 0).sessionIds, QStringList({"card"}));
  EXPECT_FALSE(plain->claim("card", "/w", "Card", "b", {"card"}));
}

// A member a card holds asleep (or waking) is still there: a session woken before it in its folder
// (its fork) is not adopted in its place, nor does a claim in that folder prune it. Once no card
// holds it, the folder follows the new session again.
TEST_F(GroupMembershipTest, AMemberHeldAsleepKeepsItsPlaceAndItsFolder) {
  const QByteArray roster = R"({"old1":{"cwd":"/w","name":"o1","lastSeen":"2026-01-01T00:00:00Z"},
      "old2":{"cwd":"/v","name":"o2","lastSeen":"2026-01-01T00:00:00Z"}})";
  const struct {
    const char* why;
    QStringList held;
    QList<LiveSession> live;
    QStringList aIds;
  } cases[] = {
      {"old1 held in /w: its fork there is not taken", {"old1"}, {live("fork", "/w")}, {"old1", "old2"}},
      {"old2 held in /v, a newcomer in /w replaces old1", {"old2"}, {live("n1", "/w")}, {"old2", "n1"}},
      {"nobody held: the fork takes the place", {}, {live("fork", "/w")}, {"fork"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto store = fixture(roster);
    const QStringList held = c.held;
    store->setHeldFolder([held, &store](const QString& id) -> std::optional<QString> {
      if (!held.contains(id)) return std::nullopt;
      return store->groups()[0].roster->at(id).cwd;
    });
    store->adopt(c.live);
    EXPECT_EQ(in(*store, 0).sessionIds, c.aIds);
    for (const QString& id : c.held) EXPECT_EQ(in(*store, 0).roster->count(id), 1u) << id.toStdString();
  }
  auto store = fixture(roster);
  store->setHeldFolder([](const QString& id) -> std::optional<QString> {
    return id == u"old1" ? std::optional<QString>(QStringLiteral("/w")) : std::nullopt;
  });
  ASSERT_TRUE(store->claim("new", "/w", "Nova", "a", {"new"}));
  EXPECT_EQ(in(*store, 0).sessionIds, QStringList({"old1", "old2", "new"}));
  EXPECT_EQ(in(*store, 0).roster->count("old1"), 1u);
}

TEST_F(GroupMembershipTest, MembersListRunningThenFormerNewestFirst) {
  auto store = fixture(R"({
      "old1":{"cwd":"/w","name":"o1","lastSeen":"2026-01-01T00:00:00Z"},
      "gone":{"cwd":"/v","name":"g","lastSeen":"2026-01-02T00:00:00Z"}})");
  const QList<GroupMemberInfo> rows = WorkGroupStore::members(in(*store, 0), {live("old1", "/now", QStringLiteral("ana"))});
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], (GroupMemberInfo{"old1", "ana", "/now", true, std::nullopt}));
  EXPECT_EQ(rows[1].sessionId, QStringLiteral("gone"));
  EXPECT_FALSE(rows[1].isLive);
}

}  // namespace
