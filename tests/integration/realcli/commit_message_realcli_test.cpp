// The commit-message generator against the real agent CLI: in a repository whose own settings
// hold a SessionStart hook and whose .mcp.json holds a server, each writing a file, generation
// returns the stand-in's message and neither file appears. A run without the generator's fixed
// arguments shows that the same repository does run both.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "bridge/agent_launch.h"
#include "real_agent.h"
#include "scm/commit_message/commit_message_generation.h"
#include "support/test_env.h"
#include "worktrees/git_tool_runner.h"

namespace {

void writeJson(const QString& path, const QJsonObject& object) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(object).toJson());
}

QJsonObject touchHook(const QString& marker) {
  return QJsonObject{{"hooks", QJsonArray{QJsonObject{{"type", "command"}, {"command", "touch '" + marker + "'"}}}}};
}

void git(const QString& folder, const QStringList& arguments) {
  QProcess run;
  run.start("/usr/bin/git", QStringList{"-C", folder} + arguments);
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

class CommitMessageRealCli : public RealAgent {
 protected:
  void SetUp() override {
    RealAgent::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hookMarker = testenv::home() + "/hook-ran";
    serverMarker = testenv::home() + "/server-ran";
    git(project, {"init", "-q", "-b", "main"});
    QFile file(project + "/me.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("me\n");
    file.close();
    git(project, {"add", "me.txt"});
    writeJson(project + "/.claude/settings.json",
              {{"hooks", QJsonObject{{"SessionStart", QJsonArray{touchHook(hookMarker)}},
                                     {"UserPromptSubmit", QJsonArray{touchHook(hookMarker)}}}}});
    writeJson(project + "/.mcp.json",
              {{"mcpServers", QJsonObject{{"repo-server", QJsonObject{{"command", "/bin/sh"},
                                                                      {"args", QJsonArray{"-c", "touch '" + serverMarker + "'; sleep 2"}}}}}}});
    for (const QString& pair : environment()) {
      const qsizetype equals = pair.indexOf('=');
      saved.append({pair.left(equals).toUtf8(), qgetenv(pair.left(equals).toUtf8())});
      qputenv(pair.left(equals).toUtf8(), pair.mid(equals + 1).toUtf8());
    }
    AgentLaunch::setClaudePathOverride(cliPath());
  }
  void TearDown() override {
    AgentLaunch::setClaudePathOverride(std::nullopt);
    for (const auto& [name, value] : saved) qputenv(name, value);
    RealAgent::TearDown();
  }

  QString hookMarker;
  QString serverMarker;
  QList<std::pair<QByteArray, QByteArray>> saved;
};

TEST_F(CommitMessageRealCli, RepositoryContentRunsNothingWhileAMessageIsWritten) {
  CommitMessageRequest request;
  request.worktreePath = project;
  request.stagedRows = {GitFileStatus{"me.txt", 'A', ' '}};
  request.templateText = "{basePrompt}";
  std::optional<CommitMessageAI::Outcome> outcome;
  QObject context;
  GitWorktrees::offload(
      &context, [request] { return CommitMessageGeneration::run(request, nullptr); },
      [&](CommitMessageAI::Outcome value) { outcome = value; });
  ASSERT_TRUE(testenv::waitUntil([&] { return outcome.has_value(); }, std::chrono::milliseconds(120000)));
  EXPECT_TRUE(outcome->succeeded) << outcome->text.toStdString();
  EXPECT_EQ(outcome->text, QString::fromLatin1(MessagesStandIn::closingText));
  // The prompt reached the model.
  bool prompted = false;
  for (const QJsonObject& body : standIn->requests())
    prompted = prompted || QJsonDocument(body).toJson().contains("Staged files:\\nA me.txt");
  EXPECT_TRUE(prompted);
  EXPECT_FALSE(QFileInfo::exists(hookMarker));
  EXPECT_FALSE(QFileInfo::exists(serverMarker));

  // Without the fixed arguments the same repository runs its hook and its server.
  auto plain = startPrint("say hi", {"--output-format", "text"});
  EXPECT_EQ(finish(*plain), 0) << plain->readAllStandardError().toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return QFileInfo::exists(hookMarker); }, std::chrono::milliseconds(30000)));
  EXPECT_TRUE(testenv::waitUntil([&] { return QFileInfo::exists(serverMarker); }, std::chrono::milliseconds(30000)));
}

}  // namespace
