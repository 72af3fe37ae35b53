#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "card/cockpit_session.h"
#include "git_fixture.h"
#include "store_fixture.h"
#include "worktrees/worktree_ledger.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"

namespace {

class StoreHandoffTest : public StoreFixture {
 protected:
  // A paired agent card whose session has a transcript, so that a full handoff can point at it.
  CockpitSession* originWithTranscript(CockpitStore& store) {
    CockpitSession* origin = pairedAgent(store, folder("api"));
    if (!origin) return nullptr;
    writeTranscript(origin->cwd(), store.live().resolved().value(origin->id()).sessionId);
    return origin;
  }
  static int occurrences(const QByteArray& haystack, const QByteArray& needle) {
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) ++count;
    return count;
  }
};

TEST_F(StoreHandoffTest, OnlyTopLevelAgentCardsThatRunOrHaveATranscriptCanBeHandedOff) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = pairedAgent(*store, folder("api"), false);
  ASSERT_NE(agent, nullptr);
  CockpitSession* shell = openShell(*store, folder("sh"));
  ASSERT_NE(shell, nullptr);
  CockpitSession* child = store->drawers().openChildTerminal(*agent);
  ASSERT_NE(child, nullptr);
  CockpitSession::Creation stopped;
  stopped.cwd = folder("idle");
  CockpitSession* idle = addCard(*store, stopped, false);
  struct Case {
    const char* what;
    CockpitSession* card;
    bool can;
  };
  for (const Case& c : {Case{"running agent", agent, true}, Case{"running shell", shell, false},
                        Case{"running child terminal", child, false}, Case{"agent never started", idle, false}})
    EXPECT_EQ(store->handoffs().canHandoff(*c.card), c.can) << c.what;
}

TEST_F(StoreHandoffTest, TheSourceTakesTheTitleAndHasNoTranscriptWithoutALiveSession) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* origin = originWithTranscript(*store);
  ASSERT_NE(origin, nullptr);
  CockpitStoreProbe::setTitles(*store, {{origin->id(), QStringLiteral("Fix the login")}});
  AgentSessionContinuationSource source = store->handoffs().handoffSource(*origin);
  EXPECT_EQ(source.sessionTitle, QStringLiteral("Fix the login"));
  EXPECT_EQ(source.cwd, store->live().resolved().value(origin->id()).cwd);
  EXPECT_EQ(source.transcriptPath, transcriptPath(origin->cwd(), store->live().resolved().value(origin->id()).sessionId));
  EXPECT_TRUE(source.capturedText.contains(QStringLiteral("fake-claude ready")));

  CockpitSession::Creation resumed;
  resumed.cwd = folder("old");
  resumed.name = QStringLiteral("old");
  resumed.resumeSessionId = QStringLiteral("s-old");
  writeTranscript(resumed.cwd, QStringLiteral("s-old"));
  CockpitSession* deferred = addCard(*store, resumed, false);
  source = store->handoffs().handoffSource(*deferred);
  EXPECT_EQ(source.sessionTitle, QStringLiteral("old"));
  EXPECT_FALSE(source.transcriptPath.has_value());
  EXPECT_FALSE(source.lastPrompt.has_value());
  EXPECT_TRUE(source.capturedText.isEmpty());
  ToastLog toasts;
  EXPECT_EQ(store->handoffs().openHandoff(*deferred, std::nullopt, AgentSessionContinuationMode::full), nullptr);
  EXPECT_TRUE(eventually([&] { return toasts.contains(localized(QStringLiteral("Session Handoff Unavailable"))); }));
}

// The prompt is typed once the new agent has bracketed paste on, or bare after ten seconds by the
// store's clock when it never does; once, and into the new card only.
TEST_F(StoreHandoffTest, ThePromptWaitsForTheAgentsTerminalAndIsTypedOnce) {
  struct Case {
    const char* what;
    bool bracketed;
  };
  for (const Case c : {Case{"bracketed paste", true}, Case{"never bracketed", false}}) {
    SCOPED_TRACE(c.what);
    QFile::remove(cockpitPath());  // each case starts without the cards of the one before
    auto store = makeStore();
    QDateTime now = QDateTime::currentDateTime();
    store->clock = [&now] { return now; };
    restore(*store);
    CockpitSession* origin = originWithTranscript(*store);
    ASSERT_NE(origin, nullptr);
    const QString prompt = *AgentSessionContinuation::buildPrompt(store->handoffs().handoffSource(*origin),
                                                                 AgentSessionContinuationMode::full);
    setEnv("FAKE_CLAUDE_BRACKETED", c.bracketed ? std::optional<QByteArray>("1") : std::nullopt);
    CockpitSession* card = store->handoffs().openHandoff(*origin, std::nullopt, AgentSessionContinuationMode::full);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->requestedName(), QStringLiteral("api-handoff"));
    EXPECT_EQ(store->registry().sessions().indexOf(card), store->registry().sessions().indexOf(origin) + 1);
    EXPECT_FALSE(card->resumeSessionId().has_value());
    ASSERT_TRUE(waitForAgent(*card));
    const QByteArray typed = prompt.toUtf8();
    if (c.bracketed) {
      ASSERT_TRUE(eventually([&] { return screenText(*card).contains("fake-claude ready") && card->terminal()->surface().bracketedPasteMode(); }));
      ASSERT_TRUE(tick(*store));
      // The pasted text is seen by the first poll that finds it, the carriage return after the last
      // poll that still misses it: their gap bounds the real one from below.
      QElapsedTimer clock;
      clock.start();
      qint64 textSeen = -1;
      qint64 lastWithoutReturn = -1;
      ASSERT_TRUE(eventually([&] {
        const QByteArray seen = agentInput(*card);
        const qint64 now = clock.elapsed();
        if (!seen.contains("\x1b[201~")) return false;
        if (textSeen < 0) textSeen = now;
        if (seen.contains("\x1b[201~\r")) return true;
        lastWithoutReturn = now;
        return false;
      }));
      EXPECT_TRUE(agentInput(*card).startsWith("\x1b[200~" + typed + "\x1b[201~\r"));
      EXPECT_GE(lastWithoutReturn - textSeen, 550) << "the carriage return followed the prompt too soon";
    } else {
      ASSERT_TRUE(tick(*store));
      ASSERT_TRUE(tick(*store));
      EXPECT_FALSE(agentInput(*card).contains(typed.left(40))) << "not before the agent is ready";
      now = QDateTime::currentDateTime().addSecs(CardHandoffs::kHandoffFallbackSeconds);
      ASSERT_TRUE(tick(*store));
      ASSERT_TRUE(eventually([&] { return agentInput(*card).endsWith("\r"); }));
      EXPECT_EQ(agentInput(*card), typed + "\r");
    }
    ASSERT_TRUE(tick(*store));
    const auto input = inputBeforeMarker(*card);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(occurrences(*input, typed.left(60)), 1);
    EXPECT_FALSE(agentInput(*origin).contains(typed.left(40)));
    EXPECT_TRUE(CockpitStoreProbe::pendingHandoff(*store).isEmpty());
    store->terminateAll();
  }
}

TEST_F(StoreHandoffTest, AHandoffIntoAWorktreeIsTypedItsPromptAndToldOfTheWorktree) {
  GitFixture git;
  const QString mainRoot = git.makeRepo(QStringLiteral("app"));
  auto store = makeStore();
  restore(*store);
  CockpitSession* origin = originWithTranscript(*store);
  ASSERT_NE(origin, nullptr);
  setEnv("FAKE_CLAUDE_BRACKETED", QByteArray("1"));
  const QString prompt = *AgentSessionContinuation::buildPrompt(store->handoffs().handoffSource(*origin),
                                                               AgentSessionContinuationMode::full);
  store->handoffs().handoffIntoWorktree(*origin, QStringLiteral("feature/login"), QStringLiteral("main"), mainRoot,
                             AgentSessionContinuationMode::full);
  ASSERT_TRUE(eventually([&] { return store->registry().sessions().size() == 2; }));
  CockpitSession* card = store->registry().sessions().value(1);
  EXPECT_EQ(card->cwd(), git.path("app-worktrees/feature-login"));
  ASSERT_TRUE(waitForAgent(*card));
  const qint32 pid = card->terminal()->processId();
  ASSERT_TRUE(tickUntil(*store, [&] { return agentInput(*card).contains("\x1b[201~\r") && socketLog(pid).endsWith('\n'); }));
  EXPECT_TRUE(agentInput(*card).contains(prompt.toUtf8()));
  EXPECT_TRUE(socketLog(pid).contains("forked into a new git worktree"));
  EXPECT_FALSE(WorktreeLedger::shared().origin(card->cwd()).has_value()) << "a handoff writes no ledger entry";
}

}  // namespace
