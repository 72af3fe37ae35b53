#include "groups/group_announcer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "group_test_support.h"
#include "groups/work_group_store.h"
#include "support/test_env.h"

using grouptest::AgentSocket;
using grouptest::live;

namespace {

const QString kHead = QStringLiteral(
    "[ambrel: your work group changed. Background info \u2014 no reply needed, and do not summarize this to "
    "your user unless it changes what you are doing.]\n");
const QString kEmptyHint = QStringLiteral(
    "The group's shared space is still empty (only templates), so there is nothing to read yet. When something "
    "gets agreed, record it with `group_note`; read it back with `group_context`.");

QString content(const QJsonObject& line) { return line["message"].toObject()["content"].toString(); }

class GroupAnnouncerTest : public ::testing::Test {
 protected:
  // A session with a listening socket in the short folder.
  LiveSession agent(const QString& id, const QString& cwd, const QString& name) {
    LiveSession s = live(id, cwd, name);
    s.messagingSocketPath = sockets_.path() + u'/' + id + QStringLiteral(".sock");
    listeners_[id] = std::make_unique<AgentSocket>(*s.messagingSocketPath);
    EXPECT_TRUE(listeners_[id]->listening());
    return s;
  }
  // Lets the listeners read what was sent; the lines each got.
  QList<QJsonObject>& heard(const QString& id) {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return listeners_.at(id)->lines();
  }
  void syncAt(GroupAnnouncer& announcer, const QList<LiveSession>& sessions, qint64 ms) {
    announcer.sync(store_.groups(), sessions, start_.addMSecs(ms));
  }
  QString events(const QString& id) const {
    return QString::fromUtf8(testenv::readFile(root_ + QStringLiteral("/groups/") + id + QStringLiteral("/EVENTS.md")));
  }

  QString root_ = grouptest::freshRoot(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  QString memory_ = root_ + QStringLiteral("/group-announced.json");
  grouptest::TestClock clock_;
  QDateTime start_ = *clock_.now;
  WorkGroupStore store_{root_ + QStringLiteral("/groups"), clock_.function()};
  // In the test's home, which goes however the test ends; short enough for the sockets' paths.
  QTemporaryDir sockets_{testenv::home() + QStringLiteral("/ga-XXXXXX")};
  std::map<QString, std::unique_ptr<AgentSocket>> listeners_;
};

TEST_F(GroupAnnouncerTest, ANewMemberIsToldOnceTheGroupHeldStill) {
  const QList<LiveSession> team{agent("s1", "/w", "carla"), live("s2", "/w", "bruno"), live("s3", "/w", "ana")};
  store_.create(QStringLiteral("Backend"), team);
  GroupAnnouncer announcer(store_, memory_);
  for (qint64 ms : {0, 3000, 6000}) {
    syncAt(announcer, team, ms);
    EXPECT_TRUE(heard("s1").isEmpty()) << ms;
  }
  syncAt(announcer, team, 9000);
  ASSERT_EQ(heard("s1").size(), 1);
  const QJsonObject line = heard("s1").first();
  EXPECT_EQ(line["type"].toString(), QStringLiteral("user"));
  EXPECT_EQ(line["session_id"].toString(), QStringLiteral("s1"));
  EXPECT_EQ(line["message"].toObject()["role"].toString(), QStringLiteral("user"));
  EXPECT_EQ(content(line),
            kHead + QStringLiteral("You are in work group \"Backend\". With you: ana, bruno.\n") + kEmptyHint)
      << content(line).toStdString();
  EXPECT_EQ(line["priority"].toString(), QStringLiteral("next"));
  EXPECT_FALSE(line.contains("from"));
  EXPECT_FALSE(line.contains("msg_id"));
  for (const char* name : {"carla", "bruno", "ana"})
    EXPECT_TRUE(events("backend").contains(QString::fromUtf8(name) + QStringLiteral(" joined the group"))) << name;
  EXPECT_FALSE(events("backend").contains(QStringLiteral("came from")));

  // A new announcer over the same memory tells nobody again.
  GroupAnnouncer restarted(store_, memory_);
  for (qint64 ms : {12000, 15000, 18000, 21000}) syncAt(restarted, team, ms);
  EXPECT_EQ(heard("s1").size(), 1);
}

TEST_F(GroupAnnouncerTest, AChangeIsToldOnlyAfterSevenSeconds) {
  const QList<LiveSession> solo{agent("s1", "/w", "carla")};
  store_.create(QStringLiteral("Solo"), solo);
  GroupAnnouncer announcer(store_, memory_);
  syncAt(announcer, solo, 0);
  syncAt(announcer, solo, 6999);
  EXPECT_TRUE(heard("s1").isEmpty());
  EXPECT_FALSE(announcer.known().contains("s1"));
  syncAt(announcer, solo, 7000);
  ASSERT_EQ(heard("s1").size(), 1);
  EXPECT_TRUE(content(heard("s1").first()).contains(
      QStringLiteral("\"Solo\". You are its only member right now.\n")));
}

// A team of two after a relaunch, one member woken while the other sleeps: the woken one hears of
// the sleeper, not that it is alone; when the sleeper wakes it is told nothing (the group is the
// same), and nor is it when the sleeper sleeps again.
TEST_F(GroupAnnouncerTest, AWokenMemberBesideASleepingOneIsNotToldItIsAloneNorToldAgainWhenItWakes) {
  const LiveSession carla = agent("s1", "/w", "carla");
  const LiveSession bruno = live("s2", "/w", "bruno");
  store_.create(QStringLiteral("Pair"), {carla, bruno});
  GroupAnnouncer announcer(store_, memory_);
  for (qint64 ms : {0, 7000}) syncAt(announcer, {carla}, ms);
  ASSERT_EQ(heard("s1").size(), 1);
  EXPECT_EQ(content(heard("s1").takeFirst()),
            kHead + QStringLiteral("You are in work group \"Pair\". The other members are not running right now: bruno.\n") +
                kEmptyHint);
  for (qint64 ms : {10000, 17000, 24000}) syncAt(announcer, {carla, bruno}, ms);
  for (qint64 ms : {27000, 34000, 41000}) syncAt(announcer, {carla}, ms);
  EXPECT_TRUE(heard("s1").isEmpty()) << content(heard("s1").value(0)).toStdString();
  // What it was told survives a restart: a new announcer tells it nothing again.
  GroupAnnouncer restarted(store_, memory_);
  for (qint64 ms : {44000, 51000}) syncAt(restarted, {carla, bruno}, ms);
  EXPECT_TRUE(heard("s1").isEmpty());
}

// A relaunch brings every card back asleep: the first syncs see none of the members running, and
// the members then wake one by one, a peer still asleep. Nobody is told again what it was told
// before the relaunch; a member that really joined meanwhile is.
TEST_F(GroupAnnouncerTest, MembersWokenOneByOneAfterARelaunchAreNotToldAgain) {
  const LiveSession carla = agent("s1", "/w", "carla");
  const LiveSession bruno = agent("s2", "/v", "bruno");
  const WorkGroup pair = store_.create(QStringLiteral("Pair"), {carla, bruno});
  {
    GroupAnnouncer before(store_, memory_);
    for (qint64 ms : {0, 7000}) syncAt(before, {carla, bruno}, ms);
  }
  ASSERT_EQ(heard("s1").size(), 1);
  ASSERT_EQ(heard("s2").size(), 1);
  heard("s1").clear();
  heard("s2").clear();

  GroupAnnouncer relaunched(store_, memory_);
  for (qint64 ms : {10000, 13000, 16000, 19000}) syncAt(relaunched, {}, ms);
  for (qint64 ms : {22000, 25000, 28000, 31000}) syncAt(relaunched, {carla}, ms);
  for (qint64 ms : {34000, 37000, 40000, 43000}) syncAt(relaunched, {carla, bruno}, ms);
  EXPECT_TRUE(heard("s1").isEmpty()) << content(heard("s1").value(0)).toStdString();
  EXPECT_TRUE(heard("s2").isEmpty()) << content(heard("s2").value(0)).toStdString();

  // A third member moved in while the others sleep: each is told once, when it runs.
  const LiveSession ana = live("s3", "/u", "ana");
  store_.move("s3", "/u", QStringLiteral("ana"), pair.id);
  for (qint64 ms : {46000, 49000, 52000, 55000}) syncAt(relaunched, {carla, ana}, ms);
  ASSERT_EQ(heard("s1").size(), 1);
  EXPECT_EQ(content(heard("s1").first()),
            kHead + QStringLiteral("Work group \"Pair\" \u2014 joined: ana. With you: ana. Not running right now: bruno."));
  EXPECT_TRUE(heard("s2").isEmpty());
}

TEST_F(GroupAnnouncerTest, MovesPeersRenamesAndUndoneChanges) {
  LiveSession x = agent("x", "/w", "X");
  const LiveSession b = live("b", "/w", "b");
  const LiveSession c = live("c", "/w", "c");
  store_.create(QStringLiteral("A"), {x, b});
  store_.create(QStringLiteral("B"), {live("other", "/v", "o")});
  GroupAnnouncer announcer(store_, memory_);
  qint64 t = 0;
  const auto settle = [&](const QList<LiveSession>& sessions) {
    for (int i = 0; i < 4; ++i, t += 3000) syncAt(announcer, sessions, t);
  };
  settle({x, b});
  heard("x").clear();

  store_.move("x", "/w", QStringLiteral("X"), QStringLiteral("b"));
  settle({x, b});
  ASSERT_EQ(heard("x").size(), 1);
  const QString moved = content(heard("x").takeFirst());
  // B's other member, "o", is not among the running sessions.
  EXPECT_TRUE(moved.contains(QStringLiteral("You are in work group \"B\". You were moved here from \"A\". "
                                            "The other members are not running right now: o.\n")))
      << moved.toStdString();
  EXPECT_TRUE(events("a").contains(QStringLiteral("X left the group")));
  EXPECT_TRUE(events("b").contains(QStringLiteral("X joined the group (came from \u201CA\u201D)")));

  // Peers change: b goes, c comes (both made members of B).
  store_.move("b", "/w", QStringLiteral("b"), QStringLiteral("b"));
  settle({x, b});
  heard("x").clear();
  store_.move("b", "/w", QStringLiteral("b"), std::nullopt);
  store_.move("c", "/w", QStringLiteral("c"), QStringLiteral("b"));
  settle({x, b, c});
  ASSERT_EQ(heard("x").size(), 1);
  const QString peers = content(heard("x").takeFirst());
  EXPECT_EQ(peers, kHead + QStringLiteral("Work group \"B\" \u2014 joined: c; left: b. With you: c. Not running right now: o."))
      << peers.toStdString();

  // A rename alone: nothing sent, the memory takes the new name.
  store_.rename(QStringLiteral("b"), QStringLiteral("Renamed"));
  settle({x, b, c});
  EXPECT_TRUE(heard("x").isEmpty());
  EXPECT_TRUE(testenv::readFile(memory_).contains("\"Renamed\""));

  // Out and back within 5 s: nothing told, nothing logged.
  const QString eventsBefore = events("b");
  const QByteArray memoryBefore = testenv::readFile(memory_);
  store_.move("x", "/w", QStringLiteral("X"), std::nullopt);
  syncAt(announcer, {x, b, c}, t);
  store_.move("x", "/w", QStringLiteral("X"), QStringLiteral("b"));
  syncAt(announcer, {x, b, c}, t + 3000);
  settle({x, b, c});
  EXPECT_TRUE(heard("x").isEmpty());
  EXPECT_EQ(events("b"), eventsBefore);
  EXPECT_EQ(testenv::readFile(memory_), memoryBefore);
}

TEST_F(GroupAnnouncerTest, UnaddressableSessionsAreSettledAndEndedOnesForgotten) {
  const LiveSession quiet = live("q", "/w", "quiet");
  const LiveSession loose = live("loose", "/elsewhere", "free");
  store_.create(QStringLiteral("G"), {quiet});
  GroupAnnouncer announcer(store_, memory_);
  for (qint64 ms : {0, 7000}) syncAt(announcer, {quiet, loose}, ms);
  EXPECT_EQ(announcer.known().value("q").groupName, QStringLiteral("G"));
  EXPECT_FALSE(announcer.known().value("loose").groupId);
  EXPECT_TRUE(events("g").contains(QStringLiteral("quiet joined the group")));
  EXPECT_FALSE(events("g").contains(QStringLiteral("free")));
  // Nobody runs: the member of G keeps what it was told, the session in no group is forgotten;
  // once G is gone, so is its member's entry.
  syncAt(announcer, {}, 10000);
  EXPECT_EQ(announcer.known().keys(), QStringList{"q"});
  EXPECT_EQ(QJsonDocument::fromJson(testenv::readFile(memory_)).object().keys(), QStringList{"q"});
  store_.remove(QStringLiteral("g"));
  syncAt(announcer, {}, 13000);
  EXPECT_TRUE(announcer.known().isEmpty());
  EXPECT_EQ(testenv::readFile(memory_), QByteArray("{}"));
}

TEST(GroupAnnouncerTextTest, LeavingAndNothingToTell) {
  const GroupAnnouncer::Known none;
  const GroupAnnouncer::Known in{QStringLiteral("g"), QStringLiteral("G"), {"a"}};
  EXPECT_FALSE(GroupAnnouncer::mensagem(none, std::nullopt, true));
  EXPECT_FALSE(GroupAnnouncer::mensagem(none, none, true));
  EXPECT_FALSE(GroupAnnouncer::mensagem(in, in, false));
  EXPECT_EQ(GroupAnnouncer::mensagem(none, in, true),
            kHead + QStringLiteral("You are no longer in work group \"G\". Nothing else changed in your task \u2014 "
                                   "this only means the shared space of that group is no longer yours to write to."));
  const GroupAnnouncer::Known alone{QStringLiteral("g"), QStringLiteral("G"), {}};
  EXPECT_EQ(GroupAnnouncer::mensagem(alone, in, false),
            kHead + QStringLiteral("Work group \"G\" \u2014 left: a. You are its only member right now."));
  EXPECT_TRUE(GroupAnnouncer::mensagem(in, std::nullopt, false)->endsWith(
      QStringLiteral("\nRead what the group already agreed with `group_context`; record decisions with `group_note`. A "
                     "work group spans repositories, so it reaches teammates the per-project memory cannot.")));
}

}  // namespace

namespace {

TEST_F(GroupAnnouncerTest, AnUnreadableMemoryStartsEmptyAndIsReplaced) {
  const QByteArray bad[] = {"{\"s\":", "null", "[]", R"({"s":{"groupName":"G"}})", R"({"s":{"groupName":1,"peers":[]}})",
                            "{\"s\":{\"groupName\":\"\xff\",\"peers\":[]}}"};
  const LiveSession loose = live("loose", "/elsewhere", "free");
  for (const QByteArray& bytes : bad) {
    SCOPED_TRACE(bytes.toStdString());
    ASSERT_TRUE(testenv::writeFile(memory_, bytes));
    GroupAnnouncer announcer(store_, memory_);
    EXPECT_TRUE(announcer.known().isEmpty() || bytes.contains('\xff'));
    for (qint64 ms : {0, 7000}) syncAt(announcer, {loose}, ms);
    EXPECT_EQ(QJsonDocument::fromJson(testenv::readFile(memory_)).object().keys(), QStringList({"loose"}));
  }
}

TEST_F(GroupAnnouncerTest, OddDocumentsNeitherHangNorGrowPastTheirBound) {
  const WorkGroup g = store_.create(QStringLiteral("Odd"), {});
  const QString events = root_ + QStringLiteral("/groups/odd/EVENTS.md");
  const QByteArray cases[] = {QByteArray("# Events\0\0\n\nx\n", 14), "# Events\r\n\r\nx\r\n",
                              "# Events\n\n" + QByteArray(100 * 1024, 'y') + "\n"};
  for (const QByteArray& bytes : cases) {
    ASSERT_TRUE(testenv::writeFile(events, bytes));
    EXPECT_TRUE(store_.recordEvent(QStringLiteral("e"), g));
    const QByteArray after = testenv::readFile(events);
    EXPECT_TRUE(after.startsWith(bytes.left(8)));
    EXPECT_TRUE(after.endsWith("\xE2\x80\x94 e"));
    EXPECT_LE(store_.read(GroupDoc::events, g).size(), 8000 + 13);
  }
}

}  // namespace
