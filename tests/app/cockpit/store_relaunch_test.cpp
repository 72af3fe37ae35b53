#include <QFile>
#include <csignal>

#include "card/cockpit_session.h"
#include "kit/debug_log.h"
#include "store_fixture.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_settings.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"

namespace {

class StoreRelaunchTest : public StoreFixture {
 protected:
  static QString debugLog() {
    QFile log(DebugLog::logFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  static QJsonObject slotOf(const CockpitSession& card) {
    for (const QJsonValue& slot : writtenSlots())
      if (slot.toObject().value("localId").toString() == uuidText(card.id())) return slot.toObject();
    return {};
  }
};

TEST_F(StoreRelaunchTest, TheNewCardResumesTheLiveSessionWhileItsTranscriptExists) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = pairedAgent(*store, folder("api"), false);
  ASSERT_NE(card, nullptr);
  const QString sessionId = store->live().resolved().value(card->id()).sessionId;
  const QString transcript = writeTranscript(card->cwd(), sessionId);
  const pid_t oldPid = card->terminal()->processId();

  CockpitSession* next = store->relaunches().relaunch(*card);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->resumeSessionId(), sessionId);
  EXPECT_TRUE(debugLog().contains(QStringLiteral("nome=\"api\" retomou=\"sim\"")));
  // Two agents must never resume one session: the old one is reaped before the new one starts.
  ASSERT_TRUE(eventually([&] { return next->terminal()->processId() > 0; }));
  EXPECT_TRUE(reaped(oldPid));
  ASSERT_TRUE(waitForAgent(*next));
  const QStringList args = argv(next->terminal()->processId());
  EXPECT_EQ(args.value(args.indexOf(QStringLiteral("--resume")) + 1), sessionId);
  EXPECT_FALSE(args.contains(QStringLiteral("--fork-session")));

  // Once the transcript is gone the session can no longer be resumed: the next card starts fresh.
  ASSERT_TRUE(tickUntil(*store, [&] { return store->live().resolved().contains(next->id()); }));
  ASSERT_TRUE(QFile::remove(transcript));
  CockpitSession* fresh = store->relaunches().relaunch(*next);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->resumeSessionId().has_value());
  EXPECT_TRUE(debugLog().contains(QStringLiteral("nome=\"api\" retomou=\"não\"")));
  store->terminateAll();
}

// A fork restarted before its first turn resumes the session of its own it was given when it
// started, before it paired and after, and never its parent again.
TEST_F(StoreRelaunchTest, AForkRestartedBeforeItsFirstTurnResumesItsOwnSession) {
  auto store = makeStore();
  restore(*store);
  auto [parent, fork] = forkOfPairedOrigin(*store);
  ASSERT_NE(fork, nullptr);
  ASSERT_TRUE(waitForAgent(*fork));
  const QString own = resumedBy(*fork).session;
  ASSERT_EQ(madeFrom(own).source, parent);
  for (const bool paired : {false, true}) {
    SCOPED_TRACE(paired ? "paired" : "not paired yet");
    ASSERT_TRUE(waitForAgent(*fork));
    if (paired) {
      ASSERT_TRUE(tickUntil(*store, [&] { return store->live().resolved().contains(fork->id()); }));
    }
    fork = store->relaunches().relaunch(*fork);
    ASSERT_NE(fork, nullptr);
    ASSERT_TRUE(eventually([&] { return fork->terminal()->processId() > 0; }));
    ASSERT_TRUE(waitForAgent(*fork));
    const Resumed resumed = resumedBy(*fork);
    EXPECT_EQ(resumed.session, own);
    EXPECT_FALSE(resumed.fork);
  }
  store->terminateAll();
}

// A relaunch applies settings that take effect at start; the drawer's shells (a dev server) keep
// running under the new card, and the links pass to it.
TEST_F(StoreRelaunchTest, TheCardKeepsItsPlaceInTheGridTheDrawerAndTheLinks) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* b = openShell(*store, folder("b"));
  CockpitSession* card = openShell(*store, folder("web"));
  CockpitSession* a = openShell(*store, folder("a"));
  ASSERT_TRUE(a && b && card);
  CockpitSession* shellOne = store->drawers().openChildTerminal(*card);
  CockpitSession* shellTwo = store->drawers().openChildTerminal(*card);
  ASSERT_TRUE(shellOne && shellTwo);
  ASSERT_TRUE(eventually([&] { return shellOne->terminal()->processId() > 0 && shellTwo->terminal()->processId() > 0; }));
  const pid_t pidOne = shellOne->terminal()->processId();
  const pid_t pidTwo = shellTwo->terminal()->processId();
  ASSERT_TRUE(store->links().link(a->id(), card->id()));
  ASSERT_TRUE(store->links().link(card->id(), b->id()));
  store->layout().setFocused(card->id());
  store->settings().setApplyPrompt(card->id());
  card->setModelChoice(ModelChoice::openRouter(QStringLiteral("vendor/alpha"), 200000));
  card->setModelChoiceBaseURL(QStringLiteral("https://gw.example"));
  const qsizetype position = store->registry().sessions().indexOf(card);
  const QUuid chosen = store->drawers().activeChildTerminal().value(card->id());
  const bool drawerOpen = store->drawers().terminalDrawerOpen().contains(card->id());

  CockpitSession* next = store->relaunches().relaunch(*card);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(store->registry().sessions().indexOf(next), position);
  EXPECT_EQ(store->layout().focused(), next->id()) << "a focused card's replacement stays in full view";
  EXPECT_EQ(next->modelChoice(), ModelChoice::openRouter(QStringLiteral("vendor/alpha"), 200000));
  EXPECT_EQ(next->modelChoiceBaseURL(), QStringLiteral("https://gw.example")) << "the model keeps the URL it was picked under";
  EXPECT_FALSE(store->settings().applyPrompt().has_value());
  EXPECT_EQ(shellOne->terminal()->processId(), pidOne);
  EXPECT_EQ(shellTwo->terminal()->processId(), pidTwo);
  EXPECT_EQ(shellOne->state().kind, CockpitSession::State::Kind::running);
  EXPECT_EQ(shellOne->parentSessionId(), next->id());
  EXPECT_EQ(store->drawers().activeChildTerminal().value(next->id()), chosen);
  EXPECT_EQ(store->drawers().terminalDrawerOpen().contains(next->id()), drawerOpen);
  EXPECT_EQ(slotOf(*shellOne).value("parentLocalId").toString(), uuidText(next->id()));
  EXPECT_EQ(slotOf(*shellTwo).value("parentLocalId").toString(), uuidText(next->id()));
  const QHash<QUuid, QSet<QUuid>> expected{{a->id(), {next->id()}}, {next->id(), {b->id()}}};
  EXPECT_EQ(store->links().links(), expected);

  // A drawer shell relaunched stays in its parent's drawer.
  CockpitSession* shellAgain = store->relaunches().relaunch(*shellOne);
  ASSERT_NE(shellAgain, nullptr);
  EXPECT_EQ(shellAgain->parentSessionId(), next->id());
  ASSERT_TRUE(eventually([&] { return shellAgain->terminal()->processId() > 0; }));
  EXPECT_NE(shellAgain->terminal()->processId(), pidOne);
  EXPECT_EQ(store->registry().children(next->id()).size(), 2);
  // The last card, relaunched unfocused, is last again and not brought into full view.
  store->layout().setFocused(std::nullopt);
  CockpitSession* last = store->registry().sessions().last();
  CockpitSession* lastAgain = store->relaunches().relaunch(*last);
  EXPECT_EQ(store->registry().sessions().last(), lastAgain);
  EXPECT_FALSE(store->layout().focused().has_value());
  store->terminateAll();
}

}  // namespace
