// The project and worktree menus as tables of cases, and the copied merge command against real
// branches whose names hold shell syntax: split as a shell would, it gives back exactly git, merge
// and the name, and run by sh it merges the branch and runs nothing the name spells.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "git_fixture.h"
#include "kit/text/shell_words.h"
#include "navigation/model/menus/place_menu_tables.h"

namespace {

QStringList keys(const QList<NavigatorMenuEntry>& entries) {
  QStringList out;
  for (const NavigatorMenuEntry& entry : entries) {
    if (entry.kind == NavigatorMenuEntry::Kind::divider) out << QStringLiteral("---");
    else out << entry.key + (entry.enabled ? QString() : QStringLiteral("!"));
  }
  return out;
}

struct ProjectCase {
  const char* name;
  ProjectMenuFacts facts;
  QStringList expected;
};

TEST(PlaceMenuTables, ProjectMenuFollowsTheProject) {
  const QList<ProjectMenuFacts::Vault> oneVault = {{QStringLiteral("v1"), QStringLiteral("Keys"), false}};
  const std::vector<ProjectCase> cases = {
      {"folder-only with a project vault", {true, false, false, oneVault},
       {"Project Vaults Menu", "---", "Navigator Remove Project"}},
      {"folder-only, only global vaults", {true, false, false, {}}, {"---", "Navigator Remove Project"}},
      {"repository, pinned, with a manual order",
       {false, true, true, oneVault},
       {"Navigator New Worktree", "Navigator Manual Order Reset", "---", "Navigator Unpin Project", "---",
        "Source Control AI Settings Title", "Worktree Hooks Configure", "---", "Project Vaults Menu", "---",
        "Navigator Remove Project"}},
      {"repository, unpinned, no order, no vaults",
       {false, false, false, {}},
       {"Navigator New Worktree", "---", "Navigator Pin Project", "---", "Source Control AI Settings Title",
        "Worktree Hooks Configure", "---", "---", "Navigator Remove Project"}},
  };
  for (const ProjectCase& c : cases) EXPECT_EQ(keys(PlaceMenuTables::projectEntries(c.facts, {})), c.expected) << c.name;
}

TEST(PlaceMenuTables, VaultTogglesCarryTheirStateAndId) {
  QStringList toggled;
  ProjectMenuActions actions;
  actions.toggleVault = [&toggled](const QString& id, bool on) { toggled << id + (on ? "+" : "-"); };
  const ProjectMenuFacts facts{false, false, false, {{"a", "A", true}, {"b", "B", false}}};
  for (const NavigatorMenuEntry& entry : PlaceMenuTables::projectEntries(facts, actions)) {
    if (entry.kind != NavigatorMenuEntry::Kind::submenu) continue;
    ASSERT_EQ(entry.children.size(), 2);
    EXPECT_TRUE(entry.children[0].checked);
    EXPECT_FALSE(entry.children[1].checked);
    for (const NavigatorMenuEntry& toggle : entry.children) toggle.run(!toggle.checked);
  }
  EXPECT_EQ(toggled, (QStringList{"a-", "b+"}));
}

struct WorktreeCase {
  const char* name;
  WorktreeMenuFacts facts;
  QStringList expected;
};

TEST(PlaceMenuTables, WorktreeMenuFollowsTheWorktree) {
  const QStringList head = {"Navigator New Session Agent", "Navigator New Session Shell", "Navigator New Session Tendrel"};
  const std::vector<WorktreeCase> cases = {
      {"linked worktree on a branch with an alias",
       {"/w/a", true, true, QStringLiteral("feat"), true, true},
       head + QStringList{"Navigator New Worktree From Here", "---", "Worktree Rename", "Worktree Rename Clear",
                          "Open In Menu", "Worktree Reveal", "Worktree Copy Path", "Worktree Copy Merge Command", "---",
                          "Worktree Remove", "Worktree Remove With Branch"}},
      {"detached: no merge command", {"/w/a", true, false, std::nullopt, true, true},
       head + QStringList{"Navigator New Worktree From Here", "---", "Worktree Rename", "Open In Menu", "Worktree Reveal",
                          "Worktree Copy Path", "---", "Worktree Remove", "Worktree Remove With Branch"}},
      {"main worktree of a folder-only project: no removal, no new worktree",
       {"/w", false, false, QStringLiteral("main"), false, false},
       QStringList{"Navigator New Session Agent", "Navigator New Session Shell", "Navigator New Session Tendrel!", "---",
                   "Worktree Rename", "Open In Menu", "Worktree Reveal", "Worktree Copy Path",
                   "Worktree Copy Merge Command"}},
      {"empty branch counts as detached", {"/w/a", true, false, QString(), false, true},
       head + QStringList{"Navigator New Worktree From Here", "---", "Worktree Rename", "Open In Menu", "Worktree Reveal",
                          "Worktree Copy Path"}},
  };
  for (const WorktreeCase& c : cases) EXPECT_EQ(keys(PlaceMenuTables::worktreeEntries(c.facts, {})), c.expected) << c.name;
}

TEST(PlaceMenuTables, RemovalEntriesAskWithAndWithoutTheBranch) {
  QList<bool> asked;
  WorktreeMenuActions actions;
  actions.remove = [&asked](bool withBranch) { asked << withBranch; };
  for (const NavigatorMenuEntry& entry : PlaceMenuTables::worktreeEntries({"/w/a", true, false, "b", true, true}, actions))
    if (entry.key.startsWith(QStringLiteral("Worktree Remove"))) {
      EXPECT_TRUE(entry.destructive);
      entry.run(true);
    }
  EXPECT_EQ(asked, (QList<bool>{false, true}));
}

// Branch names git accepts that a shell would act on outside quotes.
const QStringList kHostileBranches = {QStringLiteral("it's"), QStringLiteral("a`touch${IFS}q`"),
                                      QStringLiteral("x;touch${IFS}q"), QStringLiteral("y&&touch${IFS}q"),
                                      QStringLiteral("$HOME"), QStringLiteral("a$(touch${IFS}p)")};

TEST(PlaceMenuTables, MergeCommandOfRealBranchesSplitsIntoExactlyThreeWords) {
  GitFixture git;
  const QString repo = git.makeRepo(QStringLiteral("demo"));
  for (const QString& branch : kHostileBranches) {
    git.git(repo, {QStringLiteral("branch"), branch});
    EXPECT_FALSE(git.git(repo, {QStringLiteral("branch"), QStringLiteral("--list"), branch}).trimmed().isEmpty())
        << branch.toStdString();
    const std::optional<QStringList> words = ShellWords::split(PlaceMenuTables::mergeCommand(branch));
    ASSERT_TRUE(words) << branch.toStdString();
    EXPECT_EQ(*words, (QStringList{QStringLiteral("git"), QStringLiteral("merge"), branch})) << branch.toStdString();
  }
}

TEST(PlaceMenuTables, MergeCommandRunByShMergesTheBranchAndRunsNothingElse) {
  GitFixture git;
  const QString repo = git.makeRepo(QStringLiteral("demo"));
  const QString branch = QStringLiteral("a$(touch${IFS}p)");
  git.git(repo, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), branch});
  git.commit(repo, QStringLiteral("feature.txt"), QStringLiteral("feature"));
  git.git(repo, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
  ASSERT_FALSE(QFile::exists(repo + QStringLiteral("/feature.txt")));
  QProcess sh;
  sh.setWorkingDirectory(repo);
  sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), PlaceMenuTables::mergeCommand(branch)});
  ASSERT_TRUE(sh.waitForFinished(int(kGitWorkWait.count())));
  EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(repo + QStringLiteral("/p")));
  EXPECT_TRUE(QFile::exists(repo + QStringLiteral("/feature.txt")));
}

}  // namespace
