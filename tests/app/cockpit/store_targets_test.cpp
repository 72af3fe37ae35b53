#include <QElapsedTimer>
#include <QSignalSpy>
#include <csignal>

#include "kit/toaster.h"
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "store_fixture.h"
#include "support/hook_test_client.h"
#include "decisions/app_state.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/live_matching.h"

namespace {

class StoreTargetsTest : public StoreFixture {
 protected:
  // Ends a running fake with "/exit 0" and waits until its card has seen it exit.
  static bool exitAgent(CockpitSession& card) {
    card.terminal()->send(QByteArrayView("/exit 0\r"));
    return eventually([&] { return card.state().kind == CockpitSession::State::Kind::exited; });
  }
  static bool screenHasLine(CockpitSession& card, const QString& line) {
    for (const QString& shown : screenText(card).split(QLatin1Char('\n')))
      if (shown.trimmed() == line) return true;
    return false;
  }
};

TEST_F(StoreTargetsTest, BroadcastTypesIntoRunningCardsAndNamesTheOthers) {
  auto store = makeStore();
  restore(*store);
  setEnv("FAKE_CLAUDE_BRACKETED", QByteArray("1"));
  CockpitSession* bracketed = openAgent(*store, folder("one"));
  ASSERT_TRUE(bracketed && waitForAgent(*bracketed));
  setEnv("FAKE_CLAUDE_BRACKETED", std::nullopt);
  CockpitSession* bare = openAgent(*store, folder("two"));
  ASSERT_TRUE(bare && waitForAgent(*bare));
  CockpitSession* exited = openAgent(*store, folder("three"));
  ASSERT_TRUE(exited && waitForAgent(*exited));
  ASSERT_TRUE(exitAgent(*exited));
  CockpitSession* shell = openShell(*store, folder("four"));
  ASSERT_TRUE(shell && shell->state().kind == CockpitSession::State::Kind::running);
  // The shell's prompt is up before anything is typed into it.
  ASSERT_TRUE(eventually([&] { return !screenText(*shell).trimmed().isEmpty(); }));
  // The first fake has asked for bracketed paste by the time it has greeted.
  ASSERT_TRUE(eventually([&] { return bracketed->terminal()->surface().bracketedPasteMode(); }));

  QElapsedTimer sinceTyped;
  sinceTyped.start();
  const auto result = store->typing().broadcast(QStringLiteral("echo hi"), {bracketed->id(), bare->id(), exited->id(), shell->id()});
  EXPECT_EQ(result.sent, 3);
  EXPECT_EQ(result.skipped, QStringList{exited->requestedName()});

  const QByteArray pasted = "\x1b[200~echo hi\x1b[201~";
  ASSERT_TRUE(eventually([&] { return agentInput(*bracketed).contains(pasted); }));
  EXPECT_FALSE(agentInput(*bracketed).contains(pasted + "\r")) << "submitted at once";
  ASSERT_TRUE(eventually([&] { return agentInput(*bracketed).contains(pasted + "\r"); }));
  EXPECT_GE(sinceTyped.elapsed(), 550);
  ASSERT_TRUE(eventually([&] { return agentInput(*bare).contains("echo hi\r"); }));
  EXPECT_FALSE(agentInput(*bare).contains("\x1b[200~"));
  EXPECT_TRUE(eventually([&] { return screenHasLine(*shell, QStringLiteral("hi")); })) << screenText(*shell).toStdString();

  QSignalSpy presented(&Toaster::shared(), &Toaster::presented);
  CardTyping::showBroadcastToast(result);
  const auto none = store->typing().broadcast(QStringLiteral("echo hi"), {});
  EXPECT_EQ(none, (CardTyping::BroadcastResult{0, {}}));
  CardTyping::showBroadcastToast(none);
  ASSERT_TRUE(eventually([&] { return presented.size() >= 1; }));
  EXPECT_EQ(presented.at(0).at(0).toString(),
            QStringLiteral("Sent to 3; skipped (not running): ") + exited->requestedName());
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::error);
  Toaster::shared().dismissCurrent();
  ASSERT_TRUE(eventually([&] { return presented.size() >= 2; }));
  EXPECT_EQ(presented.at(1).at(0).toString(), QStringLiteral("Sent to 0"));
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::info) << "typing into no card is no success";
}

TEST_F(StoreTargetsTest, AgentsCountAsWorkingWhenBusyWhateverTheirTempo) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* busy = openAgent(*store, folder("a"));
  CockpitSession* idle = openAgent(*store, folder("b"));
  ASSERT_TRUE(busy && waitForAgent(*busy) && idle && waitForAgent(*idle));
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->fleet().workingAgents(), 0);  // neither tempo nor status: not working
  amendSessionRecord(busy->terminal()->processId(), {{"tempo", "blocked"}, {"status", "busy"}});
  amendSessionRecord(idle->terminal()->processId(), {{"tempo", "idle"}, {"status", "waiting"}});
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->fleet().workingAgents(), 1);
}

TEST_F(StoreTargetsTest, GroupsResolveOnlyThroughTheirCockpitMembers) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* member = openAgent(*store, folder("api"));
  CockpitSession* loner = openAgent(*store, folder("web"));
  ASSERT_TRUE(member && waitForAgent(*member) && loner && waitForAgent(*loner));
  ASSERT_TRUE(tick(*store));
  const LiveSession live = store->live().resolved().value(member->id());
  ASSERT_FALSE(live.sessionId.isEmpty());
  LiveSession outside = live;
  outside.sessionId = QStringLiteral("runs-in-a-terminal");
  outside.pid = 999999;
  LiveSession elsewhere = outside;
  elsewhere.sessionId = QStringLiteral("runs-elsewhere");
  WorkGroupStore& groups = store->userStores().groups;
  const WorkGroup team = groups.create(QStringLiteral("team"), {live, outside});
  const WorkGroup apart = groups.create(QStringLiteral("apart"), {elsewhere});

  const QList<AgentTarget> resolved = store->typing().resolve(SendDestination::group(team.id));
  ASSERT_EQ(resolved.size(), 1);
  EXPECT_EQ(resolved.first().route, AgentTarget::Route::cockpit(member->id()));
  EXPECT_TRUE(store->typing().resolve(SendDestination::group(apart.id)).isEmpty());
  EXPECT_TRUE(store->typing().resolve(SendDestination::group(QStringLiteral("no-such-group"))).isEmpty());
  EXPECT_TRUE(store->typing().resolve(SendDestination::chat()).isEmpty());
  EXPECT_EQ(store->typing().resolve(SendDestination::session(loner->id())).size(), 1);
  EXPECT_TRUE(store->typing().resolve(SendDestination::session(QUuid::createUuid())).isEmpty());
  QStringList sendable;
  for (const WorkGroup& group : store->typing().sendableGroups()) sendable.append(group.id);
  EXPECT_EQ(sendable, QStringList{team.id});
}

TEST_F(StoreTargetsTest, GroupsReachTheirOutsideMembersThroughTheirChannelSessions) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* member = openAgent(*store, folder("api"));
  ASSERT_TRUE(member && waitForAgent(*member));
  const ChannelSession terminal = startOutsideWithChannel("runs-in-a-terminal", folder("cli"), 4711, "t1");
  const ChannelSession stranger = startOutsideWithChannel("not-a-member", folder("other"), 4712, "t2");
  const auto liveSession = [&](const QString& id) {
    for (const LiveSession& live : store->live().liveSessions())
      if (live.sessionId == id) return std::optional<LiveSession>(live);
    return std::optional<LiveSession>();
  };
  ASSERT_TRUE(tickUntil(*store, [&] {
    return !store->live().resolved().value(member->id()).sessionId.isEmpty() && liveSession("runs-in-a-terminal") &&
           liveSession("not-a-member");
  }));
  WorkGroupStore& groups = store->userStores().groups;
  const WorkGroup team = groups.create("team", {store->live().resolved().value(member->id()), *liveSession("runs-in-a-terminal")});
  const WorkGroup outsiders = groups.create("outsiders", {*liveSession("not-a-member")});

  // The card first, then the channel session under the outside member's agent; the stranger's
  // channel session belongs to another group.
  const QList<AgentTarget> resolved = store->typing().resolve(SendDestination::group(team.id));
  ASSERT_EQ(resolved.size(), 2);
  EXPECT_EQ(resolved[0].route, AgentTarget::Route::cockpit(member->id()));
  ASSERT_TRUE(resolved[1].route.channelSession());
  EXPECT_EQ(resolved[1].route.channelSession()->instance, terminal.instance);
  EXPECT_EQ(resolved[1].id, terminal.instance);
  EXPECT_EQ(resolved[1].route.channelSession()->token, std::optional<QString>("t1"));

  // A group reached only through a channel session is offered, and loses it when its ferrule ends.
  const QList<AgentTarget> alone = store->typing().resolve(SendDestination::group(outsiders.id));
  ASSERT_EQ(alone.size(), 1);
  EXPECT_EQ(alone[0].route.channelSession()->instance, stranger.instance);
  QStringList sendable;
  for (const WorkGroup& group : store->typing().sendableGroups()) sendable.append(group.id);
  EXPECT_EQ(sendable, (QStringList{team.id, outsiders.id}));
  ::kill(stranger.pid, SIGKILL);  // its shell reaps it, then ends
  ASSERT_TRUE(eventually([&] { return store->typing().resolve(SendDestination::group(outsiders.id)).isEmpty(); }));
}

TEST_F(StoreTargetsTest, BroadcastListsLeaveOutDrawerShellsAndShellTargetsPickShells) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  CockpitSession* shell = openShell(*store, folder("sh"));
  CockpitSession* drawer = store->drawers().openChildTerminal(*agent);
  ASSERT_EQ(drawer->state().kind, CockpitSession::State::Kind::running);
  QList<QUuid> broadcastable;
  for (const CockpitSession* card : store->typing().broadcastableSessions()) broadcastable.append(card->id());
  EXPECT_EQ(broadcastable, (QList<QUuid>{shell->id(), agent->id()}));
  EXPECT_TRUE(store->typing().shellTargets({agent->id()}).isEmpty());
  EXPECT_EQ(store->typing().shellTargets({agent->id(), shell->id()}), QList<CockpitSession*>{shell});
}

TEST_F(StoreTargetsTest, ThePendingDecisionOfACardIsTheOneOfItsLiveSession) {
  auto store = makeStore();
  restore(*store);
  AppState state;
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  ASSERT_TRUE(tick(*store));
  EXPECT_FALSE(store->fleet().pendingDecision(*agent).has_value());  // no decisions model yet
  store->fleet().setAppState(&state);
  const QString sessionId = store->live().resolved().value(agent->id()).sessionId;
  hooktest::Client other, mine;
  ASSERT_TRUE(other.send(hooktest::line(hooktest::bashRequest(QStringLiteral("someone-else")))));
  ASSERT_TRUE(eventually([&] { return state.pending().size() == 1; }));
  EXPECT_FALSE(store->fleet().pendingDecision(*agent).has_value());
  ASSERT_TRUE(mine.send(hooktest::line(hooktest::bashRequest(sessionId, QStringLiteral("make test")))));
  ASSERT_TRUE(eventually([&] { return state.pending().size() == 2; }));
  const auto decision = store->fleet().pendingDecision(*agent);
  ASSERT_TRUE(decision.has_value());
  EXPECT_EQ(decision->sessionId, sessionId);
  EXPECT_EQ(decision->id, state.pending().at(1).id);
  store->fleet().setAppState(nullptr);
}

TEST(StoreWorktreeMessages, EachFailureHasItsText) {
  struct Case {
    GitFailure failure;
    QString text;
  };
  const Case cases[] = {
      {{GitFailure::Kind::notARepository, QStringLiteral("/w/x")}, QStringLiteral("Not a git repository: /w/x")},
      {{GitFailure::Kind::destinationOccupied, QStringLiteral("/w/y")}, QStringLiteral("Something is already at /w/y")},
      {{GitFailure::Kind::invalidBranchName, QStringLiteral("a..b")}, QStringLiteral("That is not a valid branch name")},
      {{GitFailure::Kind::branchExists, QStringLiteral("main")}, QStringLiteral("A branch named main already exists")},
      {{GitFailure::Kind::git, QStringLiteral("fatal: bad")}, QStringLiteral("git failed: fatal: bad")},
      {{GitFailure::Kind::unavailable, {}}, QStringLiteral("git is not available on this machine")},
      {{GitFailure::Kind::timedOut, {}}, QStringLiteral("git took too long and was stopped")},
  };
  for (const Case& c : cases) EXPECT_EQ(CardWorktrees::mensagem(c.failure), c.text) << c.text.toStdString();
  // The rejected name is never shown.
  EXPECT_EQ(CardWorktrees::mensagem({GitFailure::Kind::invalidBranchName, QStringLiteral("x y")}),
            CardWorktrees::mensagem({GitFailure::Kind::invalidBranchName, QStringLiteral("~weird^")}));
}

}  // namespace
