// The crash trace through a real child that installs it and then crashes on purpose: the debug log
// holds the signal's line and the backtrace after it, and the child still ends by that signal
// (or, in the sanitizer build with the sanitizer's own handler kept, with its report as well).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <csignal>

#include "kit/process/child_process.h"
#include "support/test_env.h"

namespace {

struct CrashRun {
  ChildProcess::Result result;
  QStringList log;
};

// The address sanitizer's handlers for these signals off, so that the trace's own course shows.
const QString kSanitizerLeavesSignals =
    QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0");

CrashRun crash(const QString& signalName, const QString& extraSanitizerOptions) {
  const QString logDir = testenv::home() + QStringLiteral("/crash-logs/") + signalName;
  QDir(logDir).removeRecursively();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("AMBREL_LOG_DIR"), logDir);
  QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
  if (!extraSanitizerOptions.isEmpty())
    sanitizer += (sanitizer.isEmpty() ? QString() : QStringLiteral(":")) + extraSanitizerOptions;
  environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer);
  ChildProcess::Options options;
  options.program = testenv::binary(QStringLiteral("fatal_signal_child"));
  options.arguments = {signalName};
  options.environment.emplace();
  for (const QString& key : environment.keys()) options.environment->insert(key, environment.value(key));
  options.timeout = std::chrono::seconds(120);
  CrashRun run;
  run.result = ChildProcess::run(options);
  run.log = QString::fromUtf8(testenv::readFile(logDir + QStringLiteral("/debug.log"))).split(u'\n');
  return run;
}

// The signal's line, checked against the debug log's form, and the frame lines after it.
void expectTrace(const CrashRun& run, const QString& signalName, const QString& expectedAddress) {
  const QString marker = QStringLiteral(" fatal_signal signal=\"%1\"").arg(signalName);
  qsizetype at = -1;
  for (qsizetype i = 0; i < run.log.size() && at < 0; ++i)
    if (run.log[i].contains(marker)) at = i;
  ASSERT_GE(at, 0) << run.log.join(u'\n').toStdString() << run.result.standardError.toStdString();
  const QString line = run.log[at];
  EXPECT_TRUE(QDateTime::fromString(line.section(u' ', 0, 0), Qt::ISODateWithMs).isValid()) << line.toStdString();
  if (!expectedAddress.isEmpty()) {
    EXPECT_TRUE(line.contains(QStringLiteral(" address=\"%1\"").arg(expectedAddress))) << line.toStdString();
  }
  ASSERT_LT(at + 1, run.log.size());
  EXPECT_TRUE(run.log[at + 1].startsWith(QStringLiteral("  at ")) && run.log[at + 1].contains(QStringLiteral("[0x")))
      << run.log[at + 1].toStdString();
  const QString frames = line.section(QStringLiteral("frames=\""), 1).section(u'"', 0, 0);
  EXPECT_GE(frames.toInt(), 1) << line.toStdString();
}

}  // namespace

TEST(FatalSignalLogTest, EachFatalSignalIsLoggedWithItsBacktraceAndStillEndsTheProcess) {
  struct Case {
    const char* name;
    int number;
    const char* address;  // where the fault was, for a fault the kernel reports
  };
  const Case cases[] = {{"SIGSEGV", SIGSEGV, "0x10"}, {"SIGBUS", SIGBUS, ""}, {"SIGILL", SIGILL, ""},
                        {"SIGFPE", SIGFPE, ""},       {"SIGABRT", SIGABRT, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CrashRun run = crash(QString::fromLatin1(c.name), kSanitizerLeavesSignals);
    EXPECT_EQ(run.result.outcome, ChildProcess::Outcome::signaled) << run.result.standardError.toStdString();
    EXPECT_EQ(run.result.signal, c.number);
    expectTrace(run, QString::fromLatin1(c.name), QString::fromLatin1(c.address));
  }
}

#ifdef AMBREL_SANITIZE
TEST(FatalSignalLogTest, TheSanitizersOwnHandlerStillReportsAfterTheLogLine) {
  const CrashRun run = crash(QStringLiteral("SIGSEGV"), QString());
  EXPECT_TRUE(run.result.standardError.contains("AddressSanitizer: SEGV on unknown address"))
      << run.result.standardError.toStdString();
  EXPECT_FALSE(run.result.ok());
  expectTrace(run, QStringLiteral("SIGSEGV"), QStringLiteral("0x10"));
}
#endif
