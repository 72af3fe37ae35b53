#include "card/cockpit_session.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "store_fixture.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_settings.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/live_matching.h"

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
  void useVaults() {
    EnvVault generic, gateway;
    generic.id = generic.name = QStringLiteral("plain");
    generic.kind = VaultKind::generic;
    gateway.id = gateway.name = QStringLiteral("gw");
    gateway.kind = VaultKind::gateway;
    stores().vaults.setVaults({generic, gateway});
  }
};

TEST_F(StoreCloseTest, ClosingAParentEndsItsDrawerShellsAndRemembersItsFolder) {
  useVaults();
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  CockpitSession* first = store->drawers().openChildTerminal(*parent);
  CockpitSession* second = store->drawers().openChildTerminal(*parent);
  CockpitSession* shell = openShell(*store, parent->cwd());
  store->settings().setVaultIds({QStringLiteral("plain"), QStringLiteral("gw")}, *parent);
  const QString note = store->settings().noteId(*parent);
  // Forgotten again, so that what the folder remembers afterwards comes from the close.
  store->persistence().prefs().rememberNote(std::nullopt, parent->cwd(), Program::agent);
  store->persistence().prefs().rememberVaults({}, parent->cwd(), Program::agent);
  const QList<pid_t> pids{parent->terminal()->processId(), first->terminal()->processId(),
                          second->terminal()->processId()};
  for (pid_t pid : pids) ASSERT_GT(pid, 0);
  const QStringList ids{uuidText(parent->id()), uuidText(first->id()), uuidText(second->id())};
  ASSERT_EQ(slotIds().size(), 4);

  store->lifecycle().close(*parent);
  EXPECT_EQ(store->registry().sessions(), QList<CockpitSession*>{shell});
  EXPECT_EQ(store->persistence().prefs().vaults(shell->cwd(), Program::shell), QStringList{}) << "the drawer shells had none";
  for (pid_t pid : pids) EXPECT_TRUE(eventually([&] { return reaped(pid); })) << pid;
  EXPECT_EQ(slotIds(), QStringList{uuidText(shell->id())});
  for (const QString& id : ids) EXPECT_FALSE(slotIds().contains(id));
  EXPECT_TRUE(store->drawers().terminalDrawerOpen().isEmpty());
  EXPECT_TRUE(store->drawers().activeChildTerminal().isEmpty());
  EXPECT_EQ(store->focus().activeTerminal(), shell->id());

  EXPECT_EQ(store->persistence().prefs().vaults(shell->cwd(), Program::agent), QStringList{"plain"});
  EXPECT_EQ(store->persistence().prefs().note(shell->cwd(), Program::agent), note);
  // A shell card remembers under the folder's shell key; one without vaults clears that memory.
  CockpitSession* bare = openShell(*store, shell->cwd());
  store->settings().setVaultIds({QStringLiteral("shell-only")}, *shell);
  store->persistence().prefs().rememberVaults({}, shell->cwd(), Program::shell);
  store->lifecycle().close(*shell);
  EXPECT_EQ(store->persistence().prefs().vaults(bare->cwd(), Program::shell), QStringList{"shell-only"});
  EXPECT_EQ(store->persistence().prefs().vaults(bare->cwd(), Program::agent), QStringList{"plain"});
  store->lifecycle().close(*bare);
  EXPECT_EQ(store->persistence().prefs().vaults(bare->cwd(), Program::shell), QStringList{}) << "no vaults clear the memory";
  EXPECT_EQ(store->persistence().prefs().vaults(bare->cwd(), Program::agent), QStringList{"plain"});
}

TEST_F(StoreCloseTest, ClosingACardTakesItOutOfEveryLinkAndView) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* a = openShell(*store, folder("a"));
  CockpitSession* b = openShell(*store, folder("b"));
  CockpitSession* c = openShell(*store, folder("c"));
  ASSERT_TRUE(store->links().link(a->id(), b->id()) && store->links().link(b->id(), c->id()));
  store->focus().setSelected({a->id(), b->id()});
  store->layout().setFocused(b->id());
  store->layout().setFloatedSessionId(b->id());
  store->focus().setActiveTerminal(b->id());
  store->lifecycle().close(*b);
  EXPECT_TRUE(store->links().links().isEmpty());
  EXPECT_TRUE(store->links().downstream(a->id()).isEmpty());
  EXPECT_EQ(store->focus().selected(), QSet<QUuid>{a->id()});
  EXPECT_EQ(store->layout().focused(), std::nullopt);
  EXPECT_EQ(store->layout().floatedSessionId(), std::nullopt);
  EXPECT_EQ(store->focus().activeTerminal(), std::nullopt);
  EXPECT_EQ(store->registry().sessions(), (QList<CockpitSession*>{c, a}));
}

TEST_F(StoreCloseTest, ClosingTheActiveChildDirectlyLeavesTheParentWithoutOne) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openShell(*store, folder("api"));
  CockpitSession* older = store->drawers().openChildTerminal(*parent);
  CockpitSession* newer = store->drawers().openChildTerminal(*parent);
  ASSERT_EQ(store->drawers().activeChildTerminal().value(parent->id()), newer->id());
  store->lifecycle().close(*newer);
  EXPECT_FALSE(store->drawers().activeChildTerminal().contains(parent->id()));
  EXPECT_EQ(store->drawers().activeChild(parent->id()), older) << "the drawer shows the first remaining child";
}

TEST_F(StoreCloseTest, SleepStoresTheLiveSessionAndHandsTheDrawerOnToAnAwakeSibling) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  agent->setResumeSessionId(QStringLiteral("an-older-session"));
  CockpitSession* c1 = store->drawers().openChildTerminal(*agent);
  CockpitSession* c2 = store->drawers().openChildTerminal(*agent);
  CockpitSession* c3 = store->drawers().openChildTerminal(*agent);
  ASSERT_TRUE(tick(*store));
  const QString live = store->live().resolved().value(agent->id()).sessionId;
  ASSERT_FALSE(live.isEmpty());
  ASSERT_TRUE(giveTranscript(*agent, live));
  ASSERT_EQ(store->drawers().activeChildTerminal().value(agent->id()), c3->id());

  store->lifecycle().sleep(*c2);  // not the active child: the drawer keeps c3
  EXPECT_EQ(store->drawers().activeChildTerminal().value(agent->id()), c3->id());
  store->lifecycle().sleep(*c3);  // c2 sleeps: the first awake other child is c1
  EXPECT_EQ(store->drawers().activeChildTerminal().value(agent->id()), c1->id());
  store->lifecycle().sleep(*c1);
  EXPECT_FALSE(store->drawers().activeChildTerminal().contains(agent->id()));

  const pid_t pid = agent->terminal()->processId();
  store->layout().setFocused(agent->id());
  store->lifecycle().sleep(*agent);
  EXPECT_TRUE(agent->isDeferred());
  EXPECT_EQ(agent->state().kind, CockpitSession::State::Kind::starting);
  EXPECT_EQ(agent->resumeSessionId(), live);
  EXPECT_FALSE(store->live().resolved().contains(agent->id()));
  EXPECT_FALSE(store->live().samples().contains(agent->id()));
  EXPECT_EQ(store->layout().focused(), std::nullopt);
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  EXPECT_EQ(store->registry().sessions().size(), 4) << "sleeping cards stay";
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
  // It runs on a session of its own, made from the source before its agent started.
  const Resumed first = resumedBy(*card);
  ASSERT_FALSE(first.fork);
  ASSERT_EQ(madeFrom(first.session).source, QStringLiteral("source-session"));
  ASSERT_TRUE(tick(*store));
  const QString own = store->live().resolved().value(card->id()).sessionId;
  ASSERT_EQ(own, first.session);

  store->lifecycle().sleep(*card);
  EXPECT_EQ(card->resumeSessionId(), own);
  EXPECT_FALSE(card->forkFromResume());
  const QJsonObject slot = writtenSlots().first().toObject();
  EXPECT_EQ(slot.value(QStringLiteral("resume")).toString(), own);
  EXPECT_FALSE(slot.contains(QStringLiteral("forkFromResume")));
  const quint64 inode = cockpitInode();
  store->lifecycle().sleep(*card);
  EXPECT_EQ(cockpitInode(), inode) << "a second sleep writes nothing";

  store->restore().wakeIfNeeded(card->id());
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
  store->lifecycle().sleep(*agent);
  EXPECT_TRUE(agent->isDeferred());
  EXPECT_EQ(agent->state().kind, CockpitSession::State::Kind::starting);
  EXPECT_EQ(agent->resumeSessionId(), QStringLiteral("no-transcript-here"));
}

}  // namespace
