#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/process/child_process.h"
#include "kit/process/close_on_exec.h"
#include "kit/debug_log.h"
#include "kit/process/file_descriptor_limit.h"
#include "card/locale_env.h"
#include "support/test_env.h"

namespace {

QString lastLogLine() {
  QFile file(DebugLog::logFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
  return QString::fromUtf8(lines.last());
}

bool hasCloexec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

TEST(FileDescriptorLimitTest, RaisesSoftLimitAndChildGetsTheOriginalBack) {
  rlimit limits{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limits), 0);
  // The kernel maximum given is above the hard limit when the machine caps it lower: the hard
  // limit then wins, as it must.
  const std::uint64_t target = std::min<std::uint64_t>(24576, limits.rlim_max);
  ASSERT_GT(target, 256u);
  limits.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limits), 0);

  const auto raised = FileDescriptorLimit::aplicar(24576);
  ASSERT_TRUE(raised);
  EXPECT_TRUE(raised->mantido);
  EXPECT_EQ(raised->softDepois, target);
  EXPECT_EQ(lastLogLine().section(' ', 1),
            QString("fd_limit antes=\"256\" alvo=\"%1\" depois=\"%1\" hard=\"%2\" errno=\"-\"")
                .arg(static_cast<qulonglong>(target))
                .arg(static_cast<qulonglong>(limits.rlim_max)));

  const auto again = FileDescriptorLimit::aplicar(24576);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->jaSuficiente);
  EXPECT_EQ(lastLogLine().section(' ', 1), QString("fd_limit soft=\"%1\"").arg(static_cast<qulonglong>(target)));

  // A real child sees the original soft limit and only descriptors 0 to 2 of ours.
  const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
  ASSERT_GE(leaked, 3);
  ChildProcess::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", "ls /proc/$$/fd; grep 'open files' /proc/$$/limits"};
  const auto result = ChildProcess::run(options);
  ::close(leaked);
  ASSERT_TRUE(result.ok()) << result.standardError.toStdString();
  const QStringList lines = QString::fromUtf8(result.standardOutput).split('\n', Qt::SkipEmptyParts);
  QStringList fds;
  for (const QString& line : lines)
    if (!line.startsWith("Max")) fds << line.trimmed();
  // The shell may hold one descriptor of its own while listing (the folder it reads).
  for (const QString& fd : fds) EXPECT_LE(fd.toInt(), 3) << "inherited descriptor " << fd.toStdString();
  EXPECT_FALSE(fds.contains(QString::number(leaked)) && leaked > 3);
  const QStringList limitsLine = lines.filter("Max open files").first().simplified().split(' ');
  EXPECT_EQ(limitsLine.at(3), "256");
}

TEST(CloseOnExecTest, MarksFilesAndSocketsButNotPipesOrStandardStreams) {
  const int file = ::open("/dev/null", O_RDONLY);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int already = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const bool stdinHad = hasCloexec(0);

  const int marked = CloseOnExec::aplicar();
  EXPECT_GE(marked, 2);
  EXPECT_TRUE(hasCloexec(file));
  EXPECT_TRUE(hasCloexec(sock));
  EXPECT_FALSE(hasCloexec(pipeFds[0]));
  EXPECT_FALSE(hasCloexec(pipeFds[1]));
  EXPECT_EQ(hasCloexec(0), stdinHad);
  EXPECT_EQ(CloseOnExec::aplicar(), 0) << "a second pass finds nothing new";
  for (int fd : {file, sock, pipeFds[0], pipeFds[1], already}) ::close(fd);
}

// What `locale -a` offers, normalised as the C library compares codesets.
QStringList availableLocales() {
  QProcess process;
  process.start("locale", {"-a"});
  process.waitForFinished(5000);
  QStringList names;
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    names << line.trimmed().toLower().remove('-');
  return names;
}

TEST(LocaleEnvTest, InstalledAgreesWithLocaleMinusA) {
  const QStringList available = availableLocales();
  ASSERT_FALSE(available.isEmpty());
  for (const QString name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8", "pt_BR.UTF-8",
                             "xx_YY.UTF-8", "de_DE.ISO-8859-1"}) {
    const bool expected = available.contains(name.toLower().remove('-'));
    EXPECT_EQ(LocaleEnv::installed(name), expected) << name.toStdString();
  }
  EXPECT_TRUE(LocaleEnv::isUTF8(QString("C.UTF-8@euro")));
  EXPECT_FALSE(LocaleEnv::isUTF8(QString("C")));
  EXPECT_FALSE(LocaleEnv::isUTF8(QString("")));
  EXPECT_FALSE(LocaleEnv::isUTF8(std::nullopt));
  EXPECT_FALSE(LocaleEnv::isUTF8(QString("xx_YY.UTF-8")));
}

TEST(LocaleEnvTest, EnsureUtf8Table) {
  const QLocale user(QLocale::Portuguese, QLocale::Brazil);
  const QString preferred = LocaleEnv::preferredUTF8Locale(user);
  EXPECT_TRUE(LocaleEnv::installed(preferred) || preferred == "C.UTF-8");
  EXPECT_EQ(LocaleEnv::candidates(user), (QStringList{"pt_BR.UTF-8", "en_US.UTF-8", "C.UTF-8"}));

  using Env = QMap<QString, QString>;
  struct Case {
    const char* what;
    Env given;
    Env expected;
  };
  const std::vector<Case> cases = {
      {"installed UTF-8 LANG kept", {{"LANG", "C.UTF-8"}}, {{"LANG", "C.UTF-8"}}},
      {"LC_ALL decides over LANG",
       {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
       {{"LC_ALL", preferred}, {"LANG", preferred}}},
      {"LC_CTYPE replaced only where present",
       {{"LC_CTYPE", "POSIX"}},
       {{"LC_CTYPE", preferred}, {"LANG", preferred}}},
      {"empty value decides", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, {{"LC_ALL", preferred}, {"LANG", preferred}}},
      {"uninstalled UTF-8 replaced", {{"LANG", "xx_YY.UTF-8"}}, {{"LANG", preferred}}},
      {"empty environment gets LANG", {}, {{"LANG", preferred}}},
      {"other keys untouched", {{"LANG", "C"}, {"TERM", "xterm"}}, {{"LANG", preferred}, {"TERM", "xterm"}}},
  };
  for (const auto& c : cases) {
    Env env = c.given;
    LocaleEnv::ensureUTF8(env, user);
    EXPECT_EQ(env, c.expected) << c.what;
  }
}

}  // namespace
