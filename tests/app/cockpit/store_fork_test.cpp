#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "card/cockpit_session.h"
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

}  // namespace
