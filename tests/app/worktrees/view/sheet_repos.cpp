#include "sheet_repos.h"

#include <gtest/gtest.h>

#include <QDir>

#include "worktrees/repo_queries.h"
#include "support/test_env.h"

QString makeHomeRepo(const GitFixture& git, const QString& relative, const QStringList& branches) {
  const QString folder = testenv::home() + QLatin1Char('/') + relative;
  QDir().mkpath(folder);
  git.git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
  git.commit(folder, QStringLiteral("README"), QStringLiteral("first"));
  for (const QString& branch : branches) git.git(folder, {QStringLiteral("branch"), branch});
  return folder;
}

GitRepo probedRepo(const QString& folder) {
  const RepoProbe probe = GitWorktrees::probe(folder);
  EXPECT_NE(probe.repo(), nullptr) << folder.toStdString();
  return probe.repo() ? *probe.repo() : GitRepo{};
}

GitRepo handMadeRepo(const QString& mainRoot, const QStringList& branches, const QString& mainBranch) {
  GitRepo repo;
  repo.root = repo.mainRoot = mainRoot;
  for (const QString& name : branches) repo.branches.append(GitBranch{name, std::nullopt});
  GitWorktree main;
  main.path = mainRoot;
  main.isMain = true;
  if (!mainBranch.isEmpty()) main.branch = mainBranch;
  repo.worktrees.append(main);
  return repo;
}
