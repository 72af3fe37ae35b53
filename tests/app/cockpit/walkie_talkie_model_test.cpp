// The broadcast sheet's model: rows built from real shell cards, the filters, the menus, the
// grouping and order of the list, and the preview of the confirmation.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "cockpit/walkie_talkie_model.h"
#include "groups/work_group_store.h"
#include "store_fixture.h"
#include "worktrees/workspace_store.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"

namespace {

class WalkieTalkieModelTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    workspace = std::make_unique<WorkspaceStore>(QDir::home().filePath("workspaces-test.json"));
    groups = std::make_unique<WorkGroupStore>(QDir::home().filePath("groups-test"));
  }
  void setProjects(const QList<WorkspaceProject>& projects) {
    workspace->setWorkspaces({AppWorkspace{QStringLiteral("W"), QStringLiteral("main"), projects}});
    workspace->setActiveId(QStringLiteral("W"));
  }
  static WalkieRow row(const QString& title, const QString& path, std::optional<QString> project = std::nullopt,
                       std::optional<QString> team = std::nullopt) {
    WalkieRow made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.workspacePath = path;
    made.workspaceName = path.section('/', -1);
    if (project) {
      made.projectId = "id-" + *project;
      made.projectName = project;
    }
    if (team) {
      made.teamId = "t-" + *team;
      made.teamName = team;
    }
    return made;
  }
  static QStringList listed(const QList<WalkieProjectSection>& sections) {
    QStringList out;
    for (const WalkieProjectSection& section : sections) {
      out.append("[" + section.title + "]");
      for (const WalkieWorkspaceSection& folder : section.workspaces) {
        out.append("<" + folder.title + ">");
        for (const WalkieRow& made : folder.rows) out.append(made.title);
      }
    }
    return out;
  }
  static QStringList titles(const QList<WalkieRow>& rows) {
    QStringList out;
    for (const WalkieRow& made : rows) out.append(made.title);
    return out;
  }

  std::unique_ptr<WorkspaceStore> workspace;
  std::unique_ptr<WorkGroupStore> groups;
};

TEST_F(WalkieTalkieModelTest, RowsComeFromRunningTopLevelCardsWithTheirProjectFolderAndTeam) {
  auto store = makeStore();
  const QString repo = folder("repo");
  QDir(repo).mkpath("sub");
  setProjects({WorkspaceProject{QStringLiteral("P1"), repo, std::nullopt, QStringLiteral("Repo")}});
  CockpitSession* inRepo = openShell(*store, repo + "/sub");
  CockpitSession* loose = openShell(*store, folder("loose"));
  CockpitSession* asleep = openShell(*store, folder("asleep"));
  ASSERT_TRUE(inRepo && loose && asleep);
  ASSERT_TRUE(eventually([&] { return store->typing().broadcastableSessions().size() == 3; }));
  store->lifecycle().sleep(*asleep);
  ASSERT_TRUE(eventually([&] { return store->typing().broadcastableSessions().size() == 2; }));

  LiveSession live;
  live.sessionId = QStringLiteral("s-1");
  live.cwd = repo + "/sub";
  live.name = QStringLiteral("live name");
  CockpitStoreProbe::setResolved(*store, {{inRepo->id(), live}});
  CockpitStoreProbe::setTitles(*store, {{loose->id(), QStringLiteral("a title")}});
  WorkGroup team{QStringLiteral("G1"), QStringLiteral("Blue")};
  team.sessionIds = {QStringLiteral("s-1")};
  groups->setGroups({team});

  WalkieTalkieModel model(*store, *workspace, *groups);
  const QList<WalkieRow> rows = model.allRows();
  ASSERT_EQ(rows.size(), 2) << "the sleeping card takes no broadcast";
  EXPECT_EQ(rows[0].id, loose->id()) << "the store's card order (newest first)";
  EXPECT_EQ(rows[0].title, "a title");
  EXPECT_EQ(rows[0].subtitle, "loose");
  EXPECT_FALSE(rows[0].projectId || rows[0].teamId);
  EXPECT_EQ(rows[1].title, "live name") << "no title: the live session's name";
  EXPECT_EQ(rows[1].subtitle, QString::fromUtf8("Repo \u00B7 sub \u00B7 Blue"));
  EXPECT_EQ(rows[1].projectId, "P1");
  EXPECT_EQ(rows[1].teamId, "G1");

  // Without a live session the card is in no team, whatever group its session had.
  CockpitStoreProbe::setResolved(*store, {});
  EXPECT_EQ(model.allRows()[1].teamId, std::nullopt);
  EXPECT_EQ(model.allRows()[1].title, inRepo->requestedName());

  // A renamed shell shows its new name, as its card does; a title still wins over it, and the
  // store's targets keep the requested name.
  ASSERT_TRUE(store->names().renameShell(*inRepo, QStringLiteral("  build box \n")));
  ASSERT_TRUE(store->names().renameShell(*loose, QStringLiteral("renamed loose")));
  EXPECT_EQ(model.allRows()[1].title, "build box");
  EXPECT_EQ(model.allRows()[0].title, "a title");
  EXPECT_EQ(store->cardTitles().presentedName(*inRepo), inRepo->requestedName());
}

TEST_F(WalkieTalkieModelTest, FiltersSearchTitlesOnlyAndNeverTouchTheSelection) {
  auto store = makeStore();
  WalkieTalkieModel model(*store, *workspace, *groups);
  const QString real = folder("real");
  const QString link = QDir::home().filePath("link");
  ASSERT_TRUE(QFile::link(real, link));
  const QList<WalkieRow> all = {row("alpha", real, "P", "T"), row("Beta", link, "P"), row("gamma", folder("g"), "Q"),
                                row("sub", folder("alphaville"))};
  struct Case {
    const char* name;
    std::function<void(WalkieTalkieModel&)> set;
    QStringList visible;
    bool active;
  };
  const QList<Case> cases = {
      {"nothing", [](auto&) {}, {"alpha", "Beta", "gamma", "sub"}, false},
      {"spaces only", [](auto& m) { m.query = "  \n "; }, {"alpha", "Beta", "gamma", "sub"}, false},
      {"capitals find small letters", [](auto& m) { m.query = " ALP "; }, {"alpha"}, true},
      {"a subtitle-only match is hidden", [](auto& m) { m.query = "ville"; }, {}, true},
      {"project", [](auto& m) { m.chooseProject("id-P"); }, {"alpha", "Beta"}, true},
      {"folder through the link's target", [&](auto& m) { m.chooseWorkspace(real); }, {"alpha", "Beta"}, true},
      {"ungrouped", [](auto& m) { m.chooseTeam(WalkieTeamFilter::ungrouped()); }, {"Beta", "gamma", "sub"}, true},
      {"team", [](auto& m) { m.chooseTeam(WalkieTeamFilter::team("t-T")); }, {"alpha"}, true},
      {"a team no row has", [](auto& m) { m.chooseTeam(WalkieTeamFilter::team("gone")); }, {}, true},
  };
  for (const Case& c : cases) {
    model.query.clear();
    model.chooseProject(std::nullopt);
    model.chooseTeam(WalkieTeamFilter::all());
    model.selected = {all[2].id};
    c.set(model);
    EXPECT_EQ(titles(model.visibleRows(all)), c.visible) << c.name;
    EXPECT_EQ(model.hasActiveFilters(), c.active) << c.name;
    EXPECT_EQ(model.selected, QSet<QUuid>{all[2].id}) << c.name;
  }

  // The folder menu lists the linked folder once, and a project choice clears a chosen folder.
  model.chooseProject(std::nullopt);
  EXPECT_EQ(model.availableWorkspaces(all).size(), 3);
  model.chooseWorkspace(link);
  EXPECT_EQ(model.workspaceLabel(all), "real");
  model.chooseProject("id-Q");
  EXPECT_EQ(model.workspaceFilter, std::nullopt);
  EXPECT_EQ(model.availableWorkspaces(all), (QList<WalkieTalkieModel::WorkspaceOption>{{folder("g"), "g"}}));
}

TEST_F(WalkieTalkieModelTest, MenusAndLabelsComeFromAllRows) {
  auto store = makeStore();
  setProjects({WorkspaceProject{"id-Zed", "/z", std::nullopt, "Zed"}, WorkspaceProject{"id-Unused", "/u", std::nullopt, "Unused"},
               WorkspaceProject{"id-Abc", "/a", std::nullopt, "Abc"}});
  groups->setGroups({WorkGroup{"t-Y", "Y"}, WorkGroup{"t-Idle", "Idle"}, WorkGroup{"t-X", "X"}});
  WalkieTalkieModel model(*store, *workspace, *groups);
  EXPECT_TRUE(model.availableProjects({}).isEmpty());
  EXPECT_FALSE(model.workspaceMenuEnabled({})) << "no project chosen and no cards";
  const QList<WalkieRow> all = {row("a", "/z/1", "Zed", "Y"), row("b", "/a/1", "Abc", "X")};
  QStringList names;
  for (const WorkspaceProject& project : model.availableProjects(all)) names.append(project.name);
  EXPECT_EQ(names, (QStringList{"Abc", "Zed"}));
  names.clear();
  for (const WorkGroup& group : model.availableTeams(all)) names.append(group.name);
  EXPECT_EQ(names, (QStringList{"X", "Y"}));
  model.query = "zzz";
  model.chooseTeam(WalkieTeamFilter::team("t-Y"));
  EXPECT_EQ(model.availableProjects(all).size(), 2) << "neither the search nor the team narrows a menu";

  model.chooseProject("id-Unused");
  EXPECT_TRUE(model.workspaceMenuEnabled(all)) << "a chosen project keeps the folder menu enabled";
  EXPECT_TRUE(model.availableWorkspaces(all).isEmpty());
  EXPECT_EQ(model.projectLabel(), "Unused");
  model.chooseProject("id-gone");
  EXPECT_EQ(model.projectLabel(), "All");
  EXPECT_EQ(model.teamLabel(), "Y");
  model.chooseTeam(WalkieTeamFilter::ungrouped());
  EXPECT_EQ(model.teamLabel(), "No team");
  model.chooseTeam(WalkieTeamFilter::team("t-gone"));
  EXPECT_EQ(model.teamLabel(), "All");
}

TEST_F(WalkieTalkieModelTest, SectionsSortByPlainOrderAndKeepTheStoreOrderForEqualTitles) {
  auto store = makeStore();
  WalkieTalkieModel model(*store, *workspace, *groups);
  WalkieRow firstTwin = row("twin", "/p/b", "Proj");
  firstTwin.workspaceName = "alias-b";
  const QList<WalkieRow> rows = {row("beta", "/p/a", "Proj"),  row("alpha", "/p/a", "Proj"), row("Alpha", "/p/a", "Proj"),
                                 firstTwin,                    row("twin", "/p/b", "Proj"),  row("x", "/o", std::nullopt),
                                 row("y", "/n", "Nother"),     row("z", "/o2", "Proj")};
  const QList<WalkieProjectSection> sections = model.groupedSections(rows);
  EXPECT_EQ(listed(sections), (QStringList{"[Nother]", "<n>", "y", "[Other]", "<o>", "x", "[Proj]", "<o2>", "z", "<a>", "Alpha",
                                           "alpha", "beta", "<alias-b>", "twin", "twin"}));
  EXPECT_EQ(sections[2].workspaces[2].rows[0].id, firstTwin.id) << "equal titles keep the store's order";
  EXPECT_EQ(sections[2].workspaces[2].id, "/p/b");

  // Canonically equal strings compare equal; code points, not UTF-16 units, order the rest.
  EXPECT_FALSE(WalkieTalkieModel::plainLess(QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00E9")));
  EXPECT_FALSE(WalkieTalkieModel::plainLess(QString::fromUtf8("\u00E9"), QString::fromUtf8("e\u0301")));
  EXPECT_TRUE(WalkieTalkieModel::plainLess(QString::fromUtf8("\uFF21"), QString::fromUtf8("\U0001F600")));
  EXPECT_TRUE(WalkieTalkieModel::plainLess("Z", "a"));
}

TEST_F(WalkieTalkieModelTest, SelectionAndSendGuards) {
  auto store = makeStore();
  WalkieTalkieModel model(*store, *workspace, *groups);
  const QUuid hidden = QUuid::createUuid();
  model.selected = {hidden};
  model.message = " \n\t ";
  EXPECT_FALSE(model.canSend()) << "blank";
  EXPECT_FALSE(model.requestSend());
  model.message = "\n\n  two\n\nlines  \n\n";
  EXPECT_TRUE(model.canSend());
  EXPECT_TRUE(model.requestSend());
  EXPECT_EQ(model.pendingText, "two\n\nlines");
  EXPECT_EQ(model.message, "\n\n  two\n\nlines  \n\n") << "the message itself is kept";
  model.selected.clear();
  EXPECT_FALSE(model.canSend()) << "nothing selected";
  model.toggle(hidden);
  model.toggle(hidden);
  EXPECT_TRUE(model.selected.isEmpty());
}

TEST(WalkieTalkiePreview, CutsAfter120UserPerceivedCharacters) {
  const QString flag = QString::fromUtf8("\U0001F1E7\U0001F1F7");  // one character, four UTF-16 units
  struct Case {
    QString text;
    QString expected;
  };
  const QList<Case> cases = {
      {QString(120, 'a'), QString(120, 'a')},
      {QString(121, 'a'), QString(120, 'a') + QChar(0x2026)},
      {QString(100000, 'b'), QString(120, 'b') + QChar(0x2026)},
      {flag.repeated(120), flag.repeated(120)},
      {flag.repeated(121), flag.repeated(120) + QChar(0x2026)},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(WalkieTalkieModel::preview(c.text), c.expected) << c.text.size();
}

}  // namespace
