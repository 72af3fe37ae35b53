// The notices about an agent in an outside terminal and the reaction to an agent's Stop, over
// stand-ins for the terminal lookup and the window manager: when a notice shows and what it says,
// what its click brings forward, and the order of the Stop's steps with the recorder's mark last.
#include <gtest/gtest.h>

#include "decisions/pending_decision.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "shell/actions/outside_terminal_notices.h"
#include "shell/actions/stop_reaction.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

struct Desktop {
  std::optional<qint32> terminal;  // the current channel target's terminal
  std::optional<qint32> front;
  bool ownsWindow = true;
  QString name;
  QList<qint32> activated;

  OutsideTerminalNotices::Seams seams() {
    return {[this](OutsideTerminalNotices::PidAnswer done) { done(terminal); }, [this] { return front; },
            [this](qint32 pid) {
              activated << pid;
              return ownsWindow;
            },
            [this] { return name; }};
  }
};

// Lets the notices' tasks run, then every toast they queued go; answers what was shown.
QStringList shownAfter(const std::function<void()>& act) {
  ToastWatch toasts;
  EXPECT_TRUE(toasts.drain());
  act();
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(200));
  return toasts.messages();
}

QString finished(const QString& label) { return localizedFormat(QStringLiteral("CC Finished Click"), {label}); }

TEST(OutsideTerminalNotices, TheFinishNoticeShowsOnlyForATerminalThatIsNotInFront) {
  const struct {
    const char* why;
    std::optional<qint32> terminal, front;
    QString name;
    QStringList shown;
  } cases[] = {
      {"no channel terminal (a cockpit card or none)", std::nullopt, 7, QString(), {}},
      {"the terminal is in front", 7, 7, QStringLiteral("api"), {}},
      {"another application in front", 7, 9, QStringLiteral("api"), {finished(QStringLiteral("Claude Code (api)"))}},
      {"no window manager to ask", 7, std::nullopt, QString(), {finished(QStringLiteral("Claude Code"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Desktop desktop{c.terminal, c.front, true, c.name, {}};
    OutsideTerminalNotices notices(desktop.seams());
    EXPECT_EQ(shownAfter([&] { notices.notifyCCStopped(); }), c.shown);
  }
}

TEST(OutsideTerminalNotices, AClickOnTheFinishNoticeBringsThatTerminalForward) {
  Desktop desktop{7, 9, true, QStringLiteral("api"), {}};
  OutsideTerminalNotices notices(desktop.seams());
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  notices.notifyCCStopped();
  ASSERT_TRUE(testenv::waitUntil([] { return Toaster::shared().current().has_value(); }));
  EXPECT_EQ(Toaster::shared().current()->duration, OutsideTerminalNotices::kNoticeSeconds);
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::success);
  Toaster::shared().tapCurrent();
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.activated == QList<qint32>{7}; }));
}

TEST(OutsideTerminalNotices, ShowingTheTerminalTellsWhenThereIsNone) {
  const QString notFound = localized(QStringLiteral("Claude Session Not Found"));
  const struct {
    const char* why;
    std::optional<qint32> terminal;
    bool ownsWindow;
    QStringList shown;
  } cases[] = {{"a cockpit target or none", std::nullopt, true, {notFound}},
               {"a terminal without a window", 7, false, {notFound}},
               {"a terminal that comes forward", 7, true, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Desktop desktop{c.terminal, std::nullopt, c.ownsWindow, QString(), {}};
    OutsideTerminalNotices notices(desktop.seams());
    EXPECT_EQ(shownAfter([&] { notices.showClaudeTerminal(); }), c.shown);
    EXPECT_EQ(desktop.activated, c.terminal ? QList<qint32>{*c.terminal} : QList<qint32>{});
  }
}

TEST(OutsideTerminalNotices, ARequestAnsweredUnseenSaysWhereUnlessItsTerminalIsInFront) {
  const QString permission = localized(QStringLiteral("Requests permission"));
  const QString question = localized(QStringLiteral("Has a question"));
  const QString inProj = localizedFormat(QStringLiteral("In Folder"), {QStringLiteral("proj")});
  const auto pending = [](const QString& kind, const QString& where) {
    return localizedFormat(QStringLiteral("Claude Pending Click"), {kind, where});
  };
  const struct {
    const char* why;
    PendingDecision::Kind kind;
    QString cwd;
    std::optional<qint32> terminal, front;
    QStringList shown;
  } cases[] = {
      {"terminal in front", PendingDecision::Kind::question, QStringLiteral("/t/proj"), 7, 7, {}},
      {"terminal unknown", PendingDecision::Kind::permission, QStringLiteral("/t/proj"), std::nullopt, 7,
       {pending(permission, inProj)}},
      {"a question from the root folder", PendingDecision::Kind::question, QStringLiteral("/"), 7, 9,
       {pending(question, QString())}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Desktop desktop{c.terminal, c.front, true, QString(), {}};
    OutsideTerminalNotices notices(desktop.seams());
    PendingDecision decision;
    decision.kind = c.kind;
    decision.cwd = c.cwd;
    EXPECT_EQ(shownAfter([&] { notices.notifyReleasedUnseen(decision); }), c.shown);
  }
}

TEST(StopReaction, TheStepsRunInOrderWithTheRecorderMarkAfterTheReturn) {
  for (const bool awaited : {true, false}) {
    SCOPED_TRACE(awaited ? "an awaited answer" : "nothing awaited");
    QStringList steps;
    StopReaction reaction(StopReaction::Steps{
        [&](const StopInfo& info, std::function<void()> fallback) {
          steps << QStringLiteral("response ") + info.sessionId;
          if (!awaited) fallback();
        },
        [&] { steps << QStringLiteral("finish notice"); },
        [&](const QString& id, const std::optional<QString>& path) { steps << QStringLiteral("relay ") + id + u' ' + path.value_or(QStringLiteral("-")); },
        [&](const QString& id, const QString&) { steps << QStringLiteral("card notice ") + id; },
        [&](const QString& id, const QString& path) { steps << QStringLiteral("cache bar ") + id + u' ' + path; },
        [&](const QString& id) { steps << QStringLiteral("recorder ") + id; }});
    reaction.onStop(StopInfo{QStringLiteral("s1"), QStringLiteral("/w"), QStringLiteral("/t/s1.jsonl")});
    QStringList expected = {QStringLiteral("response s1"), QStringLiteral("relay s1 /t/s1.jsonl"),
                            QStringLiteral("card notice s1"), QStringLiteral("cache bar s1 /t/s1.jsonl")};
    if (!awaited) expected.insert(1, QStringLiteral("finish notice"));
    EXPECT_EQ(steps, expected) << "the recorder's mark waits for a call of its own";
    ASSERT_TRUE(testenv::waitUntil([&] { return steps.size() == expected.size() + 1; }));
    EXPECT_EQ(steps.last(), QStringLiteral("recorder s1"));
  }
}

}  // namespace
