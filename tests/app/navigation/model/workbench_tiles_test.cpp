// What the workbench's tiles show over a real repository and the real worktree store: which
// worktrees get tiles and how many the project tile counts, the rows of two, a tile's store row,
// the cards listed on a tile, and the status line's items in their order and colours.
#include <gtest/gtest.h>

#include "kit/paths.h"

#include "qt_printers.h"

#include <QDir>
#include <QFile>

#include "card/cockpit_session.h"
#include "kit/localization_manager.h"
#include "navigation/model/workbench_tiles.h"
#include "repo_scene.h"

namespace {

using Item = WorkbenchTiles::StatusItem;
using Tone = Item::Tone;

class WorkbenchTilesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene.build()); }
  static WorkspaceProject project(const QString& root, bool folderOnly = false) {
    return WorkspaceProject{.id = QStringLiteral("P"), .repoRoot = root, .name = QStringLiteral("demo"),
                            .isFolderOnly = folderOnly};
  }
  RepoScene scene;
};

QStringList tileNames(const QList<NavigatorWorktreeNode>& nodes) {
  QStringList out;
  for (const NavigatorWorktreeNode& node : nodes) out << node.displayName;
  return out;
}

NavigatorWorktreeNode tileNode(const QString& name) {
  NavigatorWorktreeNode node;
  node.displayName = name;
  node.path = QStringLiteral("/w/") + name;
  return node;
}

RepoGroup::Row tileRow(std::optional<GitStatus> status, bool failed = false, std::optional<QString> lastCommit = {}) {
  RepoGroup::Row row;
  row.status = std::move(status);
  row.statusFailed = failed;
  row.lastCommit = std::move(lastCommit);
  return row;
}

GitStatus tileStatus(int dirty, std::optional<int> unpushed, int behind, int ahead) {
  GitStatus s;
  s.dirty = dirty;
  s.unpushedToUpstream = unpushed;
  s.behind = behind;
  s.ahead = ahead;
  return s;
}

}  // namespace

TEST_F(WorkbenchTilesTest, EveryWorktreeButTheMergedAndCleanOneGetsATileAndTheProjectCountsThem) {
  const QList<NavigatorWorktreeNode> nodes = WorkbenchTiles::nodes(project(scene.demo()), scene.worktrees->repos());
  EXPECT_FALSE(tileNames(nodes).contains(QStringLiteral("merged"))) << tileNames(nodes).join(',').toStdString();
  EXPECT_TRUE(tileNames(nodes).contains(QStringLiteral("main")));
  EXPECT_TRUE(tileNames(nodes).contains(QStringLiteral("gone"))) << "an orphan still needs attention";
  EXPECT_EQ(nodes.size(), 5);
  EXPECT_EQ(WorkbenchTiles::worktreeCount(project(scene.demo()), scene.worktrees->repos()), 5);

  const struct {
    const char* name;
    WorkspaceProject project;
  } singles[] = {{"a plain folder", project(scene.path(QStringLiteral("plain")), true)},
                 {"a repository the store has not listed", project(scene.path(QStringLiteral("unlisted")))}};
  for (const auto& c : singles) {
    QDir().mkpath(c.project.repoRoot);
    EXPECT_EQ(WorkbenchTiles::worktreeCount(c.project, scene.worktrees->repos()), 1) << c.name;
  }
}

TEST(WorkbenchTileRows, NodesAreCutIntoRowsOfTwo) {
  const struct {
    int nodes;
    QList<int> rowSizes;
  } cases[] = {{0, {}}, {1, {1}}, {2, {2}}, {4, {2, 2}}, {5, {2, 2, 1}}};
  for (const auto& c : cases) {
    QList<NavigatorWorktreeNode> nodes;
    for (int i = 0; i < c.nodes; ++i) nodes << tileNode(QString::number(i));
    const QList<QList<NavigatorWorktreeNode>> rows = WorkbenchTiles::rowsOfTwo(nodes);
    QList<int> sizes;
    QStringList order;
    for (const auto& row : rows) {
      sizes << int(row.size());
      for (const auto& node : row) order << node.displayName;
    }
    EXPECT_EQ(sizes, c.rowSizes) << c.nodes;
    EXPECT_EQ(order, tileNames(nodes)) << "the nodes keep their order";
  }
}

TEST_F(WorkbenchTilesTest, ATileFindsItsStoreRowThroughLinksAndOnlyInItsProjectsGroup) {
  const QList<RepoGroup>& repos = scene.worktrees->repos();
  const std::optional<RepoGroup::Row> wt9 = WorkbenchTiles::gitRow(project(scene.demoLink()), repos, scene.wt9Link());
  ASSERT_TRUE(wt9);
  EXPECT_EQ(QDir(wt9->tree.path).canonicalPath(), QDir(scene.wt(QStringLiteral("wt-9"))).canonicalPath());
  EXPECT_FALSE(WorkbenchTiles::gitRow(project(scene.demo()), repos, scene.path(QStringLiteral("elsewhere"))));
  const QString other = scene.git.makeRepo(QStringLiteral("other"));
  EXPECT_FALSE(WorkbenchTiles::gitRow(project(other), repos, scene.wt(QStringLiteral("wt-9"))))
      << "a worktree of another repository's group is not searched";

  // The page-wide table finds the same rows by resolved folder.
  const QHash<QString, RepoGroup::Row> rows = WorkbenchTiles::gitRows(project(scene.demoLink()), repos);
  EXPECT_EQ(rows.value(Paths::canonical(scene.wt9Link())), *wt9);
  EXPECT_FALSE(rows.contains(Paths::canonical(scene.path(QStringLiteral("elsewhere")))));
  EXPECT_TRUE(WorkbenchTiles::gitRows(project(other), repos).isEmpty());
}

TEST_F(WorkbenchTilesTest, ATileListsTheTopLevelCardsWorkingInItsFolderInTheGivenOrder) {
  const QString wt9 = scene.wt(QStringLiteral("wt-9"));
  QDir().mkpath(wt9 + QStringLiteral("/sub"));
  CockpitSession::Creation here;
  here.cwd = wt9;
  here.name = QStringLiteral("here");
  CockpitSession::Creation linked;
  linked.cwd = scene.wt9Link();
  linked.name = QStringLiteral("linked");
  CockpitSession::Creation below;
  below.cwd = wt9 + QStringLiteral("/sub");
  below.name = QStringLiteral("below");
  CockpitSession::Creation child;
  child.cwd = wt9;
  child.name = QStringLiteral("child");
  child.parentSessionId = QUuid::createUuid();
  CockpitSession a(linked), b(here), c(below), d(child);
  const QList<CockpitSession*> cards{&a, &c, &d, &b};
  const auto ownFolder = [](const CockpitSession& card) { return card.cwd(); };
  const QList<CockpitSession*> listed = WorkbenchTiles::cardsAt(cards, wt9, ownFolder);
  EXPECT_EQ(listed, (QList<CockpitSession*>{&a, &b}));
  const auto live = [&](const CockpitSession& card) { return &card == &c ? wt9 : card.cwd(); };
  EXPECT_EQ(WorkbenchTiles::cardsAt(cards, wt9, live).size(), 3) << "the folder is the one the host says";
  // The page-wide table: the same cards under the resolved folder, the subfolder's apart, no child.
  const QHash<QString, QList<CockpitSession*>> byFolder = WorkbenchTiles::cardsByFolder(cards, ownFolder);
  EXPECT_EQ(byFolder.value(Paths::canonical(wt9)), (QList<CockpitSession*>{&a, &b}));
  EXPECT_EQ(byFolder.value(Paths::canonical(wt9 + QStringLiteral("/sub"))), (QList<CockpitSession*>{&c}));
  EXPECT_EQ(byFolder.size(), 2) << "the child terminal is in none";

  EXPECT_EQ(WorkbenchTiles::cardLabel(b), QStringLiteral("here"));
  b.setLocalName(QStringLiteral("renamed"));
  EXPECT_EQ(WorkbenchTiles::cardLabel(b), QStringLiteral("renamed"));
}

TEST(WorkbenchTileTexts, TheFolderNameIgnoresATrailingSeparator) {
  EXPECT_EQ(WorkbenchTiles::folderName(QStringLiteral("/home/me/demo/")), QStringLiteral("demo"));
  EXPECT_EQ(WorkbenchTiles::folderName(QStringLiteral("/home/me/demo")), QStringLiteral("demo"));
}

TEST(WorkbenchTileTexts, TheStatusLineNamesWhatNeedsAttentionInOrder) {
  const auto dirty = [](int n) { return Item{localizedFormat(QStringLiteral("Navigator Worktree Dirty"), {QString::number(n)}), Tone::cancel}; };
  const auto ahead = [](int n) {
    return Item{localizedFormat(QStringLiteral("Navigator Integration Unmerged Ahead"), {QString::number(n)}), Tone::tertiary};
  };
  const Item measuring{localized(QStringLiteral("Navigator Worktree Measuring")), Tone::tertiary};
  const Item failed{localized(QStringLiteral("Navigator Worktree Status Failed")), Tone::alarm};
  const Item commit{QStringLiteral("abc123 Fix it"), Tone::tertiary};
  const struct {
    const char* name;
    RepoGroup::Row row;
    QList<Item> items;
  } cases[] = {
      {"dirty, unpushed, ahead", tileRow(tileStatus(3, 2, 0, 5)), {dirty(3), {QStringLiteral("\u21912"), Tone::alarm}, ahead(5)}},
      {"behind hides ahead", tileRow(tileStatus(3, 2, 1, 5)),
       {dirty(3), {QStringLiteral("\u21912"), Tone::alarm}, {QStringLiteral("\u21931"), Tone::secondary}}},
      {"no upstream and nothing to say", tileRow(tileStatus(0, std::nullopt, 0, 0)), {}},
      {"an upstream with nothing unpushed", tileRow(tileStatus(0, 0, 0, 0)), {}},
      {"still measuring", tileRow(std::nullopt), {measuring}},
      {"the measurement failed", tileRow(std::nullopt, true), {failed}},
      {"the last commit comes last", tileRow(std::nullopt, false, QStringLiteral("abc123 Fix it")), {measuring, commit}},
      {"after the counts too", tileRow(tileStatus(1, std::nullopt, 0, 0), false, QStringLiteral("abc123 Fix it")), {dirty(1), commit}},
      {"an empty last commit adds nothing", tileRow(std::nullopt, true, QString()), {failed}},
  };
  for (const auto& c : cases) {
    const std::optional<QList<Item>> line = WorkbenchTiles::statusLine(c.row);
    ASSERT_TRUE(line) << c.name;
    EXPECT_EQ(*line, c.items) << c.name;
  }
  EXPECT_FALSE(WorkbenchTiles::statusLine(std::nullopt)) << "no row, no line";
}
