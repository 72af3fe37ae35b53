// The terminal that hosts a channel session, found on a real desktop: a process five levels below
// an xterm window is traced up to that xterm; the same process started with setsid under no
// window, or a session record older than the process (a recycled pid), gives nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <csignal>

#include "bridge/channel_client.h"
#include "bridge/launch/channel_manager.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// Each level runs the next and waits for it; the last writes its pid and becomes a sleep.
constexpr const char* kChain =
    "#!/bin/sh\n"
    "if [ \"$1\" -gt 0 ]; then /bin/sh \"$0\" $(($1 - 1)) \"$2\"; exit; fi\n"
    "echo $$ > \"$2.tmp\"; mv \"$2.tmp\" \"$2\"; exec sleep 600\n";

class ChannelTerminalDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    qputenv("DISPLAY", desktop.display().toUtf8());
    chain = testenv::home() + "/chain.sh";
    testenv::writeFile(chain, kChain);
  }
  void TearDown() override {
    ChannelClient::setChannelSessions({});
    for (const qint32 pid : sleepers) ::kill(pid, SIGKILL);
  }

  // Waits for the innermost process of a chain started with `pidFile`.
  qint32 innermost(const QString& pidFile) {
    EXPECT_TRUE(testenv::waitUntil([&] { return QFileInfo::exists(pidFile); }, testenv::kSlowWait));
    const qint32 pid = testenv::readFile(pidFile).trimmed().toInt();
    sleepers << pid;
    return pid;
  }

  std::optional<qint32> hostOf(qint32 pid, const QDateTime& startedAt) {
    ChannelSession session;
    session.instance = QStringLiteral("i-%1").arg(pid);
    session.name = QStringLiteral("outside");
    session.pid = pid;
    session.startedAt = startedAt;
    ChannelClient::setChannelSessions([session] { return QList<ChannelSession>{session}; });
    ChannelManager manager;
    std::optional<std::optional<qint32>> found;
    manager.terminalAppPid([&](std::optional<qint32> host) { found = host; });
    EXPECT_TRUE(testenv::waitUntil([&] { return found.has_value(); }, testenv::kSlowWait));
    return found.value_or(std::nullopt);
  }

  overlaytest::DesktopSession desktop;
  QString chain;
  QList<qint32> sleepers;
};

}  // namespace

TEST_F(ChannelTerminalDesktopTest, AProcessFiveLevelsBelowAnXtermIsHostedByIt) {
  const QString pidFile = testenv::home() + "/under-xterm";
  QProcess* xterm = desktop.launch("xterm", {"-T", "chain-host", "-e", "/bin/sh", chain, "4", pidFile});
  const qint32 sleeper = innermost(pidFile);
  ASSERT_FALSE(desktop.findWindow("chain-host").isEmpty()) << desktop.describe().toStdString();
  const QDateTime startedAt = QDateTime::currentDateTime();
  EXPECT_EQ(hostOf(sleeper, startedAt), qint32(xterm->processId()));
  EXPECT_EQ(hostOf(sleeper, startedAt.addSecs(-60)), std::nullopt) << "a record older than the process";
}

TEST_F(ChannelTerminalDesktopTest, AProcessUnderNoWindowHasNoHost) {
  const QString pidFile = testenv::home() + "/under-setsid";
  desktop.launch("setsid", {"/bin/sh", chain, "4", pidFile});
  const qint32 sleeper = innermost(pidFile);
  EXPECT_EQ(hostOf(sleeper, QDateTime::currentDateTime()), std::nullopt);
}
