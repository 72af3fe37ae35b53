// The real app as a user's process: from its start it writes no core file (its soft core limit is
// 0) and is not dumpable, which the kernel shows by handing its /proc entries to root while it
// runs as the user. Under root the app runs as the unprivileged user nobody, so that the two can
// be told apart. It is started with cores allowed (the soft limit raised as far as this test may),
// so that a limit of 0 is the app's own doing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_env.h"

namespace {

constexpr uid_t kNobody = 65534;

// The soft limit of one row of /proc/<pid>/limits ("Max core file size  0  unlimited  bytes").
QString softLimit(qint64 pid, const QString& row) {
  for (const QString& line : QString::fromUtf8(testenv::readFile(QStringLiteral("/proc/%1/limits").arg(pid))).split('\n'))
    if (line.startsWith(row)) return line.mid(row.size()).simplified().section(' ', 0, 0);
  return {};
}

// The real user id in /proc/<pid>/status.
QString realUser(qint64 pid) {
  static const QRegularExpression uid(QStringLiteral("\nUid:\\s+(\\d+)"));
  return uid.match(QString::fromUtf8(testenv::readFile(QStringLiteral("/proc/%1/status").arg(pid)))).captured(1);
}

TEST(AppCoreDumps, TheRunningAppWritesNoCoreAndIsNotDumpable) {
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) << "setpriv is missing";
  }
  // A home the app's user owns, where nobody can reach it when the app runs as nobody.
  QTemporaryDir scratch(QStringLiteral("/tmp/ambrel-cores-XXXXXX"));
  ASSERT_TRUE(scratch.isValid());
  const QString home = scratch.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
  if (root) {
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), kNobody, kNobody), 0);
  }

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const char* name : {"DISPLAY", "AMBREL_TEST_HOST", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
    env.remove(QString::fromLatin1(name));
  // The address sanitizer lowers the core limit by itself unless told not to: the limit seen is
  // then the app's own doing.
  const QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer + (sanitizer.isEmpty() ? "" : ":") + "disable_coredump=0");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &before), 0);
  rlimit allowed = before;
  if (root) allowed.rlim_max = RLIM_INFINITY;
  allowed.rlim_cur = allowed.rlim_max;
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &allowed), 0);
  QProcess app;
  app.setProcessEnvironment(env);
  app.setWorkingDirectory(home);
  const QString binary = testenv::binary(QStringLiteral("ambrel"));
  if (root)
    app.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups", binary});
  else
    app.start(binary, {});
  const bool started = app.waitForStarted(30000);
  ::setrlimit(RLIMIT_CORE, &before);
  ASSERT_TRUE(started);
  const qint64 pid = app.processId();
  const QString log = home + QStringLiteral("/.ambrel/logs/debug.log");
  ASSERT_TRUE(testenv::waitUntil([&] { return testenv::readFile(log).contains(" app_start "); }, std::chrono::seconds(90)))
      << app.readAllStandardError().toStdString();

  const QString user = realUser(pid);
  ASSERT_EQ(user, QString::number(root ? kNobody : ::getuid())) << "the app runs as the user it was started as";
  EXPECT_EQ(softLimit(pid, QStringLiteral("Max core file size")).toStdString(), "0");
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/status").arg(pid)).ownerId(), 0u)
      << "a dumpable process's /proc entries belong to its user, " << user.toStdString();

  app.kill();
  app.waitForFinished(30000);
}

}  // namespace
