#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

#include "live/process_sampler.h"
#include "kit/process/process_table.h"
#include "live/session_host_finder.h"
#include "kit/process/child_process_ledger.h"
#include "support/test_env.h"

namespace {

struct Child {
  explicit Child(const QString& script) {
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    process.waitForStarted();
  }
  ~Child() {
    // An ended QProcess reports pid 0, and everything descends from 0: only a live child's own
    // tree is ended here.
    const qint32 root = pid();
    if (process.state() != QProcess::NotRunning && root > 1)
      for (qint32 pid : ChildProcessLedger::descendentes(root)) ::kill(pid, SIGKILL);
    process.waitForFinished();
  }
  qint32 pid() const { return static_cast<qint32>(process.processId()); }
  QProcess process;
};

// The kernel's own run time of the process in nanoseconds, independent of the tick counters.
quint64 scheduledNanos(qint32 pid) {
  QFile file(QStringLiteral("/proc/%1/schedstat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readAll().split(' ').value(0).toULongLong();
}

}  // namespace

TEST(ProcessSampler, BusyChildUsesAboutOneCore) {
  Child busy(QStringLiteral("while :; do :; done"));
  // Started is not yet scheduled: on a loaded machine the child may not have run at all.
  ASSERT_TRUE(testenv::waitUntil([&] { return scheduledNanos(busy.pid()) > 0; }));
  ProcessSampler sampler;
  // The kernel's run-time counter is read right before and right after each sample, so the
  // sampler's processor time must lie between the inner and the outer differences, however long
  // this thread is held off the processor on a loaded machine.
  const quint64 beforeFirst = scheduledNanos(busy.pid());
  const QDateTime start = QDateTime::currentDateTimeUtc();
  const auto first = sampler.sample(busy.pid(), start);
  const QDateTime afterStart = QDateTime::currentDateTimeUtc();
  const quint64 afterFirst = scheduledNanos(busy.pid());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->cpuFraction, 0);  // nothing to compare with yet
  EXPECT_GT(first->residentBytes, 0u);
  QThread::msleep(1000);
  const quint64 beforeSecond = scheduledNanos(busy.pid());
  const QDateTime end = QDateTime::currentDateTimeUtc();
  const auto second = sampler.sample(busy.pid(), end);
  const QDateTime afterEnd = QDateTime::currentDateTimeUtc();
  const quint64 afterSecond = scheduledNanos(busy.pid());
  ASSERT_TRUE(second);
  ASSERT_GT(beforeFirst, 0u);

  const double seconds = static_cast<double>(start.msecsTo(end)) / 1000.0;
  const double used = second->cpuFraction * seconds;
  // The process's user and system times count in ticks of 10 ms, each truncated, and the kernel's
  // run-time counter itself may lag by a scheduler tick: allow three ticks either way.
  const double tick = 0.010;
  const double inner = static_cast<double>(beforeSecond - afterFirst) / 1e9;
  const double outer = static_cast<double>(afterSecond - beforeFirst) / 1e9;
  EXPECT_GE(used, inner - 3 * tick) << "kernel ran it " << inner << " s to " << outer << " s";
  EXPECT_LE(used, outer + 3 * tick) << "kernel ran it " << inner << " s to " << outer << " s";
  // One thread cannot use more than one core: the sampler read the child's times somewhere in
  // [start, afterStart] and somewhere in [end, afterEnd], so between its reads the child ran for
  // no longer than the outer span (read in whole milliseconds), however long this thread was held
  // off between a clock read and the sample.
  const double longest = static_cast<double>(start.msecsTo(afterEnd) + 1) / 1000.0;
  EXPECT_LE(used, longest + 3 * tick) << "over at most " << longest << " s of wall time";
}

TEST(ProcessSampler, IdleProcessSameInstantAndEndedProcess) {
  Child idle(QStringLiteral("exec sleep 30"));
  ProcessSampler sampler;
  const QDateTime t0 = QDateTime::currentDateTimeUtc();
  ASSERT_TRUE(sampler.sample(idle.pid(), t0));
  const auto same = sampler.sample(idle.pid(), t0);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->cpuFraction, 0);
  const auto later = sampler.sample(idle.pid(), t0.addMSecs(500));
  ASSERT_TRUE(later);
  EXPECT_LT(later->cpuFraction, 0.05);

  const qint32 pid = idle.pid();
  idle.process.kill();
  idle.process.waitForFinished();
  EXPECT_EQ(sampler.sample(pid, t0.addSecs(1)), std::nullopt);
  EXPECT_EQ(ProcessSampler::read(0), std::nullopt);
}

TEST(SessionHostFinder, WalksPastTheShellToTheWindowOwner) {
  // terminal application -> shell -> agent
  Child terminal(QStringLiteral("sh -c 'sleep 60; true' & wait"));
  qint32 agent = 0;
  qint32 shell = 0;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        const auto tree = ChildProcessLedger::descendentes(terminal.pid());
        if (tree.size() != 3) return false;
        agent = tree[0];
        shell = tree[1];
        return true;
      },
      testenv::kSlowWait));
  int lookups = 0;
  const qint32 app = terminal.pid();
  SessionHostFinder::setWindowOwners([&] {
    ++lookups;
    return QHash<qint32, QString>{{app, QStringLiteral("Fake Terminal")}};
  });
  const auto host = SessionHostFinder::host(agent);
  EXPECT_EQ(host, (SessionHost{QStringLiteral("Fake Terminal"), app, ProcessTable::read(app)->startTicks}));
  EXPECT_EQ(SessionHostFinder::host(shell), host);

  // No window owner among the ancestors: no host, and the finding is remembered.
  SessionHostFinder::setWindowOwners([&] {
    ++lookups;
    return QHash<qint32, QString>{};
  });
  const int searches = SessionHostFinder::searchCount();
  EXPECT_EQ(SessionHostFinder::host(agent), std::nullopt);
  const int lookupsAfterFirst = lookups;
  EXPECT_EQ(SessionHostFinder::host(agent), std::nullopt);
  EXPECT_EQ(SessionHostFinder::searchCount(), searches + 1);
  EXPECT_EQ(lookups, lookupsAfterFirst);
}

TEST(SessionHostFinder, AHostWhosePidWasReusedIsNoHostAndIsNeverRevealed) {
  // agent 300 -> shell 200 -> terminal 100, read from an injected table.
  QHash<pid_t, ProcessTable::ProcessStat> table{{300, {300, 200, 'S', 3000}}, {200, {200, 100, 'S', 2000}},
                                                {100, {100, 1, 'S', 1000}}};
  SessionHostFinder::setProcessReader([&](pid_t pid) -> std::optional<ProcessTable::ProcessStat> {
    if (!table.contains(pid)) return std::nullopt;
    return table.value(pid);
  });
  SessionHostFinder::setWindowOwners([] { return QHash<qint32, QString>{{100, QStringLiteral("Term")}}; });
  QList<qint32> activated;
  SessionHostFinder::setActivator([&](qint32 pid) {
    activated.append(pid);
    return true;
  });
  const auto found = SessionHostFinder::host(300);
  ASSERT_EQ(found, (SessionHost{QStringLiteral("Term"), 100, 1000}));
  EXPECT_TRUE(SessionHostFinder::reveal(*found));
  EXPECT_EQ(activated, QList<qint32>{100});
  const int searches = SessionHostFinder::searchCount();

  // The terminal quit and its pid went to another program: no host, and a reveal asks nothing.
  table[100].startTicks = 5000;
  EXPECT_EQ(SessionHostFinder::host(300), std::nullopt);
  EXPECT_FALSE(SessionHostFinder::reveal(*found));
  EXPECT_EQ(activated, QList<qint32>{100});
  table[100].startTicks = 1000;
  EXPECT_EQ(SessionHostFinder::host(300), std::nullopt) << "a host that quit stays gone for that session";
  EXPECT_EQ(SessionHostFinder::searchCount(), searches) << "no walk for a remembered session";

  // The session's own pid reused by a new process: a new walk.
  table[300].startTicks = 9000;
  EXPECT_EQ(SessionHostFinder::host(300), found);
  EXPECT_EQ(SessionHostFinder::searchCount(), searches + 1);
  SessionHostFinder::setProcessReader({});
  SessionHostFinder::setActivator([](qint32) { return false; });
}

TEST(SessionHostFinder, ATickOfManySessionsReadsEachProcessOnce) {
  // agents 300 and 301 under one terminal 100 (300 through a shell 200); 999 is gone.
  QHash<pid_t, ProcessTable::ProcessStat> table{{300, {300, 200, 'S', 3000}}, {301, {301, 100, 'S', 3100}},
                                                {200, {200, 100, 'S', 2000}}, {100, {100, 1, 'S', 1000}}};
  QHash<pid_t, int> reads;
  SessionHostFinder::setProcessReader([&](pid_t pid) -> std::optional<ProcessTable::ProcessStat> {
    ++reads[pid];
    if (!table.contains(pid)) return std::nullopt;
    return table.value(pid);
  });
  SessionHostFinder::setWindowOwners([] { return QHash<qint32, QString>{{100, QStringLiteral("Term")}}; });
  const SessionHost term{QStringLiteral("Term"), 100, 1000};
  using Hosts = QList<std::optional<SessionHost>>;
  EXPECT_EQ(SessionHostFinder::hosts({300, 301, 999}), (Hosts{term, term, std::nullopt}));
  const int searches = SessionHostFinder::searchCount();

  reads.clear();
  EXPECT_EQ(SessionHostFinder::hosts({300, 301, 999}), (Hosts{term, term, std::nullopt}));
  EXPECT_EQ(reads, (QHash<pid_t, int>{{300, 1}, {301, 1}, {999, 1}, {100, 1}})) << "the shared terminal is read once";
  EXPECT_EQ(SessionHostFinder::searchCount(), searches);

  // The terminal's pid now names another program: no host for either session.
  table[100].startTicks = 5000;
  EXPECT_EQ(SessionHostFinder::hosts({300, 301}), (Hosts{std::nullopt, std::nullopt}));
  EXPECT_EQ(SessionHostFinder::host(300), std::nullopt);
  SessionHostFinder::setProcessReader({});
}

TEST(SessionHostFinder, GoneProcessHasNoHost) {
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ended.waitForStarted();
  const qint32 endedPid = static_cast<qint32>(ended.processId());  // 0 once finished
  ended.waitForFinished();
  SessionHostFinder::setWindowOwners([] { return QHash<qint32, QString>{{::getpid(), QStringLiteral("x")}}; });
  EXPECT_EQ(SessionHostFinder::host(endedPid), std::nullopt);
}
