#include "card/cockpit_session.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "store_fixture.h"

namespace {

using Program = CockpitPrefs::Program;

class StoreCloseTest : public StoreFixture {
 protected:
  static QStringList slotIds() {
    QStringList ids;
    for (const QJsonValue& slot : writtenSlots()) ids.append(slot.toObject().value(QStringLiteral("localId")).toString());
    return ids;
  }
  // Types a line so that the fake writes the session's transcript.
  static bool giveTranscript(CockpitSession& card, const QString& sessionId) {
    card.terminal()->send(QByteArrayView("hello\r"));
    const QString path = transcriptPath(card.cwd(), sessionId);
    return eventually([&] { return QFile::exists(path); });
  }
  static void useVaults() {
    EnvVault generic, gateway;
    generic.id = generic.name = QStringLiteral("plain");
    generic.kind = VaultKind::generic;
    gateway.id = gateway.name = QStringLiteral("gw");
    gateway.kind = VaultKind::gateway;
    EnvVaultStore::shared().setVaults({generic, gateway});
  }
};

TEST_F(StoreCloseTest, ClosingAParentEndsItsDrawerShellsAndRemembersItsFolder) {
  useVaults();
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  CockpitSession* first = store->openChildTerminal(*parent);
  CockpitSession* second = store->openChildTerminal(*parent);
  CockpitSession* shell = openShell(*store, parent->cwd());
  store->setVaultIds({QStringLiteral("plain"), QStringLiteral("gw")}, *parent);
  const QString note = store->noteId(*parent);
  // Forgotten again, so that what the folder remembers afterwards comes from the close.
  store->prefs().rememberNote(std::nullopt, parent->cwd(), Program::agent);
  store->prefs().rememberVaults({}, parent->cwd(), Program::agent);
  const QList<pid_t> pids{parent->terminal()->processId(), first->terminal()->processId(),
                          second->terminal()->processId()};
  for (pid_t pid : pids) ASSERT_GT(pid, 0);
  const QStringList ids{uuidText(parent->id()), uuidText(first->id()), uuidText(second->id())};
  ASSERT_EQ(slotIds().size(), 4);

  store->close(*parent);
  EXPECT_EQ(store->sessions(), QList<CockpitSession*>{shell});
  EXPECT_EQ(store->prefs().vaults(shell->cwd(), Program::shell), QStringList{}) << "the drawer shells had none";
  for (pid_t pid : pids) EXPECT_TRUE(eventually([&] { return reaped(pid); })) << pid;
  EXPECT_EQ(slotIds(), QStringList{uuidText(shell->id())});
  for (const QString& id : ids) EXPECT_FALSE(slotIds().contains(id));
  EXPECT_TRUE(store->terminalDrawerOpen().isEmpty());
  EXPECT_TRUE(store->activeChildTerminal().isEmpty());
  EXPECT_EQ(store->activeTerminal(), shell->id());

  EXPECT_EQ(store->prefs().vaults(shell->cwd(), Program::agent), QStringList{"plain"});
  EXPECT_EQ(store->prefs().note(shell->cwd(), Program::agent), note);
  // A shell card remembers under the folder's shell key; one without vaults clears that memory.
  CockpitSession* bare = openShell(*store, shell->cwd());
  store->setVaultIds({QStringLiteral("shell-only")}, *shell);
  store->prefs().rememberVaults({}, shell->cwd(), Program::shell);
  store->close(*shell);
  EXPECT_EQ(store->prefs().vaults(bare->cwd(), Program::shell), QStringList{"shell-only"});
  EXPECT_EQ(store->prefs().vaults(bare->cwd(), Program::agent), QStringList{"plain"});
  store->close(*bare);
  EXPECT_EQ(store->prefs().vaults(bare->cwd(), Program::shell), QStringList{}) << "no vaults clear the memory";
  EXPECT_EQ(store->prefs().vaults(bare->cwd(), Program::agent), QStringList{"plain"});
}

TEST_F(StoreCloseTest, ClosingACardTakesItOutOfEveryLinkAndView) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* a = openShell(*store, folder("a"));
  CockpitSession* b = openShell(*store, folder("b"));
  CockpitSession* c = openShell(*store, folder("c"));
  ASSERT_TRUE(store->link(a->id(), b->id()) && store->link(b->id(), c->id()));
  store->setSelected({a->id(), b->id()});
  store->setFocused(b->id());
  store->setFloatedSessionId(b->id());
  store->setActiveTerminal(b->id());
  store->close(*b);
  EXPECT_TRUE(store->links().isEmpty());
  EXPECT_TRUE(store->downstream(a->id()).isEmpty());
  EXPECT_EQ(store->selected(), QSet<QUuid>{a->id()});
  EXPECT_EQ(store->focused(), std::nullopt);
  EXPECT_EQ(store->floatedSessionId(), std::nullopt);
  EXPECT_EQ(store->activeTerminal(), std::nullopt);
  EXPECT_EQ(store->sessions(), (QList<CockpitSession*>{c, a}));
}

TEST_F(StoreCloseTest, ClosingTheActiveChildDirectlyLeavesTheParentWithoutOne) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openShell(*store, folder("api"));
  CockpitSession* older = store->openChildTerminal(*parent);
  CockpitSession* newer = store->openChildTerminal(*parent);
  ASSERT_EQ(store->activeChildTerminal().value(parent->id()), newer->id());
  store->close(*newer);
  EXPECT_FALSE(store->activeChildTerminal().contains(parent->id()));
  EXPECT_EQ(store->activeChild(parent->id()), older) << "the drawer shows the first remaining child";
}

TEST_F(StoreCloseTest, SleepStoresTheLiveSessionAndHandsTheDrawerOnToAnAwakeSibling) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  agent->setResumeSessionId(QStringLiteral("an-older-session"));
  CockpitSession* c1 = store->openChildTerminal(*agent);
  CockpitSession* c2 = store->openChildTerminal(*agent);
  CockpitSession* c3 = store->openChildTerminal(*agent);
  ASSERT_TRUE(tick(*store));
  const QString live = store->resolved().value(agent->id()).sessionId;
  ASSERT_FALSE(live.isEmpty());
  ASSERT_TRUE(giveTranscript(*agent, live));
  ASSERT_EQ(store->activeChildTerminal().value(agent->id()), c3->id());

  store->sleep(*c2);  // not the active child: the drawer keeps c3
  EXPECT_EQ(store->activeChildTerminal().value(agent->id()), c3->id());
  store->sleep(*c3);  // c2 sleeps: the first awake other child is c1
  EXPECT_EQ(store->activeChildTerminal().value(agent->id()), c1->id());
  store->sleep(*c1);
  EXPECT_FALSE(store->activeChildTerminal().contains(agent->id()));

  const pid_t pid = agent->terminal()->processId();
  store->setFocused(agent->id());
  store->sleep(*agent);
  EXPECT_TRUE(agent->isDeferred());
  EXPECT_EQ(agent->state().kind, CockpitSession::State::Kind::starting);
  EXPECT_EQ(agent->resumeSessionId(), live);
  EXPECT_FALSE(store->resolved().contains(agent->id()));
  EXPECT_FALSE(store->samples().contains(agent->id()));
  EXPECT_EQ(store->focused(), std::nullopt);
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  EXPECT_EQ(store->sessions().size(), 4) << "sleeping cards stay";
  const QJsonArray slots = writtenSlots();
  ASSERT_EQ(slots.size(), 4);
  EXPECT_EQ(slots.last().toObject().value(QStringLiteral("resume")).toString(), live);
}

TEST_F(StoreCloseTest, APairedForkThatSleptWakesOnItsOwnSession) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  writeTranscript(api, QStringLiteral("source-session"));
  const CockpitSession::Creation fork = forkOf(api, QStringLiteral("source-session"));
  CockpitSession* card = addCard(*store, fork);
  ASSERT_TRUE(waitForAgent(*card));
  ASSERT_TRUE(argv(card->terminal()->processId()).contains(QStringLiteral("--fork-session")));
  ASSERT_TRUE(tick(*store));
  const QString own = store->resolved().value(card->id()).sessionId;
  ASSERT_FALSE(own.isEmpty());
  ASSERT_NE(own, QStringLiteral("source-session"));
  ASSERT_TRUE(giveTranscript(*card, own));

  store->sleep(*card);
  EXPECT_EQ(card->resumeSessionId(), own);
  EXPECT_FALSE(card->forkFromResume());
  const QJsonObject slot = writtenSlots().first().toObject();
  EXPECT_EQ(slot.value(QStringLiteral("resume")).toString(), own);
  EXPECT_FALSE(slot.contains(QStringLiteral("forkFromResume")));
  const quint64 inode = cockpitInode();
  store->sleep(*card);
  EXPECT_EQ(cockpitInode(), inode) << "a second sleep writes nothing";

  store->wakeIfNeeded(card->id());
  ASSERT_TRUE(waitForAgent(*card));
  const QStringList words = argv(card->terminal()->processId());
  const qsizetype resume = words.indexOf(QStringLiteral("--resume"));
  ASSERT_GE(resume, 0);
  EXPECT_EQ(words.value(resume + 1), own);
  EXPECT_FALSE(words.contains(QStringLiteral("--fork-session")));
}

TEST_F(StoreCloseTest, AnExitedCardSleepsBackToStartingAndKeepsAnUnconfirmedResumeId) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  agent->setResumeSessionId(QStringLiteral("no-transcript-here"));
  agent->terminal()->send(QByteArrayView("/exit 3\r"));
  ASSERT_TRUE(eventually([&] { return agent->state().kind == CockpitSession::State::Kind::exited; }));
  store->sleep(*agent);
  EXPECT_TRUE(agent->isDeferred());
  EXPECT_EQ(agent->state().kind, CockpitSession::State::Kind::starting);
  EXPECT_EQ(agent->resumeSessionId(), QStringLiteral("no-transcript-here"));
}

}  // namespace
