#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <map>

#include "alerts/alert_center.h"
#include "conflict_test_support.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

using conflicttest::summary;
using grouptest::AgentSocket;
using grouptest::live;

namespace {

const QString kHeadsUpTail = QStringLiteral(
    "\n\nNothing is blocked. Decide for yourself whether to coordinate \u2014 you can reach them with SendMessage, or "
    "use check_conflicts to see the full picture. If your change is narrow and unrelated to theirs, just "
    "continue.\n\nIf SendMessage rejects the bare name, call ListAgents first and copy the row exactly as printed "
    "\u2014 it may need a `name [ref]` form to disambiguate.");

QString headsUp(const QString& path, const QString& others) {
  return QStringLiteral(
             "[Heads-up from ambrel, not from your user: another live session is editing the same file as "
             "you.]\nFile: ") +
         path + QStringLiteral("\nAlso editing: ") + others + kHeadsUpTail;
}

class ConflictAnnouncementsTest : public ::testing::Test, protected conflicttest::DetectorFixture {
 protected:
  ConflictAnnouncementsTest() {
    // 10:00:00 UTC on the fixture's day.
    *clock.now = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    make();
    detector->onFileConflictAlert = [this](const QString& message) { alerts_.append(message); };
  }

  LiveSession agent(const QString& id, const QString& cwd, std::optional<QString> name) {
    LiveSession s = live(id, cwd, std::move(name));
    s.messagingSocketPath = sockets_.path() + u'/' + id + QStringLiteral(".sock");
    listeners_[id] = std::make_unique<AgentSocket>(*s.messagingSocketPath);
    return s;
  }
  QStringList heard(const QString& id) {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QStringList texts;
    for (const QJsonObject& line : listeners_.at(id)->lines())
      texts.append(line["message"].toObject()["content"].toString());
    return texts;
  }
  // Every session has been active just now and lists the file.
  void refresh(const QList<LiveSession>& sessions, const QString& file = QStringLiteral("/p/a.swift")) {
    QList<SessionSummary> summaries;
    for (const LiveSession& s : sessions) summaries.append(summary(s.sessionId, now(), {file}));
    detector->refresh(sessions, summaries);
  }
  QJsonObject memory() const { return QJsonDocument::fromJson(testenv::readFile(memoryFile)).object(); }

  // In the test's home, which goes however the test ends; short enough for the sockets' paths.
  QTemporaryDir sockets_{testenv::home() + QStringLiteral("/ca-XXXXXX")};
  std::map<QString, std::unique_ptr<AgentSocket>> listeners_;
  QStringList alerts_;
};

TEST_F(ConflictAnnouncementsTest, EachParticipantHearsOnceAnHourAndAgainWhenTheSetChanges) {
  const LiveSession s1 = agent("s2", "/p", "ana"), s2 = agent("s1", "/q", "bruno");
  refresh({s1, s2});
  EXPECT_EQ(heard("s2"), QStringList{headsUp("/p/a.swift", "bruno")});
  EXPECT_EQ(heard("s1"), QStringList{headsUp("/p/a.swift", "ana")});
  EXPECT_TRUE(memory().contains("/p/a.swift|s1,s2"));
  EXPECT_EQ(alerts_, QStringList{"ana, bruno touched `a.swift`"});

  clock.advance(3599);
  refresh({s1, s2});
  EXPECT_EQ(heard("s1").size(), 1);
  clock.advance(1);
  refresh({s1, s2});
  EXPECT_EQ(heard("s1").size(), 2);

  const LiveSession s3 = agent("s3abcdefghij", "/r", std::nullopt);
  clock.advance(3);
  refresh({s1, s2, s3});
  ASSERT_EQ(heard("s1").size(), 3);
  EXPECT_EQ(heard("s1").last(), headsUp("/p/a.swift", "#s3abcdef, ana"));
  EXPECT_TRUE(memory().contains("/p/a.swift|s1,s2,s3abcdefghij"));
  EXPECT_EQ(alerts_.last(), QStringLiteral("#s3abcdef, ana, bruno touched `a.swift`"));
}

TEST_F(ConflictAnnouncementsTest, OnlyReachableLiveParticipantsAreToldAndNamed) {
  const LiveSession reachable = agent("s1", "/p", "ana");
  LiveSession noSocket = live("s2", "/q", "bruno");
  LiveSession goneSocket = live("s3", "/r", "carla");
  goneSocket.messagingSocketPath = sockets_.path() + QStringLiteral("/missing.sock");
  refresh({reachable, noSocket, goneSocket});
  EXPECT_EQ(heard("s1"), QStringList{headsUp("/p/a.swift", "bruno, carla")});

  // The others are no longer live: the one left is told of nobody.
  const LiveSession alone = agent("t1", "/p", "ana");
  detector->refresh({alone}, {summary("t1", now(), {"/p/b.swift"}), summary("t2", now(), {"/p/b.swift"})});
  EXPECT_TRUE(heard("t1").isEmpty());
}

TEST_F(ConflictAnnouncementsTest, TheEventLineGoesToTheOneGroupTheGroupedParticipantsShare) {
  WorkGroupStore store(WorkGroupStore::defaultRoot());
  detector->setWorkGroups(&store);
  const LiveSession a = agent("g1", "/p", "ana"), b = agent("g2", "/q", "bruno"), c = agent("g3", "/r", "carla");
  const WorkGroup team = store.create(QStringLiteral("Team ") + folder.section(u'/', -1), {a, b});
  const WorkGroup other = store.create(QStringLiteral("Other ") + folder.section(u'/', -1), {c});
  const auto events = [&](const WorkGroup& g) {
    return QString::fromUtf8(testenv::readFile(store.root() + u'/' + g.id + QStringLiteral("/EVENTS.md")));
  };
  refresh({a, b}, QStringLiteral("/p/one.ts"));
  EXPECT_EQ(events(team).count(QStringLiteral("ana and bruno touched the same part of `one.ts`")), 1);
  // One participant grouped, the other in no group: the line goes to that group.
  const LiveSession loose = agent("g4", "/s", "dora");
  refresh({a, loose}, QStringLiteral("/p/two.ts"));
  EXPECT_EQ(events(team).count(QStringLiteral("ana and dora touched the same part of `two.ts`")), 1);
  // Two groups: no line anywhere.
  refresh({a, c}, QStringLiteral("/p/three.ts"));
  EXPECT_FALSE(events(team).contains(QStringLiteral("three.ts")));
  EXPECT_FALSE(events(other).contains(QStringLiteral("three.ts")));
}

TEST_F(ConflictAnnouncementsTest, OutsideTextIsEscapedAndTheAlertSpeaksTheInterfaceLanguage) {
  const LiveSession a = agent("e1", "/p", "ana"), b = agent("e2", "/q", "bru\nno");
  refresh({a, b}, QStringLiteral("/p/evil\nname.ts"));
  EXPECT_EQ(heard("e2"), QStringList{headsUp("/p/evil\\x0Aname.ts", "ana")});
  EXPECT_EQ(heard("e1"), QStringList{headsUp("/p/evil\\x0Aname.ts", "bru\\x0Ano")});
  EXPECT_EQ(alerts_.last(), QStringLiteral("ana, bru\\x0Ano touched `evil\\x0Aname.ts`"));

  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  detector->onFileConflictAlert = [](const QString& message) {
    AlertCenter::shared().record(AlertKind::fileConflict, message);
  };
  refresh({a, b}, QStringLiteral("/p/pt.ts"));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  const QByteArray feed = testenv::readFile(AlertCenter::file());
  EXPECT_TRUE(feed.contains("\"fileConflict\"")) << feed.constData();
  EXPECT_TRUE(QString::fromUtf8(feed).contains(QStringLiteral("ana, bru\\\\x0Ano mexeram em `pt.ts`"))) << feed.constData();
}

TEST_F(ConflictAnnouncementsTest, AcknowledgedConflictsStayQuietForTheHourWhileNewOnesAreTold) {
  const LiveSession a = agent("k1", "/p", "ana"), b = agent("k2", "/q", "bruno");
  // Published but not yet announced: a refresh with the sockets gone, then acknowledged.
  detector->setState({FileConflict{"/p/a.swift", {{"k1", FileConflict::Evidence::transcript}, {"k2", FileConflict::Evidence::transcript}}, now()}},
                     0, 0, 0, {});
  detector->acknowledgeCurrentConflicts(now());
  clock.advance(60);
  refresh({a, b});
  EXPECT_TRUE(heard("k1").isEmpty());
  refresh({a, b}, QStringLiteral("/p/new.swift"));
  EXPECT_EQ(heard("k1").size(), 1);
  EXPECT_EQ(detector->takeUnannounced(now()).size(), 0);
}

TEST_F(ConflictAnnouncementsTest, TheMemoryFileHoldsSecondsSince2001AndIsWrittenOnlyWhenItChanges) {
  *clock.now = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC);
  make();
  detector->setState({FileConflict{"/p/a", {{"x", FileConflict::Evidence::transcript}, {"y", FileConflict::Evidence::transcript}}, now()}},
                     0, 0, 0, {});
  detector->acknowledgeCurrentConflicts(now());
  EXPECT_EQ(testenv::readFile(memoryFile), QByteArray(R"({"/p/a|x,y":10})"));

  const QDateTime written = grouptest::modified(memoryFile);
  QThread::msleep(20);
  detector->refresh({}, {});
  detector->refresh({}, {});
  EXPECT_EQ(grouptest::modified(memoryFile), written);
}

TEST_F(ConflictAnnouncementsTest, AnUnreadableOrStaleMemoryIsReplaced) {
  const struct {
    const char* name;
    QByteArray file;
    QByteArray afterLoad;    // what the file holds once the detector is made
    QByteArray afterRefresh;
  } cases[] = {
      {"not JSON", "{broken", "{broken", "{}"},
      {"strings", R"({"/p/a|x,y":"soon"})", R"({"/p/a|x,y":"soon"})", "{}"},
      {"null", "null", "null", "{}"},
      {"an entry older than an hour", R"({"/old|x,y":1,"/new|x,y":788954000})", R"({"/new|x,y":788954000})",
       R"({"/new|x,y":788954000})"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testenv::writeFile(memoryFile, c.file));
    make();
    EXPECT_EQ(testenv::readFile(memoryFile), c.afterLoad) << c.name;
    detector->refresh({}, {});
    EXPECT_EQ(testenv::readFile(memoryFile), c.afterRefresh) << c.name;
  }
}

}  // namespace
