// The navigator's switches over cards made directly (never started), the card a favourite row
// stands for, and the switches' stored form.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <memory>
#include <vector>

#include "card/cockpit_session.h"
#include "navigation/model/navigator_filter_logic.h"
#include "support/test_env.h"
#include "sleepers_hidden.h"

namespace {

class NavigatorFiltersTest : public testing::Test {
 protected:
  // `asleep`: put to sleep, as the user does from its menu; `restored`: brought back asleep by
  // the restore, as every card is after a relaunch.
  CockpitSession* card(const QString& name, bool shell = false, bool asleep = false, bool exited = false,
                       const CockpitSession* parent = nullptr, const QString& cwd = testenv::home(),
                       bool restored = false) {
    CockpitSession::Creation creation;
    creation.cwd = cwd;
    creation.name = name;
    creation.program = shell ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
    creation.deferred = restored;
    if (parent) creation.parentSessionId = parent->id();
    cards.push_back(std::make_unique<CockpitSession>(creation));
    if (asleep) cards.back()->deferToSleep();
    if (exited) cards.back()->setState(CockpitSession::State::exited(0));
    return cards.back().get();
  }
  static QStringList names(const QList<CockpitSession*>& listed) {
    QStringList out;
    for (const CockpitSession* c : listed) out << c->requestedName();
    return out;
  }
  std::vector<std::unique_ptr<CockpitSession>> cards;
};

NavigatorRow favorite(std::optional<QString> key, bool shell, std::optional<QString> cwd) {
  NavigatorRow row;
  row.kind = NavigatorRowKind::favoriteItem;
  row.favoriteKey = key;
  row.favoriteIsShell = shell;
  row.favoriteCwd = cwd;
  return row;
}

}  // namespace

TEST_F(NavigatorFiltersTest, CardsPassTheSwitchesAndChildrenFollowTheirParent) {
  CockpitSession* earlyChild = nullptr;
  CockpitSession* asleep = card(QStringLiteral("asleep"), false, true);
  CockpitSession* agent = card(QStringLiteral("agent"));
  earlyChild = card(QStringLiteral("asleep-child"), true, false, false, asleep);
  CockpitSession* exited = card(QStringLiteral("exited"), false, false, true);
  CockpitSession* shell = card(QStringLiteral("shell"), true);
  card(QStringLiteral("agent-term"), true, false, false, agent);
  card(QStringLiteral("agent-term-asleep"), true, true, false, agent);
  card(QStringLiteral("agent-term-exited"), true, false, true, agent);
  card(QStringLiteral("exited-running-child"), true, false, false, exited);
  card(QStringLiteral("shell-term"), true, false, false, shell);
  CockpitSession* stranger = card(QStringLiteral("stranger"));
  card(QStringLiteral("orphan"), true, false, false, stranger);
  (void)earlyChild;

  QList<CockpitSession*> all;
  for (const auto& c : cards)
    if (c.get() != stranger) all << c.get();
  // A child listed before its parent keeps its place; children are never dropped as shells or
  // sleepers; a child whose parent is absent is dropped.
  struct Case {
    const char* what;
    NavigatorFilters filters;
    QStringList listed;
  };
  NavigatorFilters noShells = sleepersHidden();
  noShells.showShells = false;
  NavigatorFilters noExited = sleepersHidden();
  noExited.showExited = false;
  const Case cases[] = {
      {"sleepers hidden", sleepersHidden(),
       {"agent", "exited", "shell", "agent-term", "agent-term-asleep", "agent-term-exited", "exited-running-child",
        "shell-term"}},
      {"defaults: a card put to sleep keeps its row", NavigatorFilters{},
       {"asleep", "agent", "asleep-child", "exited", "shell", "agent-term", "agent-term-asleep", "agent-term-exited",
        "exited-running-child", "shell-term"}},
      {"no shells", noShells,
       {"agent", "exited", "agent-term", "agent-term-asleep", "agent-term-exited", "exited-running-child"}},
      {"no exited", noExited, {"agent", "shell", "agent-term", "agent-term-asleep", "shell-term"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(NavigatorFilterLogic::sessions(all, c.filters)), c.listed);
  }
}

// A sleeper is listed with the switch off when every top-level card in its folder sleeps: the
// cockpit scoped to that folder (or to all, after a relaunch) shows only its "asleep" hint then.
TEST_F(NavigatorFiltersTest, SleepersAloneInTheirFolderAreListedWithTheSwitchOff) {
  const QString x = testenv::home() + QStringLiteral("/sleep/x");
  const QString y = testenv::home() + QStringLiteral("/sleep/y");
  const QString link = testenv::home() + QStringLiteral("/sleep/x-link");
  ASSERT_TRUE(QDir().mkpath(x));
  ASSERT_TRUE(QDir().mkpath(y));
  ASSERT_TRUE(QFile::link(x, link));
  CockpitSession* sleeperX = card(QStringLiteral("sleeper-x"), false, true, false, nullptr, x);
  CockpitSession* sleeperXChild = card(QStringLiteral("sleeper-x-term"), true, true, false, sleeperX, x);
  CockpitSession* sleeperY = card(QStringLiteral("sleeper-y"), false, true, false, nullptr, y);
  CockpitSession* awakeX = card(QStringLiteral("awake-x"), false, false, false, nullptr, x);
  CockpitSession* awakeLink = card(QStringLiteral("awake-x-link"), false, false, false, nullptr, link);
  CockpitSession* shellX = card(QStringLiteral("shell-x"), true, false, false, nullptr, x);
  CockpitSession* exitedX = card(QStringLiteral("exited-x"), false, false, true, nullptr, x);
  CockpitSession* awakeY = card(QStringLiteral("awake-y"), false, false, false, nullptr, y);
  CockpitSession* childOfYInX = card(QStringLiteral("awake-y-term"), true, false, false, awakeY, x);
  const NavigatorFilters off = sleepersHidden();
  NavigatorFilters noShells = off;
  noShells.showShells = false;
  NavigatorFilters noExited = off;
  noExited.showExited = false;
  struct Case {
    const char* what;
    QList<CockpitSession*> cards;
    NavigatorFilters filters;
    QStringList listed;
  };
  const Case cases[] = {
      {"every card asleep, as after a relaunch",
       {sleeperX, sleeperXChild, sleeperY},
       off,
       {"sleeper-x", "sleeper-x-term", "sleeper-y"}},
      {"one woken: the other folder's sleeper stays", {sleeperX, sleeperY, awakeY}, off, {"sleeper-x", "awake-y"}},
      {"an awake card beside it hides it", {sleeperX, sleeperXChild, awakeX, sleeperY}, off, {"awake-x", "sleeper-y"}},
      {"the same folder through a link", {sleeperX, awakeLink}, off, {"awake-x-link"}},
      {"a shell hidden by its switch still counts as awake", {sleeperX, shellX}, noShells, {}},
      {"so does an exited card hidden by its switch", {sleeperX, exitedX}, noExited, {}},
      {"a child terminal is not its folder's card", {sleeperX, awakeY, childOfYInX}, off, {"sleeper-x", "awake-y", "awake-y-term"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(NavigatorFilterLogic::sessions(c.cards, c.filters)), c.listed);
  }
  // The folder is the one the caller files the card under (its live folder in the app).
  const auto filedUnderX = [&x](const CockpitSession&) { return x; };
  EXPECT_EQ(names(NavigatorFilterLogic::sessions({sleeperY, awakeX}, off, filedUnderX)), QStringList{"awake-x"});
  EXPECT_EQ(names(NavigatorFilterLogic::sessions({sleeperY, awakeX}, off)), (QStringList{"sleeper-y", "awake-x"}));
}

// A card the restore brought back asleep was open when the app quit: it stays listed with the
// switch off beside a card woken in its folder, and a restored sleeper woken and put to sleep
// again is hidden like any card put to sleep.
TEST_F(NavigatorFiltersTest, CardsRestoredAsleepStayListedBesideAWokenOne) {
  const QString x = testenv::home() + QStringLiteral("/restored/x");
  ASSERT_TRUE(QDir().mkpath(x));
  CockpitSession* first = card(QStringLiteral("first"), false, false, false, nullptr, x, true);
  CockpitSession* second = card(QStringLiteral("second"), false, false, false, nullptr, x, true);
  CockpitSession* shell = card(QStringLiteral("shell"), true, false, false, nullptr, x, true);
  const QList<CockpitSession*> all{first, second, shell};
  const NavigatorFilters off = sleepersHidden();
  EXPECT_EQ(names(NavigatorFilterLogic::sessions(all, off)), (QStringList{"first", "second", "shell"}));
  first->setDeferred(false);  // woken (its start is not what the switches read)
  EXPECT_EQ(names(NavigatorFilterLogic::sessions(all, off)), (QStringList{"first", "second", "shell"}))
      << "the other sleepers stay";
  EXPECT_TRUE(NavigatorFilterLogic::passes(*second, off));
  second->setDeferred(false);
  second->deferToSleep();
  EXPECT_EQ(names(NavigatorFilterLogic::sessions(all, off)), (QStringList{"first", "shell"}))
      << "put to sleep in this run, beside an awake card";
  EXPECT_EQ(names(NavigatorFilterLogic::sessions(all, {})), (QStringList{"first", "second", "shell"}))
      << "the switch on, as by default";
}

TEST_F(NavigatorFiltersTest, AFavouriteFindsItsCard) {
  const QString folder = testenv::home() + QStringLiteral("/fav/real");
  const QString link = testenv::home() + QStringLiteral("/fav/link");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(folder, link));
  CockpitSession* agentHere = card(QStringLiteral("agent-here"), false, false, false, nullptr, folder);
  CockpitSession* parentShell = card(QStringLiteral("parent"), true, false, false, nullptr, testenv::home());
  card(QStringLiteral("child-shell-here"), true, false, false, parentShell, folder);
  CockpitSession* shellHere = card(QStringLiteral("shell-here"), true, false, false, nullptr, link);
  CockpitSession* resumes = card(QStringLiteral("resumes"));
  resumes->setResumeSessionId(QStringLiteral("key-1"));
  CockpitSession* live = card(QStringLiteral("live"));
  CockpitSession* liveOnly = card(QStringLiteral("live-only"));

  QList<CockpitSession*> all;
  for (const auto& c : cards) all << c.get();
  const auto liveId = [&](const CockpitSession& c) -> std::optional<QString> {
    if (&c == live) return QStringLiteral("key-1");
    if (&c == liveOnly) return QStringLiteral("key-2");
    return std::nullopt;
  };
  struct Case {
    const char* what;
    NavigatorRow row;
    CockpitSession* expected;
  };
  const Case cases[] = {
      {"shell favourite through a link, not the agent nor the child", favorite(QStringLiteral("k"), true, folder), shellHere},
      {"shell favourite named by the link", favorite(QStringLiteral("k"), true, link), shellHere},
      {"shell favourite without a folder", favorite(QStringLiteral("k"), true, std::nullopt), nullptr},
      {"shell favourite with an empty folder", favorite(QStringLiteral("k"), true, QString()), nullptr},
      {"no key, folder set", favorite(std::nullopt, true, folder), nullptr},
      {"an earlier resume id wins over a later live id", favorite(QStringLiteral("key-1"), false, std::nullopt), resumes},
      {"live id", favorite(QStringLiteral("key-2"), false, std::nullopt), liveOnly},
      {"no card", favorite(QStringLiteral("key-3"), false, folder), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NavigatorFilterLogic::matchingSession(c.row, all, liveId), c.expected);
  }
  (void)agentHere;
}

TEST(NavigatorFiltersSettings, RoundTripAndUnreadableTextsGiveTheDefaults) {
  const QString file = testenv::home() + QStringLiteral("/filters.ini");
  QFile::remove(file);
  NavigatorFilters changed = sleepersHidden();
  changed.showExited = false;
  {
    QSettings settings(file, QSettings::IniFormat);
    EXPECT_EQ(NavigatorFilters::fromSettings(settings), NavigatorFilters{}) << "nothing stored";
    changed.toSettings(settings);
  }
  {
    QSettings fresh(file, QSettings::IniFormat);
    EXPECT_EQ(NavigatorFilters::fromSettings(fresh), changed);
    EXPECT_EQ(fresh.value(NavigatorFilters::showDeferredKey).toString(), QStringLiteral("false"));
    fresh.setValue(NavigatorFilters::showDeferredKey, QStringLiteral("abc"));
    fresh.setValue(NavigatorFilters::showShellsKey, QStringLiteral("1"));
    fresh.setValue(NavigatorFilters::showExitedKey, QStringLiteral("FALSE"));
  }
  QSettings again(file, QSettings::IniFormat);
  NavigatorFilters expected;
  expected.showExited = false;
  EXPECT_EQ(NavigatorFilters::fromSettings(again), expected) << "\"abc\" and \"1\" read as the defaults";
  EXPECT_FALSE(expected.atDefaults());
  EXPECT_TRUE(NavigatorFilters{}.atDefaults());
}
