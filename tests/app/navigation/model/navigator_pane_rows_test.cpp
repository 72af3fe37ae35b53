// The repositories pane over a real repository, the real worktree and workspace stores and a
// real cockpit store restored asleep from its file with two shell cards started in worktrees;
// the favourites pane over a real preferences file; the teams pane over a real group store.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "catalog/session_prefs.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/paths.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/navigator_sidebar_rows.h"
#include "navigation/navigator_reorder.h"
#include "repo_scene.h"
#include "support/card_fixture.h"
#include "support/test_env.h"
#include "sleepers_hidden.h"

namespace {

class PaneRowsTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    ASSERT_TRUE(scene.build());
    elsewhere = testenv::home() + QStringLiteral("/w/elsewhere");
    QDir().mkpath(elsewhere);
    const QJsonArray slots{
        QJsonObject{{"cwd", scene.demo()}, {"name", "a-main"}},
        QJsonObject{{"cwd", scene.wt("wt-9")}, {"name", "a-wt9"}, {"localId", "N"}},
        QJsonObject{{"cwd", scene.wt("wt-9")}, {"name", "t-wt9"}, {"program", "shell"}, {"parentLocalId", "N"}},
        QJsonObject{{"cwd", scene.wt("merged")}, {"name", "a-merged"}},
        QJsonObject{{"cwd", elsewhere}, {"name", "a-elsewhere"}},
    };
    ASSERT_TRUE(testenv::writeFile(testenv::home() + QStringLiteral("/.ambrel/cockpit.json"),
                                   QJsonDocument(QJsonObject{{"slots", slots}}).toJson()));
    store = std::make_unique<CockpitStore>();
    store->births().pickFolder = [this](const QString&) -> std::optional<QString> {
      if (picked.isEmpty()) return std::nullopt;
      return picked.takeFirst();
    };
    store->poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
    store->poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
    ASSERT_EQ(store->registry().sessions().size(), 5);
    wt10Shell = openShell(scene.wt("wt-10"), QStringLiteral("s-wt10"));
    exitedShell = openShell(scene.wt("wt-9"), QStringLiteral("s-exit"));
    ASSERT_TRUE(wt10Shell && exitedShell);
    exitedShell->terminal()->send("exit 3\r");
    ASSERT_TRUE(eventually([&] { return exitedShell->state() == CockpitSession::State::exited(3); }));

    const std::optional<WorkspaceProject> added = scene.workspaces->addProject(scene.demoLink());
    ASSERT_TRUE(added);
    project = *added;
  }
  void TearDown() override {
    store.reset();
    CardFixture::TearDown();
  }

  CockpitSession* openShell(const QString& folder, const QString& name) {
    picked.append(folder);
    store->births().newShell();
    CockpitSession* card = store->registry().sessions().first();
    card->setLocalName(name);
    return card;
  }
  CockpitSession* named(const QString& name) const {
    for (CockpitSession* card : store->registry().sessions())
      if (card->localName().value_or(card->requestedName()) == name) return card;
    return nullptr;
  }
  QList<NavigatorRow> rows(const std::optional<AppWorkspace>& workspace, const NavigatorFilters& filters) const {
    return rows(workspace, filters, store->registry().sessions());
  }
  QList<NavigatorRow> rows(const std::optional<AppWorkspace>& workspace, const NavigatorFilters& filters,
                           const QList<CockpitSession*>& cards) const {
    const CockpitStore* s = store.get();
    const auto folder = [s](const CockpitSession& card) { return s->live().liveCwd(card); };
    return NavigatorRowBuilder::repos(workspace, scene.worktrees->repos(),
                                      NavigatorFilterLogic::sessions(cards, filters, folder), folder, filters);
  }
  AppWorkspace active() const { return *scene.workspaces->active(); }

  RepoScene scene;
  std::unique_ptr<CockpitStore> store;
  QStringList picked;
  QString elsewhere;
  WorkspaceProject project;
  CockpitSession* wt10Shell = nullptr;
  CockpitSession* exitedShell = nullptr;
};

NavigatorFilters withDeferred() {
  NavigatorFilters f;
  f.showDeferred = true;
  return f;
}

NavigatorFilters withoutArchived() {
  NavigatorFilters f = sleepersHidden();
  f.showArchivedWorktrees = false;
  return f;
}

const NavigatorRow* rowWithTitle(const QList<NavigatorRow>& rows, const QString& title) {
  for (const NavigatorRow& row : rows)
    if (row.title == title) return &row;
  return nullptr;
}

}  // namespace

TEST_F(PaneRowsTest, RowsFollowTheWorkspaceTheFiltersAndTheCards) {
  const QString pid = project.id;
  // Every card the restore brought back asleep is listed, a-wt9 too beside the exited shell: the
  // user had them open. Put to sleep in this run, a-wt9 goes behind the sleeping switch turned off.
  EXPECT_EQ(describe(rows(active(), sleepersHidden())), describe(rows(active(), withDeferred())));
  CockpitSession* sleeper = named(QStringLiteral("a-wt9"));
  sleeper->setDeferred(false);  // as though woken, then put to sleep from its menu
  sleeper->deferToSleep();
  // A sleeper alone in its worktree is listed (main, merged); one beside an awake card is not (wt-9).
  const QStringList defaultRows{"0 proj demo n=5", "1 wt main n=1",  "2 sess a-main",  "1 wt detached",
                                "1 wt merged n=1", "2 sess a-merged", "1 wt wt-9 n=1", "2 shell s-exit",
                                "1 wt wt-10 n=1",  "2 shell s-wt10",  "1 wt gone"};
  scene.workspaces->toggleNavigatorSessionsCollapsed(pid, scene.wt9Link());
  const AppWorkspace wt9Collapsed = active();
  scene.workspaces->toggleNavigatorSessionsCollapsed(pid, scene.wt("wt-9"));
  scene.workspaces->toggleProjectCollapsed(pid);
  const AppWorkspace projectCollapsed = active();
  scene.workspaces->toggleProjectCollapsed(pid);
  const AppWorkspace plain = active();
  AppWorkspace projectSelected = plain;
  projectSelected.selectedProjectId = pid;
  AppWorkspace worktreeThroughLink = projectSelected;
  worktreeThroughLink.selectedWorktreePath = scene.wt9Link();
  AppWorkspace cardFocused = worktreeThroughLink;
  cardFocused.focusedSessionId = wt10Shell->id();
  AppWorkspace otherProject = worktreeThroughLink;
  otherProject.selectedProjectId = QStringLiteral("ANOTHER");
  AppWorkspace noProjects = plain;
  noProjects.projects.clear();

  struct Case {
    const char* what;
    std::optional<AppWorkspace> workspace;
    NavigatorFilters filters;
    QStringList expected;
  };
  const Case cases[] = {
      {"no workspace", std::nullopt, sleepersHidden(), {}},
      {"no projects", noProjects, sleepersHidden(), {}},
      {"sleepers hidden: a sleeper beside an awake card hidden with its terminal, exited and shells listed", plain,
       sleepersHidden(), defaultRows},
      {"defaults, sleeping cards shown: one counts in merged, which turns pending and moves up",
       plain,
       NavigatorFilters{},
       {"0 proj demo n=5", "1 wt main n=1", "2 sess a-main", "1 wt detached", "1 wt merged n=1", "2 sess a-merged",
        "1 wt wt-9 n=2", "2 shell s-exit", "2 sess a-wt9 n=1", "3 term t-wt9", "1 wt wt-10 n=1", "2 shell s-wt10",
        "1 wt gone"}},
      {"integrated worktrees hidden: merged holds its listed sleeper, so it is pending and stays", plain,
       withoutArchived(), defaultRows},
      {"sessions collapsed by the key the workspace store keeps", wt9Collapsed, sleepersHidden(), [&] {
         QStringList l = defaultRows;
         l.removeAll(QStringLiteral("2 shell s-exit"));
         return l;
       }()},
      {"a collapsed project", projectCollapsed, sleepersHidden(), {"0 proj demo n=5"}},
      {"the project selected", projectSelected, sleepersHidden(), [&] {
         QStringList l = defaultRows;
         l[0] = "0 proj demo * n=5";
         return l;
       }()},
      {"a worktree selected through a link", worktreeThroughLink, sleepersHidden(), [&] {
         QStringList l = defaultRows;
         l[6] = "1 wt wt-9 * n=1";
         return l;
       }()},
      {"a focused card wins over the worktree", cardFocused, sleepersHidden(), [&] {
         QStringList l = defaultRows;
         l[9] = "2 shell s-wt10 *";
         return l;
       }()},
      {"a worktree path of another project selects nothing", otherProject, sleepersHidden(), defaultRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QList<NavigatorRow> built = rows(c.workspace, c.filters);
    EXPECT_EQ(describe(built), c.expected);
    EXPECT_EQ(built, rows(c.workspace, c.filters)) << "the same rows on a second call";
  }

  const QList<NavigatorRow> built = rows(plain, sleepersHidden());
  const NavigatorRow& header = built[0];
  EXPECT_EQ(header.id, QStringLiteral("proj:") + pid);
  EXPECT_EQ(header.subtitle, QStringLiteral("demo"));
  EXPECT_EQ(header.integrationSummary, QStringLiteral("5 pending"));
  EXPECT_EQ(rows(plain, withDeferred())[0].integrationSummary, header.integrationSummary);
  // Without merged's card the worktree is integrated and clean: hidden with its switch off, while
  // the header still counts it.
  QList<CockpitSession*> withoutMergedCard = store->registry().sessions();
  withoutMergedCard.removeAll(named(QStringLiteral("a-merged")));
  const QList<NavigatorRow> cardless = rows(plain, sleepersHidden(), withoutMergedCard);
  EXPECT_EQ(cardless[0].integrationSummary, QStringLiteral("4 pending \u00B7 1 merged"));
  const QList<NavigatorRow> archivedHidden = rows(plain, withoutArchived(), withoutMergedCard);
  EXPECT_EQ(archivedHidden[0].integrationSummary, cardless[0].integrationSummary);
  EXPECT_EQ(rowWithTitle(archivedHidden, QStringLiteral("merged")), nullptr);

  const QList<NavigatorRow> selected = rows(worktreeThroughLink, sleepersHidden());
  const NavigatorRow* nine = rowWithTitle(selected, QStringLiteral("wt-9"));
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->id, QStringLiteral("wt:") + pid + u':' + scene.wt("wt-9")) << "the store's path, unresolved";
  EXPECT_EQ(nine->subtitle, QStringLiteral("wt-9"));
  EXPECT_EQ(nine->integration, WorktreeIntegrationState::notIntegrated(1));
  EXPECT_EQ(nine->syncAhead, 1);
  EXPECT_EQ(nine->dirtyCount, std::nullopt) << "no uncommitted change: absent, not 0";
  const NavigatorRow* merged = rowWithTitle(cardless, QStringLiteral("merged"));
  ASSERT_NE(merged, nullptr);
  EXPECT_TRUE(merged->isMerged);
  EXPECT_EQ(merged->integration, WorktreeIntegrationState::integratedClean()) << "no card in it";
  const NavigatorRow* shell = rowWithTitle(built, QStringLiteral("s-wt10"));
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->id, QStringLiteral("sess:") + pid + u':' + wt10Shell->id().toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(shell->sessionId, wt10Shell->id());
  EXPECT_EQ(shell->worktreePath, scene.wt("wt-10"));
  const QList<NavigatorRow> sleepers = rows(plain, withDeferred());
  const NavigatorRow* terminal = rowWithTitle(sleepers, QStringLiteral("t-wt9"));
  ASSERT_NE(terminal, nullptr);
  EXPECT_TRUE(terminal->id.startsWith(QStringLiteral("term:") + pid + u':'));
  EXPECT_EQ(rowWithTitle(sleepers, QStringLiteral("a-elsewhere")), nullptr) << "a card outside every worktree";
}

TEST_F(PaneRowsTest, TwoProjectsOfOneRepositoryListItWithDistinctIds) {
  AppWorkspace two = active();
  WorkspaceProject second = project;
  second.id = QStringLiteral("SECOND");
  second.name = QStringLiteral("demo again");
  second.repoRoot = scene.demoLink();
  two.projects.append(second);
  const QList<NavigatorRow> built = rows(two, withDeferred());
  const qsizetype half = built.size() / 2;
  ASSERT_EQ(built.size(), 2 * half);
  QStringList firstTitles, secondTitles;
  QSet<QString> ids;
  for (qsizetype i = 0; i < built.size(); ++i) {
    (i < half ? firstTitles : secondTitles) << built[i].title;
    ids.insert(built[i].id);
  }
  EXPECT_EQ(firstTitles.mid(1), secondTitles.mid(1));
  EXPECT_EQ(ids.size(), built.size()) << "every id of the pane is distinct";

  // The gap above the second project's second card of wt-9 is the gap below its first.
  std::vector<NavigatorRow> list(built.begin(), built.end());
  qsizetype firstCard = -1;
  for (qsizetype i = half; i < built.size(); ++i)
    if (built[i].title == QStringLiteral("s-exit")) firstCard = i;
  ASSERT_GT(firstCard, 0);
  ASSERT_EQ(built[firstCard + 1].title, QStringLiteral("a-wt9"));
  const std::function<bool(const NavigatorRow&)> accepts = [](const NavigatorRow& row) {
    return row.kind == NavigatorRowKind::sessionChild || row.kind == NavigatorRowKind::workdirChild;
  };
  const NavigatorDropSlot slot{built[firstCard + 1].id, NavigatorDropEdge::above, QStringLiteral("o"),
                               NavigatorDropEdge::above};
  const NavigatorDropSlot moved = NavigatorReorder::canonical(slot, list, accepts);
  EXPECT_EQ(moved.rowId, built[firstCard].id);
  EXPECT_EQ(moved.edge, NavigatorDropEdge::below);
}

TEST_F(PaneRowsTest, CardsMadeDirectly_OneLevelOfTerminalsAndNoRowOutsideTheWorktrees) {
  std::vector<std::unique_ptr<CockpitSession>> made;
  const auto make = [&](const QString& name, const QString& cwd, const CockpitSession* parent, bool shell) {
    CockpitSession::Creation creation;
    creation.cwd = cwd;
    creation.name = name;
    creation.program = shell ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
    if (parent) creation.parentSessionId = parent->id();
    made.push_back(std::make_unique<CockpitSession>(creation));
    return made.back().get();
  };
  CockpitSession* earlyTerminal = nullptr;
  CockpitSession* shell = make(QStringLiteral("top-shell"), scene.wt9Link(), nullptr, true);
  earlyTerminal = make(QStringLiteral("terminal"), scene.demo(), shell, true);
  make(QStringLiteral("grandchild"), scene.demo(), earlyTerminal, true);
  make(QStringLiteral("outside"), elsewhere, nullptr, false);
  make(QStringLiteral("below-the-root"), scene.demo() + QStringLiteral("/sub"), nullptr, false);
  QList<CockpitSession*> cards;
  for (const auto& c : made) cards << c.get();
  const QList<NavigatorRow> built = NavigatorRowBuilder::repos(active(), scene.worktrees->repos(), cards,
                                                               NavigatorRowBuilder::cardFolder, NavigatorFilters{});
  EXPECT_EQ(describe(built),
            (QStringList{"0 proj demo n=5", "1 wt main", "1 wt detached", "1 wt wt-9 n=1", "2 shell top-shell n=1",
                         "3 term terminal", "1 wt wt-10", "1 wt merged", "1 wt gone"}));
}

TEST_F(PaneRowsTest, BadStoredInputGivesRowsByTheRules) {
  AppWorkspace bad = active();
  WorkspaceProject slashes = project;
  slashes.id = QStringLiteral("SLASHES");
  slashes.repoRoot = scene.demo() + QStringLiteral("//");
  bad.projects = {slashes};
  bad.navigatorWorktreeOrder = QMap<QString, QStringList>{
      {slashes.id, {QString(), QStringLiteral("relative"), scene.wt("gone"), scene.wt("gone"),
                    testenv::home() + QStringLiteral("/missing")}}};
  bad.navigatorSessionsCollapsedKeys = QStringList{QStringLiteral("no bar here"), QString(), QStringLiteral("|")};
  bad.selectedProjectId = slashes.id;
  bad.selectedWorktreePath = QStringLiteral("relative/path");
  const QList<NavigatorRow> built = rows(bad, NavigatorFilters{});
  ASSERT_FALSE(built.isEmpty());
  EXPECT_EQ(built[0].subtitle, QStringLiteral("demo")) << "a root ending in slashes still names its folder";
  EXPECT_EQ(built[1].title, QStringLiteral("gone")) << "the one usable entry of the manual order";
  for (const NavigatorRow& row : built) EXPECT_FALSE(row.isSelected) << row.id.toStdString();
  EXPECT_EQ(built, rows(bad, NavigatorFilters{}));

  // 5,000 cards, a third of them child terminals, some parented by cards that are not there.
  std::vector<std::unique_ptr<CockpitSession>> many;
  QList<CockpitSession*> cards;
  const QStringList folders{scene.wt("wt-9"), scene.wt("wt-10"), scene.wt9Link(), elsewhere, QString()};
  for (int i = 0; i < 5000; ++i) {
    CockpitSession::Creation creation;
    creation.cwd = folders[i % folders.size()] + (i % 7 == 0 ? QStringLiteral("/") : QString());
    creation.name = QStringLiteral("c%1").arg(i);
    creation.program = CockpitSession::Program::shell();
    if (i % 3 == 2) creation.parentSessionId = i % 9 == 8 ? QUuid::createUuid() : cards[i - 1]->id();
    many.push_back(std::make_unique<CockpitSession>(creation));
    cards << many.back().get();
  }
  const QList<NavigatorRow> large = NavigatorRowBuilder::repos(active(), scene.worktrees->repos(), cards,
                                                               NavigatorRowBuilder::cardFolder, NavigatorFilters{});
  const NavigatorRow* nine = rowWithTitle(large, QStringLiteral("wt-9"));
  const NavigatorRow* ten = rowWithTitle(large, QStringLiteral("wt-10"));
  ASSERT_TRUE(nine && ten);
  qsizetype expectedNine = 0, expectedTen = 0;
  for (int i = 0; i < 5000; ++i) {
    if (i % 3 == 2) continue;
    if (i % 5 == 0 || i % 5 == 2) ++expectedNine;
    if (i % 5 == 1) ++expectedTen;
  }
  EXPECT_EQ(nine->childCount, expectedNine);
  EXPECT_EQ(ten->childCount, expectedTen);
  EXPECT_EQ(large, NavigatorRowBuilder::repos(active(), scene.worktrees->repos(), cards,
                                              NavigatorRowBuilder::cardFolder, NavigatorFilters{}));
}

// After a relaunch a favourite's card is asleep: its row stays in the favourites pane (which
// would otherwise vanish) until the card is put to sleep in this run with the switch off.
TEST_F(PaneRowsTest, AFavouriteWhoseCardTheRestoreBroughtBackAsleepIsKept) {
  CockpitSession* card = named(QStringLiteral("a-main"));
  ASSERT_TRUE(card && card->isDeferred());
  card->setResumeSessionId(QStringLiteral("fav-main"));
  NavigatorRow favourite;
  favourite.id = QStringLiteral("fav:fav-main");
  favourite.kind = NavigatorRowKind::favoriteItem;
  favourite.favoriteKey = QStringLiteral("fav-main");
  const auto kept = [&](const NavigatorFilters& filters) {
    return NavigatorSidebarRows::keptFavorites({favourite}, store->registry(), store->live(), filters).size();
  };
  EXPECT_EQ(kept(sleepersHidden()), 1);
  card->setDeferred(false);
  card->deferToSleep();
  EXPECT_EQ(kept(sleepersHidden()), 0);
  EXPECT_EQ(kept({}), 1) << "the switch on, as by default";
}

TEST(FavoriteRows, FromTheStoredPreferencesNewestFirst) {
  const QString file = testenv::home() + QStringLiteral("/prefs/session-prefs.json");
  {
    SessionPrefs prefs(file);
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1800000000, QTimeZone::utc());
    prefs.setFavorite(true, QStringLiteral("old"), FavoriteInfo{"old", "Old one", "/src/old", t0, std::nullopt});
    prefs.setFavorite(true, QStringLiteral("sh"), FavoriteInfo{"sh", "A shell", "/src/sh", t0.addSecs(60), "shell"});
    prefs.setFavorite(true, QStringLiteral("new"), FavoriteInfo{"new", "Newest", "", t0.addSecs(120), "agent"});
    prefs.setFavorite(true, QStringLiteral("bare"), std::nullopt);
  }
  SessionPrefs reread(file);
  const QList<NavigatorRow> rows = NavigatorRowBuilder::favorites(reread);
  ASSERT_EQ(rows.size(), 3) << "a favourite without stored information is left out";
  EXPECT_EQ(rows[0].id, QStringLiteral("fav:new"));
  EXPECT_EQ(rows[0].subtitle, QString()) << "an empty folder stays as stored";
  EXPECT_FALSE(rows[0].favoriteIsShell);
  EXPECT_EQ(rows[1].id, QStringLiteral("fav:sh"));
  EXPECT_TRUE(rows[1].favoriteIsShell);
  EXPECT_EQ(rows[1].title, QStringLiteral("A shell"));
  EXPECT_EQ(rows[1].favoriteCwd, QStringLiteral("/src/sh"));
  EXPECT_EQ(rows[1].favoriteKey, QStringLiteral("sh"));
  EXPECT_EQ(rows[2].id, QStringLiteral("fav:old"));
  EXPECT_FALSE(rows[2].favoriteIsShell);
  for (const NavigatorRow& row : rows) {
    EXPECT_EQ(row.kind, NavigatorRowKind::favoriteItem);
    EXPECT_EQ(row.depth, 0);
  }
}

TEST(TeamRows, FromARealGroupStoreWithMembersAskedForEveryGroup) {
  WorkGroupStore groups(testenv::home() + QStringLiteral("/groups"));
  LiveSession one;
  one.sessionId = QStringLiteral("s-1");
  one.cwd = QStringLiteral("/src/api");
  one.name = QStringLiteral("api agent");
  LiveSession two = one;
  two.sessionId = QStringLiteral("s-2");
  two.cwd = QStringLiteral("/src/web/");
  two.name = QStringLiteral("web agent");
  const WorkGroup crew = groups.create(QStringLiteral("Crew"), {one, two});
  const WorkGroup empty = groups.create(QStringLiteral("Empty"), {});
  LiveSession three = one;
  three.sessionId = QStringLiteral("s-3");
  const WorkGroup closed = groups.create(QStringLiteral("Closed"), {three});
  ASSERT_EQ(groups.groups().size(), 3);

  QStringList asked;
  const QList<LiveSession> live{one};
  const auto members = [&](const WorkGroup& group) {
    asked << group.id;
    QList<NavigatorTeamMember> out;
    for (const GroupMemberInfo& m : WorkGroupStore::members(group, live)) out.append({m.sessionId, m.name, m.cwd, m.isLive});
    return out;
  };
  const QList<NavigatorRow> rows =
      NavigatorRowBuilder::teams(groups.groups(), members, {crew.id, empty.id}, crew.id);
  EXPECT_EQ(asked, (QStringList{crew.id, empty.id, closed.id})) << "collapsed groups are asked too";
  EXPECT_EQ(describe(rows), (QStringList{"0 team Crew * n=2", "1 member api agent", "1 member web agent",
                                         "0 team Empty", "0 team Closed n=1"}));
  EXPECT_EQ(rows[1].id, QStringLiteral("member:") + crew.id + QStringLiteral(":s-1"));
  EXPECT_EQ(rows[1].subtitle, QStringLiteral("api"));
  EXPECT_TRUE(rows[1].memberIsLive);
  EXPECT_FALSE(rows[1].isMuted);
  EXPECT_EQ(rows[2].subtitle, QStringLiteral("web"));
  EXPECT_TRUE(rows[2].isMuted);
  EXPECT_EQ(rows[2].memberCwd, QStringLiteral("/src/web/"));
  EXPECT_EQ(rows[3].childCount, 0);
  EXPECT_EQ(rows[0].teamId, crew.id);
  EXPECT_TRUE(NavigatorRowBuilder::teams({}, members, {}, std::nullopt).isEmpty());
}

TEST(OddPathRows, BarsColonsAndLineFeedsInPathsKeepTheirRowsIdsAndCollapseKeys) {
  const QString root = testenv::home() + QStringLiteral("/odd");
  const QString main = root + QStringLiteral("/repo");
  const QStringList odd{root + QStringLiteral("/a|b"), root + QStringLiteral("/c:d"), root + QStringLiteral("/e\nf")};
  RepoGroup group;
  group.identity = Paths::canonical(main);  // a plain folder's identity is its own path
  group.mainRoot = main;
  for (const QString& path : QStringList{main} + odd) {
    ASSERT_TRUE(QDir().mkpath(path));
    RepoGroup::Row row;
    row.tree.path = path;
    row.tree.branch = Paths::lastPathComponent(path);
    row.tree.isMain = path == main;
    row.status = GitStatus{};
    row.mergedIntoBase = false;
    group.worktrees.append(row);
  }
  AppWorkspace workspace;
  workspace.projects = {WorkspaceProject{.id = QStringLiteral("P"), .repoRoot = main, .name = QStringLiteral("odd")}};
  workspace.navigatorSessionsCollapsedKeys = QStringList{WorkspaceStore::worktreeKey(QStringLiteral("P"), odd[0])};
  std::vector<std::unique_ptr<CockpitSession>> made;
  QList<CockpitSession*> cards;
  for (const QString& path : odd) {
    CockpitSession::Creation creation;
    creation.cwd = path + QStringLiteral("/");
    creation.name = QStringLiteral("in ") + Paths::lastPathComponent(path);
    made.push_back(std::make_unique<CockpitSession>(creation));
    cards << made.back().get();
  }
  const QList<NavigatorRow> rows =
      NavigatorRowBuilder::repos(workspace, {group}, cards, NavigatorRowBuilder::cardFolder, NavigatorFilters{});
  EXPECT_EQ(describe(rows), (QStringList{"0 proj odd n=3", "1 wt repo", "1 wt a|b n=1", "1 wt c:d n=1", "2 sess in c:d",
                                         "1 wt e\nf n=1", "2 sess in e\nf"}));
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(rows[2].id, QStringLiteral("wt:P:") + odd[0]);
  EXPECT_EQ(rows[5].id, QStringLiteral("wt:P:") + odd[2]);
  EXPECT_EQ(rows[6].worktreePath, odd[2]);
  EXPECT_EQ(rows, NavigatorRowBuilder::repos(workspace, {group}, cards, NavigatorRowBuilder::cardFolder, NavigatorFilters{}));
}
