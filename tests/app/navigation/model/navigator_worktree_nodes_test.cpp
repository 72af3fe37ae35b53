// A project's worktree nodes over a real repository and the real worktree store, their default
// and manual order, and the folder comparison they share.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>

#include "card/cockpit_session.h"
#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "repo_scene.h"
#include "support/test_env.h"

namespace {

using State = WorktreeIntegrationState;

class WorktreeNodesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene.build()); }
  WorkspaceProject project(const QString& root, bool folderOnly = false) const {
    return WorkspaceProject{.id = QStringLiteral("P"), .repoRoot = root, .name = QStringLiteral("demo project"),
                            .isFolderOnly = folderOnly};
  }
  QList<NavigatorWorktreeNode> nodes(const QList<CockpitSession*>& cards = {}) const {
    return NavigatorRowBuilder::worktrees(project(scene.demoLink()), scene.worktrees->repos(), cards);
  }
  static QStringList names(const QList<NavigatorWorktreeNode>& nodes) {
    QStringList out;
    for (const NavigatorWorktreeNode& n : nodes) out << n.displayName;
    return out;
  }
  static const NavigatorWorktreeNode* named(const QList<NavigatorWorktreeNode>& nodes, const QString& name) {
    for (const NavigatorWorktreeNode& n : nodes)
      if (n.displayName == name) return &n;
    return nullptr;
  }
  RepoScene scene;
};

}  // namespace

TEST_F(WorktreeNodesTest, NodesCarryVerdictBaseAndCountsInTheDefaultOrder) {
  const QList<NavigatorWorktreeNode> built = nodes();
  ASSERT_EQ(built.size(), 6) << names(built).join(',').toStdString();
  const QList<NavigatorWorktreeNode> sorted = NavigatorRowBuilder::sortedWorktrees(built, std::nullopt);
  EXPECT_EQ(names(sorted), (QStringList{"main", "detached", "wt-9", "wt-10", "merged", "gone"}));

  const NavigatorWorktreeNode& main = sorted[0];
  EXPECT_TRUE(main.isPrimary);
  EXPECT_EQ(main.integration, State::primary());
  EXPECT_EQ(main.path, scene.demo()) << "the store's path, not the project's link";

  const NavigatorWorktreeNode* detached = named(sorted, QStringLiteral("detached"));
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->branch, scene.wt(QStringLiteral("detached")));
  EXPECT_EQ(detached->integration.kind, State::Kind::notIntegrated);

  const NavigatorWorktreeNode* nine = named(sorted, QStringLiteral("wt-9"));
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->integration, State::notIntegrated(1));
  EXPECT_EQ(nine->integrationBase, QStringLiteral("main")) << "no origin: the upstream";
  EXPECT_TRUE(nine->hasUpstream);
  EXPECT_EQ(nine->syncAhead, 1);
  EXPECT_EQ(nine->unpushed, 1);

  const NavigatorWorktreeNode* ten = named(sorted, QStringLiteral("wt-10"));
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->integrationBase, QStringLiteral("base10")) << "the ledger's base over the upstream";

  const NavigatorWorktreeNode* merged = named(sorted, QStringLiteral("merged"));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->integration, State::integratedClean());
  EXPECT_EQ(merged->integrationBase, std::nullopt) << "neither origin nor upstream";
  EXPECT_FALSE(merged->hasUpstream);

  const NavigatorWorktreeNode& gone = sorted.last();
  EXPECT_TRUE(gone.isOrphan);
  EXPECT_EQ(gone.integration, State::orphan());
  EXPECT_EQ(gone.unpushed, std::nullopt);
}

// The store lists the repository again whenever the disk or the app may have changed its
// worktrees: the nodes it measured keep their verdicts and so their places meanwhile, and only a
// worktree new to the listing is measuring.
TEST_F(WorktreeNodesTest, AListingAgainMovesNoNodeAndOnlyANewWorktreeIsMeasuring) {
  const QStringList settled = names(NavigatorRowBuilder::sortedWorktrees(nodes(), std::nullopt));
  ASSERT_EQ(settled, (QStringList{"main", "detached", "wt-9", "wt-10", "merged", "gone"}));
  // Each order the navigator would draw while a listing is applied and measured.
  QList<QList<NavigatorWorktreeNode>> drawn;
  QObject::connect(scene.worktrees.get(), &WorktreeStore::reposChanged,
                   [&] { drawn.append(NavigatorRowBuilder::sortedWorktrees(nodes(), std::nullopt)); });
  const auto listAgain = [&] {
    drawn.clear();
    scene.worktrees->refresh({scene.demo()}, true);
    return testenv::waitUntil([&] { return !scene.worktrees->loading() && scene.worktrees->measuring().isEmpty(); },
                              kGitWorkWait);
  };

  ASSERT_TRUE(listAgain());
  ASSERT_FALSE(drawn.isEmpty());
  for (const QList<NavigatorWorktreeNode>& order : drawn) {
    EXPECT_EQ(names(order), settled);
    for (const NavigatorWorktreeNode& node : order)
      EXPECT_NE(node.integration, State::measuring()) << node.displayName.toStdString();
  }

  scene.git.git(scene.demo(), {"worktree", "add", "-q", "-b", "new-1", scene.wt(QStringLiteral("new-1"))});
  ASSERT_TRUE(listAgain());
  ASSERT_FALSE(drawn.isEmpty());
  const NavigatorWorktreeNode* fresh = named(drawn.first(), QStringLiteral("new-1"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->integration, State::measuring()) << "a new worktree starts measuring";
  for (const QList<NavigatorWorktreeNode>& order : drawn) {
    QStringList others = names(order);
    others.removeAll(QStringLiteral("new-1"));
    EXPECT_EQ(others, settled);
  }
  EXPECT_EQ(named(drawn.last(), QStringLiteral("new-1"))->integration, State::integratedClean());
}

TEST_F(WorktreeNodesTest, ATopLevelCardInTheFolderMakesAMergedWorktreePending) {
  CockpitSession::Creation here;
  here.cwd = scene.path(QStringLiteral("demo-worktrees/merged/"));
  here.name = QStringLiteral("here");
  CockpitSession card(here);
  CockpitSession::Creation childCreation = here;
  childCreation.parentSessionId = QUuid::createUuid();
  CockpitSession child(childCreation);
  CockpitSession::Creation below = here;
  below.cwd = scene.wt(QStringLiteral("merged")) + QStringLiteral("/sub");
  QDir().mkpath(below.cwd);
  CockpitSession inSubfolder(below);

  EXPECT_EQ(named(nodes({&child, &inSubfolder}), QStringLiteral("merged"))->integration, State::integratedClean())
      << "a child terminal and a card in a subfolder do not count";
  EXPECT_EQ(named(nodes({&card}), QStringLiteral("merged"))->integration, State::integratedPending(0, 0, true));
  // The caller's folder of a card decides, not its own.
  const auto elsewhere = [](const CockpitSession&) { return testenv::home(); };
  EXPECT_EQ(named(NavigatorRowBuilder::worktrees(project(scene.demo()), scene.worktrees->repos(), {&card}, elsewhere),
                  QStringLiteral("merged"))->integration,
            State::integratedClean());
}

TEST_F(WorktreeNodesTest, APlainFolderOrAnUnlistedRepositoryIsOneNodeNamedAfterTheProject) {
  const QString other = scene.git.makeRepo(QStringLiteral("unlisted"));
  for (const WorkspaceProject& p : {project(scene.demo(), true), project(other)}) {
    SCOPED_TRACE(p.repoRoot.toStdString());
    const QList<NavigatorWorktreeNode> one = NavigatorRowBuilder::worktrees(p, scene.worktrees->repos());
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].path, p.repoRoot);
    EXPECT_EQ(one[0].branch, std::nullopt);
    EXPECT_EQ(one[0].displayName, QStringLiteral("demo project"));
    EXPECT_TRUE(one[0].isPrimary);
    EXPECT_EQ(one[0].integration, State::primary());
  }
}

TEST_F(WorktreeNodesTest, TheManualOrderGoesFirstAndTheRestKeepsTheDefault) {
  const QList<NavigatorWorktreeNode> built = nodes();
  const auto order = [&](const QStringList& manual) {
    return names(NavigatorRowBuilder::sortedWorktrees(built, manual));
  };
  const QString missing = scene.path(QStringLiteral("demo-worktrees/never-made"));
  struct Case {
    const char* what;
    QStringList manual;
    QStringList expected;
  };
  const Case cases[] = {
      {"empty", {}, {"main", "detached", "wt-9", "wt-10", "merged", "gone"}},
      {"a link and a partial order; main where it is put",
       {scene.wt(QStringLiteral("wt-10")), scene.wt9Link(), scene.demo()},
       {"wt-10", "wt-9", "main", "detached", "merged", "gone"}},
      {"of two entries resolving alike the later wins",
       {scene.wt9Link(), scene.wt(QStringLiteral("merged")), scene.wt(QStringLiteral("wt-9")) + QStringLiteral("/")},
       {"merged", "wt-9", "main", "detached", "wt-10", "gone"}},
      {"empty, relative, duplicate and missing entries",
       {QString(), QStringLiteral("wt-10"), QStringLiteral("demo-worktrees/wt-10"), missing,
        scene.wt(QStringLiteral("gone")), scene.wt(QStringLiteral("gone"))},
       {"gone", "main", "detached", "wt-9", "wt-10", "merged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(order(c.manual), c.expected);
  }
  EXPECT_EQ(names(NavigatorRowBuilder::sortedWorktrees(built, std::nullopt)), cases[0].expected);
}

TEST_F(WorktreeNodesTest, PathsEqualResolvesLinksAndNeverMatchesAnAbsentPath) {
  using NavigatorRowBuilder::pathsEqual;
  EXPECT_TRUE(pathsEqual(scene.wt9Link(), scene.wt(QStringLiteral("wt-9"))));
  EXPECT_TRUE(pathsEqual(scene.wt(QStringLiteral("gone")), scene.wt(QStringLiteral("gone")) + QStringLiteral("/")))
      << "a missing folder still matches its own path";
  EXPECT_FALSE(pathsEqual(scene.demo(), scene.wt(QStringLiteral("wt-9"))));
  EXPECT_FALSE(pathsEqual(scene.demo(), scene.demo() + QStringLiteral("/sub"))) << "a subfolder is not its parent";
  EXPECT_FALSE(pathsEqual(std::nullopt, QString()));
  EXPECT_FALSE(pathsEqual(std::nullopt, scene.demo()));
}
