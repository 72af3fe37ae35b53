#include "kit/debug_log.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/guarded_append.h"
#include "kit/paths.h"

namespace DebugLog {
namespace {

std::mutex g_logMutex;
std::function<QString(const QString&)> g_filter;

QString quoted(const QString& value) {
  QString out;
  out.reserve(value.size() + 2);
  out += QLatin1Char('"');
  for (QChar c : value) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
      out += c;
    } else if (c == QLatin1Char('\n')) {
      out += QLatin1String("\\n");
    } else if (c == QLatin1Char('\r')) {
      out += QLatin1String("\\r");
    } else if (c == QLatin1Char('\t')) {
      out += QLatin1String("\\t");
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  out += QLatin1Char('"');
  return out;
}

}  // namespace

QString logDirectory() {
  const QString fromEnv = qEnvironmentVariable("AMBREL_LOG_DIR");
  if (!fromEnv.isEmpty()) return Paths::expandTilde(fromEnv);
  return QDir(Paths::home()).filePath(QStringLiteral(".ambrel/logs"));
}

QString logFile() { return QDir(logDirectory()).filePath(QStringLiteral("debug.log")); }

QString formatFields(const QString& name, const Fields& fields) {
  std::function<QString(const QString&)> filter;
  {
    std::lock_guard lock(g_logMutex);
    filter = g_filter;
  }
  QString line = name;
  for (const auto& [key, value] : fields) {
    const QString shown = value.isEmpty() ? QStringLiteral("-") : (filter ? filter(value) : value);
    line += QLatin1Char(' ') + key + QLatin1Char('=') + quoted(shown);
  }
  return line;
}

void event(const QString& name, const Fields& fields) {
  const QString body = formatFields(name, fields);
  const QByteArray line =
      (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + body +
       QLatin1Char('\n'))
          .toUtf8();
  const QString dir = logDirectory();
  std::lock_guard lock(g_logMutex);
  if (!Paths::makePrivateDirectory(dir)) return;
  const QByteArray path = QFile::encodeName(QDir(dir).filePath(QStringLiteral("debug.log")));
  const int fd = GuardedAppend::open(path, O_WRONLY);
  if (fd < 0) {
    // A link or foreign file at the log's path is never written through; the user hears once.
    static bool told = false;
    if (!told) {
      told = true;
      std::fprintf(stderr, "ambrel: debug log %s refused (%s); this line goes here instead\n%s",
                   path.constData(), std::strerror(errno), line.constData());
    }
    return;
  }
  qsizetype written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(fd, line.constData() + written, static_cast<size_t>(line.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  ::close(fd);
}

void setFieldFilter(std::function<QString(const QString&)> filter) {
  std::lock_guard lock(g_logMutex);
  g_filter = std::move(filter);
}

}  // namespace DebugLog
