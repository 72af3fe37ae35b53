// The calling session is the live session whose pid the request names, when the connection
// proves it: the client itself or one of its near ancestors.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "bridge/caller_vouching.h"
#include "bridge/session_query_request.h"
#include "live/session_registry.h"
#include "session_query_server_rig.h"

namespace {

// A session file for the process `pid`, as the agent writes it.
void writeSessionFile(qint32 pid, const QString& sessionId, const QString& name) {
  const auto started = SessionRegistry::processStart(pid);
  ASSERT_TRUE(started);
  const QJsonObject file{{"pid", pid}, {"sessionId", sessionId}, {"cwd", testenv::home()}, {"name", name},
                         {"startedAt", double(started->toMSecsSinceEpoch())}};
  ASSERT_TRUE(testenv::writeFile(SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(pid),
                                 QJsonDocument(file).toJson(QJsonDocument::Compact)));
}

TEST(SessionQueryCaller, PidValues) {
  struct Case {
    const char* json;
    std::optional<qint32> pid;
  };
  const Case cases[] = {
      {"123", 123},          {"123.9", 123},      {"-5.5", -5},           {"true", 1},
      {"false", 0},          {"\"123\"", {}},     {"null", {}},           {"1e20", {}},
      {"2147483647", 2147483647}, {"2147483648", {}}, {"-2147483648", -2147483648}, {"[1]", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto request =
        SessionQueryRequest::decode(QByteArray("{\"op\":\"x\",\"caller_pid\":") + c.json + "}");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->claimedPid, c.pid);
  }
}

TEST(SessionQueryCaller, OnlyThePeerAndItsNearAncestorsVouch) {
  const pid_t self = ::getpid();
  EXPECT_TRUE(CallerVouching::vouches(self, self));
  EXPECT_TRUE(CallerVouching::vouches(self, ::getppid()));
  QProcess sleeper;
  sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(sleeper.waitForStarted());
  const auto child = static_cast<pid_t>(sleeper.processId());
  EXPECT_TRUE(CallerVouching::vouches(child, self));    // the child's parent
  EXPECT_FALSE(CallerVouching::vouches(self, child));   // a child is no ancestor
  EXPECT_FALSE(CallerVouching::vouches(self, 1));
  sleeper.kill();
  sleeper.waitForFinished();
}

// A fixture session whose own process runs socat to ask "conflicts" with no name, claiming the pid
// written by `claim` (a shell expression); the reply's checked_session.
TEST(SessionQueryCaller, ConflictsNameTheProvedCallerOnly) {
  sq::ServerRig rig;
  ASSERT_TRUE(rig.start());
  QProcess unrelated;
  unrelated.start(QStringLiteral("sleep"), {QStringLiteral("120")});
  ASSERT_TRUE(unrelated.waitForStarted());
  const qint32 unrelatedPid = static_cast<qint32>(unrelated.processId());
  writeSessionFile(unrelatedPid, QStringLiteral("unrelated-session"), QStringLiteral("Bystander"));

  struct Case {
    const char* what;
    QString claim;
    QJsonValue checked;
  };
  const Case cases[] = {
      {"its own pid", QStringLiteral("$$"), QStringLiteral("Asker")},
      {"its pid with a fraction", QStringLiteral("$$.9"), QStringLiteral("Asker")},
      {"its pid as text", QStringLiteral("\\\"$$\\\""), QJsonValue::Null},
      {"another live session's pid", QString::number(unrelatedPid), QJsonValue::Null},
      {"out of range", QStringLiteral("1e20"), QJsonValue::Null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The shell is the session; it asks once told to, so that a pass has seen it first.
    QProcess asker;
    asker.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("read go; printf \"{\\\"op\\\":\\\"conflicts\\\",\\\"caller_pid\\\":%1}\\n\" | "
                                                      "socat -t 10 - UNIX-CONNECT:%2")
                                           .arg(c.claim, rig.path)});
    ASSERT_TRUE(asker.waitForStarted());
    writeSessionFile(static_cast<qint32>(asker.processId()), QStringLiteral("asker-session"), QStringLiteral("Asker"));
    ASSERT_TRUE(rig.pass());
    ASSERT_EQ(rig.server->handler().cachedLive().size(), 2);
    asker.write("go\n");
    asker.closeWriteChannel();
    ASSERT_TRUE(testenv::waitUntil([&] { return asker.state() == QProcess::NotRunning; }, testenv::kSlowWait));
    const QByteArray out = asker.readAllStandardOutput();
    const QJsonObject reply = QJsonDocument::fromJson(out).object();
    ASSERT_TRUE(reply.contains(QStringLiteral("checked_session"))) << out.constData() << asker.readAllStandardError().constData();
    EXPECT_EQ(reply.value(QStringLiteral("checked_session")), c.checked);
    QFile::remove(SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(asker.processId()));
  }
  unrelated.kill();
  unrelated.waitForFinished();
}

}  // namespace
