// PtyProcess with real children under /bin/sh.
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "support/spinning_sink.h"
#include "support/test_env.h"
#include "platform/terminal/pty_process.h"

namespace {

using namespace std::chrono_literals;

class Pty : public ::testing::Test {
 protected:
  Pty() {
    process.onOutput = [this](const char* data, std::size_t n) { output.append(data, static_cast<qsizetype>(n)); };
    connect();
  }
  void connect() {
    QObject::connect(&process, &PtyProcess::finished, [this](std::optional<int> status, int signal) {
      ended = true;
      exitStatus = status;
      exitSignal = signal;
    });
  }
  bool run(const QString& script, std::optional<QMap<QString, QString>> environment = std::nullopt,
           const QString& folder = {}) {
    PtyProcess::Options options;
    options.program = QStringLiteral("/bin/sh");
    options.arguments = {QStringLiteral("-c"), script};
    options.environment = std::move(environment);
    options.workingDirectory = folder;
    return process.start(options);
  }
  bool waitForOutput(const QByteArray& text) {
    return testenv::waitUntil([&] { return output.contains(text); }, 20s);
  }
  bool waitForEnd() { return testenv::waitUntil([&] { return ended; }, 20s); }

  PtyProcess process;
  QByteArray output;
  bool ended = false;
  std::optional<int> exitStatus;
  int exitSignal = -1;
};

// Gone, or a zombie waiting for a parent that is not us.
bool processGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close > 0 && line.mid(close + 2, 1) == "Z";
}

}  // namespace

TEST_F(Pty, ReportsOutputAndExitStatusWithAllOutputDeliveredFirst) {
  ASSERT_TRUE(run(QStringLiteral("printf 'hello\\n'; seq 1 3000; exit 3"))) << process.errorString().toStdString();
  EXPECT_GT(process.processId(), 0);
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(output.startsWith("hello\r\n")) << "the terminal turns line feeds into CR LF";
  EXPECT_TRUE(output.endsWith("3000\r\n"));
  ASSERT_TRUE(exitStatus.has_value());
  EXPECT_EQ(*exitStatus, 3);
  EXPECT_FALSE(process.isRunning());
}

// With a sink, output is handed over on the reader's own threads, one call at a time, in order,
// all of it before finished, and onOutput is left out. A small read with nothing queued (the
// first line) is handed over by the reading thread itself; a burst that outruns the (slow) sink
// is queued for the sink thread.
TEST_F(Pty, ASinkTakesTheOutputOnAnotherThreadBeforeTheEndIsReported) {
  PtyProcess sinking;
  std::mutex lock;
  QByteArray taken;
  std::vector<std::thread::id> threads;  // of each call
  std::atomic<int> inSink = 0;
  std::atomic<bool> overlapped = false;
  sinking.onOutput = [&](const char*, std::size_t) { ADD_FAILURE() << "onOutput runs beside a sink"; };
  sinking.setReaderSink([&](const char* data, std::size_t n) {
    if (inSink.fetch_add(1) > 0) overlapped = true;
    bool onReadingThread = false;
    {
      const std::lock_guard<std::mutex> hold(lock);
      taken.append(data, static_cast<qsizetype>(n));
      threads.push_back(std::this_thread::get_id());
      // "start" is small and comes first, so the reading thread hands it over itself.
      onReadingThread = threads.front() == threads.back();
    }
    // Held long on the reading thread, so that output piles up in the terminal and its next read
    // is large enough to be queued however slowly the machine runs the writer.
    std::this_thread::sleep_for(onReadingThread ? 50ms : 2ms);
    inSink.fetch_sub(1);
  });
  QByteArray atTheEnd;
  QObject::connect(&sinking, &PtyProcess::finished, [&] {
    const std::lock_guard<std::mutex> hold(lock);
    atTheEnd = taken;
  });
  PtyProcess::Options options;
  options.program = QStringLiteral("/bin/sh");
  options.arguments = {QStringLiteral("-c"), QStringLiteral("echo start; sleep 0.1; seq 1 50000; sleep 0.1; echo end")};
  ASSERT_TRUE(sinking.start(options));
  ASSERT_TRUE(testenv::waitUntil([&] { return !atTheEnd.isEmpty(); }, 20s));
  QByteArray expected = "start\r\n";
  for (int n = 1; n <= 50000; ++n) expected += QByteArray::number(n) + "\r\n";
  expected += "end\r\n";
  EXPECT_EQ(atTheEnd.size(), expected.size());
  EXPECT_TRUE(atTheEnd == expected) << "in order and complete";
  EXPECT_FALSE(overlapped) << "two threads in the sink at once";
  const std::lock_guard<std::mutex> hold(lock);
  const std::set<std::thread::id> distinct(threads.begin(), threads.end());
  EXPECT_EQ(distinct.size(), 2u) << "the reading thread and the sink thread";
  EXPECT_EQ(distinct.count(std::this_thread::get_id()), 0u) << "never on the main thread";
}

namespace {

int niceOf(const QString& statPath) {
  QFile stat(statPath);
  if (!stat.open(QIODevice::ReadOnly)) return -100;
  // Field 19 is the nice value; the fields after the name start with the third.
  const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
  return fields.value(16).toInt();
}

int threadsOfThisProcessAtNice(int nice) {
  int count = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    count += niceOf(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/stat")) == nice;
  return count;
}

}  // namespace

// A terminal with a little output (an echo) keeps the priority of the thread that started it, so
// that its output is not queued behind floods; a terminal whose output comes faster than it is
// taken drops both its threads to a lower priority, so that many floods leave the main thread and
// the quiet terminals their turns. The sink here is slow on purpose, as a parser behind a flood is.
TEST_F(Pty, AFloodsThreadsRunNicerThanTheirMakerAndAQuietTerminalsDoNot) {
  const int mine = niceOf(QStringLiteral("/proc/thread-self/stat"));
  const int flooded = std::min(mine + PtyReader::kNicer, 19);
  ASSERT_LT(mine, flooded) << "the test needs room below nice 19";
  struct Case {
    const char* script;
    bool floods;
  };
  for (const Case& c : {Case{"echo up; sleep 30", false}, Case{"echo up; sleep 0.3; exec cat /dev/zero", true}}) {
    SCOPED_TRACE(c.script);
    std::atomic<int> firstNice = -100, lastNice = -100;
    std::atomic<qint64> taken = 0;
    PtyProcess sinking;
    sinking.setReaderSink([&](const char*, std::size_t n) {
      const int nice = niceOf(QStringLiteral("/proc/thread-self/stat"));
      int unset = -100;
      firstNice.compare_exchange_strong(unset, nice);
      lastNice = nice;
      taken += static_cast<qint64>(n);
      std::this_thread::sleep_for(1ms);
    });
    PtyProcess::Options options;
    options.program = QStringLiteral("/bin/sh");
    options.arguments = {QStringLiteral("-c"), QString::fromLatin1(c.script)};
    ASSERT_TRUE(sinking.start(options));
    ASSERT_TRUE(testenv::waitUntil([&] { return firstNice != -100; }, 20s));
    EXPECT_EQ(firstNice, mine) << "the first output, before any flood";
    if (c.floods) {
      ASSERT_TRUE(testenv::waitUntil([&] { return lastNice == flooded; }, 20s)) << "after " << taken << " bytes";
      EXPECT_GE(threadsOfThisProcessAtNice(flooded), 2) << "the reader and its sink";
    } else {
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(lastNice, mine);
      EXPECT_EQ(threadsOfThisProcessAtNice(flooded), 0);
    }
    EXPECT_EQ(niceOf(QStringLiteral("/proc/thread-self/stat")), mine) << "the maker keeps its own";
    sinking.terminate();
  }
}

// The floods' share counts the cores the process may run on: pinned to one core, four floods share
// that one core, whatever the machine has. A process of its own, since the count is kept once
// asked.
TEST(PtyReaderDeathTest, TheFloodsShareCountsTheCoresTheProcessMayRunOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) std::exit(1);
        std::exit(static_cast<int>(std::lround(PtyReader::floodShare(4) * 100)));
      },
      testing::ExitedWithCode(25), "");
}

// Floods whose handling would take a core each (the sink here spins) take together no more than
// their share of the cores, and still make progress.
TEST_F(Pty, FloodsTogetherTakeNoMoreThanTheirShareOfTheCores) {
  const double cores = std::max(1.0, QThread::idealThreadCount() * PtyReader::kFloodCoreFraction);
  const int floods = static_cast<int>(std::ceil(cores)) * 4;
  const double share = PtyReader::floodShare(floods);
  ASSERT_LE(share, 0.25);
  const int flooded = std::min(niceOf(QStringLiteral("/proc/thread-self/stat")) + PtyReader::kNicer, 19);
  std::vector<std::unique_ptr<testenv::SpinningSink>> sinks;
  std::vector<std::unique_ptr<PtyProcess>> processes;
  for (int i = 0; i < floods; ++i) {
    sinks.push_back(std::make_unique<testenv::SpinningSink>());
    testenv::SpinningSink* sink = sinks.back().get();
    processes.push_back(std::make_unique<PtyProcess>());
    processes.back()->setReaderSink([sink, flooded](const char* data, std::size_t n) {
      // Measured from the first piece handled at the flood's priority, when it is paced.
      sink->take(data, n, sink->counting() || niceOf(QStringLiteral("/proc/thread-self/stat")) == flooded);
    });
    PtyProcess::Options options;
    options.program = QStringLiteral("/bin/sh");
    options.arguments = {QStringLiteral("-c"), QStringLiteral("exec cat /dev/zero")};
    ASSERT_TRUE(processes.back()->start(options));
  }
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return std::all_of(sinks.begin(), sinks.end(), [](const auto& s) { return s->counting(); }); }, 20s));
  // Each flood measured over 3 s of its own handling; a loaded machine only takes longer to get there.
  testenv::waitUntil(
      [&] { return std::all_of(sinks.begin(), sinks.end(), [](const auto& s) { return s->countedWall() >= 3s; }); },
      60s);
  for (int i = 0; i < floods; ++i) {
    const testenv::SpinningSink& sink = *sinks[static_cast<std::size_t>(i)];
    ASSERT_GT(sink.countedWall(), 500ms) << "flood " << i << " kept coming";
    const double taken = sink.shareOfACore();
    EXPECT_LE(taken, share * 1.3 + 0.02) << "flood " << i << " took " << taken << " of a core, its share " << share;
  }
  for (auto& process : processes) process->terminate();
}

// A flood counts among those sharing the pace while its output waits to be taken, and no more
// once its program has gone quiet, so that a later flood is not paced for floods long over.
// A queued read is held until the reader sees a flood, so that every program outruns its sink
// however slowly the machine runs it; then each sink holds on at its first paced piece until every
// flood has reached one, so that the floods overlap.
TEST_F(Pty, AFloodCountsAgainstTheOthersOnlyWhileItsOutputWaits) {
  ASSERT_EQ(PtyReader::floodsBeingTaken(), 0);
  constexpr int kFloods = 3;
  constexpr qint64 kBytes = 4000000;
  const int flooded = std::min(niceOf(QStringLiteral("/proc/thread-self/stat")) + PtyReader::kNicer, 19);
  std::mutex gateMutex;
  std::condition_variable gate;
  int started = 0;
  int arrived = 0;
  int countedWhenAllArrived = -1;
  std::atomic<bool> released = false;
  std::atomic<qint64> taken = 0;
  std::vector<std::unique_ptr<PtyProcess>> processes;
  // Frees the sinks before the processes end, also when an assertion returns early.
  const auto release = qScopeGuard([&] {
    {
      std::lock_guard<std::mutex> lock(gateMutex);
      released = true;
    }
    gate.notify_all();
    for (auto& process : processes) process->terminate();
  });
  // Until the reader of process `i` sees a flood; only read once start() has returned.
  const auto holdUntilFlooding = [&](int i) {
    {
      std::unique_lock<std::mutex> lock(gateMutex);
      gate.wait(lock, [&] { return started > i || released; });
    }
    while (!released && !processes[static_cast<std::size_t>(i)]->outputIsFlooding())
      std::this_thread::sleep_for(1ms);
  };
  // All made before the first starts: a sink thread reads `processes` while later ones start, so
  // the vector must not grow (and move its elements) under it.
  for (int i = 0; i < kFloods; ++i) processes.push_back(std::make_unique<PtyProcess>());
  for (int i = 0; i < kFloods; ++i) {
    PtyProcess& process = *processes[static_cast<std::size_t>(i)];
    auto waited = std::make_shared<bool>(false);
    process.setReaderSink([&, i, waited](const char*, std::size_t n) {
      taken += static_cast<qint64>(n);
      // Only the sink thread of a paced flood runs at the flood's priority.
      if (*waited || niceOf(QStringLiteral("/proc/thread-self/stat")) != flooded) {
        // Reads larger than the reading thread hands over itself come on the sink thread.
        if (!*waited && n > PtyReader::kDirectBytes) holdUntilFlooding(i);
        std::this_thread::sleep_for(2ms);  // slower than the program writes
        return;
      }
      *waited = true;
      std::unique_lock<std::mutex> lock(gateMutex);
      if (++arrived == kFloods) {
        countedWhenAllArrived = PtyReader::floodsBeingTaken();
        gate.notify_all();
      }
      gate.wait(lock, [&] { return arrived == kFloods || released; });
    });
    PtyProcess::Options options;
    options.program = QStringLiteral("/bin/sh");
    options.arguments = {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero; sleep 60").arg(kBytes)};
    ASSERT_TRUE(process.start(options));
    {
      std::lock_guard<std::mutex> lock(gateMutex);
      started = i + 1;
    }
    gate.notify_all();
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return taken >= kFloods * kBytes; }, 90s)) << taken << " bytes taken";
  {
    std::lock_guard<std::mutex> lock(gateMutex);
    ASSERT_EQ(arrived, kFloods) << "every program flooded its terminal";
    EXPECT_EQ(countedWhenAllArrived, kFloods);
  }
  EXPECT_TRUE(testenv::waitUntil([] { return PtyReader::floodsBeingTaken() == 0; }, 30s))
      << PtyReader::floodsBeingTaken() << " still counted while their programs sleep";
}

// Ending the process stops the sink: nothing reaches it once terminate() has returned.
TEST_F(Pty, NothingReachesTheSinkAfterTerminate) {
  PtyProcess sinking;
  std::atomic<int> calls = 0;
  sinking.setReaderSink([&](const char*, std::size_t) {
    ++calls;
    std::this_thread::sleep_for(1ms);  // a slow handler, so that output waits in the queue
  });
  PtyProcess::Options options;
  options.program = QStringLiteral("/bin/sh");
  options.arguments = {QStringLiteral("-c"), QStringLiteral("yes")};
  ASSERT_TRUE(sinking.start(options));
  ASSERT_TRUE(testenv::waitUntil([&] { return calls > 10; }, 20s));
  sinking.terminate();
  const int after = calls;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(calls, after);
}

TEST_F(Pty, ReportsTheSignalThatEndedTheChild) {
  ASSERT_TRUE(run(QStringLiteral("kill -TERM $$")));
  ASSERT_TRUE(waitForEnd());
  EXPECT_FALSE(exitStatus.has_value());
  EXPECT_EQ(exitSignal, SIGTERM);
}

TEST_F(Pty, RunsWithTheEnvironmentAndFolderGivenOnItsOwnTerminal) {
  QTemporaryDir folder;
  QMap<QString, QString> environment{{QStringLiteral("FOO"), QStringLiteral("bar baz")},
                                     {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
                                     {QStringLiteral("TERM"), QStringLiteral("dumb")}};
  ASSERT_TRUE(run(QStringLiteral("printf '[%s|%s|%s|%s|%s]' \"$FOO\" \"$TERM\" \"$(pwd -P)\" \"${HOME-unset}\" \"$(tty)\""),
                  environment, folder.path()));
  ASSERT_TRUE(waitForEnd());
  const QString expectedFolder = QFileInfo(folder.path()).canonicalFilePath();
  const QString text = QString::fromUtf8(output);
  EXPECT_TRUE(text.startsWith(QStringLiteral("[bar baz|xterm-256color|%1|unset|/dev/pts/").arg(expectedFolder)))
      << text.toStdString();
}

TEST_F(Pty, ClosesInheritedDescriptorsAndRestoresSignals) {
  // A descriptor the app opened without close-on-exec, and SIGINT ignored in the app.
  const int leaked = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 47);
  ASSERT_GE(leaked, 47);
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &previous);
  ASSERT_TRUE(run(QStringLiteral("ls /proc/$$/fd | tr '\\n' ' '; printf '|'; grep SigIgn /proc/$$/status")));
  ::sigaction(SIGINT, &previous, nullptr);
  ASSERT_TRUE(waitForEnd());
  ::close(leaked);
  const QStringList parts = QString::fromUtf8(output).split(QLatin1Char('|'));
  ASSERT_EQ(parts.size(), 2) << output.constData();
  const QStringList fds = parts[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  EXPECT_FALSE(fds.contains(QString::number(leaked))) << parts[0].toStdString();
  for (const QString& fd : fds) EXPECT_LE(fd.toInt(), 10) << "descriptor " << fd.toStdString() << " reached the child";
  // SIGINT is bit 2 of the ignored mask; sh itself ignores nothing when run with -c.
  const quint64 ignored = parts[1].section(QLatin1Char(':'), 1).trimmed().toULongLong(nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGINT - 1)), 0u) << parts[1].toStdString();
}

TEST_F(Pty, WindowSizeStartsAsGivenAndFollowsResize) {
  ASSERT_TRUE(run(QStringLiteral("stty size; read x; stty size")));
  ASSERT_TRUE(waitForOutput("24 80\r\n"));
  process.resize(40, 132);
  process.write("\n");
  ASSERT_TRUE(waitForOutput("40 132\r\n"));
}

TEST_F(Pty, WritesReachTheChildIncludingMoreThanTheTerminalBuffers) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("in"));
  ASSERT_TRUE(run(QStringLiteral("stty raw -echo; printf ready; head -c 1000000 > '%1'; printf done").arg(file)));
  ASSERT_TRUE(waitForOutput("ready"));
  process.write(QByteArray(1000000, 'x'));
  ASSERT_TRUE(waitForOutput("done"));
  EXPECT_EQ(QFileInfo(file).size(), 1000000);
}

TEST_F(Pty, TerminateEndsTheWholeGroupWithoutReportingAnExit) {
  ASSERT_TRUE(run(QStringLiteral("sleep 1000 & echo \"bg=$!\"; wait")));
  ASSERT_TRUE(waitForOutput("\r\n"));
  const pid_t background = QString::fromUtf8(output).section(QLatin1Char('='), 1).trimmed().toInt();
  const pid_t child = process.processId();
  ASSERT_GT(background, 0);
  process.terminate();
  EXPECT_FALSE(process.isRunning());
  EXPECT_TRUE(testenv::waitUntil([&] { return processGone(child) && processGone(background); }, 20s));
  QTest::qWait(100);
  EXPECT_FALSE(ended);
}

TEST_F(Pty, TerminateKillsAChildThatIgnoresHangUpAfterTheGracePeriod) {
  ASSERT_TRUE(run(QStringLiteral("trap '' HUP; echo ready; while :; do sleep 0.05; done")));
  ASSERT_TRUE(waitForOutput("ready"));
  const pid_t child = process.processId();
  process.terminate(2000ms);  // long enough that a loaded machine still checks within it
  QTest::qWait(100);
  EXPECT_FALSE(processGone(child)) << "SIGHUP alone must not have ended it";
  EXPECT_TRUE(testenv::waitUntil([&] { return processGone(child); }, 20s));
  // Reaped by us: no zombie is left behind.
  EXPECT_TRUE(testenv::waitUntil([&] { return ::kill(child, 0) != 0; }, 20s));
}

TEST_F(Pty, TerminateKillsAMemberOfTheGroupThatIgnoresHangUpAfterTheLeaderIsGone) {
  // The shell ends on SIGHUP; its background child ignores it and is killed after the grace. The
  // child names itself once its trap is set, so the hang-up cannot come before it.
  ASSERT_TRUE(run(QStringLiteral("sh -c 'trap \"\" HUP; echo \"bg=$$\"; while :; do sleep 0.05; done' & wait")));
  ASSERT_TRUE(waitForOutput("\r\n"));
  const pid_t member = QString::fromUtf8(output).section(QLatin1Char('='), 1).trimmed().toInt();
  const pid_t leader = process.processId();
  ASSERT_GT(member, 0);
  process.terminate(3000ms);
  EXPECT_TRUE(testenv::waitUntil([&] { return processGone(leader); }, 20s));
  EXPECT_FALSE(processGone(member)) << "SIGHUP alone must not have ended it";
  EXPECT_TRUE(testenv::waitUntil([&] { return processGone(member); }, 20s));
}

TEST_F(Pty, StartingAgainEndsTheEarlierChild) {
  ASSERT_TRUE(run(QStringLiteral("echo one; exec sleep 1000")));
  ASSERT_TRUE(waitForOutput("one"));
  const pid_t first = process.processId();
  ASSERT_TRUE(run(QStringLiteral("echo two; exit 0")));
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(*exitStatus, 0);
  EXPECT_TRUE(testenv::waitUntil([&] { return ::kill(first, 0) != 0; }, 20s));
}

TEST_F(Pty, RefusesMissingProgramsAndFoldersAndReportsExecFailures) {
  PtyProcess::Options options;
  options.program = QStringLiteral("no-such-program-here");
  EXPECT_FALSE(process.start(options));
  EXPECT_TRUE(process.errorString().contains(QStringLiteral("no-such-program-here")));
  options.program = QStringLiteral("/bin/sh");
  options.workingDirectory = QStringLiteral("/no/such/folder");
  EXPECT_FALSE(process.start(options));
  EXPECT_TRUE(process.errorString().contains(QStringLiteral("/no/such/folder")));
  EXPECT_FALSE(process.isRunning());

  QTemporaryDir folder;
  const QString bogus = folder.filePath(QStringLiteral("bogus"));
  QFile file(bogus);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x7f" "ELF not really");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  options.program = bogus;
  options.workingDirectory.clear();
  ASSERT_TRUE(process.start(options));
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(exitStatus, std::optional<int>(127));
  EXPECT_TRUE(output.contains(bogus.toUtf8())) << output.constData();
}

TEST_F(Pty, NamesAreLookedUpInThePathOfTheEnvironment) {
  PtyProcess::Options options;
  options.program = QStringLiteral("echo");
  options.arguments = {QStringLiteral("found")};
  options.environment = QMap<QString, QString>{{QStringLiteral("PATH"), QStringLiteral("/bin:/usr/bin")}};
  ASSERT_TRUE(process.start(options));
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(output.contains("found"));
}
