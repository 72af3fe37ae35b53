#include "support/test_env.h"

#include "support/build_paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testenv {
namespace {
std::string g_home;
}

QString home() { return QString::fromStdString(g_home); }

QString source(const QString& relative) {
  return QDir(QString::fromUtf8(sourceRoot())).filePath(relative);
}

QString binary(const QString& name) {
  return QDir(QString::fromUtf8(executableFolder())).filePath(name);
}

bool installFakeAgent() {
  const QString bin = home() + "/.local/bin";
  if (!QDir().mkpath(bin)) return false;
  QFile::remove(bin + "/claude");
  return QFile::copy(binary("fake_claude"), bin + "/claude");
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (!predicate()) {
    if (deadline.hasExpired()) return predicate();
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void setUpProcess() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ambrel-test-home-XXXXXX";
  std::string buffer = pattern;
  if (!mkdtemp(buffer.data())) std::abort();
  g_home = buffer;
  setenv("HOME", g_home.c_str(), 1);
  const std::string runtime = g_home + "/.run";
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                           "AMBREL_TEST_HOST", "AMBREL_LOG_DIR", "AMBREL_SOCKET", "AMBREL_WAIT",
                           "AMBREL_QUESTION_WAIT"})
    unsetenv(name);
  // No test reaches the user's keyring or desktop services: the session bus is a socket that does
  // not exist, and tests that need a bus start their own (or run under a private one, marked).
  if (!std::getenv("AMBREL_TEST_PRIVATE_BUS")) {
    const std::string deadBus = "unix:path=" + g_home + "/.run/no-session-bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", deadBus.c_str(), 1);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void tearDownProcess() {
  if (!g_home.empty()) QDir(QString::fromStdString(g_home)).removeRecursively();
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool chooseAppLanguage(const QString& home, const QString& code) {
  return writeFile(home + "/.config/Ambrel/ambrel.conf", "[General]\nuiLanguage=" + code.toUtf8() + "\n");
}

}  // namespace testenv
