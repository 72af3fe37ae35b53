// The agent's argument list and the three program lookups, over real files in the test HOME.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "bridge/agent_launch.h"
#include "support/test_env.h"

namespace {

void makeExecutable(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class AgentLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    helpers_ = testenv::home() + QStringLiteral("/helpers");
    QDir().mkpath(helpers_);
    AgentLaunch::setHelpersFolderOverride(helpers_);
  }
  void TearDown() override { AgentLaunch::setHelpersFolderOverride(std::nullopt); }

  QJsonObject mcpDocument(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--mcp-config"));
    if (at < 0 || at + 1 >= args.size()) return {};
    return QJsonDocument::fromJson(args.at(at + 1).toUtf8()).object();
  }

  QString helpers_;
};

AmbrelConfig supervised() {
  AmbrelConfig config;
  config.model = QStringLiteral("claude-opus-4-5");
  config.effort = QStringLiteral("high");
  config.contextBudgetTokens = 120000;
  return config;
}

TEST_F(AgentLaunchTest, ArgumentTable) {
  struct Case {
    const char* what;
    AmbrelConfig ambrel;
    std::optional<QString> resume;
    bool fork;
    std::optional<QString> gateway;
    QStringList expected;  // without the MCP flags (no helper installed); no agent settings choose a mode
  };
  AmbrelConfig budgetZero;
  budgetZero.contextBudgetTokens = 0;
  AmbrelConfig emptyModel;
  emptyModel.model = QString();
  const QList<Case> cases{
      {"plain card", AmbrelConfig::off(), std::nullopt, false, std::nullopt, {"--name", "api", "--permission-mode", "default"}},
      {"unsupervised ignores the gateway model", AmbrelConfig::off(), std::nullopt, false,
       QStringLiteral("or/gw"), {"--name", "api", "--permission-mode", "default"}},
      {"supervised takes the gateway model", supervised(), std::nullopt, false, QStringLiteral("or/gw"),
       {"--name", "api", "--model=or/gw", "--effort", "high", "--autocompact", "120000", "--permission-mode", "default"}},
      {"supervised own model", supervised(), QStringLiteral("s-1"), true, std::nullopt,
       {"--name", "api", "--model=claude-opus-4-5", "--effort", "high", "--autocompact", "120000",
        "--resume", "s-1", "--fork-session", "--permission-mode", "default"}},
      {"budget 0 gives no autocompact", budgetZero, std::nullopt, false, std::nullopt, {"--name", "api", "--permission-mode", "default"}},
      {"a model id that looks like a flag stays the flag's value", supervised(), std::nullopt, false,
       QStringLiteral("--dangerously-skip-permissions"),
       {"--name", "api", "--model=--dangerously-skip-permissions", "--effort", "high", "--autocompact", "120000",
        "--permission-mode", "default"}},
      {"empty model gives no flag", emptyModel, std::nullopt, false, std::nullopt, {"--name", "api", "--permission-mode", "default"}},
      {"fork without resume", AmbrelConfig::off(), std::nullopt, true, std::nullopt, {"--name", "api", "--permission-mode", "default"}},
      {"fork with empty resume", AmbrelConfig::off(), QString(), true, std::nullopt, {"--name", "api", "--permission-mode", "default"}},
      {"resume without fork", AmbrelConfig::off(), QStringLiteral("s-2"), false, std::nullopt,
       {"--name", "api", "--resume", "s-2", "--permission-mode", "default"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgentLaunch::args(QStringLiteral("api"), c.resume, c.fork, c.ambrel, QStringLiteral("/w"),
                                c.gateway, std::nullopt),
              c.expected)
        << c.what;
  }
  EXPECT_EQ(AgentLaunch::args(QString(), std::nullopt, false, AmbrelConfig::off(), {}, {}, {}),
            (QStringList{"--name", "", "--permission-mode", "default"}));
}

// The print run that makes a fork's own session: cut at the point when one is given, and a name
// that could end the command's line or is empty never reaches the agent as it is.
TEST_F(AgentLaunchTest, AForksOwnSessionIsMadeByOnePrintRunNamingIt) {
  const QStringList head{"-p", "--bare", "--strict-mcp-config", "--resume", "parent-1", "--fork-session",
                         "--session-id", "fork-1"};
  const struct {
    const char* what;
    std::optional<QString> point;
    QString name;
    QStringList tail;
  } cases[] = {
      {"cut at the point", QStringLiteral("msg-9"), QStringLiteral("api-fork"),
       {"--resume-session-at", "msg-9", "/rename api-fork"}},
      {"as the parent is now", std::nullopt, QStringLiteral("api-fork2"), {"/rename api-fork2"}},
      {"an empty point", QString(), QStringLiteral("api-fork"), {"/rename api-fork"}},
      {"a name on two lines", std::nullopt, QStringLiteral("api\n/clear\r"), {"/rename api /clear"}},
      {"no name", std::nullopt, QStringLiteral(" \t"), {"/rename fork"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AgentLaunch::forkSessionArgs(QStringLiteral("parent-1"), QStringLiteral("fork-1"), c.point, c.name),
              head + c.tail);
  }
}

TEST_F(AgentLaunchTest, APermissionModeTheAgentSettingsChooseIsKept) {
  const QString project = testenv::home() + QStringLiteral("/project");
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  };
  const auto launchMode = [&] {
    const QStringList args =
        AgentLaunch::args(QStringLiteral("n"), std::nullopt, false, AmbrelConfig::off(), project, {}, {});
    const qsizetype at = args.indexOf(QStringLiteral("--permission-mode"));
    return at < 0 ? QString() : args.value(at + 1);
  };
  struct Case {
    const char* what;
    QString file;
    QByteArray content;
    QString launched;  // empty: no flag, the agent's settings decide
  };
  const QString user = testenv::home() + QStringLiteral("/.claude/settings.json");
  const QString shared = project + QStringLiteral("/.claude/settings.json");
  const QString local = project + QStringLiteral("/.claude/settings.local.json");
  const Case cases[] = {
      {"no settings", {}, {}, QStringLiteral("default")},
      {"the user's settings", user, R"({"permissions":{"defaultMode":"acceptEdits"}})", QString()},
      {"the project's settings", shared, R"({"permissions":{"defaultMode":"plan"}})", QString()},
      {"the project's local settings", local, R"({"permissions":{"defaultMode":"default"}})", QString()},
      {"an empty mode", local, R"({"permissions":{"defaultMode":""}})", QStringLiteral("default")},
      {"a mode of another type", local, R"({"permissions":{"defaultMode":3}})", QStringLiteral("default")},
      {"settings that are no JSON", local, "{ broken", QStringLiteral("default")},
  };
  for (const Case& c : cases) {
    for (const QString& path : {user, shared, local}) QFile::remove(path);
    if (!c.file.isEmpty()) write(c.file, c.content);
    EXPECT_EQ(launchMode(), c.launched) << c.what;
  }
}

TEST_F(AgentLaunchTest, McpConfigurationNamesTheHelper) {
  makeExecutable(helpers_ + QStringLiteral("/ferrule"));
  const QStringList plain =
      AgentLaunch::args(QStringLiteral("n"), std::nullopt, false, AmbrelConfig::off(), QStringLiteral("/w"), {}, {});
  ASSERT_EQ(plain.size(), 6);
  EXPECT_EQ(plain.at(4), QStringLiteral("--mcp-config"));
  EXPECT_FALSE(plain.at(5).contains(QLatin1Char(' '))) << "compact JSON";
  const QJsonObject entry = mcpDocument(plain).value("mcpServers").toObject().value("ambrel").toObject();
  EXPECT_EQ(entry.value("command").toString(), helpers_ + QStringLiteral("/ferrule"));
  EXPECT_EQ(entry.value("args").toArray().size(), 0);
  EXPECT_EQ(entry.value("env").toObject(), (QJsonObject{{"ZB_TOOLS_ONLY", "1"}}));

  const QStringList watched =
      AgentLaunch::args(QStringLiteral("n"), std::nullopt, false, supervised(), QStringLiteral("/w"), {}, {});
  const QJsonObject env =
      mcpDocument(watched).value("mcpServers").toObject().value("ambrel").toObject().value("env").toObject();
  EXPECT_EQ(env, (QJsonObject{{"ZB_TOOLS_ONLY", "1"}, {"ZB_TENDREL_TOOLS", "1"}}));
  EXPECT_FALSE(watched.contains("--strict-mcp-config"));
}

TEST_F(AgentLaunchTest, HelperLookupFallsBackToLocalBin) {
  EXPECT_FALSE(AgentLaunch::ferrulePath());
  const QString local = testenv::home() + QStringLiteral("/.local/bin/ambrel-claude");
  makeExecutable(local);
  EXPECT_EQ(AgentLaunch::ferrulePath(), local);
  makeExecutable(helpers_ + QStringLiteral("/ambrel-claude"));
  EXPECT_EQ(AgentLaunch::ferrulePath(), helpers_ + QStringLiteral("/ambrel-claude"));
  QFile file(helpers_ + QStringLiteral("/ferrule"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // present but not executable: skipped
  file.close();
  EXPECT_EQ(AgentLaunch::ferrulePath(), helpers_ + QStringLiteral("/ambrel-claude"));
}

TEST_F(AgentLaunchTest, StrictSetLeavesSwitchedOffServersOut) {
  makeExecutable(helpers_ + QStringLiteral("/ferrule"));
  QFile config(testenv::home() + QStringLiteral("/.claude.json"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(R"({"mcpServers":{"db":{"command":"db-mcp"},"web":{"command":"web-mcp"}}})");
  config.close();
  AmbrelConfig ambrel;
  ambrel.disabledMcpServers = {QStringLiteral("web")};
  const QStringList strict =
      AgentLaunch::args(QStringLiteral("n"), QStringLiteral("r"), true, ambrel, QStringLiteral("/w"), {}, {});
  const qsizetype flag = strict.indexOf("--strict-mcp-config");
  ASSERT_GE(flag, 0);
  EXPECT_EQ(strict.at(flag + 1), QStringLiteral("--mcp-config"));
  EXPECT_EQ(strict.indexOf("--permission-mode"), flag - 2);
  EXPECT_EQ(strict.indexOf("--fork-session"), flag - 3);
  const QJsonObject servers = mcpDocument(strict).value("mcpServers").toObject();
  EXPECT_EQ(servers.keys(), (QStringList{"ambrel", "db"}));

  const QStringList noFolder = AgentLaunch::args(QStringLiteral("n"), {}, false, ambrel, QString(), {}, {});
  EXPECT_FALSE(noFolder.contains("--strict-mcp-config"));
  EXPECT_TRUE(noFolder.contains("--mcp-config"));
}

TEST_F(AgentLaunchTest, ClaudeLookupPrefersLocalBinThenPath) {
  const QString inPath = testenv::home() + QStringLiteral("/pathbin/claude");
  makeExecutable(inPath);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFileInfo(inPath).absolutePath().toUtf8() + ':' + oldPath);
  const bool systemWide = QFileInfo(QStringLiteral("/usr/local/bin/claude")).isExecutable();
  if (!systemWide) {
    EXPECT_EQ(AgentLaunch::claudePath(), inPath);
  }
  const QString local = testenv::home() + QStringLiteral("/.local/bin/claude");
  makeExecutable(local);
  EXPECT_EQ(AgentLaunch::claudePath(), local);
  qputenv("PATH", oldPath);
}

TEST_F(AgentLaunchTest, ShellLookupFindsAnExecutableShell) {
  const auto shell = AgentLaunch::shellPath();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(QFileInfo(*shell).isExecutable());
}

}  // namespace
