#include "kit/process/process_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_env.h"

namespace {

TEST(ProcessTableTest, ReadsFieldsPastACommandNameWithParenthesesAndSpaces) {
  // The kernel keeps the first 15 bytes of the program's name: ") 1 2 (x) 3" looks like fields.
  const QString odd = testenv::home() + "/) 1 2 (x) 3";
  ASSERT_TRUE(QFile::copy("/bin/sleep", odd));
  QProcess process;
  process.start(odd, {"30"});
  ASSERT_TRUE(process.waitForStarted());
  const pid_t pid = static_cast<pid_t>(process.processId());
  const auto stat = ProcessTable::read(pid);
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->pid, pid);
  EXPECT_EQ(stat->ppid, ::getpid());
  EXPECT_NE(std::string("RSD").find(stat->state), std::string::npos) << stat->state;
  const auto self = ProcessTable::read(::getpid());
  ASSERT_TRUE(self);
  EXPECT_GE(stat->startTicks, self->startTicks);  // started after this test process
  process.kill();
  process.waitForFinished();
}

TEST(ProcessTableTest, TableIsInPidOrderAndKeepsZombies) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_TRUE(testenv::waitUntil([child] {
    const auto stat = ProcessTable::read(child);
    return stat && stat->state == 'Z';
  }));
  const auto table = ProcessTable::all();
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; }));
  const auto has = [&table](pid_t pid) {
    return std::any_of(table.begin(), table.end(), [pid](const auto& s) { return s.pid == pid; });
  };
  EXPECT_TRUE(has(::getpid()));
  EXPECT_TRUE(has(child));
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(ProcessTable::read(child));
  EXPECT_GT(ProcessTable::bootTime(), 1.0e9);
}

}  // namespace
