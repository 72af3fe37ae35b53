#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "live/delivery_receipts.h"
#include "live/session_messenger.h"
#include "support/test_env.h"
#include "unix_listener.h"

namespace {

using Case = SessionMessenger::Failure::Case;

LiveSession sessionAt(const QString& path) {
  LiveSession session;
  session.pid = 4242;
  session.sessionId = QStringLiteral("s-1");
  session.messagingSocketPath = path;
  return session;
}

QString socketPath(const QString& name) { return testenv::home() + QLatin1Char('/') + name; }

QJsonObject onlyLine(const UnixListener& listener) {
  if (!testenv::waitUntil([&] { return listener.received().size() == 1; })) return {};
  const QByteArray data = listener.received().first();
  EXPECT_EQ(data.count('\n'), 1);
  EXPECT_TRUE(data.endsWith('\n'));
  return QJsonDocument::fromJson(data).object();
}

// Sends one receipt line to the listener's socket, as an agent would.
void sendReceipt(const QString& path, const QByteArray& line) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = QFile::encodeName(path);
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::write(fd, line.constData(), static_cast<size_t>(line.size())), line.size());
  ::close(fd);
}

// Counts SIGPIPE while alive, in place of the test main's "ignore", so that a write without
// MSG_NOSIGNAL is seen.
class SigpipeCounter {
 public:
  SigpipeCounter() {
    raised = 0;
    struct sigaction action {};
    action.sa_handler = [](int) { raised = raised + 1; };
    ::sigaction(SIGPIPE, &action, &previous_);
  }
  ~SigpipeCounter() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  int count() const { return raised; }

 private:
  static inline volatile sig_atomic_t raised = 0;
  struct sigaction previous_ {};
};

}  // namespace

TEST(SessionMessenger, FailuresComeInTheirOrder) {
  LiveSession none = sessionAt(QString());
  none.messagingSocketPath.reset();
  EXPECT_EQ(SessionMessenger::send(QStringLiteral("hi"), none, true)->kind, Case::notAddressable);
  EXPECT_EQ(SessionMessenger::send(QStringLiteral("hi"), sessionAt(QString()), true)->kind, Case::notAddressable);

  const QString missing = socketPath(QStringLiteral("gone.sock"));
  const auto gone = SessionMessenger::send(QStringLiteral("hi"), sessionAt(missing), true);
  EXPECT_EQ(gone->kind, Case::socketMissing);
  EXPECT_EQ(gone->text(), QStringLiteral("socketMissing(\"%1\")").arg(missing));

  // A missing socket with a too-long path is reported as missing: existence is checked first.
  const QString longMissing = QStringLiteral("/tmp/") + QString(120, QLatin1Char('x'));
  EXPECT_EQ(SessionMessenger::send(QStringLiteral("hi"), sessionAt(longMissing), true)->kind, Case::socketMissing);

  const QString plainFile = socketPath(QStringLiteral("plain.sock"));
  QFile file(plainFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const auto refused = SessionMessenger::send(QStringLiteral("hi"), sessionAt(plainFile), true);
  EXPECT_EQ(refused->kind, Case::connectFailed);
  EXPECT_EQ(refused->errorNumber, ECONNREFUSED);
  EXPECT_EQ(refused->text(), QStringLiteral("connectFailed(%1)").arg(ECONNREFUSED));
  EXPECT_EQ((SessionMessenger::Failure{Case::writeFailed, {}, 0}.text()), QStringLiteral("writeFailed"));
  EXPECT_EQ((SessionMessenger::Failure{Case::notAddressable, {}, 0}.text()), QStringLiteral("notAddressable"));
}

TEST(SessionMessenger, PathLimitIs103Bytes) {
  const QString folder = QStringLiteral("/tmp/ambrel-msg-%1").arg(::getpid());
  QDir().mkpath(folder);
  const QString prefix = folder + QStringLiteral("/s");
  const QString at103 = prefix + QString(103 - prefix.size() - 5, QLatin1Char('a')) + QStringLiteral(".sock");
  const QString at104 = prefix + QString(104 - prefix.size() - 5, QLatin1Char('b')) + QStringLiteral(".sock");
  ASSERT_EQ(at103.toUtf8().size(), 103);
  ASSERT_EQ(at104.toUtf8().size(), 104);
  {
    UnixListener fits(at103);
    ASSERT_TRUE(fits.listening());
    EXPECT_EQ(SessionMessenger::send(QStringLiteral("hi"), sessionAt(at103), true), std::nullopt);
    EXPECT_EQ(onlyLine(fits).value(QStringLiteral("priority")).toString(), QStringLiteral("now"));

    UnixListener tooLong(at104);
    ASSERT_TRUE(tooLong.listening());
    const auto result = SessionMessenger::send(QStringLiteral("hi"), sessionAt(at104), true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, Case::pathTooLong);
    EXPECT_EQ(result->path, at104);
    ::usleep(100'000);
    EXPECT_EQ(tooLong.accepted(), 0);
  }
  QDir(folder).removeRecursively();
}

TEST(SessionMessenger, UserMessageLine) {
  UnixListener agent(socketPath(QStringLiteral("agent.sock")));
  ASSERT_TRUE(agent.listening());
  const QString text = QStringLiteral("line one\nline \"two\"");
  ASSERT_EQ(SessionMessenger::send(text, sessionAt(agent.path()), false), std::nullopt);
  const QJsonObject line = onlyLine(agent);
  EXPECT_EQ(line, (QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                               {QStringLiteral("session_id"), QStringLiteral("s-1")},
                               {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                                       {QStringLiteral("content"), text}}},
                               {QStringLiteral("priority"), QStringLiteral("next")}}));
}

TEST(SessionMessenger, RenameTrimsAndSkipsEmptyNames) {
  UnixListener agent(socketPath(QStringLiteral("agent.sock")));
  ASSERT_EQ(SessionMessenger::rename(sessionAt(agent.path()), QStringLiteral(" \n\t "))
                , std::nullopt);
  ASSERT_EQ(SessionMessenger::rename(sessionAt(agent.path()), QStringLiteral("  api work \n")), std::nullopt);
  EXPECT_EQ(onlyLine(agent), (QJsonObject{{QStringLiteral("type"), QStringLiteral("control")},
                                          {QStringLiteral("action"), QStringLiteral("rename")},
                                          {QStringLiteral("name"), QStringLiteral("api work")}}));
  EXPECT_EQ(agent.accepted(), 1);
}

TEST(SessionMessenger, PeerThatClosesGivesWriteFailedWithoutSignal) {
  UnixListener agent(socketPath(QStringLiteral("closer.sock")), UnixListener::Mode::closeAtOnce);
  SigpipeCounter sigpipe;
  // Larger than the socket buffer, so the write is still going when the peer closes.
  const QString big(4 * 1024 * 1024, QLatin1Char('z'));
  const auto result = SessionMessenger::send(big, sessionAt(agent.path()), true);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, Case::writeFailed);
  EXPECT_EQ(agent.accepted(), 1);
  EXPECT_EQ(sigpipe.count(), 0);
}

TEST(SessionMessenger, PeerThatNeverReadsTimesOut) {
  UnixListener agent(socketPath(QStringLiteral("stuck.sock")), UnixListener::Mode::neverRead);
  const QString big(4 * 1024 * 1024, QLatin1Char('z'));
  QElapsedTimer clock;
  clock.start();
  const auto result = SessionMessenger::send(big, sessionAt(agent.path()), true);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->kind, Case::writeFailed);
  EXPECT_GE(clock.elapsed(), 1500);
  EXPECT_LT(clock.elapsed(), 10'000);
}

TEST(SessionMessenger, WithoutListenerTheCompletionHearsUnknownAtOnce) {
  DeliveryReceipts receipts;
  UnixListener agent(socketPath(QStringLiteral("agent.sock")));
  QList<DeliveryStatus> heard;
  ASSERT_EQ(SessionMessenger::send(QStringLiteral("x"), sessionAt(agent.path()), true,
                                   [&](const DeliveryStatus& s) { heard << s; }, &receipts),
            std::nullopt);
  EXPECT_EQ(heard, QList<DeliveryStatus>{DeliveryStatus::unknown()});
  const QJsonObject line = onlyLine(agent);
  EXPECT_FALSE(line.contains(QStringLiteral("from")));
  EXPECT_FALSE(line.contains(QStringLiteral("msg_id")));

  // Even when the write then fails, that stays the only call.
  heard.clear();
  EXPECT_TRUE(SessionMessenger::send(QStringLiteral("x"), sessionAt(socketPath(QStringLiteral("none"))), true,
                                     [&](const DeliveryStatus& s) { heard << s; }, &receipts));
  EXPECT_EQ(heard, QList<DeliveryStatus>{DeliveryStatus::unknown()});
}

TEST(SessionMessenger, ReceiptCompletesOnceWithTheReportedStatus) {
  DeliveryReceipts receipts;
  ASSERT_TRUE(receipts.start()) << receipts.lastError().toStdString();
  const QString receiptSocket = *receipts.socketPath();
  EXPECT_EQ(receiptSocket, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/cc-socks/ambrel-") +
                               QString::number(::getpid()) + QStringLiteral(".sock"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(receiptSocket).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);

  UnixListener agent(socketPath(QStringLiteral("agent.sock")));
  QList<DeliveryStatus> first;
  QList<DeliveryStatus> second;
  ASSERT_EQ(SessionMessenger::send(QStringLiteral("a"), sessionAt(agent.path()), false,
                                   [&](const DeliveryStatus& s) { first << s; }, &receipts),
            std::nullopt);
  ASSERT_EQ(SessionMessenger::send(QStringLiteral("b"), sessionAt(agent.path()), false,
                                   [&](const DeliveryStatus& s) { second << s; }, &receipts),
            std::nullopt);
  ASSERT_TRUE(testenv::waitUntil([&] { return agent.received().size() == 2; }));
  const QJsonObject a = QJsonDocument::fromJson(agent.received().at(0)).object();
  const QJsonObject b = QJsonDocument::fromJson(agent.received().at(1)).object();
  EXPECT_EQ(a.value(QStringLiteral("from")).toString(), QStringLiteral("uds:") + receiptSocket);
  const QString idA = a.value(QStringLiteral("msg_id")).toString();
  EXPECT_EQ(idA.size(), 36);
  EXPECT_EQ(idA, idA.toUpper());
  EXPECT_NE(idA, b.value(QStringLiteral("msg_id")).toString());

  const QByteArray receipt = QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("peer_message_status")},
                                                       {QStringLiteral("orig_msg_id"), idA},
                                                       {QStringLiteral("status"), QStringLiteral("denied")},
                                                       {QStringLiteral("reason"), QStringLiteral("busy")}})
                                 .toJson(QJsonDocument::Compact) + '\n';
  sendReceipt(receiptSocket, receipt);
  sendReceipt(receiptSocket, receipt);  // a repeat finds nothing waiting
  ASSERT_TRUE(testenv::waitUntil([&] { return !first.isEmpty(); }));
  // The second message had no receipt: unknown after the time-out.
  ASSERT_TRUE(testenv::waitUntil([&] { return !second.isEmpty(); }));
  QTest::qWait(200);
  EXPECT_EQ(first, QList<DeliveryStatus>{DeliveryStatus::denied(QStringLiteral("busy"))});
  EXPECT_EQ(second, QList<DeliveryStatus>{DeliveryStatus::unknown()});
}

TEST(SessionMessenger, FailedWriteCompletesWithFailedOnce) {
  DeliveryReceipts receipts;
  receipts.setReceiptTimeoutMs(300);
  ASSERT_TRUE(receipts.start());
  const QString plainFile = socketPath(QStringLiteral("plain.sock"));
  QFile file(plainFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QList<DeliveryStatus> heard;
  const auto result = SessionMessenger::send(QStringLiteral("x"), sessionAt(plainFile), true,
                                             [&](const DeliveryStatus& s) { heard << s; }, &receipts);
  ASSERT_TRUE(result);
  ASSERT_TRUE(testenv::waitUntil([&] { return !heard.isEmpty(); }));
  QTest::qWait(600);  // twice the receipt time-out: no second status follows the failure
  EXPECT_EQ(heard, QList<DeliveryStatus>{DeliveryStatus::failed(result->text())});
}

TEST(DeliveryReceipts, StatusTable) {
  const auto status = [](const QJsonObject& o) { return DeliveryReceipts::statusOf(o); };
  const auto with = [](const QJsonValue& s) { return QJsonObject{{QStringLiteral("status"), s}}; };
  EXPECT_EQ(status(with(QStringLiteral("delivered"))), DeliveryStatus::delivered());
  EXPECT_EQ(status(with(QStringLiteral("held"))), DeliveryStatus::held());
  EXPECT_EQ(status(with(QStringLiteral("expired"))), DeliveryStatus::expired());
  EXPECT_EQ(status(with(QStringLiteral("denied"))), DeliveryStatus::denied(std::nullopt));
  EXPECT_EQ(status(with(QStringLiteral("Delivered"))), DeliveryStatus::unknown());
  EXPECT_EQ(status(with(3)), DeliveryStatus::unknown());
  EXPECT_EQ(status({}), DeliveryStatus::unknown());
}

TEST(DeliveryReceipts, FallbackFolderMustBeOursAndPrivate) {
  const QString base = testenv::home() + QStringLiteral("/fallback");
  QDir().mkpath(base);
  QString error;
  // Created fresh with mode 0700.
  EXPECT_EQ(DeliveryReceipts::privateFolder(base + QStringLiteral("/new"), &error), base + QStringLiteral("/new"));
  struct stat info {};
  ::stat(QFile::encodeName(base + QStringLiteral("/new")).constData(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0700);
  // An existing private folder is accepted.
  EXPECT_TRUE(DeliveryReceipts::privateFolder(base + QStringLiteral("/new"), &error));

  QDir().mkpath(base + QStringLiteral("/open"));
  ::chmod(QFile::encodeName(base + QStringLiteral("/open")).constData(), 0755);
  EXPECT_FALSE(DeliveryReceipts::privateFolder(base + QStringLiteral("/open"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("0755")));

  ::symlink(QFile::encodeName(base + QStringLiteral("/new")).constData(),
            QFile::encodeName(base + QStringLiteral("/link")).constData());
  EXPECT_FALSE(DeliveryReceipts::privateFolder(base + QStringLiteral("/link"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("link")));

  QFile plain(base + QStringLiteral("/file"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_FALSE(DeliveryReceipts::privateFolder(base + QStringLiteral("/file"), &error));

  // Another user's folder, even a private one, is refused (only root can stage that here).
  if (::getuid() == 0) {
    const QByteArray foreign = QFile::encodeName(base + QStringLiteral("/foreign"));
    ASSERT_EQ(::mkdir(foreign.constData(), 0700), 0);
    ASSERT_EQ(::chown(foreign.constData(), 65534, 65534), 0);
    EXPECT_FALSE(DeliveryReceipts::privateFolder(base + QStringLiteral("/foreign"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("another user"))) << error.toStdString();
  }
}
