// Who may reach the socket, and what `start` does with the path it finds.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "kit/debug_log.h"
#include "kit/paths.h"
#include "raw_client.h"
#include "session_query_server_rig.h"

namespace {

mode_t modeOf(const QString& path) {
  struct stat st{};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode;
}

ino_t inodeOf(const QString& path) {
  struct stat st{};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A Unix-domain socket bound at `path`; listening when asked, else closed at once (a stale file).
int bindAt(const QString& path, bool listening) {
  QDir().mkpath(QFileInfo(path).path());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  if (listening) {
    EXPECT_EQ(::listen(fd, 4), 0);
    return fd;
  }
  ::close(fd);
  return -1;
}

bool answersList(const QString& path) {
  const auto reply = ask(path, "{\"op\":\"list\"}\n");
  return reply && reply->startsWith("{\"sessions\":");
}

TEST(SessionQueryTrust, SocketIsOwnerOnlyEvenUnderAnOpenMask) {
  const mode_t previous = ::umask(000);
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  ::umask(previous);
  EXPECT_TRUE(S_ISSOCK(modeOf(rig.path)));
  EXPECT_EQ(modeOf(rig.path) & 0777, 0600u);
  EXPECT_EQ(modeOf(Paths::stateDirectory()) & 0777, 0700u);
}

TEST(SessionQueryTrust, AnotherUsersClientGetsEndOfFileAndNothingIsDispatched) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  // Open the way on purpose, so that only the peer check stands between that user and the op.
  for (const QString& folder : {testenv::home(), Paths::stateDirectory()})
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(rig.path).constData(), 0666), 0);
  const qint64 before = rig.server->listener().requestsHandled();

  QProcess nobody;
  const auto out = sq::runToEnd(nobody, QStringLiteral("setpriv"),
                                {"--reuid=65534", "--regid=65534", "--clear-groups", "socat", "-t", "5", "-",
                                 "UNIX-CONNECT:" + rig.path},
                                "{\"op\":\"list\"}\n");
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->isEmpty()) << out->constData();
  // It did connect: what it met was the closed connection, not the file's permissions.
  const QByteArray err = nobody.readAllStandardError();
  EXPECT_FALSE(err.contains("connect(")) << err.constData();
  EXPECT_EQ(rig.server->listener().requestsHandled(), before);
  // This user is still served.
  EXPECT_TRUE(answersList(rig.path));
}

TEST(SessionQueryTrust, APathTooLongForASocketAddressBindsNothing) {
  const QByteArray savedHome = qgetenv("HOME");
  QString longHome = testenv::home() + QLatin1Char('/') + QString(100, QLatin1Char('h'));
  ASSERT_TRUE(QDir().mkpath(longHome));
  qputenv("HOME", QFile::encodeName(longHome));
  const QString path = SessionQueryServer::socketPath();
  ASSERT_GT(QFile::encodeName(path).size(), 107);
  {
    sq::ServerRig rig;
    rig.server->start();
    EXPECT_FALSE(rig.server->isListening());
  }
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  qputenv("HOME", savedHome);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(log.contains(QStringLiteral("session_query_not_listening sock=\"") + path + QLatin1Char('"'))) << log.toStdString();
}

TEST(SessionQueryTrust, AStaleFileIsReplacedALiveListenerLeftAlone) {
  const QString path = SessionQueryServer::socketPath();
  bindAt(path, false);
  ASSERT_TRUE(QFileInfo::exists(path));
  {
    sq::ServerRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_TRUE(answersList(path));
  }
  QFile::remove(path);

  const int other = bindAt(path, true);
  const ino_t inode = inodeOf(path);
  sq::ServerRig rig;
  rig.server->start();
  EXPECT_FALSE(rig.server->isListening());
  EXPECT_EQ(inodeOf(path), inode);
  // The other listener still owns the path: a connection reaches it.
  RawClient client(path);
  EXPECT_TRUE(client.connected());
  EXPECT_GE(::accept4(other, nullptr, nullptr, SOCK_CLOEXEC), 0);
  ::close(other);
}

TEST(SessionQueryTrust, ASecondStartKeepsOneListener) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  const ino_t inode = inodeOf(rig.path);
  rig.server->start();
  EXPECT_TRUE(rig.server->isListening());
  EXPECT_EQ(inodeOf(rig.path), inode);
  EXPECT_TRUE(answersList(rig.path));
}

TEST(SessionQueryTrust, UnderTheTestHostNothingIsCreated) {
  qputenv("AMBREL_TEST_HOST", "1");
  sq::ServerRig rig;
  rig.server->start();
  qunsetenv("AMBREL_TEST_HOST");
  EXPECT_FALSE(rig.server->isListening());
  // At most the diagnostic log: no socket, no ticker's files.
  QStringList made = QDir(Paths::stateDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  made.removeAll(QStringLiteral("logs"));
  EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
}

}  // namespace
