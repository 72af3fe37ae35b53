#include "kit/process/child_process_ledger.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "support/test_env.h"

namespace {

using ChildProcessLedger::Resultado;

QString ledgerPath() { return testenv::home() + "/.ambrel/spawned.json"; }

QJsonArray ledger() { return QJsonDocument::fromJson(testenv::readFile(ledgerPath())).array(); }

QList<int> recordedPids() {
  QList<int> pids;
  for (const QJsonValue& value : ledger()) pids.append(value.toObject().value("pid").toInt());
  return pids;
}

QJsonObject ledgerEntry(int pid, double inicio, int dono, double donoInicio) {
  return {{"pid", pid}, {"inicio", inicio}, {"exe", "/bin/sleep"}, {"nome", "card"},
          {"dono", dono}, {"donoInicio", donoInicio}};
}

void writeLedger(const QJsonArray& array) {
  EXPECT_TRUE(testenv::writeFile(ledgerPath(), QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// Gone for good: reaped when it was ours (the test process is the subreaper), else no such pid.
bool gone(pid_t pid) {
  ::waitpid(pid, nullptr, WNOHANG);
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

pid_t readPid(const QString& path) { return testenv::readFile(path).trimmed().toInt(); }

// A long sleep the test owns (QProcess ends it at the end of the test).
class Sleeper {
 public:
  Sleeper() {
    process_.start("/bin/sleep", {"300"});
    EXPECT_TRUE(process_.waitForStarted());
  }
  ~Sleeper() {
    process_.kill();
    process_.waitForFinished();
  }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }

 private:
  QProcess process_;
};

// The tree an earlier run left behind: its card process, the card's child that ignores SIGTERM,
// that child's child (which inherits the ignored SIGTERM) and the card's second child.
struct LeftTree {
  pid_t raiz = 0;
  pid_t filho = 0;
  pid_t neto = 0;
  pid_t irmao = 0;
  QList<pid_t> all() const { return {raiz, filho, neto, irmao}; }
};

class ChildProcessLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Orphans of the fake earlier app are handed to this process, as a desktop session hands
    // them to systemd --user.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }

  void TearDown() override {
    for (const LeftTree& tree : trees_)
      for (pid_t pid : tree.all())
        if (pid > 1 && !gone(pid)) {
          ::kill(pid, SIGKILL);
          testenv::waitUntil([pid] { return gone(pid); });
        }
  }

  // Runs the fake earlier app to its end; the tree it recorded outlives it.
  LeftTree runEarlierApp() {
    const QString folder = testenv::home() + "/tree" + QString::number(trees_.size());
    QDir().mkpath(folder);
    QProcess app;
    app.start(testenv::binary("ledger_fake_app"), {folder});
    EXPECT_TRUE(app.waitForFinished(90000));
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    LeftTree tree{static_cast<pid_t>(app.readAllStandardOutput().trimmed().toInt()), readPid(folder + "/filho"),
                  readPid(folder + "/neto"), readPid(folder + "/irmao")};
    trees_.append(tree);
    return tree;
  }

  QList<LeftTree> trees_;
};

TEST_F(ChildProcessLedgerTest, SweepEndsTheTreeOfAnEarlierRunAndLeavesOthersAlone) {
  const LeftTree tree = runEarlierApp();
  for (pid_t pid : tree.all()) ASSERT_FALSE(gone(pid)) << pid;
  // The earlier app is gone: its card now belongs to the subreaper, not to pid 1.
  ASSERT_EQ(ChildProcessLedger::info(tree.raiz)->ppid, ::getpid());
  QJsonArray recorded = ledger();
  ASSERT_EQ(recordedPids(), QList<int>{tree.raiz});
  const QJsonObject earlier = recorded.at(0).toObject();
  EXPECT_EQ(earlier.value("exe").toString(), "/bin/sh");
  EXPECT_EQ(earlier.value("nome").toString(), "Fake card");

  // A pid that matches while its start time does not: another process now owns it.
  Sleeper reused;
  const double reusedStart = ChildProcessLedger::info(reused.pid())->inicio;
  recorded.append(ledgerEntry(reused.pid(), reusedStart - 5.0, earlier.value("dono").toInt(),
                        earlier.value("donoInicio").toDouble()));
  writeLedger(recorded);
  // A card of this very run: its app is alive, so it is no orphan.
  Sleeper ours;
  ChildProcessLedger::registrar(ours.pid(), "/bin/sleep", "ours");

  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(ChildProcessLedger::varrerOrfaos(), (Resultado{1, 2}));
  EXPECT_GE(timer.elapsed(), 500);  // SIGKILL only after the grace period

  // The child and grandchild ignore SIGTERM and were handed to the subreaper when the card died
  // on it: they must still have received SIGKILL.
  for (pid_t pid : tree.all()) EXPECT_TRUE(testenv::waitUntil([pid] { return gone(pid); })) << pid;
  EXPECT_FALSE(gone(reused.pid()));
  EXPECT_FALSE(gone(ours.pid()));
  EXPECT_EQ(recordedPids(), QList<int>{ours.pid()});
  EXPECT_TRUE(testenv::readFile(DebugLog::logFile()).contains(R"(ledger_sweep encerrados="1" descartados="2")"));
}

TEST_F(ChildProcessLedgerTest, TwoOrphansAreBothEndedInOneSweep) {
  const LeftTree first = runEarlierApp();
  const LeftTree second = runEarlierApp();
  ASSERT_EQ(recordedPids(), (QList<int>{first.raiz, second.raiz}));
  EXPECT_EQ(ChildProcessLedger::varrerOrfaos(), (Resultado{2, 0}));
  for (const LeftTree& tree : {first, second})
    for (pid_t pid : tree.all()) EXPECT_TRUE(testenv::waitUntil([pid] { return gone(pid); })) << pid;
  EXPECT_EQ(testenv::readFile(ledgerPath()), "[]");
}

TEST_F(ChildProcessLedgerTest, DescendantsListChildrenBeforeParentsAndTheRootLast) {
  const QString folder = testenv::home() + "/live";
  QDir().mkpath(folder);
  // The same tree as the fake app's, owned by this test.
  QProcess card;
  card.start("/bin/sh", {"-c",
                         "sh -c 'sleep 300 & echo $! > \"$1/neto\"; wait' sh \"$1\" & echo $! > \"$1/filho\"; "
                         "sleep 300 & echo $! > \"$1/irmao\"; wait",
                         "sh", folder});
  ASSERT_TRUE(card.waitForStarted());
  ASSERT_TRUE(testenv::waitUntil([&] {
    return testenv::readFile(folder + "/filho").endsWith('\n') && testenv::readFile(folder + "/neto").endsWith('\n') &&
           testenv::readFile(folder + "/irmao").endsWith('\n');
  }));
  const qint32 raiz = static_cast<qint32>(card.processId());
  const qint32 filho = readPid(folder + "/filho"), neto = readPid(folder + "/neto"),
               irmao = readPid(folder + "/irmao");
  // Siblings in pid order; each child's own subtree before it.
  const QList<qint32> expected =
      filho < irmao ? QList<qint32>{neto, filho, irmao, raiz} : QList<qint32>{irmao, neto, filho, raiz};
  EXPECT_EQ(ChildProcessLedger::descendentes(raiz), expected);
  EXPECT_EQ(ChildProcessLedger::descendentes(neto), QList<qint32>{neto});
  for (qint32 pid : {neto, filho, irmao}) ::kill(pid, SIGKILL);
  card.kill();
  card.waitForFinished();
  // A root the table no longer holds is still listed.
  EXPECT_EQ(ChildProcessLedger::descendentes(raiz), QList<qint32>{raiz});
  // An ended QProcess reports pid 0, the ancestor of everything: no tree comes back for it, nor for 1.
  EXPECT_TRUE(ChildProcessLedger::descendentes(0).isEmpty());
  EXPECT_TRUE(ChildProcessLedger::descendentes(1).isEmpty());
}

TEST_F(ChildProcessLedgerTest, ProcessInfoGivesWallClockStartAndParent) {
  const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
  Sleeper sleeper;
  const double after = QDateTime::currentMSecsSinceEpoch() / 1000.0;
  const auto info = ChildProcessLedger::info(sleeper.pid());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->ppid, ::getpid());
  // Boot time plus clock ticks: the start lands on the wall clock between the reads around the
  // child's start, within tick and boot-time rounding.
  EXPECT_GE(info->inicio, before - 1.5);
  EXPECT_LE(info->inicio, after + 1.5);
  const auto self = ChildProcessLedger::info(::getpid());
  ASSERT_TRUE(self);
  EXPECT_EQ(self->ppid, ::getppid());
  EXPECT_LE(self->inicio, before + 1.0);
  for (qint32 bad : {0, -1, 0x7fffffff}) EXPECT_FALSE(ChildProcessLedger::info(bad)) << bad;
}

TEST_F(ChildProcessLedgerTest, RegisterReplacesThePidAtTheEndAndForgetRewritesOnlyOnChange) {
  Sleeper a, b;
  ChildProcessLedger::registrar(a.pid(), "/bin/a", "first");
  ChildProcessLedger::registrar(b.pid(), "/bin/b", "second");
  ChildProcessLedger::registrar(a.pid(), "/bin/a2", "again");
  const QJsonArray recorded = ledger();
  ASSERT_EQ(recordedPids(), (QList<int>{b.pid(), a.pid()}));
  const QJsonObject last = recorded.at(1).toObject();
  EXPECT_EQ(last.value("exe").toString(), "/bin/a2");
  EXPECT_EQ(last.value("nome").toString(), "again");
  EXPECT_EQ(last.value("inicio").toDouble(), ChildProcessLedger::info(a.pid())->inicio);
  EXPECT_EQ(last.value("dono").toInt(), ::getpid());
  EXPECT_EQ(last.value("donoInicio").toDouble(), ChildProcessLedger::info(::getpid())->inicio);

  struct stat before{};
  ASSERT_EQ(::stat(QFile::encodeName(ledgerPath()).constData(), &before), 0);
  ChildProcessLedger::esquecer(999999);
  struct stat after{};
  ASSERT_EQ(::stat(QFile::encodeName(ledgerPath()).constData(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // a rewrite would have replaced the file
  ChildProcessLedger::esquecer(b.pid());
  EXPECT_EQ(recordedPids(), QList<int>{a.pid()});
}

TEST_F(ChildProcessLedgerTest, NothingIsRecordedOrCreatedWithoutAProcess) {
  pid_t pid = 0;
  {
    Sleeper gone;
    pid = gone.pid();
  }
  ChildProcessLedger::registrar(pid, "/bin/sleep", "gone");
  EXPECT_FALSE(QFile::exists(ledgerPath()));
  EXPECT_EQ(ChildProcessLedger::varrerOrfaos(), (Resultado{0, 0}));
  EXPECT_FALSE(QFile::exists(ledgerPath()));
}

TEST_F(ChildProcessLedgerTest, AnUndecodableLedgerIsSetAsideAndReportedNeverOverwritten) {
  Sleeper sleeper;
  const double start = ChildProcessLedger::info(sleeper.pid())->inicio;
  const QByteArray good =
      QJsonDocument(ledgerEntry(sleeper.pid(), start, 1, 1)).toJson(QJsonDocument::Compact);
  const QList<QByteArray> cases = {
      "{\"pid\": 1}",                                                       // not an array
      "[" + good + ", {\"pid\": 5, \"inicio\": 1, \"exe\": \"x\"}]",        // an element lacks keys
      "[" + QByteArray(good).replace("\"nome\":\"card\"", "\"nome\":7") + "]",  // a value of the wrong type
      "[{\"pid\": 1.5, \"inicio\": 1, \"exe\": \"x\", \"nome\": \"y\", \"dono\": 1, \"donoInicio\": 1}]",
      "[" + good + ",",  // cut off
  };
  QList<QPair<QString, QString>> told;
  CorruptStore::setNotifier([&](const QString& store, const QString& aside) { told.append({store, aside}); });
  for (const QByteArray& bytes : cases) {
    EXPECT_TRUE(testenv::writeFile(ledgerPath(), bytes));
    EXPECT_EQ(ChildProcessLedger::varrerOrfaos(), (Resultado{0, 0})) << bytes.toStdString();
    EXPECT_FALSE(QFile::exists(ledgerPath())) << bytes.toStdString();
    const QStringList aside = QDir(testenv::home() + "/.ambrel").entryList({"spawned.*.corrupt.json"});
    ASSERT_FALSE(aside.isEmpty());
    bool kept = false;
    for (const QString& name : aside) kept = kept || testenv::readFile(testenv::home() + "/.ambrel/" + name) == bytes;
    EXPECT_TRUE(kept) << bytes.toStdString();
    EXPECT_FALSE(gone(sleeper.pid()));  // nothing of a bad file is acted on
  }
  EXPECT_EQ(QDir(testenv::home() + "/.ambrel").entryList({"spawned.*.corrupt.json"}).size(), cases.size());
  ASSERT_EQ(told.size(), 1);  // the user is told once
  EXPECT_EQ(told.at(0).first, ledgerPath());
  CorruptStore::setNotifier({});

  // The next registration starts a fresh one-element ledger.
  EXPECT_TRUE(testenv::writeFile(ledgerPath(), cases.at(1)));
  ChildProcessLedger::registrar(sleeper.pid(), "/bin/sleep", "fresh");
  EXPECT_EQ(recordedPids(), QList<int>{sleeper.pid()});
}

TEST_F(ChildProcessLedgerTest, OverrideMovesTheLedger) {
  EXPECT_FALSE(ChildProcessLedger::fileOverride());
  EXPECT_EQ(ChildProcessLedger::file(), ledgerPath());
  const QString elsewhere = testenv::home() + "/other/ledger.json";
  ChildProcessLedger::setFileOverride(elsewhere);
  Sleeper sleeper;
  ChildProcessLedger::registrar(sleeper.pid(), "/bin/sleep", "moved");
  ChildProcessLedger::setFileOverride(std::nullopt);
  EXPECT_EQ(QJsonDocument::fromJson(testenv::readFile(elsewhere)).array().size(), 1);
  EXPECT_FALSE(QFile::exists(ledgerPath()));
}

}  // namespace
