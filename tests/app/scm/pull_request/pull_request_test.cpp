#include <gtest/gtest.h>

#include <QFile>

#include "kit/localization_manager.h"
#include "pr_fixture.h"
#include "scm/pull_request/pull_request_creation.h"
#include "scm/pull_request/pull_request_helper.h"
#include "support/test_env.h"

namespace {

using PullRequestCreation::Request;

class PullRequests : public ::testing::Test {
 protected:
  Request request(const QString& title, const QString& body = {}) const {
    return Request{repo.clone(), title, body, QStringLiteral("release/2.0"), QStringLiteral("feature/x"), true};
  }
  prtest::PullRequestRepo repo;
};

TEST_F(PullRequests, GhIsLookedForInTheHomeFolderFirstAndInTheSystemsLast) {
  const QStringList candidates = PullRequestHelper::ghCandidates();
  EXPECT_EQ(candidates, (QStringList{testenv::home() + "/.local/bin/gh", "/opt/homebrew/bin/gh", "/usr/local/bin/gh",
                                     "/usr/bin/gh"}));
  EXPECT_EQ(PullRequestHelper::ghPath(), testenv::home() + "/.local/bin/gh");
  QFile::setPermissions(testenv::home() + "/.local/bin/gh", QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_NE(PullRequestHelper::ghPath(), testenv::home() + "/.local/bin/gh");  // not executable: skipped
}

TEST_F(PullRequests, AnOpenPullRequestIsFoundByItsHeadBranch) {
  EXPECT_FALSE(PullRequestHelper::existingPullRequestURL("feature/x", repo.clone()));
  repo.setListAnswers(true);
  EXPECT_EQ(PullRequestHelper::existingPullRequestURL("feature/x", repo.clone()), prtest::kAddress);
  EXPECT_EQ(repo.ghRuns().last(), (QStringList{"pr", "list", "--head", "feature/x", "--state", "open", "--json", "url",
                                               "-q", ".[0].url // empty"}));
  repo.setFail(true);
  EXPECT_FALSE(PullRequestHelper::existingPullRequestURL("feature/x", repo.clone()));
  repo.removeGh();
  const int runs = int(repo.ghRuns().size());
  if (!PullRequestHelper::ghPath()) {
    EXPECT_FALSE(PullRequestHelper::existingPullRequestURL("feature/x", repo.clone()));
  }
  EXPECT_EQ(repo.ghRuns().size(), runs);
}

TEST_F(PullRequests, TheDefaultBaseIsOriginsWholeBranchName) {
  EXPECT_EQ(GitWorktrees::defaultRemoteBaseBranch(repo.clone()), "release/2.0");
  scmtest::git(repo.clone(), {"remote", "set-head", "origin", "-d"});
  EXPECT_EQ(GitWorktrees::defaultRemoteBaseBranch(repo.clone()), "main");  // neither main nor master on origin
  scmtest::git(repo.clone(), {"push", "-q", "origin", "HEAD:refs/heads/master"});
  scmtest::git(repo.clone(), {"fetch", "-q", "origin"});
  EXPECT_EQ(GitWorktrees::defaultRemoteBaseBranch(repo.clone()), "master");
}

TEST_F(PullRequests, CreatingPushesThenPassesEveryValueAsOneArgument) {
  const QString title = QStringLiteral("-x $(touch pwned); rm -rf ~");
  const auto outcome = PullRequestCreation::run(request(title));
  ASSERT_TRUE(outcome.succeeded) << outcome.failureText().toStdString();
  EXPECT_EQ(outcome.text, prtest::kAddress);
  EXPECT_EQ(repo.ghRuns().last(), (QStringList{"pr", "create", "--base", "release/2.0", "--head", "feature/x", "--title",
                                               title, "--body", ""}));
  EXPECT_FALSE(QFile::exists(repo.clone() + "/pwned"));
  const QByteArray heads = scmtest::git(repo.origin(), {"branch", "--list", "feature/x"});
  EXPECT_TRUE(heads.contains("feature/x"));

  Request noPush = request("t", "\n\nbody kept\n");
  noPush.pushFirst = false;
  noPush.base.clear();
  ASSERT_TRUE(PullRequestCreation::run(noPush).succeeded);
  EXPECT_EQ(repo.ghRuns().last().mid(2, 2), (QStringList{"--base", "main"}));
  EXPECT_EQ(repo.ghRuns().last().last(), "\n\nbody kept\n");
}

TEST_F(PullRequests, FailuresGiveTheirTexts) {
  repo.setFail(true);
  auto outcome = PullRequestCreation::run(request("t"));
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.failureText(), "GraphQL: no such base");
  repo.setFail(false);

  scmtest::git(repo.clone(), {"remote", "set-url", "origin", "/nowhere/at/all.git"});
  outcome = PullRequestCreation::run(request("t"));
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_TRUE(outcome.failureText().contains("/nowhere/at/all.git")) << outcome.failureText().toStdString();

  repo.removeGh();
  if (!PullRequestHelper::ghPath()) {
    outcome = PullRequestCreation::run(request("t"));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.failureText(), localized("Source Control PR Gh Missing"));
  }
}

}  // namespace
