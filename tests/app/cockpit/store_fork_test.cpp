#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "git_fixture.h"
#include "store_fixture.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/worktree_ledger.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"

namespace {

class StoreForkTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The repository's parent is reached through a symbolic link, so that the path git answers
    // with and the one with links resolved differ.
    QDir().mkpath(git_.path("real"));
    ASSERT_TRUE(QFile::link(git_.path("real"), git_.path("link")));
    git_.makeRepo(QStringLiteral("real/app"));
    mainRoot_ = git_.path("link/app");
  }
  void TearDown() override {
    GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
    StoreFixture::TearDown();
  }
  // The card opened besides those there were, once there is one.
  static CockpitSession* waitForNewCard(CockpitStore& store, qsizetype before) {
    const QList<CockpitSession*> earlier = store.registry().sessions();
    if (!eventually([&] { return store.registry().sessions().size() > before; })) return nullptr;
    for (CockpitSession* card : store.registry().sessions())
      if (!earlier.contains(card)) return card;
    return nullptr;
  }
  static QString sessionIdOf(CockpitStore& store, const CockpitSession& card) {
    return store.live().resolved().value(card.id()).sessionId;
  }
  static QByteArray transcriptOf(const QString& session) {
    const auto path = CCTranscript::resolvePath(std::nullopt, session);
    return path ? testenv::readFile(*path) : QByteArray();
  }
  static CockpitSession* named(CockpitStore& store, const QString& name) {
    for (CockpitSession* card : store.registry().sessions())
      if (card->requestedName() == name) return card;
    return nullptr;
  }
  // The card's agent runs on a session of its own whose conversation holds `kept` and not `left`.
  static void expectOwnConversation(const CockpitSession& card, const QByteArray& kept, const QByteArray& left) {
    const Resumed resumed = resumedBy(card);
    EXPECT_FALSE(resumed.fork) << "forked its parent again";
    const QByteArray conversation = transcriptOf(resumed.session);
    EXPECT_TRUE(conversation.contains(kept)) << resumed.session.toStdString();
    EXPECT_FALSE(conversation.contains(left)) << "the parent's later turn reached the fork";
  }

  GitFixture git_;
  QString mainRoot_;
};

TEST_F(StoreForkTest, AForkWithoutALiveSessionIsNoneAndWritesNothing) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* origin = openAgent(*store, folder("api"));
  ASSERT_NE(origin, nullptr);
  const QByteArray before = cockpitBytes();
  EXPECT_EQ(store->forks().fork(*origin), nullptr);
  EXPECT_EQ(store->registry().sessions().size(), 1);
  EXPECT_EQ(cockpitBytes(), before);
}

TEST_F(StoreForkTest, AForkResumesTheOriginsSessionBesideItAndCarriesItsSettingsButNotItsNoteOrSupervisor) {
  auto store = makeStore();
  restore(*store);
  CockpitSession::Creation made;
  made.cwd = folder("c");
  made.name = QStringLiteral("c");
  addCard(*store, made, false);
  CockpitSession* origin = pairedAgent(*store, folder("api"));
  ASSERT_NE(origin, nullptr);
  made.cwd = folder("b");
  made.name = QStringLiteral("b");
  addCard(*store, made, false);
  made.name = QStringLiteral("a");
  addCard(*store, made, false);
  origin->setVaultIds({QStringLiteral("v1")});
  origin->setNoteId(QStringLiteral("note-1"));
  const QString originSession = sessionIdOf(*store, *origin);

  CockpitSession* fork = store->forks().fork(*origin);
  ASSERT_NE(fork, nullptr);
  QStringList order;
  for (const CockpitSession* card : store->registry().sessions()) order.append(card->requestedName());
  EXPECT_EQ(order, (QStringList{"a", "b", "api", "api-fork", "c"}));
  EXPECT_EQ(store->focus().activeTerminal(), fork->id());
  EXPECT_EQ(fork->vaultIds(), QStringList{"v1"});
  EXPECT_FALSE(fork->noteId().has_value());
  EXPECT_TRUE(fork->ambrel().isOff());
  ASSERT_TRUE(waitForAgent(*fork));
  const QStringList args = argv(fork->terminal()->processId());
  const qsizetype resume = args.indexOf(QStringLiteral("--resume"));
  ASSERT_GE(resume, 0);
  EXPECT_EQ(args.value(resume + 1), originSession);
  EXPECT_TRUE(args.contains(QStringLiteral("--fork-session")));
  // Until the fork pairs with its own session, its slot still forks rather than resuming the origin's.
  bool slotForks = false;
  for (const QJsonValue& slot : writtenSlots())
    if (slot.toObject().value("localId").toString() == uuidText(fork->id()))
      slotForks = slot.toObject().value("forkFromResume").toBool();
  EXPECT_TRUE(slotForks);

  // The second fork of api is api-fork2, not api-fork-fork.
  CockpitSession* second = store->forks().fork(*origin);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->requestedName(), QStringLiteral("api-fork2"));
  EXPECT_EQ(store->registry().sessions().indexOf(second), store->registry().sessions().indexOf(origin) + 1);
}

// The fork the user just made is the card they see: with its origin alone in the window it takes
// the full view (and the keyboard with it); in the grid the full view stays closed.
TEST_F(StoreForkTest, AForkOfTheCardInFullViewTakesTheFullView) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* origin = pairedAgent(*store, folder("api"));
  ASSERT_NE(origin, nullptr);
  CockpitSession* inGrid = store->forks().fork(*origin);
  ASSERT_NE(inGrid, nullptr);
  EXPECT_EQ(store->layout().focused(), std::nullopt);
  EXPECT_EQ(store->focus().activeTerminal(), inGrid->id());

  store->layout().enterFullView(origin->id());
  CockpitSession* shown = store->forks().fork(*origin);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(store->layout().focused(), shown->id());
  EXPECT_EQ(store->focus().activeTerminal(), shown->id());
}

TEST_F(StoreForkTest, AWorktreeForkIsRecordedUnderTheResolvedPathAndItsAgentIsToldOnce) {
  auto store = makeStore();
  restore(*store);
  ToastLog toasts;
  CockpitSession* origin = pairedAgent(*store, folder("api"));
  ASSERT_NE(origin, nullptr);
  const QString originSession = sessionIdOf(*store, *origin);
  store->forks().forkIntoWorktree(*origin, QStringLiteral("feature/login"), QStringLiteral("main"), mainRoot_);
  CockpitSession* fork = waitForNewCard(*store, 1);
  ASSERT_NE(fork, nullptr);

  // The worktree core answers with the folder's links resolved: the card's folder is that answer.
  const QString real = git_.path("real/app-worktrees/feature-login");
  EXPECT_EQ(fork->cwd(), real);
  EXPECT_TRUE(git_.git(mainRoot_, {"worktree", "list", "--porcelain"}).contains("worktree " + real));
  const auto origin_ = WorktreeLedger::shared().origins().value(real);
  EXPECT_EQ(origin_.branch, QStringLiteral("feature/login"));
  EXPECT_EQ(origin_.base, QStringLiteral("main"));
  EXPECT_EQ(origin_.forkedFrom, originSession);
  EXPECT_TRUE(toasts.contains(fork->requestedName()));

  ASSERT_TRUE(waitForAgent(*fork));
  const qint32 forkPid = fork->terminal()->processId();
  ASSERT_TRUE(tickUntil(*store, [&] { return socketLog(forkPid).endsWith('\n'); }));
  const QString cwd = store->live().resolved().value(fork->id()).cwd;
  const QJsonObject line = QJsonDocument::fromJson(socketLog(forkPid).trimmed()).object();
  const QString text = line.value("message").toObject().value("content").toString();
  EXPECT_EQ(text.toStdString(),
            CardForks::worktreeNoticeText(cwd, QStringLiteral("feature/login"), origin->cwd()).toStdString());
  EXPECT_EQ(line.value("priority").toString(), QStringLiteral("next"));
  EXPECT_TRUE(text.contains(QStringLiteral("working") + QString(17, ' ') + QStringLiteral("directory is now `")));
  EXPECT_TRUE(text.contains(QStringLiteral("old tree \u2014 re-resolve") + QString(17, ' ') + QStringLiteral("them")));
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(socketLog(forkPid).count('\n'), 1) << "told once: " << socketLog(forkPid).toStdString();
  EXPECT_TRUE(socketLog(origin->terminal()->processId()).isEmpty());
  EXPECT_TRUE(CockpitStoreProbe::worktreeNotice(*store).isEmpty());
}

TEST_F(StoreForkTest, ABadBranchNameOpensNoCardAndRecordsNothing) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* origin = pairedAgent(*store, folder("api"));
  ASSERT_NE(origin, nullptr);
  for (const QString& branch : {QStringLiteral("-x"), QStringLiteral("x\n")}) {
    ToastLog toasts;
    store->forks().forkIntoWorktree(*origin, branch, QStringLiteral("main"), mainRoot_);
    ASSERT_TRUE(eventually([&] { return !toasts.messages.isEmpty(); })) << branch.toStdString();
    EXPECT_TRUE(toasts.contains(localized(QStringLiteral("Picker Name Invalid"))));
    EXPECT_EQ(store->registry().sessions().size(), 1);
    for (const QString& key : WorktreeLedger::shared().origins().keys()) EXPECT_FALSE(key.startsWith(git_.root()));
    EXPECT_FALSE(QFileInfo::exists(git_.path("real/app-worktrees")));
  }
}

TEST_F(StoreForkTest, WhileGitRunsTheOriginMayCloseAndTheStoreMayQuit) {
  // A git that takes a second for every command.
  const QString slowGit = git_.path("slow-git");
  GitFixture::writeScript(slowGit, "#!/bin/sh\nsleep 1\nexec /usr/bin/git \"$@\"\n");
  GitWorktrees::setGitPath(slowGit);
  struct Case {
    const char* what;
    bool quit;
  };
  for (const Case c : {Case{"origin closed", false}, Case{"store quit", true}}) {
    SCOPED_TRACE(c.what);
    auto store = makeStore();
    restore(*store);
    CockpitSession* origin = pairedAgent(*store, folder("api"));
    ASSERT_NE(origin, nullptr);
    const QString from = origin->cwd();
    const QString branch = c.quit ? QStringLiteral("quit") : QStringLiteral("closed");
    store->forks().forkIntoWorktree(*origin, branch, QStringLiteral("main"), mainRoot_);
    const QString real = git_.path("real/app-worktrees/") + branch;
    if (c.quit) {
      store->terminateAll();
      ASSERT_TRUE(eventually([&] { return WorktreeLedger::shared().origins().contains(real); }));
      EXPECT_TRUE(store->registry().sessions().isEmpty());
      EXPECT_TRUE(QFileInfo(real).isDir()) << "the worktree made is kept and recorded";
      continue;
    }
    store->lifecycle().close(*origin);
    CockpitSession* fork = waitForNewCard(*store, 0);
    ASSERT_NE(fork, nullptr);
    EXPECT_EQ(store->registry().sessions().size(), 1);
    EXPECT_EQ(CockpitStoreProbe::worktreeNotice(*store).value(fork->id()).from, from);
    store->terminateAll();
  }
}

// The fork keeps the conversation it showed when it was made: it runs on a session of its own, cut
// where its origin's conversation stood, and what the origin says afterwards stays out of it asleep
// and woken, restarted in place, and after the app quit and came back.
TEST_F(StoreForkTest, TheOriginsLaterTurnsStayOutOfTheForkAcrossSleepRestartAndQuit) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* origin = pairedAgent(*store, folder("api"));
  ASSERT_NE(origin, nullptr);
  const QString parent = sessionIdOf(*store, *origin);
  appendRecord(origin->cwd(), parent, QStringLiteral("p-1"), QStringLiteral("remember the word apple"));
  CockpitSession* fork = store->forks().fork(*origin);
  ASSERT_NE(fork, nullptr);
  ASSERT_TRUE(waitForAgent(*fork));
  const MadeFrom made = madeFrom(resumedBy(*fork).session);
  EXPECT_EQ(made.source, parent);
  EXPECT_EQ(made.point, QStringLiteral("p-1")) << "cut where the origin stood when the fork was made";
  expectOwnConversation(*fork, "apple", "PELICAN");
  appendRecord(origin->cwd(), parent, QStringLiteral("p-2"), QStringLiteral("I will remember the word PELICAN"));

  store->lifecycle().sleep(*fork);
  store->restore().wakeIfNeeded(fork->id());
  ASSERT_TRUE(waitForAgent(*fork));
  {
    SCOPED_TRACE("asleep and woken");
    expectOwnConversation(*fork, "apple", "PELICAN");
  }

  fork = store->relaunches().relaunch(*fork);
  ASSERT_NE(fork, nullptr);
  ASSERT_TRUE(eventually([&] { return fork->terminal()->processId() > 0; }));
  ASSERT_TRUE(waitForAgent(*fork));
  {
    SCOPED_TRACE("restarted in place");
    expectOwnConversation(*fork, "apple", "PELICAN");
  }

  const QString name = fork->requestedName();
  store->terminateAll();
  store.reset();
  auto again = makeStore();
  restore(*again);
  CockpitSession* back = named(*again, name);
  ASSERT_NE(back, nullptr);
  again->restore().wakeIfNeeded(back->id());
  ASSERT_TRUE(waitForAgent(*back));
  SCOPED_TRACE("quit and relaunched");
  expectOwnConversation(*back, "apple", "PELICAN");
  again->terminateAll();
}

// A fork the cockpit file keeps without a session of its own (its making failed, or the file is
// older) keeps the point it was made at: woken, it is cut there. When even that cannot be done and
// its parent has moved on since, it starts as a fork of the parent as it is now and says so.
TEST_F(StoreForkTest, AForkWithoutASessionOfItsOwnIsCutWhereItWasMadeOrSaysItsParentMovedOn) {
  const QString api = folder("api");
  appendRecord(api, QStringLiteral("parent-1"), QStringLiteral("p-1"), QStringLiteral("remember the word apple"));
  appendRecord(api, QStringLiteral("parent-1"), QStringLiteral("p-2"), QStringLiteral("I will remember the word PELICAN"));
  const auto slot = [&](const char* name, const char* point) {
    return QJsonObject{{"cwd", api}, {"name", name}, {"resume", QStringLiteral("own-%1").arg(name)},
                       {"forkParent", "parent-1"}, {"forkPoint", point}};
  };
  writeCockpit({{"slots", QJsonArray{slot("kept", "p-1"), slot("lost", "p-gone")}}});
  auto store = makeStore();
  restore(*store);
  ToastLog toasts;
  const QString movedOn = localizedFormat(QStringLiteral("Cockpit Fork Parent Moved On"), {QStringLiteral("lost")});

  CockpitSession* kept = named(*store, QStringLiteral("kept"));
  ASSERT_NE(kept, nullptr);
  store->restore().wakeIfNeeded(kept->id());
  ASSERT_TRUE(waitForAgent(*kept));
  EXPECT_EQ(madeFrom(resumedBy(*kept).session).point, QStringLiteral("p-1"));
  expectOwnConversation(*kept, "apple", "PELICAN");

  CockpitSession* lost = named(*store, QStringLiteral("lost"));
  ASSERT_NE(lost, nullptr);
  store->restore().wakeIfNeeded(lost->id());
  ASSERT_TRUE(waitForAgent(*lost));
  const Resumed resumed = resumedBy(*lost);
  EXPECT_EQ(resumed.session, QStringLiteral("parent-1"));
  EXPECT_TRUE(resumed.fork);
  EXPECT_TRUE(testenv::waitUntil([&] { return toasts.messages.contains(movedOn); }, std::chrono::seconds(10)))
      << toasts.messages.join('\n').toStdString();
  EXPECT_FALSE(toasts.messages.contains(localizedFormat(QStringLiteral("Cockpit Fork Parent Moved On"), {QStringLiteral("kept")})));
  store->terminateAll();
}

}  // namespace
