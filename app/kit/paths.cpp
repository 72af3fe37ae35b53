#include "kit/paths.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/text/native_name.h"

namespace Paths {
namespace {

QString passwdHome(const QByteArray& user) {
  struct passwd* pw = user.isEmpty() ? getpwuid(getuid()) : getpwnam(user.constData());
  return pw && pw->pw_dir ? QFile::decodeName(pw->pw_dir) : QString();
}

}  // namespace

QString home() {
  const QString fromEnv = qEnvironmentVariable("HOME");
  if (!fromEnv.isEmpty()) return fromEnv;
  return passwdHome({});
}

QString stateDirectory() { return QDir(home()).filePath(QStringLiteral(".ambrel")); }

QString stateFile(const QString& name) { return QDir(stateDirectory()).filePath(name); }

bool makePrivateDirectory(const QString& path) {
  if (path.isEmpty()) return false;
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  QFileInfo info(clean);
  if (info.isDir()) return true;
  if (info.exists()) return false;
  const QString parent = QFileInfo(clean).path();
  if (parent != clean && !makePrivateDirectory(parent)) return false;
  const QByteArray bytes = QFile::encodeName(clean);
  if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST) return false;
  return QFileInfo(clean).isDir();
}

bool ensureStateDirectory() {
  const QString dir = stateDirectory();
  if (!makePrivateDirectory(dir)) return false;
  const QByteArray bytes = QFile::encodeName(dir);
  struct stat st{};
  if (::lstat(bytes.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & 0777) != 0700) ::chmod(bytes.constData(), 0700);
  return true;
}

QString expandTilde(const QString& path) {
  if (!path.startsWith(QLatin1Char('~'))) return path;
  const qsizetype slash = path.indexOf(QLatin1Char('/'));
  const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
  const QString base = user.isEmpty() ? home() : passwdHome(user.toLocal8Bit());
  if (base.isEmpty()) return path;
  return slash < 0 ? base : base + path.mid(slash);
}

QString tildeShortened(const QString& path) {
  const QString h = QDir::cleanPath(home());
  if (h.isEmpty() || h == QLatin1String("/")) return path;
  if (path == h) return QStringLiteral("~");
  if (path.startsWith(h + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(h.size());
  return path;
}

QString lastPathComponent(const QString& path) {
  if (path.isEmpty()) return path;
  qsizetype end = path.size();
  while (end > 0 && path[end - 1] == QLatin1Char('/')) --end;
  if (end == 0) return QStringLiteral("/");
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
  return path.mid(slash + 1, end - slash - 1);
}

namespace {

// realpath(3) on the name's own bytes, so names that are not UTF-8 resolve too.
std::optional<QString> realPathOfName(const QString& path) {
  char* resolved = ::realpath(NativeName::encode(path).constData(), nullptr);
  if (!resolved) return std::nullopt;
  QString text = NativeName::decode(QByteArray(resolved));
  ::free(resolved);
  return text;
}

}  // namespace

QString canonical(const QString& path) {
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (const auto resolved = realPathOfName(clean)) return *resolved;
  // Missing: resolve the longest prefix that exists and keep the rest as written, so that a
  // folder that is gone still has the text it had under a symbolically linked parent.
  for (qsizetype slash = clean.lastIndexOf(QLatin1Char('/')); slash > 0;
       slash = clean.lastIndexOf(QLatin1Char('/'), slash - 1)) {
    const auto prefix = realPathOfName(clean.left(slash));
    if (!prefix) continue;
    return (*prefix == QLatin1String("/") ? QString() : *prefix) + clean.mid(slash);
  }
  return clean;
}

std::optional<QString> relativeInside(const QString& path, const QString& folder) {
  if (path == folder) return QString();
  const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  if (!path.startsWith(base)) return std::nullopt;
  return path.mid(base.size());
}

bool sameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

}  // namespace Paths
