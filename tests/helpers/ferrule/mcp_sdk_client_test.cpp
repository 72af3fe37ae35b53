// The official MCP TypeScript SDK client drives the real ferrule (mcp-client/check.mjs) against
// this test's session-query server.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "session_query_test_server.h"
#include "support/test_env.h"

namespace {

TEST(McpSdkClientTest, HandshakeToolListAndToolCallsThroughTheSdkClient) {
  const QString folder = testenv::source("tests/helpers/ferrule/mcp-client");
  ASSERT_TRUE(QFileInfo::exists(folder + "/node_modules/@modelcontextprotocol/sdk/package.json"))
      << "the MCP SDK is not installed in " << folder.toStdString()
      << "/node_modules: run `make deps` (npm ci there)";
  const QString node = QStandardPaths::findExecutable("node");
  ASSERT_FALSE(node.isEmpty()) << "node is not installed (Debian package nodejs)";

  SessionQueryTestServer server;
  QProcess check;
  check.setWorkingDirectory(folder);
  check.setProgram(node);
  check.setArguments(
      {folder + "/check.mjs", testenv::binary("ferrule"), QString::fromStdString(server.path())});
  check.start();
  ASSERT_TRUE(check.waitForStarted(10000));
  const bool finished = check.waitForFinished(120000);
  const std::string out = check.readAllStandardOutput().toStdString();
  const std::string err = check.readAllStandardError().toStdString();
  ASSERT_TRUE(finished) << "the check did not finish\n" << out << err;
  EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(check.exitCode(), 0) << out << err;
  EXPECT_NE(out.find("all passed"), std::string::npos) << out << err;
  EXPECT_GE(server.connections(), 5) << "the tool calls reached the session-query server";
}

}  // namespace
