// What the favourites and teams panes' rows do to the real stores: which dropped texts move a
// card's session into a team (a shell card and other payloads are refused), the toast of a move
// and of a removal, the name rule on creating and renaming a team, an agent favourite whose
// transcript is gone, and a member reopened without a transcript being found again by a reveal.
#include <gtest/gtest.h>

#include <QDir>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_names.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/live_matching.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/cockpit_store.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "navigation/view/panes/navigator_team_actions.h"
#include "store_fixture.h"
#include "vault/user_stores.h"

namespace {

class NavigatorTeamActionsTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    store = makeStore();
    restore(*store);
    parts = NavigatorCockpitParts{.registry = &store->registry(),
                                  .live = &store->live(),
                                  .poll = &store->poll(),
                                  .restore = &store->restore(),
                                  .layout = &store->layout(),
                                  .births = &store->births(),
                                  .drawers = &store->drawers(),
                                  .names = &store->names(),
                                  .titles = &store->cardTitles(),
                                  .context = &store->context(),
                                  .stores = &store->userStores(),
                                  .reopen = &store->reopen()};
    actions = std::make_unique<NavigatorTeamActions>(parts, expanded);
  }
  void TearDown() override {
    actions.reset();
    store->terminateAll();
    store.reset();
    StoreFixture::TearDown();
  }
  WorkGroupStore& groups() { return store->userStores().groups; }
  // An agent card, listed but not started, paired with a live session `sessionId`.
  CockpitSession* liveAgent(const QString& sessionId, const QString& folderName) {
    CockpitSession::Creation made;
    made.cwd = folder(folderName);
    made.name = folderName;
    CockpitSession* card = addCard(*store, made, false);
    LiveSession live;
    live.pid = 4242;
    live.sessionId = sessionId;
    live.cwd = made.cwd;
    live.name = folderName;
    live.kind = LiveSession::Kind::interactive;
    QHash<QUuid, LiveSession> resolved = store->live().resolved();
    resolved.insert(card->id(), live);
    CockpitStoreProbe::setResolved(*store, resolved);
    return card;
  }
  static QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

  std::unique_ptr<CockpitStore> store;
  NavigatorCockpitParts parts;
  QSet<QString> expanded;
  std::unique_ptr<NavigatorTeamActions> actions;
  ToastLog toasts;
};

TEST_F(NavigatorTeamActionsTest, OnlyTheThreeCardFormsOfALiveAgentMoveIntoTheTeam) {
  CockpitSession* agent = liveAgent(QStringLiteral("sess-a"), QStringLiteral("a"));
  CockpitSession::Creation shellMade;
  shellMade.cwd = folder(QStringLiteral("s"));
  shellMade.program = CockpitProgram::shell();
  CockpitSession* shell = addCard(*store, shellMade, false);
  const QString id = agent->id().toString(QUuid::WithoutBraces);
  struct Case {
    QString text;
    bool moves;
  };
  const Case cases[] = {
      {QStringLiteral("navsess:") + id, true},
      {QStringLiteral("move:") + id, true},
      {id, true},
      {upper(agent->id()), true},
      {QStringLiteral("navsess:") + shell->id().toString(QUuid::WithoutBraces), false},
      {QStringLiteral("navwt:p|/x"), false},
      {QStringLiteral("navproj:p"), false},
      {QStringLiteral("link:") + id, false},
      {agent->id().toString(), false},  // braces
      {QStringLiteral("navsess:") + QUuid::createUuid().toString(QUuid::WithoutBraces), false},
      {QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    groups().setGroups({});
    expanded.clear();
    const WorkGroup team = groups().create(QStringLiteral("Alpha"), {});
    EXPECT_EQ(actions->dropSessions({c.text}, team.id), c.moves);
    EXPECT_EQ(groups().group(QStringLiteral("sess-a")).has_value(), c.moves);
    EXPECT_EQ(expanded.contains(team.id), c.moves);  // a drop that moved opens its team
  }
}

TEST_F(NavigatorTeamActionsTest, MovesAndRemovalsSayWhereTheSessionWent) {
  CockpitSession* agent = liveAgent(QStringLiteral("sess-a"), QStringLiteral("a"));
  const WorkGroup a = groups().create(QStringLiteral("Alpha"), {});
  const WorkGroup b = groups().create(QStringLiteral("Beta"), {});
  const QString payload = QStringLiteral("navsess:") + agent->id().toString(QUuid::WithoutBraces);

  ASSERT_TRUE(actions->dropSessions({payload}, a.id));
  EXPECT_TRUE(eventually([&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Moved"), {a.name})); }));
  // Dropped again on the team that holds it: still handled, still said.
  toasts.messages.clear();
  ASSERT_TRUE(actions->dropSessions({payload}, a.id));
  EXPECT_TRUE(eventually([&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Moved"), {a.name})); }));
  ASSERT_TRUE(actions->dropSessions({payload}, b.id));
  EXPECT_TRUE(eventually(
      [&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Moved From"), {a.name, b.name})); }));

  NavigatorRow member;
  member.kind = NavigatorRowKind::teamMember;
  member.title = QStringLiteral("a");
  member.teamId = b.id;
  member.memberSessionId = QStringLiteral("sess-a");
  member.memberCwd = folder(QStringLiteral("a"));
  actions->removeMember(member);
  EXPECT_FALSE(groups().group(QStringLiteral("sess-a")).has_value());
  EXPECT_TRUE(eventually([&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Removed"), {b.name})); }));
  // A member no team holds any longer: nothing changes and nothing is said.
  toasts.messages.clear();
  actions->removeMember(member);
  const QString sentinel = QStringLiteral("after the second removal");
  Toaster::shared().show(sentinel);
  ASSERT_TRUE(eventually([&] { return toasts.contains(sentinel); }));
  EXPECT_EQ(toasts.messages, QStringList{sentinel});
}

// A team deleted between the drag's start and its drop: the sessions only leave their teams, and
// the toast names the team left, or nothing is said (never a placeholder for a missing name).
TEST_F(NavigatorTeamActionsTest, ADropOnADeletedTeamSaysOnlyWhatTheSessionLeft) {
  CockpitSession* agent = liveAgent(QStringLiteral("sess-a"), QStringLiteral("a"));
  const QString payload = QStringLiteral("navsess:") + agent->id().toString(QUuid::WithoutBraces);
  const WorkGroup a = groups().create(QStringLiteral("Alpha"), {});
  const WorkGroup gone = groups().create(QStringLiteral("Gone"), {});
  groups().remove(gone.id);
  ASSERT_TRUE(actions->dropSessions({payload}, a.id));

  toasts.messages.clear();
  ASSERT_TRUE(actions->dropSessions({payload}, gone.id));
  EXPECT_FALSE(groups().group(QStringLiteral("sess-a")).has_value());
  EXPECT_TRUE(eventually([&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Removed"), {a.name})); }));

  // Now in no team: dropped on the deleted team again, handled and silent.
  toasts.messages.clear();
  EXPECT_TRUE(actions->dropSessions({payload}, gone.id));
  const QString sentinel = QStringLiteral("after the drop on no team");
  Toaster::shared().show(sentinel);
  ASSERT_TRUE(eventually([&] { return toasts.contains(sentinel); }));
  EXPECT_EQ(toasts.messages, QStringList{sentinel});
}

TEST_F(NavigatorTeamActionsTest, BlankNamesCreateNothingAndLineBreaksBecomeSpaces) {
  EXPECT_FALSE(actions->createTeam(QStringLiteral("  \t ")));
  EXPECT_TRUE(groups().groups().isEmpty());
  ASSERT_TRUE(actions->createTeam(QStringLiteral("  Night\nShift \n")));
  ASSERT_EQ(groups().groups().size(), 1);
  const WorkGroup made = groups().groups().first();
  EXPECT_EQ(made.name, QStringLiteral("Night Shift"));
  EXPECT_TRUE(eventually(
      [&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Created Empty"), {made.name})); }));
  groups().rename(made.id, QStringLiteral("  "));
  EXPECT_EQ(groups().groupWithId(made.id)->name, QStringLiteral("Night Shift"));

  expanded.insert(made.id);
  actions->deleteTeam(made.id);
  EXPECT_TRUE(groups().groups().isEmpty());
  EXPECT_FALSE(expanded.contains(made.id));
  EXPECT_TRUE(QDir(groups().root() + u'/' + made.id).exists());  // the team's folder stays on disk
}

TEST_F(NavigatorTeamActionsTest, AnAgentFavouriteWithoutATranscriptOpensNothingAndSaysSo) {
  NavigatorRow favorite;
  favorite.id = QStringLiteral("fav:gone");
  favorite.kind = NavigatorRowKind::favoriteItem;
  favorite.title = QStringLiteral("Old work");
  favorite.favoriteKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
  favorite.favoriteCwd = folder(QStringLiteral("old"));
  const qsizetype before = store->registry().sessions().size();
  actions->openFavorite(favorite);
  EXPECT_TRUE(eventually([&] {
    return toasts.contains(localizedFormat(QStringLiteral("Favorites Not Resumable Toast"), {favorite.title}));
  }));
  EXPECT_EQ(store->registry().sessions().size(), before);
}

TEST_F(NavigatorTeamActionsTest, AMemberReopenedFreshIsFoundAgainByARevealAndASecondReopen) {
  const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString cwd = folder(QStringLiteral("m"));
  const WorkGroup team = groups().create(QStringLiteral("Alpha"), {});
  NavigatorRow member;
  member.kind = NavigatorRowKind::teamMember;
  member.title = QStringLiteral("worker");
  member.teamId = team.id;
  member.memberSessionId = sessionId;
  member.memberCwd = cwd;
  const qsizetype before = store->registry().sessions().size();
  actions->reopenMember(sessionId, cwd, member.title);
  ASSERT_TRUE(eventually([&] { return store->registry().sessions().size() == before + 1; }));
  CockpitSession* made = store->reopen().reopenedCard(sessionId);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->resumeSessionId().has_value());
  EXPECT_TRUE(eventually(
      [&] { return toasts.contains(localizedFormat(QStringLiteral("Teams Opened Fresh"), {member.title})); }));
  actions->reopenMember(sessionId, cwd, member.title);
  actions->revealMember(member);
  EXPECT_EQ(store->registry().sessions().size(), before + 1);
  EXPECT_EQ(store->layout().focused(), made->id());
}

}  // namespace
