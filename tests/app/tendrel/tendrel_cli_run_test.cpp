// The agent CLI runner over real shell scripts: statuses, both outputs, standard input, deadlines
// and children that outlive or ignore them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <csignal>

#include "support/test_env.h"
#include "tendrel/tendrel_cli_run.h"

namespace {

using TendrelPreflightAudit::CliRun;
using TendrelPreflightAudit::runClaude;
using namespace std::chrono_literals;

QString script(const QString& name, const QByteArray& body) {
  const QString path = testenv::home() + "/bin/" + name;
  EXPECT_TRUE(testenv::writeFile(path, "#!/bin/sh\n" + body));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QList<pid_t> pidsIn(const QString& path) {
  QList<pid_t> pids;
  for (const QByteArray& line : testenv::readFile(path).split('\n'))
    if (!line.trimmed().isEmpty()) pids.append(static_cast<pid_t>(line.trimmed().toInt()));
  return pids;
}

bool gone(pid_t pid) { return ::kill(pid, 0) != 0; }

TEST(TendrelCliRun, StatusAndBothOutputsAsTheProgramLeftThem) {
  struct Case {
    QByteArray body;
    CliRun expected;
  };
  const std::vector<Case> cases = {
      {"printf x >&2; exit 3\n", {3, "", "x"}},
      {"printf 'ok\\n'\n", {0, "ok\n", ""}},
      // One bad byte becomes U+FFFD; the rest of the output stays.
      {"printf 'a\\377b'; printf '\\303' >&2; exit 1\n", {1, QString::fromUtf8("a\xEF\xBF\xBD" "b"), QString(QChar(0xFFFD))}},
      {"kill -9 $$\n", {9, "", ""}},
  };
  for (const Case& c : cases) {
    const CliRun run = runClaude(script("case", c.body), testenv::home(), {}, std::nullopt, 10s);
    EXPECT_EQ(run, c.expected) << c.body.toStdString() << " gave " << run.status << " '" << run.out.toStdString()
                               << "' '" << run.err.toStdString() << "'";
  }
}

TEST(TendrelCliRun, ArgumentsAndFolderReachTheProgramUnchanged) {
  const QString folder = testenv::home() + "/work dir";
  QDir().mkpath(folder);
  const CliRun run = runClaude(script("args", "pwd; for a in \"$@\"; do printf '[%s]' \"$a\"; done\n"), folder,
                               {"plugin", "details", "a b", "$HOME", ""}, std::nullopt, 10s);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, folder + "\n[plugin][details][a b][$HOME][]");
}

TEST(TendrelCliRun, StandardInputIsTheGivenTextOrNothing) {
  const QString echo = script("echo-in", "cat; printf '|'; readlink /proc/self/fd/0 >&2\n");
  const QString text = QString::fromUtf8("line one\nção 😀\n\nno final line feed");
  const CliRun given = runClaude(echo, testenv::home(), {}, text, 10s);
  EXPECT_EQ(given.status, 0);
  EXPECT_EQ(given.out, text + "|");
  EXPECT_TRUE(given.err.startsWith("pipe:")) << given.err.toStdString();

  const CliRun absent = runClaude(echo, testenv::home(), {}, std::nullopt, 10s);
  EXPECT_EQ(absent.out, "|");
  EXPECT_EQ(absent.err, "/dev/null\n");
}

TEST(TendrelCliRun, AMebibyteOnEachPipeComesBackWhole) {
  const CliRun run = runClaude(script("flood", "head -c 1048576 /dev/zero | tr '\\0' a\n"
                                               "head -c 1048576 /dev/zero | tr '\\0' b >&2\n"),
                               testenv::home(), {}, std::nullopt, 60s);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, QString(1048576, QLatin1Char('a')));
  EXPECT_EQ(run.err, QString(1048576, QLatin1Char('b')));
}

TEST(TendrelCliRun, ADeadlineEndsTheProgramAndEveryChildOfItsGroup) {
  const QString pids = testenv::home() + "/pids";
  struct Case {
    const char* name;
    QByteArray body;
    std::optional<QString> input;
    int status;
  };
  const std::vector<Case> cases = {
      {"sleeps", "echo $$ > '" + pids.toUtf8() + "'; printf partial; sleep 600 & echo $! >> '" + pids.toUtf8() +
                     "'; wait\n",
       std::nullopt, SIGTERM},
      {"never reads", "echo $$ > '" + pids.toUtf8() + "'; sleep 600\n", QString(200 * 1024, QLatin1Char('i')),
       SIGTERM},
      {"ignores TERM", "trap '' TERM; echo $$ > '" + pids.toUtf8() + "'; printf partial; sleep 600 & echo $! >> '" +
                           pids.toUtf8() + "'; wait\n",
       std::nullopt, SIGKILL},
  };
  for (const Case& c : cases) {
    QFile::remove(pids);
    QElapsedTimer clock;
    clock.start();
    const CliRun run = runClaude(script("slow", c.body), testenv::home(), {}, c.input, 2s);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_LT(clock.elapsed(), 60000) << c.name;  // far below the children's 600 s
    if (!c.input) {
      EXPECT_EQ(run.out, "partial") << c.name;
    }
    const QList<pid_t> started = pidsIn(pids);
    EXPECT_FALSE(started.isEmpty()) << c.name;
    for (pid_t pid : started) EXPECT_TRUE(testenv::waitUntil([&] { return gone(pid); })) << c.name << " " << pid;
  }
}

TEST(TendrelCliRun, AChildHoldingStandardOutputDoesNotHoldTheCall) {
  const QString pids = testenv::home() + "/holder";
  QElapsedTimer clock;
  clock.start();
  const CliRun run = runClaude(script("holder", "sleep 600 & echo $! > '" + pids.toUtf8() + "'; echo listed\n"),
                               testenv::home(), {}, std::nullopt, 120s);
  EXPECT_LT(clock.elapsed(), 60000);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "listed\n");
  for (pid_t pid : pidsIn(pids)) ::kill(pid, SIGKILL);
}

TEST(TendrelCliRun, AProgramThatCannotStartGivesMinusOneAndWhy) {
  const QString notExecutable = testenv::home() + "/plain";
  testenv::writeFile(notExecutable, "#!/bin/sh\necho no\n");
  struct Case {
    QString program;
    QString cwd;
  };
  const std::vector<Case> cases = {
      {testenv::home() + "/missing/claude", testenv::home()},
      {notExecutable, testenv::home()},
      {script("fine", "echo hi\n"), testenv::home() + "/no such folder"},
  };
  for (const Case& c : cases) {
    const CliRun run = runClaude(c.program, c.cwd, {"mcp", "list"}, std::nullopt, 10s);
    EXPECT_EQ(run.status, -1) << c.program.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(run.err.isEmpty());
  }
}

}  // namespace
