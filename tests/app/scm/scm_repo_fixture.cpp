#include "scm_repo_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

#include "kit/process/child_process.h"
#include "kit/text/native_name.h"
#include "worktrees/git_tool_runner.h"

namespace scmtest {

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds deadline) {
  QDeadlineTimer timer(deadline);
  while (!holds()) {
    if (timer.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

QStringList pathsOf(const QList<GitFileStatus>& rows) {
  QStringList paths;
  for (const GitFileStatus& row : rows) paths.append(row.relativePath);
  return paths;
}

QByteArray git(const QString& folder, const QList<QByteArray>& arguments, bool allowFailure) {
  ChildProcess::Options options;
  options.program = QStringLiteral("/usr/bin/git");
  options.arguments = {QStringLiteral("-C"), folder};
  for (const QByteArray& argument : arguments) options.arguments.append(NativeName::decode(argument));
  QMap<QString, QString> environment;
  for (const QString& entry : QProcess::systemEnvironment()) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals > 0) environment.insert(entry.left(equals), entry.mid(equals + 1));
  }
  environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
  for (const char* role : {"AUTHOR", "COMMITTER"}) {
    environment.insert(QStringLiteral("GIT_%1_NAME").arg(QLatin1String(role)), QStringLiteral("Test"));
    environment.insert(QStringLiteral("GIT_%1_EMAIL").arg(QLatin1String(role)), QStringLiteral("test@example.invalid"));
  }
  options.environment = environment;
  options.timeout = std::chrono::milliseconds(60000);
  const ChildProcess::Result result = ChildProcess::run(options);
  if (!allowFailure && !result.ok())
    ADD_FAILURE() << "git " << options.arguments.join(QLatin1Char(' ')).toStdString() << " failed: "
                  << result.standardError.toStdString();
  return result.standardOutput;
}

void writeBytes(const QByteArray& path, const QByteArray& content) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash > 0) QDir().mkpath(NativeName::decode(path.left(slash)));
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path.toStdString();
  ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
  ::close(fd);
}

void writeAged(const QByteArray& path, const QByteArray& content) {
  writeBytes(path, content);
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0) << path.toStdString();
}

QByteArray readBytes(const QByteArray& path) {
  QByteArray content;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, n);
  ::close(fd);
  return content;
}

ScmRepo::ScmRepo() { root_ = QDir(dir_.path()).canonicalPath(); }

QString ScmRepo::makeRepo(const QString& relative, const QList<std::pair<QByteArray, QByteArray>>& files) const {
  const QString repo = path(relative);
  QDir().mkpath(repo);
  git(repo, {"init", "-q", "-b", "main"});
  for (const auto& [name, content] : files) writeBytes(NativeName::encode(repo) + '/' + name, content);
  git(repo, {"add", "-A"});
  git(repo, {"commit", "-q", "--allow-empty", "-m", "base"});
  return repo;
}

QString ScmRepo::addSubmodule(const QString& superproject, const QString& path, const QString& origin) {
  git(superproject, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", origin.toUtf8(), path.toUtf8()});
  git(superproject, {"-c", "protocol.file.allow=always", "submodule", "update", "-q", "--init", "--recursive"});
  git(superproject, {"commit", "-q", "-m", "submodule " + path.toUtf8()});
  return superproject + QLatin1Char('/') + path;
}

QString ScmRepo::makeEveryCaseRepo(const QString& relative) const {
  const QList<QByteArray> modified{"*", "A.txt", "a.txt", "b.txt", "qu\"ote.txt", "new\nline.txt", "caf\xc3\xa9.txt",
                                   "caf\xe9.txt", "caf\xe8.txt"};
  QList<std::pair<QByteArray, QByteArray>> base{{"c.txt", "base\n"},   {"old name.txt", "old\n"}, {"mm.txt", "mm\n"},
                                                {"del.txt", "del\n"},  {"orig.txt", "orig\n"}};
  for (const QByteArray& name : modified) base.append({name, "before\n"});
  const QString repo = makeRepo(relative, base);
  const QByteArray at = NativeName::encode(repo) + '/';
  git(repo, {"checkout", "-q", "-b", "other"});
  writeBytes(at + "c.txt", "theirs\n");
  writeBytes(at + "both.txt", "theirs both\n");
  git(repo, {"add", "-A"});
  git(repo, {"commit", "-q", "-m", "theirs"});
  git(repo, {"checkout", "-q", "main"});
  writeBytes(at + "c.txt", "ours\n");
  writeBytes(at + "both.txt", "ours both\n");
  git(repo, {"add", "-A"});
  git(repo, {"commit", "-q", "-m", "ours"});
  git(repo, {"merge", "-q", "other"}, true);  // stops at the two conflicts
  git(repo, {"mv", "old name.txt", "new -> name.txt"});
  writeBytes(at + "mm.txt", "mm staged\n");
  git(repo, {"add", "mm.txt"});
  writeBytes(at + "mm.txt", "mm staged and changed\n");
  writeBytes(at + "added.txt", "added\n");
  git(repo, {"add", "added.txt"});
  ::unlink((at + "del.txt").constData());
  ::rename((at + "orig.txt").constData(), (at + "moved.txt").constData());
  git(repo, {"add", "-N", "moved.txt"});
  for (const QByteArray& name : modified) writeBytes(at + name, "after\n");
  writeBytes(at + "build2/out.bin", "untracked\n");
  writeBytes(at + "my file.txt", "untracked\n");
  return repo;
}

GitWrapper::GitWrapper(const QString& folder) : folder_(folder) {
  QDir().mkpath(folder_);
  const QByteArray script =
      "#!/bin/sh\n"
      "dir=\"$(dirname \"$0\")\"\n"
      "held=\"$dir/held.$$\"\n"
      "{ for a in \"$@\"; do printf '%s\\036' \"$a\"; done; printf '\\035'; } > \"$held\"\n"
      "while [ -e \"$dir/hold\" ]; do sleep 0.02; done\n"
      // One write a record: runs let go together would otherwise interleave their arguments.
      "cat \"$held\" >> \"$dir/runs.log\"\n"
      "rm -f \"$held\"\n"
      "if [ -e \"$dir/fail\" ]; then echo 'fatal: cannot change to the worktree' >&2; exit 128; fi\n"
      "exec /usr/bin/git \"$@\"\n";
  writeBytes(NativeName::encode(program()), script);
  QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  GitWorktrees::setGitPath(program());
}

GitWrapper::~GitWrapper() {
  setHold(false);
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
}

namespace {

// One run's record: each argument followed by a separator.
QStringList recordArguments(const QByteArray& record) {
  QStringList arguments;
  for (const QByteArray& argument : record.split('\x1e'))
    arguments.append(NativeName::decode(argument));
  arguments.removeLast();  // after the last separator
  return arguments;
}

}  // namespace

QList<QStringList> GitWrapper::runs() const {
  QList<QStringList> all;
  const QByteArray log = readBytes(NativeName::encode(folder_ + QStringLiteral("/runs.log")));
  for (const QByteArray& record : log.split('\x1d'))
    if (!record.isEmpty()) all.append(recordArguments(record));
  return all;
}

int GitWrapper::runsWith(const QString& argument) const {
  int count = 0;
  for (const QStringList& run : runs()) count += run.contains(argument) ? 1 : 0;
  return count;
}

void GitWrapper::setHold(bool hold) const {
  const QString file = folder_ + QStringLiteral("/hold");
  if (hold) writeBytes(NativeName::encode(file), "");
  else QFile::remove(file);
}

void GitWrapper::setFail(bool fail) const {
  const QString file = folder_ + QStringLiteral("/fail");
  if (fail) writeBytes(NativeName::encode(file), "");
  else QFile::remove(file);
}

int GitWrapper::held() const {
  return static_cast<int>(QDir(folder_).entryList({QStringLiteral("held.*")}, QDir::Files).size());
}

int GitWrapper::heldWith(const QString& argument) const {
  int count = 0;
  const QDir folder(folder_);
  for (const QString& name : folder.entryList({QStringLiteral("held.*")}, QDir::Files))
    count += recordArguments(readBytes(NativeName::encode(folder.filePath(name)))).contains(argument) ? 1 : 0;
  return count;
}

}  // namespace scmtest
