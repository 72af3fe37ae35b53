#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <atomic>

#include "cockpit/cockpit_store.h"
#include "vault/user_stores.h"
#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "scm/commit_message/commit_message_ai.h"
#include "scm/commit_message/commit_message_ai_settings.h"
#include "scm/commit_message/commit_message_generator.h"
#include "scm/file_tree_store.h"
#include "scm/source_control_panel_model.h"
#include "scm_repo_fixture.h"
#include "scm_workspace.h"
#include "support/test_env.h"
#include "worktrees/worktree_store.h"

namespace {

using Toast = std::pair<QString, Toaster::Style>;

// The app's own commits need an identity: the temporary HOME's git configuration gives one.
void writeIdentity() {
  scmtest::writeBytes(NativeName::encode(testenv::home() + "/.gitconfig"),
                      "[user]\n\tname = Panel Test\n\temail = panel@example.invalid\n");
}

class SourceControlActions : public ::testing::Test {
 protected:
  void SetUp() override {
    writeIdentity();
    repo = repos.makeRepo("repo", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}, {"*", "star\n"}});
    at = NativeName::encode(repo) + '/';
    scmtest::showWorktree(cockpit.userStores().workspaces, repo);
    model = std::make_unique<SourceControlPanelModel>(&cockpit.userStores().workspaces, &store, &cockpit.registry(),
                                                           &cockpit.live());
    model->onToast = [this](const QString& text, Toaster::Style style) { toasts.append({text, style}); };
    model->appeared();
  }
  void TearDown() override { GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git")); }

  // Waits until the status read after the last action is in.
  bool settled() {
    return scmtest::eventually([&] { return !model->busy() && !store.isLoading(repo) && store.statusMap(repo); });
  }
  QStringList rows(SourceControlArea area) const { return scmtest::pathsOf(model->rows(area)); }
  // Writes `content` to `name` and stages it, then waits until the list has read it.
  bool staged(const QByteArray& name, const QByteArray& content) {
    scmtest::writeBytes(at + name, content);
    git({"add", name});
    model->refresh();
    return settled();
  }
  bool finishes(const std::function<void()>& action, bool* succeeded = nullptr) {
    QSignalSpy finished(model.get(), &SourceControlPanelModel::gitActionFinished);
    action();
    const bool done = scmtest::eventually([&] { return finished.size() == 1; });
    if (done && succeeded) *succeeded = finished.first().first().toBool();
    return done && settled();
  }
  QByteArray git(const QList<QByteArray>& arguments) { return scmtest::git(repo, arguments); }

  scmtest::ScmRepo repos;
  QString repo;
  QByteArray at;
  FileTreeStore store;
  CockpitStore cockpit;
  std::unique_ptr<SourceControlPanelModel> model;
  QList<Toast> toasts;
};

TEST_F(SourceControlActions, StagingTellsWhatWasStagedAndRefreshes) {
  scmtest::writeBytes(at + "a.txt", "a changed\n");
  scmtest::writeBytes(at + "new one.txt", "new\n");
  scmtest::writeBytes(at + "two.txt", "2\n");
  model->refresh();
  ASSERT_TRUE(settled());
  WorktreeStore worktrees;
  model->setWorktrees(&worktrees);
  worktrees.refresh(cockpit.userStores().workspaces.discoverySeeds(), false);
  ASSERT_TRUE(scmtest::eventually([&] { return worktrees.checkedAt().has_value(); }));
  const QDateTime listed = *worktrees.checkedAt();

  model->toggleSelection("a.txt", false);
  ASSERT_TRUE(finishes([&] { model->runStage({"a.txt"}); }));
  EXPECT_EQ(toasts.last(), Toast(localized("Source Control Staged File").arg("a.txt"), Toaster::Style::success));
  EXPECT_TRUE(model->selectedPaths().isEmpty());
  EXPECT_EQ(rows(SourceControlArea::staged), QStringList{"a.txt"});
  // Forced: an unforced refresh this soon after the last listing would be skipped.
  EXPECT_TRUE(scmtest::eventually([&] { return worktrees.checkedAt() != listed; }));

  ASSERT_TRUE(finishes([&] { model->runStage(model->stageablePaths()); }));
  EXPECT_EQ(toasts.last(), Toast(localized("Source Control Staged Batch").arg(2), Toaster::Style::success));
  EXPECT_EQ(rows(SourceControlArea::staged), (QStringList{"a.txt", "new one.txt", "two.txt"}));
  EXPECT_TRUE(rows(SourceControlArea::untracked).isEmpty());
}

TEST_F(SourceControlActions, AStarNamesOnlyItself) {
  for (const char* name : {"*", "a.txt", "b.txt"}) scmtest::writeBytes(at + name, "changed\n");
  model->refresh();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(finishes([&] { model->runStage({"*"}); }));
  EXPECT_EQ(rows(SourceControlArea::staged), QStringList{"*"});
  EXPECT_EQ(rows(SourceControlArea::changes), (QStringList{"a.txt", "b.txt"}));
  ASSERT_TRUE(finishes([&] { model->runUnstage({"*"}, true); }));
  EXPECT_EQ(rows(SourceControlArea::changes), (QStringList{"*", "a.txt", "b.txt"}));
  ASSERT_TRUE(finishes([&] { model->runDiscard({"*"}, true); }));
  EXPECT_EQ(toasts.last(), Toast(localized("Source Control Discarded File").arg("*"), Toaster::Style::success));
  EXPECT_EQ(rows(SourceControlArea::changes), (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(scmtest::readBytes(at + "*"), "star\n");
}

TEST_F(SourceControlActions, DiscardStopsAtTheFirstFailure) {
  scmtest::writeBytes(at + "a.txt", "a changed\n");
  scmtest::writeBytes(at + "c.txt", "c changed\n");
  bool succeeded = true;
  ASSERT_TRUE(finishes([&] { model->runDiscard({"a.txt", "ghost.txt", "c.txt"}, true); }, &succeeded));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(scmtest::readBytes(at + "a.txt"), "a\n");
  EXPECT_EQ(scmtest::readBytes(at + "c.txt"), "c changed\n");
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts[0].second, Toaster::Style::error);
  EXPECT_TRUE(toasts[0].first.contains("ghost.txt")) << toasts[0].first.toStdString();
  // Unconfirmed, it only asks.
  model->runDiscard({"c.txt"}, false);
  EXPECT_EQ(model->pendingDiscardPaths(), QStringList{"c.txt"});
  EXPECT_EQ(scmtest::readBytes(at + "c.txt"), "c changed\n");
}

TEST_F(SourceControlActions, AFailureKeepsTheSelectionAndRefreshesNothing) {
  scmtest::writeBytes(at + "b.txt", "b changed\n");
  model->refresh();
  ASSERT_TRUE(settled());
  scmtest::GitWrapper wrapper(repos.root() + "/wrapper");
  wrapper.setFail(true);
  model->toggleSelection("b.txt", false);
  ASSERT_TRUE(finishes([&] { model->runUnstage({"b.txt"}, true); }));
  EXPECT_EQ(toasts.last(), Toast("fatal: cannot change to the worktree\n", Toaster::Style::error));
  EXPECT_EQ(model->selectedPaths(), QSet<QString>{"b.txt"});
  EXPECT_EQ(wrapper.runsWith("status"), 0);
  wrapper.setFail(false);
  ASSERT_TRUE(finishes([&] { model->runStage({"b.txt"}); }));
  EXPECT_TRUE(model->selectedPaths().isEmpty());
  EXPECT_EQ(wrapper.runsWith("status"), 1);
  // Every path reaches git literally.
  for (const QStringList& run : wrapper.runs()) {
    if (run.contains("add") || run.contains("restore")) {
      EXPECT_EQ(run.mid(0, 3), (QStringList{"-C", repo, "--literal-pathspecs"}));
    }
  }
}

TEST_F(SourceControlActions, OneGitAtATime) {
  scmtest::writeBytes(at + "a.txt", "a changed\n");
  scmtest::writeBytes(at + "b.txt", "b changed\n");
  model->setCommitMessage("feat: x");
  ASSERT_TRUE(settled());
  scmtest::GitWrapper wrapper(repos.root() + "/wrapper");
  wrapper.setHold(true);
  QSignalSpy busy(model.get(), &SourceControlPanelModel::busyChanged);
  model->runStage({"a.txt"});
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.heldWith("add") == 1; }));
  model->runStage({"b.txt"});  // a second row click while the first git runs
  model->runCommit();
  EXPECT_TRUE(model->busy());
  EXPECT_FALSE(model->canCommit());
  wrapper.setHold(false);
  ASSERT_TRUE(settled());
  EXPECT_EQ(wrapper.runsWith("add"), 1);
  EXPECT_EQ(wrapper.runsWith("commit"), 0);
  EXPECT_EQ(busy.size(), 2);
  EXPECT_EQ(rows(SourceControlArea::staged), QStringList{"a.txt"});
}

TEST_F(SourceControlActions, UnstageBeforeTheFirstCommit) {
  const QString fresh = repos.root() + "/fresh";
  ASSERT_TRUE(QDir().mkpath(fresh));
  scmtest::git(fresh, {"init", "-q", "-b", "main"});
  scmtest::writeBytes(NativeName::encode(fresh) + "/first.txt", "1\n");
  scmtest::writeBytes(NativeName::encode(fresh) + "/*", "star\n");
  scmtest::git(fresh, {"add", "first.txt", "*"});
  scmtest::showWorktree(cockpit.userStores().workspaces, fresh);
  ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(fresh) && store.statusMap(fresh); }));
  QSignalSpy finished(model.get(), &SourceControlPanelModel::gitActionFinished);
  model->runUnstage({"*"}, true);
  ASSERT_TRUE(scmtest::eventually([&] { return finished.size() == 1; }));
  EXPECT_TRUE(finished.first().first().toBool()) << toasts.last().first.toStdString();
  EXPECT_EQ(scmtest::git(fresh, {"status", "--porcelain"}), "A  first.txt\n?? *\n");
}

TEST_F(SourceControlActions, ALatinOneNameIsStagedAndCommittedAsItsBytes) {
  scmtest::writeBytes(at + "caf\xe9.txt", "latin\n");
  model->refresh();
  ASSERT_TRUE(settled());
  const QString name = NativeName::decode("caf\xe9.txt");
  ASSERT_EQ(rows(SourceControlArea::untracked), QStringList{name});
  ASSERT_TRUE(finishes([&] { model->runStage({name}); }));
  model->setCommitMessage("feat: latin name");
  ASSERT_TRUE(finishes([&] { model->runCommit(); }));
  EXPECT_EQ(git({"-c", "core.quotePath=false", "ls-tree", "--name-only", "HEAD"}), QByteArray("*\na.txt\nb.txt\nc.txt\ncaf\xe9.txt\n"));
}

TEST_F(SourceControlActions, TheMessageIsKeptUntilTheCommitSucceeds) {
  ASSERT_TRUE(staged("a.txt", "a changed\n"));
  const QString hook = repo + "/.git/hooks/pre-commit";
  scmtest::writeBytes(NativeName::encode(hook), "#!/bin/sh\necho 'lint says no' >&2\nexit 1\n");
  QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  model->setCommitMessage("\n  feat: keep me\n\n  with a body  \n");
  ASSERT_TRUE(model->canCommit());
  ASSERT_TRUE(finishes([&] { model->runCommit(); }));
  EXPECT_EQ(model->commitFailure(), QStringLiteral("lint says no")) << "told under the commit bar's buttons";
  EXPECT_TRUE(toasts.isEmpty()) << "and by no toast";
  EXPECT_EQ(model->commitMessage(), "\n  feat: keep me\n\n  with a body  \n");

  // A hook that takes 30 s still commits; what was typed meanwhile stays in the field.
  scmtest::writeBytes(NativeName::encode(hook), "#!/bin/sh\nsleep 30\n");
  QSignalSpy finished(model.get(), &SourceControlPanelModel::gitActionFinished);
  model->runCommit();
  EXPECT_EQ(model->commitMessage(), "\n  feat: keep me\n\n  with a body  \n");
  ASSERT_TRUE(scmtest::eventually([&] { return finished.size() == 1; }, std::chrono::seconds(240)));
  EXPECT_TRUE(finished.first().first().toBool());
  EXPECT_EQ(git({"log", "-1", "--format=%B"}), "feat: keep me\n\n  with a body\n\n");
  EXPECT_EQ(model->commitMessage(), "") << "the committed text was still in the field";
  EXPECT_FALSE(model->commitFailure()) << "a new commit leaves the last failure behind";
  EXPECT_EQ(toasts.last(), Toast(localized("Source Control Committed"), Toaster::Style::success));

  scmtest::writeBytes(at + "b.txt", "b changed\n");
  git({"add", "b.txt"});
  scmtest::writeBytes(NativeName::encode(hook), "#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(settled());
  scmtest::GitWrapper wrapper(repos.root() + "/wrapper");
  wrapper.setHold(true);
  model->setCommitMessage("fix: b");
  QSignalSpy again(model.get(), &SourceControlPanelModel::gitActionFinished);
  model->runCommit();
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.heldWith("commit") == 1; }));
  model->setCommitMessage("fix: b, typed on");
  wrapper.setHold(false);
  ASSERT_TRUE(scmtest::eventually([&] { return again.size() == 1; }));
  EXPECT_EQ(git({"log", "-1", "--format=%s"}), "fix: b\n");
  EXPECT_EQ(model->commitMessage(), "fix: b, typed on");
}

// A HOME whose git configuration names nobody: the commit fails, and the reason it keeps holds
// git's two commands, whole; it goes when another worktree is shown.
TEST_F(SourceControlActions, ACommitWithoutAnIdentityKeepsGitsTwoCommands) {
  // Guessing is turned off: a host whose name has a domain would else give git an address.
  scmtest::writeBytes(NativeName::encode(testenv::home() + "/.gitconfig"), "[user]\n\tuseConfigOnly = true\n");
  ASSERT_TRUE(staged("a.txt", "a changed\n"));
  QSignalSpy told(model.get(), &SourceControlPanelModel::commitFailureChanged);
  model->setCommitMessage("feat: who am I");
  bool succeeded = true;
  ASSERT_TRUE(finishes([&] { model->runCommit(); }, &succeeded));
  EXPECT_FALSE(succeeded);
  ASSERT_TRUE(model->commitFailure().has_value());
  const QStringList lines = model->commitFailure()->split('\n');
  EXPECT_TRUE(lines.contains(R"(git config --global user.email "you@example.com")")) << model->commitFailure()->toStdString();
  EXPECT_TRUE(lines.contains(R"(git config --global user.name "Your Name")")) << model->commitFailure()->toStdString();
  EXPECT_TRUE(lines.first().startsWith(localized("Source Control Commit Identity Unknown")));
  EXPECT_EQ(told.size(), 1);
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_EQ(model->commitMessage(), "feat: who am I");

  const QString other = repos.makeRepo("other", {{"o.txt", "o\n"}});
  scmtest::showWorktree(cockpit.userStores().workspaces, other);
  EXPECT_FALSE(model->commitFailure()) << "it was the other worktree's";
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  ASSERT_TRUE(model->commitFailure().has_value()) << "back on its worktree, it shows again";
  EXPECT_EQ(model->commitFailure()->split('\n'), lines);
}

// git takes a rename apart into its two names: every action on a rename's row hands git both,
// so the rename moves whole, as it was before (never a deletion left staged, or a new name
// staged without the old one's deletion).
TEST_F(SourceControlActions, AnActionOnARenamesRowMovesBothItsNames) {
  struct Case {
    const char* name;
    QList<QList<QByteArray>> rename;  // git commands run after b.txt is moved to B.md
    bool moveByHand;                  // moved in the working tree, not with git mv
    SourceControlArea area;           // where the rename's row is
    std::function<void()> act;
    QByteArray status;  // git status --porcelain of the two names afterwards
  };
  const Case cases[] = {
      {"unstage a staged rename", {{"mv", "b.txt", "B.md"}}, false, SourceControlArea::staged,
       [&] { model->runUnstage({"B.md"}, true); }, " D b.txt\n?? B.md\n"},
      {"stage a rename in the working tree", {{"add", "-N", "B.md"}}, true, SourceControlArea::changes,
       [&] { model->runStage({"B.md"}); }, "R  b.txt -> B.md\n"},
      {"discard a rename in the working tree", {{"add", "-N", "B.md"}}, true, SourceControlArea::changes,
       [&] { model->runDiscard({"B.md"}, true); }, " A B.md\n"},
  };
  for (const Case& c : cases) {
    git({"reset", "-q", "--hard"});
    git({"clean", "-qfd"});
    if (c.moveByHand) {
      ASSERT_EQ(::rename((at + "b.txt").constData(), (at + "B.md").constData()), 0);
    }
    for (const QList<QByteArray>& command : c.rename) git(command);
    model->refresh();
    ASSERT_TRUE(scmtest::eventually([&] { return rows(c.area) == QStringList{"B.md"}; })) << c.name;
    ASSERT_EQ(model->rows(c.area).first().originalPath, "b.txt") << c.name;
    ASSERT_TRUE(finishes(c.act)) << c.name;
    EXPECT_EQ(git({"status", "--porcelain", "--", "b.txt", "B.md"}), c.status) << c.name;
  }
}

// The commit bar's message and its last failure belong to the worktree they were written and
// made in: switching worktrees shows each one's own, and a commit that fails after the user
// moved on is told on its worktree when they come back.
TEST_F(SourceControlActions, EachWorktreeKeepsItsOwnMessageAndItsLastFailure) {
  const QString other = repos.makeRepo("other", {{"o.txt", "o\n"}});
  scmtest::writeBytes(NativeName::encode(other) + "/o.txt", "o changed\n");
  scmtest::git(other, {"add", "o.txt"});
  ASSERT_TRUE(staged("a.txt", "a changed\n"));
  QSignalSpy messages(model.get(), &SourceControlPanelModel::commitMessageChanged);
  model->setCommitMessage("Add the todo list");
  scmtest::showWorktree(cockpit.userStores().workspaces, other);
  EXPECT_EQ(model->commitMessage(), "") << "the message was written for repo";
  ASSERT_TRUE(scmtest::eventually([&] { return !model->rows(SourceControlArea::staged).isEmpty(); }));
  EXPECT_FALSE(model->canCommit());
  model->setCommitMessage("Merge c1");
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  EXPECT_EQ(model->commitMessage(), "Add the todo list");
  EXPECT_GE(messages.size(), 4) << "each switch tells the bar";

  // A commit of repo held in git, the user moved to other, then it fails.
  const QString hook = repo + "/.git/hooks/pre-commit";
  scmtest::writeBytes(NativeName::encode(hook), "#!/bin/sh\necho 'lint says no' >&2\nexit 1\n");
  QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  scmtest::GitWrapper wrapper(repos.root() + "/wrapper");
  wrapper.setHold(true);
  QSignalSpy finished(model.get(), &SourceControlPanelModel::gitActionFinished);
  model->runCommit();
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.heldWith("commit") == 1; }));
  scmtest::showWorktree(cockpit.userStores().workspaces, other);
  wrapper.setHold(false);
  ASSERT_TRUE(scmtest::eventually([&] { return finished.size() == 1; }));
  EXPECT_FALSE(model->commitFailure()) << "other's commit bar shows none";
  EXPECT_EQ(model->commitMessage(), "Merge c1");
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  EXPECT_EQ(model->commitFailure(), QStringLiteral("lint says no"));
  EXPECT_EQ(model->commitMessage(), "Add the todo list");
  EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), "1\n");
}

TEST_F(SourceControlActions, NothingWithoutAShownWorktree) {
  scmtest::showWorktree(cockpit.userStores().workspaces, std::nullopt);
  QSignalSpy busy(model.get(), &SourceControlPanelModel::busyChanged);
  model->setCommitMessage("feat: x");
  model->runStage({"a.txt"});
  model->runUnstage({"a.txt"}, true);
  model->runDiscard({"a.txt"}, true);
  model->runCommit();
  EXPECT_EQ(busy.size(), 0);
  EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace
