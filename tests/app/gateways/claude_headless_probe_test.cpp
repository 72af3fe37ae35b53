#include "gateways/claude_headless_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "gateway_http_fixture.h"
#include "kit/text/graphemes.h"

namespace {

using ClaudeHeadlessProbe::Result;

const QStringList kSessionVariables{"CLAUDE_CODE_SESSION_ID", "CLAUDE_CODE_CHILD_SESSION", "CLAUDE_CODE_ENTRYPOINT",
                                    "CLAUDE_CODE_MESSAGING_SOCKET", "CLAUDE_PID", "CLAUDE_CODE_HARBOR_KITE"};

// Running: the process exists and is not a zombie waiting to be reaped.
bool running(qint64 pid) {
  if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) return false;
  const QByteArray stat = testenv::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
  const qsizetype close = stat.lastIndexOf(')');
  return close < 0 || stat.mid(close + 2, 1) != "Z";
}

TEST(ClaudeHeadlessProbeValues, ArgumentsAndEnvironment) {
  const QStringList fixed{"-p", "Reply with the single word: ok", "--output-format", "text"};
  EXPECT_EQ(ClaudeHeadlessProbe::arguments(std::nullopt), fixed);
  EXPECT_EQ(ClaudeHeadlessProbe::arguments(QString("")), fixed);
  EXPECT_EQ(ClaudeHeadlessProbe::arguments(QString("claude-opus-5")), (fixed + QStringList{"--model", "claude-opus-5"}));

  qputenv("CLAUDE_PID", "4242");
  qputenv("GATEWAY_PROBE_INHERITED", "from-app");
  QMap<QString, QString> pairs{{"AWS_REGION", "eu-west-1"}, {"GATEWAY_PROBE_INHERITED", "from-vault"}};
  for (const QString& name : kSessionVariables) pairs.insert(name, "set-by-vault");
  const QMap<QString, QString> env = ClaudeHeadlessProbe::environment(pairs);
  qunsetenv("CLAUDE_PID");
  qunsetenv("GATEWAY_PROBE_INHERITED");
  EXPECT_EQ(env.value("AWS_REGION"), "eu-west-1");
  EXPECT_EQ(env.value("GATEWAY_PROBE_INHERITED"), "from-vault");
  EXPECT_EQ(env.value("HOME"), testenv::home());
  for (const QString& name : kSessionVariables) EXPECT_FALSE(env.contains(name)) << name.toStdString();
}

TEST(ClaudeHeadlessProbeValues, ReadingAndSummary) {
  EXPECT_EQ(ClaudeHeadlessProbe::reading(0, "ok\n", "warning"), Result::ok("ok"));
  EXPECT_EQ(ClaudeHeadlessProbe::reading(0, " \n", "Invalid API key\n"), Result::failed("Invalid API key"));
  EXPECT_EQ(ClaudeHeadlessProbe::reading(1, "partial\nanswer", " \t\n"), Result::failed("partial answer"));
  EXPECT_EQ(ClaudeHeadlessProbe::reading(2, "", ""), Result::failed(""));

  EXPECT_EQ(ClaudeHeadlessProbe::resumo("  first\t\n\n\t \n second line  \n", 240), "first second line");
  const QString exactly(240, QLatin1Char('x'));
  EXPECT_EQ(ClaudeHeadlessProbe::resumo(exactly, 240), exactly);
  // 300 characters over several lines: one line of 240 and an ellipsis.
  QString lines;
  for (int i = 0; i < 6; ++i) lines += QString(49, QChar('a' + i)) + "\n";
  const QString cut = ClaudeHeadlessProbe::resumo(lines, 240);
  EXPECT_EQ(Graphemes::count(cut), 241);
  EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
  EXPECT_FALSE(cut.contains('\n'));
  EXPECT_EQ(cut.left(51), QString(49, 'a') + " b");
  // Counted in user-perceived characters: a family emoji is one, never split.
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  EXPECT_EQ(ClaudeHeadlessProbe::resumo(family + family + family, 2), family + family + QChar(0x2026));
}

class ClaudeHeadlessProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testenv::installFakeAgent());
  }

  std::optional<Result> run(const QMap<QString, QString>& pairs, std::chrono::milliseconds limit = std::chrono::seconds(60),
                            const std::optional<QString>& model = std::nullopt) {
    QObject context;
    return awaitAnswer<Result>([&](auto done) { ClaudeHeadlessProbe::run(pairs, model, &context, done, limit); },
                               std::chrono::seconds(60));
  }

  // The one record the fake wrote.
  static QJsonObject record() {
    const QDir records(testenv::home() + "/.fake-claude");
    const QStringList files = records.entryList({"*.json"}, QDir::Files);
    if (files.size() != 1) return {};
    QJsonObject object = QJsonDocument::fromJson(testenv::readFile(records.filePath(files[0]))).object();
    object.insert("pid", files[0].section('.', 0, 0).toLongLong());
    return object;
  }
  static qint64 holderPid() {
    const QDir records(testenv::home() + "/.fake-claude");
    const QStringList files = records.entryList({"*.holder"}, QDir::Files);
    return files.isEmpty() ? 0 : testenv::readFile(records.filePath(files[0])).toLongLong();
  }
};

TEST_F(ClaudeHeadlessProbeTest, RunsTheAgentOnceInTheSystemSessionsFolder) {
  QMap<QString, QString> pairs{{"CLAUDE_CODE_USE_BEDROCK", "1"}};
  for (const QString& name : kSessionVariables) pairs.insert(name, "leak");
  const auto result = run(pairs, std::chrono::seconds(60), QString("anthropic.claude-opus"));
  EXPECT_EQ(result, Result::ok("ok"));

  const QJsonObject fake = record();
  QStringList argv;
  for (const QJsonValue& arg : fake.value("argv").toArray()) argv.append(arg.toString());
  EXPECT_EQ(argv, (QStringList{testenv::home() + "/.local/bin/claude", "-p", "Reply with the single word: ok",
                               "--output-format", "text", "--model", "anthropic.claude-opus"}));
  const QString folder = testenv::home() + "/.ambrel/system-sessions";
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(fake.value("cwd").toString(), folder);
  QStringList env;
  for (const QJsonValue& item : fake.value("env").toArray()) env.append(item.toString());
  EXPECT_TRUE(env.contains("CLAUDE_CODE_USE_BEDROCK=1"));
  for (const QString& name : kSessionVariables)
    EXPECT_FALSE(std::any_of(env.begin(), env.end(), [&](const QString& e) { return e.startsWith(name + "="); }))
        << name.toStdString();
}

TEST_F(ClaudeHeadlessProbeTest, ALongErrorBecomesOneCutLine) {
  QString error;
  for (int i = 0; i < 6; ++i) error += QString(49, QChar('k' + i)) + "\n";
  const auto result = run({{"FAKE_CLAUDE_OUT", ""}, {"FAKE_CLAUDE_ERR", error}, {"FAKE_CLAUDE_STATUS", "3"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind(), Result::Kind::failed);
  EXPECT_EQ(result->text(), ClaudeHeadlessProbe::resumo(error, 240));
  EXPECT_EQ(Graphemes::count(result->text()), 241);
}

TEST_F(ClaudeHeadlessProbeTest, TheLimitEndsTheWholeProcessGroup) {
  for (const char* mode : {"sleep", "ignore-term"}) {
    QDir(testenv::home() + "/.fake-claude").removeRecursively();
    QElapsedTimer clock;
    clock.start();
    // Long enough for the fake agent to start and record itself on a loaded machine.
    constexpr std::chrono::seconds kShortLimit{6};
    const auto result = run({{"FAKE_CLAUDE_PRINT", mode}, {"FAKE_CLAUDE_HOLDER", "1"}}, kShortLimit);
    EXPECT_EQ(result, Result::timedOut()) << mode;
    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(kShortLimit).count() + 13000) << mode;
    const qint64 pid = record().value("pid").toInteger();
    ASSERT_GT(pid, 0) << mode;
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << mode << ": the agent is still there, or a zombie";
    EXPECT_TRUE(testenv::waitUntil([] { return !running(holderPid()); }, std::chrono::seconds(5))) << mode;
  }
}

// The CLI holds the user's cloud credentials: once its context is gone nobody waits for the
// answer, and the whole group ends (SIGTERM, SIGKILL after the 2 s grace for one that ignores it).
TEST_F(ClaudeHeadlessProbeTest, DestroyingTheContextEndsTheWholeProcessGroup) {
  for (const char* mode : {"sleep", "ignore-term"}) {
    QDir(testenv::home() + "/.fake-claude").removeRecursively();
    bool answered = false;
    auto context = std::make_unique<QObject>();
    ClaudeHeadlessProbe::run({{"FAKE_CLAUDE_PRINT", mode}, {"FAKE_CLAUDE_HOLDER", "1"}}, std::nullopt, context.get(),
                             [&](const Result&) { answered = true; }, std::chrono::seconds(60));
    ASSERT_TRUE(testenv::waitUntil([] { return record().value("pid").toInteger() > 0 && holderPid() > 0; },
                                   std::chrono::seconds(30)))
        << mode;
    const qint64 pid = record().value("pid").toInteger();
    const qint64 holder = holderPid();
    QElapsedTimer clock;
    clock.start();
    context.reset();
    EXPECT_TRUE(testenv::waitUntil([&] { return !running(pid) && !running(holder); }, std::chrono::seconds(15)))
        << mode;
    EXPECT_LT(clock.elapsed(), 15000) << mode << ": not the 60 s limit";
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered) << mode;
  }
}

TEST_F(ClaudeHeadlessProbeTest, AGrandchildHoldingTheOutputDoesNotHoldTheAnswer) {
  QElapsedTimer clock;
  clock.start();
  const auto result = run({{"FAKE_CLAUDE_HOLDER", "1"}});
  EXPECT_EQ(result, Result::ok("ok"));
  EXPECT_LT(clock.elapsed(), 15000);
  const qint64 holder = holderPid();
  ASSERT_GT(holder, 0);
  ::kill(static_cast<pid_t>(holder), SIGKILL);  // the test's own leftover
}

TEST_F(ClaudeHeadlessProbeTest, AnOpenPipeOnOurInputIsNotPassedOn) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const int savedInput = ::dup(STDIN_FILENO);
  ::dup2(pipeEnds[0], STDIN_FILENO);  // the write end stays open: an inherited input never ends
  QElapsedTimer clock;
  clock.start();
  const auto result = run({}, std::chrono::seconds(20));
  ::dup2(savedInput, STDIN_FILENO);
  for (int fd : {savedInput, pipeEnds[0], pipeEnds[1]}) ::close(fd);
  EXPECT_EQ(result, Result::ok("ok"));
  EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(ClaudeHeadlessProbeTest, NoAgentNoProcess) {
  ASSERT_TRUE(QFile::remove(testenv::home() + "/.local/bin/claude"));
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(testenv::home() + "/empty-bin"));
  qputenv("NPM_CONFIG_PREFIX", QFile::encodeName(testenv::home() + "/no-npm"));
  const auto result = run({});
  qputenv("PATH", path);
  qunsetenv("NPM_CONFIG_PREFIX");
  EXPECT_EQ(result, Result::noCli());
  EXPECT_FALSE(QFileInfo::exists(testenv::home() + "/.fake-claude"));
  EXPECT_FALSE(QFileInfo::exists(testenv::home() + "/.ambrel/system-sessions"));
}

}  // namespace
