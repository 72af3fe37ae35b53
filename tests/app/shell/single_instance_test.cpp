// One running copy per user: the lock, the activation message, and servers that leave a live
// socket alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "decisions/hook_server.h"
#include "kit/paths.h"
#include "shell/single_instance.h"
#include "kit/unix_socket_probe.h"
#include "support/test_env.h"

namespace {

// Generous: a loaded CI machine may take long to schedule a socket thread or a child process.
using testenv::kSlowWait;

TEST(SingleInstanceTest, SecondCopyActivatesTheFirstAndBacksOff) {
  SingleInstance first;
  ASSERT_TRUE(first.acquire(SingleInstance::Message::activate));
  QSignalSpy activations(&first, &SingleInstance::activationRequested);
  for (const auto message : {SingleInstance::Message::show, SingleInstance::Message::activate}) {
    SingleInstance second;
    EXPECT_FALSE(second.acquire(message));
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return activations.count() == 2; }, kSlowWait));
  EXPECT_EQ(activations[0][0].value<SingleInstance::Message>(), SingleInstance::Message::show);
  EXPECT_EQ(activations[1][0].value<SingleInstance::Message>(), SingleInstance::Message::activate);
}

TEST(SingleInstanceTest, LockIsFreeAgainOnceTheFirstCopyEnds) {
  {
    SingleInstance first;
    ASSERT_TRUE(first.acquire(SingleInstance::Message::activate));
  }
  SingleInstance next;
  EXPECT_TRUE(next.acquire(SingleInstance::Message::activate));
  EXPECT_TRUE(UnixSocketProbe::isLive(SingleInstance::activationSocketPath()));
}

TEST(SingleInstanceTest, ProbeTellsALiveSocketFromAStaleFile) {
  const QString path = Paths::stateFile(QStringLiteral("probe.sock"));
  Paths::ensureStateDirectory();
  EXPECT_FALSE(UnixSocketProbe::isLive(path));  // nothing there
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(UnixSocketProbe::isLive(path));  // bound, not listening: stale
  ASSERT_EQ(::listen(fd, 1), 0);
  EXPECT_TRUE(UnixSocketProbe::isLive(path));
  ::close(fd);
  EXPECT_FALSE(UnixSocketProbe::isLive(path));  // the file is left, nobody listens
}

TEST(SingleInstanceTest, HookServerNeverTakesOverALiveSocket) {
  HookServer running;
  ASSERT_FALSE(running.start().has_value());
  HookServer second;
  EXPECT_TRUE(second.start().has_value());
  EXPECT_TRUE(running.isListening());
  EXPECT_TRUE(UnixSocketProbe::isLive(HookServer::socketPath()));
}

}  // namespace
