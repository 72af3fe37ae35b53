#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <atomic>

#include "bridge/agent_launch.h"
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

namespace {

using Toast = std::pair<QString, Toaster::Style>;

// What the fake agent was given: its argument list, folder and standard input, one run.
struct AgentRun {
  QStringList argv;
  QString cwd;
  QByteArray stdinBytes;
};

QList<AgentRun> agentRuns() {
  QList<AgentRun> runs;
  const QDir records(testenv::home() + "/.fake-claude");
  for (const QString& file : records.entryList({"*.json"}, QDir::Files, QDir::Name)) {
    const QJsonObject record = QJsonDocument::fromJson(testenv::readFile(records.filePath(file))).object();
    AgentRun run;
    for (const QJsonValue& value : record.value("argv").toArray()) run.argv.append(value.toString());
    run.cwd = record.value("cwd").toString();
    run.stdinBytes = testenv::readFile(records.filePath(file.section('.', 0, 0) + ".stdin"));
    runs.append(run);
  }
  return runs;
}

class CommitMessageGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    const QString bin = testenv::home() + "/.local/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile::remove(bin + "/claude");
    QDir(testenv::home() + "/.fake-claude").removeRecursively();
    ASSERT_TRUE(QFile::copy(testenv::binary("fake_claude"), bin + "/claude"));
    qputenv("FAKE_CLAUDE_OUT", "```text\n**feat**: add me\nA me.txt file was added.\n```\n");
    repo = repos.makeRepo("repo", {{"a.txt", "a\n"}});
    other = repos.makeRepo("other", {{"o.txt", "o\n"}});
    scmtest::writeBytes(NativeName::encode(repo) + "/me.txt", "me\n");
    scmtest::git(repo, {"add", "me.txt"});
    scmtest::writeBytes(NativeName::encode(other) + "/o.txt", "o changed\n");
    scmtest::git(other, {"add", "o.txt"});
    scmtest::showWorktree(cockpit.userStores().workspaces, repo);
    model = std::make_unique<SourceControlPanelModel>(&cockpit.userStores().workspaces, &store, &cockpit.registry(),
                                                           &cockpit.live());
    model->onToast = [this](const QString& text, Toaster::Style style) { toasts.append({text, style}); };
    generator = std::make_unique<CommitMessageGenerator>(model.get());
    model->appeared();
    ASSERT_TRUE(staged(repo));
  }
  void TearDown() override {
    for (const char* name : {"FAKE_CLAUDE_OUT", "FAKE_CLAUDE_ERR", "FAKE_CLAUDE_STATUS"}) qunsetenv(name);
  }
  bool staged(const QString& worktree) {
    return scmtest::eventually([&] {
      return model->shownWorktree() == worktree && !store.isLoading(worktree) && !model->rows(SourceControlArea::staged).isEmpty();
    });
  }
  bool generated() {
    QSignalSpy finished(generator.get(), &CommitMessageGenerator::finished);
    generator->generate();
    return scmtest::eventually([&] { return finished.size() == 1; });
  }

  scmtest::ScmRepo repos;
  QString repo;
  QString other;
  FileTreeStore store;
  CockpitStore cockpit;
  std::unique_ptr<SourceControlPanelModel> model;
  std::unique_ptr<CommitMessageGenerator> generator;
  QList<Toast> toasts;
};

TEST_F(CommitMessageGeneration, TheAgentWritesTheMessageFromTheGoldenPrompt) {
  ASSERT_TRUE(generated());
  EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).first.toStdString();
  EXPECT_EQ(model->commitMessage(), "feat: add me");
  const QList<AgentRun> runs = agentRuns();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].argv.mid(1), CommitMessageAI::claudeArguments({}));
  EXPECT_EQ(runs[0].cwd, repo);
  const QString patch = QString::fromUtf8(scmtest::git(repo, {"diff", "--no-color", "--cached"})).trimmed();
  ASSERT_TRUE(patch.startsWith("diff --git a/me.txt b/me.txt\nnew file mode 100644\n"));
  EXPECT_EQ(QString::fromUtf8(runs[0].stdinBytes),
            CommitMessageAI::basePrompt() + "Branch: main\n\nStaged files:\nA me.txt\n\nStaged patch:\n```diff\n" + patch + "\n```");
}

TEST_F(CommitMessageGeneration, TheRepositoryTemplateAndArgumentsSteerTheRun) {
  CommitMessageAISettings::save(CommitMessageAISaveScope::repository, repo, "", "--model 'my model'",
                                CommitMessageAIProvider::claudeCode);
  ASSERT_TRUE(generated());
  QList<AgentRun> runs = agentRuns();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].stdinBytes, "") << "an empty template is sent empty";
  EXPECT_EQ(runs[0].argv.mid(1), CommitMessageAI::claudeArguments({"--model", "my model"}));

  // An unclosed quote fails before the agent starts; the message stays.
  model->setCommitMessage("typed");
  CommitMessageAISettings::save(CommitMessageAISaveScope::repository, repo, "{branch}", "'open", CommitMessageAIProvider::claudeCode);
  ASSERT_TRUE(generated());
  EXPECT_EQ(toasts.last(), Toast(localized("Source Control AI CLI Args Invalid"), Toaster::Style::error));
  EXPECT_EQ(agentRuns().size(), 1);
  EXPECT_EQ(model->commitMessage(), "typed");
}

TEST_F(CommitMessageGeneration, AgentFailures) {
  struct Case {
    QByteArray out, err, status;
    QString toast;
  };
  const QList<Case> cases{
      {"  \n", "usage limit reached\n", "0", "usage limit reached"},
      {"feat: never\n", "", "3", localized("Source Control AI Claude Failed")},
      {"", "  ", "0", localized("Source Control AI Claude Failed")},
  };
  model->setCommitMessage("mine");
  for (const Case& c : cases) {
    qputenv("FAKE_CLAUDE_OUT", c.out);
    qputenv("FAKE_CLAUDE_ERR", c.err);
    qputenv("FAKE_CLAUDE_STATUS", c.status);
    ASSERT_TRUE(generated());
    EXPECT_EQ(toasts.last(), Toast(c.toast, Toaster::Style::error));
    EXPECT_EQ(model->commitMessage(), "mine");
  }
  // No agent CLI found (the lookup pointed at a missing program).
  AgentLaunch::setClaudePathOverride(testenv::home() + "/nowhere/claude");
  const bool ran = generated();
  AgentLaunch::setClaudePathOverride(std::nullopt);
  ASSERT_TRUE(ran);
  EXPECT_EQ(toasts.last(), Toast(localized("No Claude Code Session Error"), Toaster::Style::error));
  EXPECT_EQ(agentRuns().size(), 3);
}

TEST_F(CommitMessageGeneration, OneAtATimeAndOnlyForTheWorktreeItWasAskedFor) {
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
  generator->run = [&](const CommitMessageRequest& request) {
    ++started;
    while (!release) QThread::msleep(5);
    return CommitMessageAI::Outcome::success("feat: about " + QDir(request.worktreePath).dirName());
  };
  QSignalSpy finished(generator.get(), &CommitMessageGenerator::finished);
  generator->generate();
  generator->generate();
  EXPECT_TRUE(generator->generating());
  ASSERT_TRUE(scmtest::eventually([&] { return started == 1; }));
  scmtest::showWorktree(cockpit.userStores().workspaces, other);
  ASSERT_TRUE(staged(other));
  model->setCommitMessage("other's own");
  release = true;
  ASSERT_TRUE(scmtest::eventually([&] { return finished.size() == 1; }));
  EXPECT_FALSE(finished.first().first().toBool());
  EXPECT_FALSE(generator->generating());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(model->commitMessage(), "other's own");
  EXPECT_EQ(toasts.last(), Toast(localized("Source Control AI Result Dropped"), Toaster::Style::info));
  // Back on a worktree whose answer arrives while it is shown, the answer lands.
  ASSERT_TRUE(generated());
  EXPECT_EQ(model->commitMessage(), "feat: about other");
}

TEST_F(CommitMessageGeneration, NothingStagedAsksNothing) {
  scmtest::git(repo, {"reset", "-q"});
  model->refresh();
  ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(repo) && model->rows(SourceControlArea::staged).isEmpty(); }));
  QSignalSpy changed(generator.get(), &CommitMessageGenerator::generatingChanged);
  generator->generate();
  EXPECT_EQ(changed.size(), 0);
  EXPECT_TRUE(agentRuns().isEmpty());
}

}  // namespace
