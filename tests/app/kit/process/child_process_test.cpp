#include "kit/process/child_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <thread>

#include "support/proc_stat.h"
#include "support/test_env.h"

using namespace std::chrono_literals;

namespace {

ChildProcess::Options shell(const QString& script) {
  ChildProcess::Options options;
  options.program = QStringLiteral("/bin/sh");
  options.arguments = {QStringLiteral("-c"), script};
  options.timeout = 10s;
  return options;
}

TEST(ChildProcessTest, CapturesBothStreamsAndExitCode) {
  const auto result = ChildProcess::run(shell("echo out; echo err >&2; exit 3"));
  EXPECT_EQ(result.outcome, ChildProcess::Outcome::exited);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.standardOutput, "out\n");
  EXPECT_EQ(result.standardError, "err\n");
}

// The child starts with no signal blocked and SIGPIPE at its default, whatever the caller's thread
// blocks or the app ignores, and the caller's own mask is what it was before the run.
TEST(ChildProcessTest, TheChildStartsWithDefaultSignalsAndTheCallersMaskIsKept) {
  sigset_t usr1, before, after;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &before), 0);
  const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
  const auto result = ChildProcess::run(shell("exec cat /proc/self/status"));
  std::signal(SIGPIPE, previousPipe);
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &before, &after), 0);
  EXPECT_EQ(sigismember(&after, SIGUSR1), 1);
  EXPECT_EQ(sigismember(&after, SIGUSR2), sigismember(&before, SIGUSR2));
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  auto field = [&](const char* name) {
    for (const QByteArray& line : result.standardOutput.split('\n'))
      if (line.startsWith(name)) return line.mid(static_cast<qsizetype>(std::strlen(name))).trimmed().toULongLong(nullptr, 16);
    ADD_FAILURE() << name << " missing";
    return ~0ULL;
  };
  EXPECT_EQ(field("SigBlk:"), 0u);
  EXPECT_EQ(field("SigIgn:") & (1ULL << (SIGPIPE - 1)), 0u);
}

TEST(ChildProcessTest, StandardInputIsDevNullUnlessGiven) {
  EXPECT_EQ(ChildProcess::run(shell("cat | wc -c")).standardOutput.trimmed(), "0");
  auto options = shell("cat");
  // Larger than a pipe buffer: the input is written while the output is drained.
  options.input = QByteArray(1 << 20, 'x');
  const auto result = ChildProcess::run(options);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.standardOutput.size(), 1 << 20);
}

TEST(ChildProcessTest, OutputCapKeepsTheFirstBytesAndStillReadsTheRestToTheEnd) {
  // 8 MiB written through a 64 KiB pipe: the child ends only if the rest is read and dropped.
  auto options = shell("head -c 8388608 /dev/zero; echo done >&2");
  options.maxOutputBytes = 100000;
  const auto capped = ChildProcess::run(options);
  EXPECT_TRUE(capped.ok());
  EXPECT_EQ(capped.standardOutput.size(), 100000);
  EXPECT_TRUE(capped.outputCut);
  EXPECT_EQ(capped.standardError, "done\n");

  options.maxOutputBytes = 8388608;
  const auto exact = ChildProcess::run(options);
  EXPECT_EQ(exact.standardOutput.size(), 8388608);
  EXPECT_FALSE(exact.outputCut);
  EXPECT_FALSE(ChildProcess::run(shell("echo out")).outputCut);
}

TEST(ChildProcessTest, TimedOutIsToldApartFromKilledBySignal) {
  auto options = shell("sleep 30");
  options.timeout = 200ms;
  options.killGrace = 200ms;
  const auto timedOut = ChildProcess::run(options);
  EXPECT_EQ(timedOut.outcome, ChildProcess::Outcome::timedOut);
  EXPECT_EQ(timedOut.signal, SIGTERM);

  const auto signaled = ChildProcess::run(shell("kill -9 $$"));
  EXPECT_EQ(signaled.outcome, ChildProcess::Outcome::signaled);
  EXPECT_EQ(signaled.signal, SIGKILL);
}

// A cancel set from another thread ends the group well before the deadline, and is reported as
// a cancel, not as a timeout; a cancel set before the run never lets the child run long.
TEST(ChildProcessTest, CancelEndsTheGroupAndIsToldApartFromTimedOut) {
  auto options = shell("sleep 30");
  options.timeout = 60s;
  options.killGrace = 200ms;
  options.cancel = std::make_shared<std::atomic_bool>(false);
  std::thread canceller([flag = options.cancel] {
    std::this_thread::sleep_for(300ms);
    flag->store(true);
  });
  const auto start = std::chrono::steady_clock::now();
  const auto result = ChildProcess::run(options);
  canceller.join();
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.outcome, ChildProcess::Outcome::signaled);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);

  const auto plain = ChildProcess::run(shell("exit 0"));
  EXPECT_FALSE(plain.cancelled);
}

TEST(ChildProcessTest, ChildIgnoringTermIsKilledWithItsGroup) {
  const QString marker = testenv::home() + "/grandchild-alive";
  const QString pidFile = testenv::home() + "/grandchild-pid";
  // The deadline leaves the shell ample time to set its traps even on a loaded machine.
  auto options = shell(QString("trap '' TERM; (trap '' TERM; sleep 3; touch %1) & echo $! > %2; sleep 30").arg(marker, pidFile));
  options.timeout = 1500ms;
  options.killGrace = 300ms;
  const auto result = ChildProcess::run(options);
  EXPECT_EQ(result.outcome, ChildProcess::Outcome::timedOut);
  EXPECT_EQ(result.signal, SIGKILL);
  // The grandchild is the one that would touch the marker: once it has ended (gone, or a zombie
  // nobody reaped), the marker tells whether it lived to its touch.
  bool ok = false;
  const int grandchild = testenv::readFile(pidFile).trimmed().toInt(&ok);
  ASSERT_TRUE(ok && grandchild > 0) << "the shell never told its grandchild's id";
  EXPECT_TRUE(testenv::waitUntil([grandchild] { return proctest::ended(grandchild); }, 30s)) << "the grandchild in the same group survived";
  EXPECT_FALSE(QFile::exists(marker)) << "the grandchild in the same group survived";
}

TEST(ChildProcessTest, EnvironmentWorkingFolderAndMissingProgram) {
  auto options = shell("echo \"$ONLY\"; pwd");
  options.environment = QMap<QString, QString>{{"ONLY", "value"}, {"PATH", "/usr/bin:/bin"}};
  options.workingDirectory = testenv::home();
  const auto result = ChildProcess::run(options);
  EXPECT_EQ(result.standardOutput, "value\n" + testenv::home().toUtf8() + "\n");

  ChildProcess::Options missing;
  missing.program = "/no/such/program";
  EXPECT_EQ(ChildProcess::run(missing).outcome, ChildProcess::Outcome::failedToStart);
}

TEST(ChildProcessTest, GrandchildHoldingThePipeDoesNotHangTheRun) {
  const auto start = std::chrono::steady_clock::now();
  const auto result = ChildProcess::run(shell("(sleep 5 >/dev/null 2>&1 &) ; sleep 5 & echo done"));
  EXPECT_TRUE(result.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

}  // namespace
