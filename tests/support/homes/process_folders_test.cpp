// Each test process's home (with its temporary folder) is held by the process while it lives:
// one ended by SIGKILL, as ctest's timeout ends it, leaves its folder, and the next test process
// that starts removes it, while the folder of a process still running is kept.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <memory>

#include "support/test_env.h"

namespace {

// Run by the next test in child processes: tells its home and temporary folder, then waits until
// its standard input closes.
TEST(ProcessFolders, DISABLED_HoldItsHomeUntilItsInputCloses) {
  std::printf("home=%s\ntmp=%s\n", qgetenv("HOME").constData(), qgetenv("TMPDIR").constData());
  std::fflush(stdout);
  int c = 0;
  while ((c = std::getchar()) != EOF) {
  }
}

// A child of this program holding its home; its home once it told it (empty when it did not).
struct Holder {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QString home;
  QString tmp;

  bool start() {
    process->start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=ProcessFolders.DISABLED_HoldItsHomeUntilItsInputCloses"});
    QByteArray out;
    const bool told = testenv::waitUntil([&] {
      out += process->readAllStandardOutput();
      return out.contains("tmp=") && out.endsWith('\n');
    }, testenv::kSlowWait);
    for (const QByteArray& line : out.split('\n')) {
      if (line.startsWith("home=")) home = QString::fromLocal8Bit(line.mid(5));
      if (line.startsWith("tmp=")) tmp = QString::fromLocal8Bit(line.mid(4));
    }
    return told && !home.isEmpty();
  }
  void kill() {
    ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
    process->waitForFinished(10000);
  }
  bool end() {
    process->closeWriteChannel();
    return process->waitForFinished(30000) && process->exitCode() == 0;
  }
};

// The folder that holds a process's home and temporary folder.
QString folderOf(const Holder& holder) { return QFileInfo(holder.home).path(); }

TEST(ProcessFolders, AKilledTestsHomeGoesAtTheNextStartAndALiveOnesStays) {
  Holder killed;
  Holder living;
  ASSERT_TRUE(killed.start());
  ASSERT_TRUE(living.start());
  // The temporary folder beside the home, in the one folder of the process that one removal takes.
  EXPECT_EQ(QFileInfo(killed.tmp).path().toStdString(), folderOf(killed).toStdString());
  EXPECT_TRUE(QFileInfo(killed.tmp).isDir()) << killed.tmp.toStdString();
  EXPECT_NE(folderOf(killed).toStdString(), folderOf(living).toStdString());
  // Beside this process's folder, not in its temporary folder: a child's home is as short as any.
  EXPECT_EQ(QFileInfo(folderOf(killed)).path().toStdString(), QFileInfo(QFileInfo(testenv::home()).path()).path().toStdString());
  ASSERT_TRUE(testenv::writeFile(killed.tmp + "/left.txt", "x"));

  // Killed, it cannot remove its folder; the next start does (or any test process that starts
  // meanwhile beside this one).
  killed.kill();
  Holder next;
  ASSERT_TRUE(next.start());
  EXPECT_FALSE(QFileInfo::exists(folderOf(killed))) << folderOf(killed).toStdString();
  EXPECT_TRUE(QFileInfo(living.home).isDir()) << living.home.toStdString();
  EXPECT_TRUE(QFileInfo(testenv::home()).isDir()) << "this process's own home";

  // A process that ends takes its folder with it.
  ASSERT_TRUE(living.end());
  ASSERT_TRUE(next.end());
  EXPECT_FALSE(QFileInfo::exists(folderOf(living)));
  EXPECT_FALSE(QFileInfo::exists(folderOf(next)));
}

}  // namespace
