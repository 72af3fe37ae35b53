#include "bridge/launch/channel_launch_script.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "kit/text/shell_words.h"

namespace {

QString launchBase() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QStringLiteral("/ambrel/launch");
  return Paths::stateDirectory() + QStringLiteral("/launch");
}

// A real folder (not a link) of this user with mode 0700, tightened when it was looser.
bool isPrivateFolder(const QString& path) {
  struct stat info {};
  const QByteArray native = NativeName::encode(path);
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
  return true;
}

bool writeScriptBytes(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

namespace ChannelLaunchScript {

Texts localizedTexts() {
  return {localized(QStringLiteral("Folder Not Found")), localized(QStringLiteral("Session Title")),
          localized(QStringLiteral("Keep Window Open"))};
}

QString compose(const QString& folder, const QString& helperPath, const Texts& texts,
                const QStringList& agentArguments) {
  QString launcher = QStringLiteral("exec %1 launch").arg(ShellWords::quote(helperPath));
  for (const QString& argument : agentArguments) launcher += u' ' + ShellWords::quote(argument);
  const QString q = ShellWords::quote(folder);
  return QStringLiteral("#!/bin/bash\n") + QStringLiteral("rm -f -- \"$0\"\n") +
         QStringLiteral("cd -- %1 || { printf '%s %s\\n' %2 %1; exit 1; }\n").arg(q, ShellWords::quote(texts.folderNotFound)) +
         QStringLiteral("printf '%s %s ==\\n' %1 %2\n")
             .arg(ShellWords::quote(texts.sessionTitle), ShellWords::quote(Paths::lastPathComponent(folder))) +
         QStringLiteral("printf '%s\\n' %1\n").arg(ShellWords::quote(texts.keepWindowOpen)) +
         QStringLiteral("echo\n") + launcher;
}

std::optional<QString> launchFolder() {
  const QString folder = launchBase();
  if (!Paths::makePrivateDirectory(folder) || !isPrivateFolder(folder)) return std::nullopt;
  return folder;
}

std::optional<QString> write(const QString& script) {
  const std::optional<QString> folder = launchFolder();
  if (!folder) return std::nullopt;
  QByteArray path = NativeName::encode(*folder + QStringLiteral("/ambrel-claude-XXXXXX"));
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const bool ok = ::fchmod(fd, 0700) == 0 && writeScriptBytes(fd, script.toUtf8());
  const bool closed = ::close(fd) == 0;
  if (!ok || !closed) {
    ::unlink(path.constData());
    return std::nullopt;
  }
  return NativeName::decode(path);
}

}  // namespace ChannelLaunchScript
