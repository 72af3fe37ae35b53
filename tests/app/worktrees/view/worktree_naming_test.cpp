// The proposals and checks of branch names the sheets share.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QRegularExpression>

#include "worktrees/view/worktree_naming.h"
#include "kit/localization_manager.h"

using namespace WorktreeNaming;

namespace {

QList<GitBranch> branches(const QStringList& names) {
  QList<GitBranch> list;
  for (const QString& name : names) list.append(GitBranch{name, std::nullopt});
  return list;
}

QStringList numbered(const QString& stem, const QString& separator, int from, int to) {
  QStringList names;
  for (int n = from; n <= to; ++n) names << stem + separator + QString::number(n);
  return names;
}

}  // namespace

TEST(WorktreeNaming, NewBranchProposalsSkipTakenLocalNamesAndNeverTheBareStem) {
  EXPECT_EQ(proposedName(QStringLiteral("main"), false, branches({"main", "main-2"})), "main-3");
  EXPECT_EQ(proposedName(QStringLiteral("feature/a"), false, branches({"feature-a"})), "feature-a-2");
  EXPECT_EQ(proposedName(QStringLiteral("origin/feature/login"), true, branches({"main"})), "feature-login-2");
  EXPECT_EQ(proposedName(QStringLiteral("upstream"), true, {}), "upstream-2");
  EXPECT_EQ(proposedName(std::nullopt, false, {}), "");
  const QString full = proposedName(QStringLiteral("x"), false, branches(numbered("x", "-", 2, 99)));
  EXPECT_TRUE(QRegularExpression("^x-[0-9A-F]{4}$").match(full).hasMatch()) << full.toStdString();
}

TEST(WorktreeNaming, ForkProposalsCountFromTwoWithoutASeparator) {
  EXPECT_EQ(proposedForkName(QStringLiteral("main"), branches({"main"})), "main-fork");
  EXPECT_EQ(proposedForkName(QStringLiteral("feature/a"), branches({"feature-a-fork", "feature-a-fork2"})),
            "feature-a-fork3");
  const QString full = proposedForkName(QStringLiteral("x"), branches(QStringList{"x-fork"} + numbered("x-fork", "", 2, 99)));
  EXPECT_TRUE(QRegularExpression("^x-fork-[0-9A-F]{4}$").match(full).hasMatch()) << full.toStdString();
}

TEST(WorktreeNaming, NameProblemsComeInOrder) {
  const QList<GitBranch> local = branches({"main", "feature/a"});
  const QString invalid = localized("Worktree Sheet Name Invalid");
  const struct {
    QString typed;
    std::optional<QString> problem;
  } cases[] = {
      {"", localized("Worktree Sheet Name Empty")},
      {"   \t ", localized("Worktree Sheet Name Empty")},
      {"a..b", invalid}, {"-x", invalid}, {"x.lock", invalid}, {"x/", invalid},
      {"a b", invalid}, {"topic\n", invalid}, {"\ntopic", invalid},
      {"main", localizedFormat("Worktree Sheet Name Taken", {"main"})},
      {"feature/a", localizedFormat("Worktree Sheet Name Taken", {"feature/a"})},
      {"Main", std::nullopt}, {"  topic  ", std::nullopt}, {"team/topic", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(nameProblem(trimmed(c.typed), local), c.problem) << c.typed.toStdString();
}
