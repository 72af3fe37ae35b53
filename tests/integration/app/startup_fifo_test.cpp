// The real app started over a home in which every file it opened during a first run is a FIFO.
// The list is taken from an strace of that first run (start, one permission request answered,
// quit), so a reader added later is covered without anyone listing it. With the FIFOs in place
// the app must still come up and answer a permission request: a blocking open of any of them
// would stop its main thread before that.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/test_env.h"

namespace {

constexpr auto kFifoAppStart = std::chrono::seconds(90);

QProcessEnvironment fifoRunEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("AMBREL_TEST_HOST"));
  env.remove(QStringLiteral("XDG_CONFIG_HOME"));
  return env;
}

// One run of the app in `home`: up until its hook socket answers, a permission request asked
// through pawlet and allowed through pawlet's control command, then a quit.
class TracedAppRun {
 public:
  // `trace`: the file strace writes, when the run is traced (strace then starts the app).
  TracedAppRun(const QString& home, const QString& trace = {}) : home_(home), trace_(trace) {
    QDir().mkpath(home + QStringLiteral("/projects/demo"));
    app_.setProcessEnvironment(fifoRunEnvironment(home));
    app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString binary = testenv::binary(QStringLiteral("ambrel"));
    if (trace.isEmpty())
      app_.start(binary, {});
    else
      app_.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                            QStringLiteral("trace=open,openat,creat"), QStringLiteral("-o"), trace, binary});
  }
  ~TracedAppRun() { quit(); }

  bool listening() {
    return testenv::waitUntil([&] { return pawlet({QStringLiteral("--status")}).startsWith("app ouvindo"); }, kFifoAppStart);
  }
  // The agent's answer for one Bash request, or an empty object when none came.
  QJsonObject askAndAllow() {
    QJsonObject event = QJsonDocument::fromJson(testenv::readFile(
        testenv::source(QStringLiteral("tests/helpers/pawlet/fixtures/permission_request_bash.json")))).object();
    event[QStringLiteral("cwd")] = home_ + QStringLiteral("/projects/demo");
    QProcess asker;
    asker.setProcessEnvironment(fifoRunEnvironment(home_));
    asker.start(testenv::binary(QStringLiteral("pawlet")), {});
    asker.write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    asker.closeWriteChannel();
    // The control command answers the front request once the app holds it.
    QByteArray control;
    testenv::waitUntil([&] {
      if (asker.state() == QProcess::NotRunning) return true;
      control = pawlet({QStringLiteral("--control"), QStringLiteral("resolve"), QStringLiteral("allow")});
      return asker.waitForFinished(200);
    }, testenv::kSlowWait);
    if (asker.state() != QProcess::NotRunning) {
      asker.kill();
      asker.waitForFinished(5000);
      ADD_FAILURE() << "no answer; the control said " << control.toStdString() << "; pawlet said "
                    << asker.readAllStandardError().toStdString() << "; the app logged "
                    << logTail().toStdString();
      return {};
    }
    const QByteArray printed = asker.readAllStandardOutput();
    if (printed.isEmpty())
      ADD_FAILURE() << "pawlet ended with " << asker.exitCode() << " and said " << asker.readAllStandardError().toStdString()
                    << "; the control said " << control.toStdString() << "; the app logged "
                    << logTail().toStdString();
    return QJsonDocument::fromJson(printed).object();
  }
  bool quit() {
    if (app_.state() == QProcess::NotRunning) return true;
    // strace leaves running a tracee it is told to stop: the app itself is asked to quit, and
    // strace ends with it. Its pid leads each line of the trace.
    pid_t traced = 0;
    if (!trace_.isEmpty()) {
      const QByteArray lines = testenv::readFile(trace_);
      traced = pid_t(lines.left(lines.indexOf(' ')).toLongLong());
    }
    if (traced > 0) ::kill(traced, SIGTERM);
    else app_.terminate();
    if (app_.waitForFinished(30000)) return true;
    if (traced > 0) ::kill(traced, SIGKILL);
    app_.kill();
    app_.waitForFinished(5000);
    return false;
  }

 private:
  // The end of the app's debug log, read without blocking: the log may be one of the FIFOs (the
  // app then writes its lines to standard error).
  QByteArray logTail() const {
    const QString path = home_ + QStringLiteral("/.ambrel/logs/debug.log");
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return "(no readable log)";
    return testenv::readFile(path).right(1500);
  }
  QByteArray pawlet(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(fifoRunEnvironment(home_));
    process.start(testenv::binary(QStringLiteral("pawlet")), arguments);
    process.waitForFinished(20000);
    return process.readAllStandardOutput() + process.readAllStandardError();
  }

  QString home_;
  QString trace_;
  QProcess app_;
};

// The files under `home` that the traced run opened, as paths relative to it: those that are
// regular files now or were never made. Folders, sockets, lock files and the temporary files of
// atomic writes (created exclusively, never read back) are left out.
QStringList filesOpenedInTrace(const QString& trace, const QString& home) {
  static const QRegularExpression call(QStringLiteral("open(?:at)?\\((?:[^,]+, )?\"([^\"]+)\", ([A-Z_|]+)"));
  QSet<QString> paths;
  for (const QString& line : QString::fromUtf8(testenv::readFile(trace)).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = call.match(line);
    if (!match.hasMatch()) continue;
    const QString path = QDir::cleanPath(match.captured(1));
    const QString flags = match.captured(2);
    if (!path.startsWith(home + QLatin1Char('/')) || flags.contains(QStringLiteral("O_DIRECTORY")) ||
        (flags.contains(QStringLiteral("O_CREAT")) && flags.contains(QStringLiteral("O_EXCL"))))
      continue;
    const QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".lock")) || name.contains(QStringLiteral(".tmp-"))) continue;
    // The system's own libraries read these (font caches, X resources and cursors, Qt's logging
    // rules, the sound server's client settings) with their own opens, which the app cannot change.
    const QString relative = path.mid(home.size() + 1);
    static const QStringList toolkit{".cache/fontconfig/", ".config/fontconfig/", ".fontconfig/", ".fonts/", ".local/share/fonts/",
                                     ".icons/", ".Xdefaults", ".Xauthority", ".config/QtProject/", ".local/share/mime/",
                                     ".pulse/", ".config/pulse/"};
    if (std::any_of(toolkit.begin(), toolkit.end(), [&](const QString& prefix) { return relative.startsWith(prefix); }))
      continue;
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
    paths.insert(path.mid(home.size() + 1));
  }
  QStringList list(paths.begin(), paths.end());
  list.sort();
  return list;
}

TEST(StartupFifos, TheAppComesUpAndAnswersWithAFifoAtEveryFileItOpens) {
  if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) GTEST_SKIP() << "strace is not installed";
  const QString survey = testenv::home() + QStringLiteral("/survey");
  const QString trace = testenv::home() + QStringLiteral("/start.trace");
  QStringList files;
  {
    TracedAppRun first(survey, trace);
    ASSERT_TRUE(first.listening());
    ASSERT_FALSE(first.askAndAllow().isEmpty()) << "the traced run answers";
    EXPECT_TRUE(first.quit());
  }
  files = filesOpenedInTrace(trace, survey);
  // The survey saw the stores and the agent's settings: a trace that missed them proves nothing.
  for (const char* expected : {".ambrel/cockpit.json", ".claude/settings.json", ".ambrel/vault-sync.json"})
    EXPECT_TRUE(files.contains(QLatin1String(expected))) << expected << " in " << files.join(' ').toStdString();

  const QString planted = testenv::home() + QStringLiteral("/planted");
  for (const QString& file : files) {
    const QString path = planted + QLatin1Char('/') + file;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
  }
  TracedAppRun second(planted);
  ASSERT_TRUE(second.listening()) << "planted: " << files.join(' ').toStdString();
  const QJsonObject answer = second.askAndAllow();
  EXPECT_EQ(answer[QStringLiteral("hookSpecificOutput")].toObject()[QStringLiteral("decision")].toObject()
                [QStringLiteral("behavior")].toString(),
            QStringLiteral("allow"))
      << "planted: " << files.join(' ').toStdString();
  EXPECT_TRUE(second.quit()) << "the quit's saves must not block either";
}

}  // namespace
