#include "shell/login_item.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "kit/bounded_file.h"
#include "kit/paths.h"

namespace LoginItem {
namespace {

// Far more than any desktop entry holds.
constexpr qint64 kAutostartFileLimit = 64 * 1024;

QString configHome() {
  const QString fromEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) return fromEnv;
  return QDir(Paths::home()).filePath(QStringLiteral(".config"));
}

// Exec keys quote arguments with double quotes: quote, backquote, dollar and backslash are
// escaped for the quoting, then every backslash again for the string value; '%' doubles.
QString quotedExec(const QString& path) {
  QString escaped;
  for (QChar c : path) {
    if (c == QLatin1Char('%')) {
      escaped += QLatin1String("%%");
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      escaped += QLatin1Char('\\');
    escaped += c;
  }
  return QLatin1Char('"') + escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")) + QLatin1Char('"');
}

}  // namespace

QString autostartFile() {
  return QDir(configHome()).filePath(QStringLiteral("autostart/ambrel.desktop"));
}

bool isEnabled() {
  // The autostart folder is the desktop's: a FIFO or a huge file there reads as "not enabled".
  const std::optional<QByteArray> bytes = BoundedFile::read(autostartFile(), kAutostartFileLimit);
  if (!bytes) return false;
  const QList<QByteArray> lines = bytes->split('\n');
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("Hidden=")) return line.mid(7).trimmed() != "true";
  }
  return true;
}

bool setEnabled(bool enabled, const QString& executable) {
  const QString path = autostartFile();
  if (!enabled) {
    if (!QFile::exists(path)) return true;
    return QFile::remove(path);
  }
  if (isEnabled()) return true;
  const QString exe = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Ambrel\n"
                           "Comment=Cockpit for coding-agent sessions\n"
                           "Exec=%1\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n")
                           .arg(quotedExec(exe));
  file.write(text.toUtf8());
  return file.commit() && isEnabled();
}

}  // namespace LoginItem
