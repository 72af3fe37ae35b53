// The official MCP SDK client (tests/helpers/ferrule/mcp-client/check-app.mjs) drives the real
// ferrule against the app's real session-query server over fixtures: a priced transcript read by
// the real usage history, a live fake agent, and the script's own session.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>

#include "kit/text/iso_date.h"
#include "live/session_registry.h"
#include "session_query_server_rig.h"
#include "usage/usage_history_store.h"

namespace {

QByteArray line(const QJsonObject& record) { return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n'; }

QByteArray pricedAnswer(const QDateTime& at, const QString& text) {
  const QJsonObject usage{{"input_tokens", 1000}, {"output_tokens", 200}, {"cache_read_input_tokens", 0},
                          {"cache_creation_input_tokens", 0}};
  return line({{"type", "assistant"}, {"timestamp", IsoDate::format(at)}, {"sessionId", "priced-session"},
               {"cwd", "/src/priced"}, {"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)},
               {"requestId", "req_" + QUuid::createUuid().toString(QUuid::Id128)},
               {"message", QJsonObject{{"id", "msg_" + QUuid::createUuid().toString(QUuid::Id128)},
                                       {"model", "claude-sonnet-4-5-20250929"},
                                       {"role", "assistant"},
                                       {"usage", usage},
                                       {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}}}});
}

void writePricedTranscript() {
  const QString folder = testenv::home() + QStringLiteral("/.claude/projects/-src-priced");
  QDir().mkpath(folder);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  ASSERT_TRUE(testenv::writeFile(folder + QStringLiteral("/priced-session.jsonl"),
                                 line({{"type", "ai-title"}, {"aiTitle", "Priced Work"}, {"sessionId", "priced-session"}}) +
                                     pricedAnswer(now.addSecs(-120), QStringLiteral("the first priced answer")) +
                                     pricedAnswer(now.addSecs(-60), QStringLiteral("the second priced answer"))));
}

TEST(SessionQuerySdk, TheToolsAnswerFromTheRealServer) {
  const QString folder = testenv::source("tests/helpers/ferrule/mcp-client");
  ASSERT_TRUE(QFileInfo::exists(folder + "/node_modules/@modelcontextprotocol/sdk/package.json"))
      << "the MCP SDK is not installed in " << folder.toStdString() << "/node_modules: run `make deps`";
  const QString node = QStandardPaths::findExecutable("node");
  ASSERT_FALSE(node.isEmpty()) << "node is not installed (Debian package nodejs)";

  writePricedTranscript();
  QProcess agent;
  agent.setWorkingDirectory(testenv::home());
  agent.start(testenv::binary(QStringLiteral("fake_claude")), {QStringLiteral("--name"), QStringLiteral("Live Agent")});
  ASSERT_TRUE(agent.waitForStarted());
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        for (const LiveSession& s : SessionRegistry().snapshot())
          if (s.pid == qint32(agent.processId())) return true;
        return false;
      },
      testenv::kSlowWait));

  auto history = std::make_unique<UsageHistoryStore>();
  SessionPrefs prefs(testenv::home() + QStringLiteral("/p.json"));
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  auto server = std::make_unique<SessionQueryServer>(history.get(), SessionRegistry(), prefs, groups,
                                                     SessionQueryServer::Cockpit{});
  server->setIntervalMs(200);
  server->start();
  ASSERT_TRUE(server->isListening());

  QProcess check;
  check.setWorkingDirectory(folder);
  check.setProcessChannelMode(QProcess::SeparateChannels);
  check.start(node, {folder + "/check-app.mjs", testenv::binary("ferrule"), SessionQueryServer::socketPath()});
  ASSERT_TRUE(check.waitForStarted(10000));
  QByteArray out;
  const bool askedToStop = testenv::waitUntil(
      [&] {
        out += check.readAllStandardOutput();
        return out.contains("stop the server") || check.state() == QProcess::NotRunning;
      },
      std::chrono::seconds(120));
  ASSERT_TRUE(askedToStop && out.contains("stop the server")) << out.constData() << check.readAllStandardError().constData();
  server.reset();
  check.write("stopped\n");
  ASSERT_TRUE(testenv::waitUntil([&] { return check.state() == QProcess::NotRunning; }, testenv::kSlowWait));
  out += check.readAllStandardOutput();
  const QByteArray err = check.readAllStandardError();
  EXPECT_EQ(check.exitCode(), 0) << out.constData() << err.constData();
  EXPECT_TRUE(out.contains("all passed")) << out.constData() << err.constData();
  agent.kill();
  agent.waitForFinished();
}

}  // namespace
