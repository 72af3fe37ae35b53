#include "real_agent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "catalog/cc_transcript.h"
#include "catalog/session_title.h"
#include "support/test_env.h"

namespace {

constexpr const char* kApiKey = "sk-ant-stand-in-0123456789abcdefghij";

}  // namespace

QString RealAgent::cliPath() {
  return testenv::source(QStringLiteral("tests/integration/realcli/agent-cli/node_modules/.bin/claude"));
}

void RealAgent::SetUp() {
  if (!QFileInfo(cliPath()).isExecutable())
    GTEST_SKIP() << "the real agent CLI is not installed (npm could not install @anthropic-ai/claude-code into "
                 << QFileInfo(cliPath()).dir().path().toStdString() << "; `make deps` runs npm ci there)";
  project = testenv::home() + QStringLiteral("/project");
  ASSERT_TRUE(QDir().mkpath(project));
  state = std::make_unique<AppState>(&SessionTitle::ofRequest);
  ASSERT_EQ(state->serverStatus(), QStringLiteral("ouvindo em ~/.ambrel/hook.sock"));
  QObject::connect(state.get(), &AppState::pendingChanged, state.get(), [this] {
    for (const PendingDecision& request : state->pending())
      if (!seenRequests.contains(request.id)) seenRequests.append(request.id);
  });
  QProcess install;
  install.start(testenv::binary(QStringLiteral("pawlet")), {QStringLiteral("--install")});
  ASSERT_TRUE(install.waitForFinished(30000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  standIn = std::make_unique<MessagesStandIn>(MessagesStandIn::ToolCall{});
}

void RealAgent::TearDown() {
  standIn.reset();
  state.reset();
}

QStringList RealAgent::environment(const QStringList& extra) const {
  return QStringList{QStringLiteral("HOME=") + testenv::home(),
                     QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin"),
                     QStringLiteral("XDG_RUNTIME_DIR=") + qEnvironmentVariable("XDG_RUNTIME_DIR"),
                     QStringLiteral("ANTHROPIC_BASE_URL=") + standIn->baseUrl(),
                     QStringLiteral("ANTHROPIC_API_KEY=") + QLatin1String(kApiKey),
                     QStringLiteral("DISABLE_AUTOUPDATER=1"), QStringLiteral("DISABLE_TELEMETRY=1"),
                     QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1")} +
         extra;
}

void RealAgent::acceptOnboarding() const {
  const QString key = QString::fromLatin1(kApiKey);
  const QJsonObject config{
      {QStringLiteral("hasCompletedOnboarding"), true},
      {QStringLiteral("theme"), QStringLiteral("dark")},
      {QStringLiteral("customApiKeyResponses"),
       QJsonObject{{QStringLiteral("approved"), QJsonArray{key.right(20)}}, {QStringLiteral("rejected"), QJsonArray()}}},
      {QStringLiteral("projects"),
       QJsonObject{{project, QJsonObject{{QStringLiteral("hasTrustDialogAccepted"), true}}}}}};
  QFile file(testenv::home() + QStringLiteral("/.claude.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(config).toJson());
}

std::unique_ptr<QProcess> RealAgent::startPrint(const QString& prompt, const QStringList& arguments,
                                                const QStringList& extraEnvironment) {
  auto run = std::make_unique<QProcess>();
  QProcessEnvironment env;
  for (const QString& pair : environment(extraEnvironment)) {
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    env.insert(pair.left(equals), pair.mid(equals + 1));
  }
  run->setProcessEnvironment(env);
  run->setWorkingDirectory(project);
  run->setProgram(cliPath());
  run->setArguments(QStringList{QStringLiteral("-p"), prompt} + arguments);
  run->start();
  EXPECT_TRUE(run->waitForStarted(30000));
  return run;
}

std::optional<int> RealAgent::finish(QProcess& run) {
  if (!testenv::waitUntil([&] { return run.state() == QProcess::NotRunning; }, std::chrono::milliseconds(patienceMs)))
    return std::nullopt;
  return run.exitCode();
}

std::optional<PendingDecision> RealAgent::waitForNewRequest(int timeoutMs) {
  const qsizetype known = seenRequests.size();
  if (!testenv::waitUntil([&] { return seenRequests.size() > known; }, std::chrono::milliseconds(timeoutMs)))
    return std::nullopt;
  const QUuid id = seenRequests.at(known);
  for (const PendingDecision& request : state->pending())
    if (request.id == id) return request;
  return std::nullopt;
}

QString RealAgent::transcriptOf(const QString& sessionId) {
  return CCTranscript::resolvePath(std::nullopt, sessionId).value_or(QString());
}

QString RealAgent::newestTranscript() {
  QString newest;
  QDateTime newestAt;
  QDirIterator files(testenv::home() + QStringLiteral("/.claude/projects"), {QStringLiteral("*.jsonl")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QFileInfo file(files.next());
    if (file.filePath().contains(QLatin1String("/subagents/"))) continue;
    if (newest.isEmpty() || file.lastModified() > newestAt) {
      newest = file.filePath();
      newestAt = file.lastModified();
    }
  }
  return newest;
}
