// The git tool runner against real processes.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "qt_printers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "git_fixture.h"
#include "worktrees/git_porcelain.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"
#include "support/test_env.h"

namespace {

using GitWorktrees::Output;
using GitWorktrees::runTool;

const QString kShell = QStringLiteral("/bin/sh");

Output shell(const QString& script, std::chrono::milliseconds timeout = GitWorktrees::kQueryDeadline,
             const QMap<QString, QString>& environment = {}) {
  GitWorktrees::ToolOptions options;
  options.timeout = timeout;
  options.environment = environment;
  return runTool(kShell, {QStringLiteral("-c"), script}, options);
}

// Sets an environment variable of the app for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_); else qunsetenv(name_);
  }
 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace

TEST(GitToolRunner, BothStreamsComeBackWholeWhateverTheOrder) {
  const Output output = shell(QStringLiteral("head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o"));
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.err.size(), 1048576);
  EXPECT_EQ(output.out.size(), 1048576);
  EXPECT_EQ(output.err.count(QLatin1Char('e')), 1048576);
}

TEST(GitToolRunner, TheDeadlineEndsAChildThatWroteOrIgnoresTerm) {
  for (const char* script : {"echo hi; sleep 30", "trap '' TERM; sleep 30"}) {
    SCOPED_TRACE(script);
    QElapsedTimer timer;
    timer.start();
    const Output output = shell(QString::fromLatin1(script), std::chrono::seconds(1));
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_EQ(output.status, GitWorktrees::kEnded);
    EXPECT_EQ(output.out, QString());
    EXPECT_EQ(output.err, QStringLiteral("timeout"));
    EXPECT_TRUE(output.timedOut);
  }
}

TEST(GitToolRunner, ADeathBySignalIsNotATimeout) {
  const Output output = shell(QStringLiteral("echo partial; kill -9 $$"));
  EXPECT_EQ(output.status, GitWorktrees::kEnded);
  EXPECT_EQ(output.err, QStringLiteral("ended by signal 9"));
  EXPECT_EQ(output.signal, 9);
  EXPECT_FALSE(output.timedOut);
  EXPECT_EQ(output.out, QString());
}

TEST(GitToolRunner, AMissingProgramFailsAtOnce) {
  QElapsedTimer timer;
  timer.start();
  const Output output = runTool(QStringLiteral("/nonexistent/tool"), {}, {});
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_EQ(output.status, GitWorktrees::kStartFailed);
  EXPECT_FALSE(output.err.isEmpty());
  EXPECT_EQ(output.message(), output.err.trimmed());
}

TEST(GitToolRunner, TheFixedGitVariablesWinOverTheCaller) {
  const Output output = shell(QStringLiteral("echo \"$GIT_PAGER $GIT_TERMINAL_PROMPT $GIT_OPTIONAL_LOCKS $EXTRA\""),
                              GitWorktrees::kQueryDeadline,
                              {{QStringLiteral("GIT_PAGER"), QStringLiteral("less")}, {QStringLiteral("EXTRA"), QStringLiteral("x")}});
  EXPECT_EQ(output.out, QStringLiteral("cat 0 0 x\n"));
}

TEST(GitToolRunner, OutputIsDecodedLeniently_AndNeverTrimmed) {
  const Output output = shell(QStringLiteral("printf ' a\\377b \\n'"));
  EXPECT_EQ(output.out, QStringLiteral(" a") + QChar(0xFFFD) + QStringLiteral("b \n"));
}

TEST(GitToolRunner, MessagePrefersStandardErrorUnlessItIsBlank) {
  struct Case {
    const char* script;
    const char* message;
  };
  for (const Case& c : {Case{"echo '  only out  '; exit 1", "only out"}, Case{"echo reason; echo '  ' >&2; exit 1", "reason"},
                        Case{"echo out; echo ' err ' >&2; exit 1", "err"}}) {
    SCOPED_TRACE(c.script);
    const Output output = shell(QString::fromLatin1(c.script));
    EXPECT_EQ(output.status, 1);
    EXPECT_EQ(output.message(), QString::fromLatin1(c.message));
  }
}

TEST(GitToolRunner, ABackgroundChildHoldingThePipesDoesNotHoldTheRun) {
  GitFixture fixture;
  const QString pidFile = fixture.path(QStringLiteral("bg.pid"));
  // Timed against the same run without the background child, the fastest of a few of each, so that
  // a busy moment does not count: the run may add its short drain of the pipes, never a wait on them.
  std::vector<pid_t> backgrounds;
  const auto fastest = [&](const QString& script, bool holds) {
    qint64 best = std::numeric_limits<qint64>::max();
    Output last;
    for (int i = 0; i < 3; ++i) {
      QElapsedTimer timer;
      timer.start();
      last = shell(script);
      best = std::min(best, timer.elapsed());
      if (holds) backgrounds.push_back(QString::fromLatin1(testenv::readFile(pidFile)).trimmed().toInt());
    }
    return std::make_pair(best, last);
  };
  const qint64 reference = fastest(QStringLiteral("true & echo $! > '%1'; echo done").arg(pidFile), false).first;
  const auto [held, output] = fastest(QStringLiteral("sleep 600 & echo $! > '%1'; echo done").arg(pidFile), true);
  for (const pid_t background : backgrounds)
    if (background > 0) ::kill(background, SIGKILL);
  EXPECT_LT(held, reference + 1000) << "without the background child: " << reference << " ms";
  EXPECT_EQ(output.status, 0);
  EXPECT_TRUE(output.out.startsWith(QStringLiteral("done")));
  for (const pid_t background : backgrounds) EXPECT_GT(background, 0);
}

TEST(GitToolRunner, GitSpeaksEnglishWhateverTheUsersLanguage_OtherProgramsKeepIt) {
  GitFixture fixture;
  ScopedEnv language("LANGUAGE", "de");
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  EXPECT_TRUE(GitWorktrees::probe(fixture.root()).isNotARepo());
  EXPECT_EQ(shell(QStringLiteral("echo $LANGUAGE")).out, QStringLiteral("de\n"));
}

TEST(GitToolRunner, AvailabilityFollowsTheGitPath) {
  GitFixture fixture;
  const QString hanging = fixture.path(QStringLiteral("hanging-git"));
  GitFixture::writeScript(hanging, "sleep 600");
  const QString broken = fixture.path(QStringLiteral("broken-git"));
  GitFixture::writeScript(broken, "exit 1");
  struct Case {
    QString path;
    bool available;
  };
  for (const Case& c : {Case{QStringLiteral("/usr/bin/git"), true}, Case{fixture.path(QStringLiteral("missing")), false},
                        Case{broken, false}, Case{hanging, false}, Case{fixture.root(), false}}) {
    SCOPED_TRACE(c.path.toStdString());
    GitWorktrees::setGitPath(c.path);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(GitWorktrees::isAvailable(), c.available);
    EXPECT_LT(timer.elapsed(), 6000);
  }
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
}

// A git that answers `--version` once and fails from then on; the kept answer hides the change
// until `wait` is done with it.
void expectKeptAnswerThenFailure(const std::function<void()>& wait) {
  GitFixture fixture;
  const QString git = fixture.path(QStringLiteral("git"));
  GitFixture::writeScript(git, "exit 0");
  GitWorktrees::setGitPath(git);
  EXPECT_TRUE(GitWorktrees::isAvailable());
  GitFixture::writeScript(git, "exit 1");
  EXPECT_TRUE(GitWorktrees::isAvailable());  // the kept answer
  wait();
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
}

TEST(GitToolRunner, AvailabilityIsKeptForAWhile) {
  expectKeptAnswerThenFailure([] {
    GitWorktrees::forgetAvailability();
    EXPECT_FALSE(GitWorktrees::isAvailable());
  });
}

TEST(GitToolRunner, AKeptAvailabilityIsRenewedInTheBackground) {
  expectKeptAnswerThenFailure([] {
    QTest::qWait(5500);
    EXPECT_TRUE(GitWorktrees::isAvailable());  // still kept; a renewal starts
    EXPECT_TRUE(testenv::waitUntil([] { return !GitWorktrees::isAvailable(); }, std::chrono::seconds(4)));
  });
}

TEST(GitToolRunner, OffloadAnswersOnTheMainThread_AndNotToAContextThatIsGone) {
  auto context = std::make_unique<QObject>();
  QThread* answeredOn = nullptr;
  int value = 0;
  GitWorktrees::offload(context.get(), [] { return 42; }, [&](int v) {
    value = v;
    answeredOn = QThread::currentThread();
  });
  ASSERT_TRUE(testenv::waitUntil([&] { return value == 42; }));
  EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());

  bool called = false;
  std::atomic<bool> ran{false};
  GitWorktrees::offload(context.get(), [&ran] { QThread::msleep(100); ran = true; return 1; },
                        [&called](int) { called = true; });
  context.reset();
  ASSERT_TRUE(testenv::waitUntil([&] { return ran.load(); }));
  QTest::qWait(100);
  EXPECT_FALSE(called);
}

TEST(GitToolRunner, ThePoolRunsManyLongTasksAtOnce) {
  QObject context;
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  int finished = 0;
  for (int i = 0; i < 12; ++i) {
    // Each task waits until all twelve run together (or gives up after 10 s).
    GitWorktrees::offload(&context, [&] {
      const int now = ++running;
      int seen = peak.load();
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
      QElapsedTimer waited;
      waited.start();
      while (peak.load() < 12 && waited.elapsed() < 10000) QThread::msleep(5);
      return 0;
    }, [&finished](int) { ++finished; });
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return finished == 12; }));
  EXPECT_EQ(peak.load(), 12);
}

// The pool is left running at exit, so what its tasks touch outlives the exit's destructors: a
// process that ends while a task still reads the git path and parses git's output ends cleanly
// (the sanitizers fail it otherwise, or a destroyed mutex holds it).
TEST(GitToolRunnerDeathTest, WorkStillOnThePoolAtExitLeavesTheExitClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atomic<bool> started{false};
        for (int i = 0; i < 4; ++i)
          GitWorktrees::startOnPool([&started] {
            for (;;) {
              const bool parsed = !GitWorktrees::gitPath().isEmpty() &&
                                  GitWorktrees::parseDiskUsage(QStringLiteral("12\t.")) == 12 * 1024 &&
                                  GitWorktrees::parseAheadBehind(QStringLiteral("1\t2")).has_value();
              if (parsed) started = true;
            }
          });
        while (!started) QThread::yieldCurrentThread();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
