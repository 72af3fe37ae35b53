// The handoff sheet's name rules against a repository: the problems of a typed name, the footer's
// folder (slashes as hyphens, "~" only at a path boundary of the home folder), and the proposed
// free name.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "kit/localization_manager.h"
#include "navigation/model/menus/handoff_branch_name.h"

namespace {

// HOME set to `value` for the scope.
struct HomeFolder {
  explicit HomeFolder(const QByteArray& value) : saved(qgetenv("HOME")) { qputenv("HOME", value); }
  ~HomeFolder() { qputenv("HOME", saved); }
  QByteArray saved;
};

GitRepo repoWith(const QString& mainRoot, const QStringList& branches) {
  GitRepo repo;
  repo.root = repo.mainRoot = mainRoot;
  for (const QString& name : branches) repo.branches.append({name, std::nullopt});
  return repo;
}

TEST(HandoffBranchName, SuggestionSkipsTakenNames) {
  QStringList taken = {QStringLiteral("main"), QStringLiteral("main-fork"), QStringLiteral("main-fork2")};
  EXPECT_EQ(HandoffBranchName(repoWith("/r/demo", taken)).suggestion("main"), QStringLiteral("main-fork3"));
  EXPECT_EQ(HandoffBranchName(repoWith("/r/demo", {})).suggestion("feature/login"), QStringLiteral("feature-login-fork"));
  for (int n = 3; n <= 99; ++n) taken << QStringLiteral("main-fork%1").arg(n);
  const QString last = HandoffBranchName(repoWith("/r/demo", taken)).suggestion("main");
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^main-fork-[0-9a-f]{4}$")).match(last).hasMatch()) << last.toStdString();
}

TEST(HandoffBranchName, ProblemsOfTypedNames) {
  const HandoffBranchName names(repoWith("/r/demo", {QStringLiteral("taken")}));
  struct Case {
    QString typed;
    std::optional<QString> problem;
  };
  const std::vector<Case> cases = {
      {QString(), localized(QStringLiteral("Worktree Sheet Name Empty"))},
      {QStringLiteral(" \t "), localized(QStringLiteral("Worktree Sheet Name Empty"))},
      {QStringLiteral("two words"), localized(QStringLiteral("Worktree Sheet Name Invalid"))},
      {QStringLiteral("line\nbreak"), localized(QStringLiteral("Worktree Sheet Name Invalid"))},
      {QStringLiteral("taken"), localizedFormat(QStringLiteral("Worktree Sheet Name Taken"), {QStringLiteral("taken")})},
      {QStringLiteral("  taken\t"), localizedFormat(QStringLiteral("Worktree Sheet Name Taken"), {QStringLiteral("taken")})},
      {QStringLiteral("  fix-login\t"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(names.problem(c.typed), c.problem) << c.typed.toStdString();
}

TEST(HandoffBranchName, FooterShowsTheFolderBesideTheMainCheckout) {
  const HomeFolder home(QByteArrayLiteral("/home/alice"));
  const auto footer = [](const QString& root, const QString& typed) {
    return HandoffBranchName(repoWith(root, {})).footer(typed);
  };
  const auto destination = [](const QString& path) {
    return localizedFormat(QStringLiteral("Fork Worktree Destination"), {path});
  };
  EXPECT_EQ(footer("/home/alice/src/demo", " a/b "), destination("~/src/demo-worktrees/a-b"));
  EXPECT_EQ(footer("/home/al/demo", "x"), destination("/home/al/demo-worktrees/x"));
  EXPECT_EQ(footer("/srv/demo", "x"), destination("/srv/demo-worktrees/x"));
  EXPECT_EQ(footer("/srv/demo", ""), localized(QStringLiteral("Worktree Sheet Name Empty")));
}

}  // namespace
