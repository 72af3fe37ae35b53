#include <QFile>
#include <QDir>
#include <QProcess>
#include <csignal>

#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_resume.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"

namespace {

using Outcome = CardResume::ResumeOutcome;

class StoreResumeTest : public StoreFixture {
 protected:
  // Resumes and waits for the answer.
  static std::optional<Outcome> resume(CockpitStore& store, const QString& sessionId, const QString& cwd,
                                       const QString& name) {
    std::optional<Outcome> outcome;
    store.resume().resumeFromCatalog(sessionId, cwd, name, [&outcome](Outcome answer) { outcome = answer; });
    if (!eventually([&] { return outcome.has_value(); })) return std::nullopt;
    return outcome;
  }
  static bool alive(qint64 pid) { return ::kill(pid_t(pid), 0) == 0; }
};

TEST_F(StoreResumeTest, ASessionACardHoldsIsOnlyBroughtForward) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* live = pairedAgent(*store, folder("api"), false);
  ASSERT_NE(live, nullptr);
  CockpitSession::Creation held;
  held.cwd = folder("old");
  held.name = QStringLiteral("old");
  held.resumeSessionId = QStringLiteral("s-old");
  CockpitSession* deferred = addCard(*store, held, false);
  int asked = 0;
  store->resume().askResumeConflict = [&asked](const LiveSession&) { ++asked; return ResumeConflict::Decision::cancel; };
  const quint64 inode = cockpitInode();
  struct Case {
    const char* what;
    QString sessionId;
    CockpitSession* card;
  };
  for (const Case& c : {Case{"as its resume id", QStringLiteral("s-old"), deferred},
                        Case{"as its live session", store->live().resolved().value(live->id()).sessionId, live}}) {
    const auto outcome = resume(*store, c.sessionId, folder("x"), QStringLiteral("x"));
    ASSERT_TRUE(outcome.has_value()) << c.what;
    EXPECT_EQ(outcome->kind, Outcome::Kind::alreadyOpen) << c.what;
    EXPECT_EQ(outcome->card, c.card) << c.what;
    EXPECT_EQ(store->layout().focused(), c.card->id()) << c.what;
  }
  EXPECT_EQ(store->registry().sessions().size(), 2);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(cockpitInode(), inode) << "nothing persisted";
}

TEST_F(StoreResumeTest, IdsThatAreNoPlainSessionIdStartNothing) {
  auto store = makeStore();
  restore(*store);
  for (const QString& id : {QStringLiteral("--x"), QStringLiteral("../x"), QString()}) {
    const auto outcome = resume(*store, id, folder("api"), QStringLiteral("api"));
    ASSERT_TRUE(outcome.has_value()) << id.toStdString();
    EXPECT_EQ(outcome->kind, Outcome::Kind::cancelled) << id.toStdString();
  }
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  EXPECT_TRUE(QDir(testenv::home() + QStringLiteral("/.fake-claude")).entryList({"*.json"}).isEmpty());
}

// The conflict is an agent of the session running in a terminal of its own, outside the store.
TEST_F(StoreResumeTest, ALiveProcessOfTheSessionIsForkedFromOrTakenOver) {
  struct Case {
    const char* what;
    ResumeConflict::Decision answer;
    Outcome::Kind kind;
    QString name;
    bool forks;
    bool outsideKeepsRunning;
  };
  const Case cases[] = {
      {"fork", ResumeConflict::Decision::fork, Outcome::Kind::opened, "api-fork", true, true},
      {"take over", ResumeConflict::Decision::takeOver, Outcome::Kind::opened, "api", false, false},
      {"cancel", ResumeConflict::Decision::cancel, Outcome::Kind::cancelled, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString sessionId = QStringLiteral("s-%1").arg(int(c.answer));
    CockpitSession::Creation running;
    running.cwd = folder("api");
    running.name = QStringLiteral("outside");
    running.resumeSessionId = sessionId;
    auto outside = makeCard(running);
    ASSERT_TRUE(startAndWaitForAgent(*outside));
    const pid_t outsidePid = outside->terminal()->processId();

    QFile::remove(cockpitPath());  // each case starts without the cards of the one before
    auto store = makeStore();
    restore(*store);
    QList<qint32> askedAbout;
    store->resume().askResumeConflict = [&](const LiveSession& live) {
      askedAbout.append(live.pid);
      return c.answer;
    };
    const auto outcome = resume(*store, sessionId, folder("api"), QStringLiteral("api"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(askedAbout, QList<qint32>{outsidePid});
    EXPECT_EQ(outcome->kind, c.kind);
    if (c.kind == Outcome::Kind::cancelled) {
      EXPECT_TRUE(store->registry().sessions().isEmpty());
    } else {
      ASSERT_TRUE(outcome->card);
      CockpitSession* card = outcome->card;
      EXPECT_EQ(store->registry().sessions().value(0), card);
      EXPECT_EQ(card->requestedName(), c.name);
      EXPECT_TRUE(card->ambrel().isOff());
      EXPECT_FALSE(card->launchGroupId().has_value());
      ASSERT_TRUE(waitForAgent(*card));
      const QStringList args = argv(card->terminal()->processId());
      EXPECT_EQ(args.value(args.indexOf(QStringLiteral("--resume")) + 1), sessionId);
      EXPECT_EQ(args.contains(QStringLiteral("--fork-session")), c.forks);
      if (!c.outsideKeepsRunning) {
        EXPECT_TRUE(reaped(outsidePid) || !alive(outsidePid)) << "ended before the card";
      }
    }
    if (c.outsideKeepsRunning) {
      EXPECT_TRUE(alive(outsidePid));
    }
    store->terminateAll();
  }
}

TEST_F(StoreResumeTest, AProcessThatIgnoresTheSignalFailsTheTakeoverAndKeepsRunning) {
  QProcess stubborn;
  // It tells when the signal is ignored: a signal sent before would end it.
  stubborn.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("trap '' TERM; echo ready; sleep 60")});
  ASSERT_TRUE(stubborn.waitForStarted());
  ASSERT_TRUE(eventually([&] { return stubborn.waitForReadyRead(100) || stubborn.bytesAvailable() > 0; }));
  const qint64 pid = stubborn.processId();
  const auto started = SessionRegistry::processStart(qint32(pid));
  ASSERT_TRUE(started.has_value());
  writeSessionRecord(qint32(pid), {{"pid", pid}, {"sessionId", "s-stubborn"}, {"cwd", folder("api")},
                                   {"startedAt", started->toMSecsSinceEpoch()}, {"kind", "interactive"}});
  auto store = makeStore();
  restore(*store);
  ToastLog toasts;
  store->resume().askResumeConflict = [](const LiveSession&) { return ResumeConflict::Decision::takeOver; };
  const auto outcome = resume(*store, QStringLiteral("s-stubborn"), folder("api"), QStringLiteral("api"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->kind, Outcome::Kind::cancelled);
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  EXPECT_TRUE(eventually([&] { return toasts.contains(QString::number(pid)); }));
  EXPECT_TRUE(alive(pid)) << "still running after the 5 s wait";
  ::kill(pid_t(pid), SIGKILL);
  stubborn.waitForFinished();
}

}  // namespace
