#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>
#include <csignal>

#include "card/resume_conflict.h"
#include "live/session_registry.h"
#include "support/test_env.h"

namespace {

// A stand-in agent process. `script` prints "ready" once its signal handling is in place, so that
// no signal arrives before the trap is set.
struct Agent {
  explicit Agent(const QString& script) {
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    process.waitForStarted();
    EXPECT_TRUE(testenv::waitUntil([&] { return process.readAllStandardOutput().contains("ready"); },
                                   std::chrono::seconds(20)));
    session.pid = static_cast<qint32>(process.processId());
    session.sessionId = QStringLiteral("live-1");
    session.cwd = QStringLiteral("/home/ana/src/billing");
    session.startedAt = *SessionRegistry::processStart(session.pid);
  }
  ~Agent() {
    process.kill();
    process.waitForFinished();
  }
  QProcess process;
  LiveSession session;
};

struct Outcome {
  std::optional<bool> gone;
  qint64 elapsedMs = 0;
};

Outcome terminate(const LiveSession& session, double timeout) {
  Outcome outcome;
  QElapsedTimer clock;
  clock.start();
  ResumeConflict::terminate(session, timeout, [&](bool gone) {
    outcome.gone = gone;
    outcome.elapsedMs = clock.elapsed();
  });
  testenv::waitUntil([&] { return outcome.gone.has_value(); }, std::chrono::seconds(20));
  return outcome;
}

}  // namespace

// The question goes to the installed alert; with none nothing is forked or taken over.
TEST(ResumeConflict, AskGoesToTheInstalledAlertAndCancelsWithoutOne) {
  LiveSession session;
  session.pid = 4242;
  ResumeConflict::setAsk({});
  EXPECT_EQ(ResumeConflict::ask(session), ResumeConflict::Decision::cancel);
  qint32 askedAbout = 0;
  ResumeConflict::setAsk([&](const LiveSession& asked) {
    askedAbout = asked.pid;
    return ResumeConflict::Decision::takeOver;
  });
  EXPECT_EQ(ResumeConflict::ask(session), ResumeConflict::Decision::takeOver);
  EXPECT_EQ(askedAbout, 4242);
  ResumeConflict::setAsk({});
}

TEST(ResumeConflict, TerminateWaitsForAProcessThatExitsSoon) {
  Agent agent(QStringLiteral("trap 'sleep 0.3; exit 0' TERM; echo ready; while :; do sleep 0.02; done"));
  const Outcome outcome = terminate(agent.session, 5);
  ASSERT_TRUE(outcome.gone);
  EXPECT_TRUE(*outcome.gone);
  // About 300 to 400 ms on a quiet machine; a loaded one may add to it, never take from it.
  EXPECT_GE(outcome.elapsedMs, 300);
  EXPECT_LT(outcome.elapsedMs, 4000);
}

TEST(ResumeConflict, TerminateGivesUpOnAProcessThatIgnoresTheSignal) {
  Agent agent(QStringLiteral("trap '' TERM; echo ready; while :; do sleep 0.05; done"));
  const Outcome outcome = terminate(agent.session, 5);
  ASSERT_TRUE(outcome.gone);
  EXPECT_FALSE(*outcome.gone);
  EXPECT_GE(outcome.elapsedMs, 5000);
  EXPECT_LT(outcome.elapsedMs, 9000);
  EXPECT_EQ(::kill(agent.session.pid, 0), 0);  // no stronger signal was sent
}

TEST(ResumeConflict, EndedOrReusedProcessIsNeverSignalled) {
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ended.waitForStarted();
  const qint32 endedPid = static_cast<qint32>(ended.processId());  // 0 once finished
  ended.waitForFinished();
  LiveSession gone;
  gone.pid = endedPid;
  EXPECT_EQ(terminate(gone, 5).gone, true);

  // The pid now names a process that started long after the session's own.
  Agent other(QStringLiteral("echo ready; exec sleep 30"));
  LiveSession stale = other.session;
  stale.startedAt = stale.startedAt.addSecs(-3600);
  EXPECT_EQ(terminate(stale, 5).gone, true);
  EXPECT_EQ(::kill(other.session.pid, 0), 0);

  LiveSession init;
  init.pid = 1;
  EXPECT_EQ(terminate(init, 5).gone, false);
}

// Run by the test below as an unprivileged user: tries to take over the process named in the
// environment and prints what terminate answered.
TEST(ResumeConflictProbe, TerminateNamedProcess) {
  const QByteArray target = qgetenv("AMBREL_TERMINATE_PROBE");
  if (target.isEmpty()) GTEST_SKIP() << "only run by ForeignProcessIsNeverCountedGone";
  const QList<QByteArray> parts = target.split(':');
  ASSERT_EQ(parts.size(), 2);
  LiveSession session;
  session.pid = parts[0].toInt();
  session.startedAt = QDateTime::fromMSecsSinceEpoch(parts[1].toLongLong(), Qt::UTC);
  const Outcome outcome = terminate(session, 1);
  ASSERT_TRUE(outcome.gone);
  std::printf("GONE[%d]\n", *outcome.gone ? 1 : 0);
  std::fflush(stdout);
}

TEST(ResumeConflict, ForeignProcessIsNeverCountedGone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the probe as another user";
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is not installed: cannot drop privileges";
  // A process of ours (root's), which the unprivileged probe may not signal.
  Agent agent(QStringLiteral("echo ready; exec sleep 30"));
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("AMBREL_TERMINATE_PROBE"),
             QStringLiteral("%1:%2").arg(agent.session.pid).arg(agent.session.startedAt.toMSecsSinceEpoch()));
  env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  env.remove(QStringLiteral("HOME"));
  probe.setProcessEnvironment(env);
  probe.setWorkingDirectory(QStringLiteral("/"));
  probe.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                        QCoreApplication::applicationFilePath(),
                        QStringLiteral("--gtest_filter=ResumeConflictProbe.TerminateNamedProcess")});
  ASSERT_TRUE(probe.waitForFinished(60'000));
  const QString out = QString::fromUtf8(probe.readAllStandardOutput());
  if (!out.contains(QStringLiteral("GONE[")))
    GTEST_SKIP() << "the unprivileged user cannot run this test program: " << out.right(300).toStdString()
                 << QString::fromUtf8(probe.readAllStandardError()).right(300).toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("GONE[0]"))) << out.toStdString();
  EXPECT_EQ(::kill(agent.session.pid, 0), 0);
}
