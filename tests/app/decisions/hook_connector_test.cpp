#include "decisions/hook_connector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include "support/test_env.h"

using namespace std::chrono_literals;
using Assistant = HookConnector::Assistant;

namespace {

// A scripted `pawlet --install` for the cases the real helper cannot show: it counts its runs in
// $HOME/helper-runs (and can be made to hang). Like the real one it merges its three entries
// into $HOME/.claude/settings.json with its own path shell-quoted. $1 must be the only argument.
const char* kFakeInstaller = R"(#!/bin/sh
[ "$#" -eq 1 ] && [ "$1" = "--install" ] || exit 64
echo run >> "$HOME/helper-runs"
settings="$HOME/.claude/settings.json"
mkdir -p "$HOME/.claude" || exit 1
[ -e "$settings" ] || echo '{}' > "$settings"
quoted="'$(printf '%s' "$0" | sed "s/'/'\\\\''/g")'"
jq --arg cmd "$quoted" '
  def group($m): {matcher: $m, hooks: [{type: "command", command: $cmd, timeout: 600,
                                         statusMessage: "Aguardando gesto (ambrel)..."}]};
  def place($event; $m): .hooks[$event] =
      ([(.hooks[$event] // [])[] | select(([.hooks[]?.command] | index($cmd)) | not)] + [group($m)]);
  if type != "object" then error("not an object") else . end
  | .hooks = (.hooks // {})
  | place("PermissionRequest"; ".*") | place("PreToolUse"; "AskUserQuestion") | place("Stop"; ".*")
' "$settings" > "$settings.tmp" || { rm -f "$settings.tmp"; exit 1; }
mv "$settings.tmp" "$settings"
echo "Instalado em: $settings"
)";

class HookConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    helperDir = testenv::home() + "/Ambrel Helpers";  // a folder with a space
    ASSERT_TRUE(QDir().mkpath(helperDir));
  }

  // The built pawlet, copied into the helper folder as an installed app holds it.
  void installRealHelper() {
    const QString target = helperDir + "/pawlet";
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(testenv::binary("pawlet"), target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void writeHelper(const QByteArray& script) {
    QFile file(helperDir + "/pawlet");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  static void writeSettings(const QByteArray& text) {
    QDir().mkpath(testenv::home() + "/.claude");
    QFile file(HookConnector::settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  static QByteArray readSettings() {
    QFile file(HookConnector::settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static int helperRuns() {
    QFile file(testenv::home() + "/helper-runs");
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
  }

  // Runs connect and waits for its completion on the event loop.
  std::optional<bool> connectAndWait(HookConnector& connector, Assistant assistant = Assistant::claudeCode,
                                     std::chrono::milliseconds timeout = 15000ms) {
    std::optional<bool> result;
    connector.connect(assistant, [&](bool ok) { result = ok; });
    testenv::waitUntil([&] { return result.has_value(); }, timeout);
    return result;
  }

  QString helperDir;
};

TEST_F(HookConnectorTest, ConnectsThroughAHelperPathWithASpace) {
  installRealHelper();
  HookConnector connector(helperDir);
  EXPECT_TRUE(connector.helperExists());
  EXPECT_EQ(connector.helperPath(), helperDir + "/pawlet");
  EXPECT_TRUE(connector.connected().isEmpty());
  connector.refresh();
  ASSERT_EQ(connector.connected().size(), 4);
  EXPECT_FALSE(connector.connected().value(Assistant::claudeCode));

  QSignalSpy finished(&connector, &HookConnector::connectFinished);
  EXPECT_EQ(connectAndWait(connector), true);
  EXPECT_TRUE(connector.connected().value(Assistant::claudeCode));
  EXPECT_EQ(finished.count(), 1);
  // The command was written shell-quoted, and still counts.
  EXPECT_TRUE(readSettings().contains("'" + QFile::encodeName(helperDir) + "/pawlet'"));
  const QJsonObject hooks = QJsonDocument::fromJson(readSettings()).object()["hooks"].toObject();
  for (const char* event : {"PermissionRequest", "PreToolUse", "Stop"})
    EXPECT_EQ(hooks[event].toArray().size(), 1) << event;

  // A second connect finds its own entries and leaves the file as it was.
  const QByteArray first = readSettings();
  EXPECT_EQ(connectAndWait(connector), true);
  EXPECT_EQ(readSettings(), first);
  EXPECT_TRUE(connector.connected().value(Assistant::claudeCode));
}

TEST_F(HookConnectorTest, OtherToolsHooksSurvive) {
  installRealHelper();
  writeSettings(R"json({
    "permissions": {"allow": ["Bash(npm test)"]},
    "hooks": {
      "PermissionRequest": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "/opt/guard/check.sh"}]}],
      "PreToolUse": [{"matcher": "Edit", "hooks": [{"type": "command", "command": "prettier --check"}]}],
      "PostToolUse": [{"matcher": ".*", "hooks": [{"type": "command", "command": "logger done"}]}]
    }
  })json");
  HookConnector connector(helperDir);
  EXPECT_EQ(connectAndWait(connector), true);
  EXPECT_TRUE(connector.connected().value(Assistant::claudeCode));
  const QJsonObject settings = QJsonDocument::fromJson(readSettings()).object();
  EXPECT_EQ(settings["permissions"].toObject()["allow"].toArray().first().toString(), "Bash(npm test)");
  const QJsonObject hooks = settings["hooks"].toObject();
  EXPECT_EQ(hooks["PermissionRequest"].toArray().size(), 2);
  EXPECT_EQ(hooks["PermissionRequest"].toArray()[0].toObject()["matcher"].toString(), "Bash");
  EXPECT_EQ(hooks["PreToolUse"].toArray().size(), 2);
  EXPECT_EQ(hooks["PreToolUse"].toArray()[0].toObject()["matcher"].toString(), "Edit");
  EXPECT_EQ(hooks["PostToolUse"].toArray().size(), 1);
  EXPECT_EQ(hooks["Stop"].toArray().size(), 1);
}

TEST_F(HookConnectorTest, MalformedSettingsAreLeftAsTheyAre) {
  installRealHelper();
  HookConnector connector(helperDir);
  for (const QByteArray& malformed : {QByteArray("{ \"hooks\": { \"PermissionRequest\": [ oops"),
                                      QByteArray("[1,2]"), QByteArray(R"({"hooks": []})")}) {
    writeSettings(malformed);
    EXPECT_EQ(connectAndWait(connector), false) << malformed.toStdString();
    EXPECT_FALSE(connector.connected().value(Assistant::claudeCode));
    EXPECT_EQ(readSettings(), malformed);
  }
  const QByteArray misshapen = R"({"hooks": {"PermissionRequest": {"hooks": []}}})";
  writeSettings(misshapen);
  connector.refresh();
  EXPECT_FALSE(connector.connected().value(Assistant::claudeCode));
  EXPECT_EQ(readSettings(), misshapen);
}

TEST_F(HookConnectorTest, OnlyTheExactHelperCommandUnderPermissionRequestCounts) {
  HookConnector connector(helperDir);
  const QString path = connector.helperPath();
  auto settingsWith = [](const QString& event, const QString& command) {
    const QJsonObject hook{{"type", "command"}, {"command", command}, {"timeout", 600}};
    const QJsonObject group{{"matcher", ".*"}, {"hooks", QJsonArray{hook}}};
    return QJsonDocument(QJsonObject{{"hooks", QJsonObject{{event, QJsonArray{group}}}}}).toJson();
  };
  struct Case {
    QString event;
    QString command;
    bool connected;
  };
  const QString escaped = QString(path).replace(" ", "\\ ");
  const std::vector<Case> cases = {
      {"PermissionRequest", path, true},
      {"PermissionRequest", "'" + path + "'", true},
      {"PermissionRequest", "\"" + path + "\"", true},
      {"PermissionRequest", escaped, true},
      {"PermissionRequest", "'" + path + "' --install", false},
      {"PermissionRequest", path + " --verbose", false},
      {"PermissionRequest", "sh -c '" + path + "'", false},
      {"PermissionRequest", "'" + path + "'; rm -rf ~", false},
      {"PermissionRequest", "'" + path + "", false},
      {"PermissionRequest", "/Applications/Other Copy/pawlet", false},
      {"PermissionRequest", "'/opt/ambrel/pawlet'", false},
      {"PreToolUse", "'" + path + "'", false},
      {"Stop", path, false},
  };
  for (const Case& c : cases) {
    writeSettings(settingsWith(c.event, c.command));
    connector.refresh();
    EXPECT_EQ(connector.connected().value(Assistant::claudeCode), c.connected)
        << c.event.toStdString() << ": " << c.command.toStdString();
  }
  // A group without "hooks", and non-object entries, are skipped.
  writeSettings(R"({"hooks":{"PermissionRequest":[3, {"matcher":".*"}, {"hooks":[{"command":")" +
                QFile::encodeName(path) + R"("}]}]}})");
  connector.refresh();
  EXPECT_TRUE(connector.connected().value(Assistant::claudeCode));
}

TEST_F(HookConnectorTest, OtherAssistantsAndAMissingHelperRunNothing) {
  HookConnector missing(helperDir);
  EXPECT_FALSE(missing.helperExists());
  QSignalSpy changes(&missing, &HookConnector::connectedChanged);
  std::optional<bool> result;
  missing.connect(Assistant::claudeCode, [&](bool ok) { result = ok; });
  EXPECT_EQ(result, false);
  EXPECT_EQ(missing.connected().size(), 4);
  EXPECT_EQ(changes.count(), 4);  // each entry its own change

  writeHelper(kFakeInstaller);
  HookConnector connector(helperDir);
  for (Assistant other : {Assistant::cursor, Assistant::codex, Assistant::opencode}) {
    result.reset();
    connector.connect(other, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
  }
  EXPECT_EQ(helperRuns(), 0);
  ASSERT_EQ(connector.connected().size(), 4);
  for (auto it = connector.connected().cbegin(); it != connector.connected().cend(); ++it)
    EXPECT_FALSE(it.value());
}

TEST_F(HookConnectorTest, AFailingHelperShowsTheRealState) {
  writeHelper("#!/bin/sh\necho run >> \"$HOME/helper-runs\"\nexit 3\n");
  HookConnector connector(helperDir);
  writeSettings(R"({"hooks":{"PermissionRequest":[{"hooks":[{"command":")" +
                QFile::encodeName(connector.helperPath()) + R"("}]}]}})");
  EXPECT_EQ(connectAndWait(connector), false);
  EXPECT_TRUE(connector.connected().value(Assistant::claudeCode)) << "the settings do hold the entry";
}

TEST_F(HookConnectorTest, AHangingHelperIsKilledAndNotConnectedWhileTheEventLoopRuns) {
  // Writes its entry, then never ends.
  writeHelper(QByteArray(kFakeInstaller).replace("echo \"Instalado em: $settings\"", "exec sleep 60"));
  HookConnector connector(helperDir);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(50);
  QElapsedTimer elapsed;
  elapsed.start();
  const auto result = connectAndWait(connector, Assistant::claudeCode, 20000ms);
  EXPECT_EQ(result, false);
  EXPECT_GE(elapsed.elapsed(), HookConnector::installTimeout.count() - 100);
  EXPECT_LT(elapsed.elapsed(), 15000);
  EXPECT_GT(ticks, 20) << "the main thread was blocked";
  EXPECT_FALSE(connector.connected().value(Assistant::claudeCode));
  EXPECT_FALSE(connector.isConnecting());
}

TEST_F(HookConnectorTest, DestroyedWhileInstallingIsHarmless) {
  writeHelper(kFakeInstaller);
  std::optional<bool> result;
  {
    HookConnector connector(helperDir);
    connector.connect(Assistant::claudeCode, [&](bool ok) { result = ok; });
  }
  // The install still runs to its end; what it posts back must find the connector gone.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
  EXPECT_EQ(helperRuns(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(result, std::nullopt);
}

TEST(HookConnectorAssistantTest, TextValues) {
  EXPECT_EQ(HookConnector::textValue(Assistant::claudeCode), "Claude Code");
  EXPECT_EQ(HookConnector::textValue(Assistant::opencode), "OpenCode");
  for (Assistant assistant : HookConnector::allCases)
    EXPECT_EQ(HookConnector::fromText(HookConnector::textValue(assistant)), assistant);
  EXPECT_EQ(HookConnector::fromText("claude code"), std::nullopt);
  EXPECT_EQ(HookConnector::fromText("Gemini"), std::nullopt);
}

}  // namespace
