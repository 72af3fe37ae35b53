#include "card/mcp_config_file.h"

#include <QFile>
#include <QUuid>

#include "kit/atomic_file_writer.h"
#include "kit/debug_log.h"
#include "kit/paths.h"

QString McpConfigFile::folder() { return Paths::stateFile(QStringLiteral("mcp")); }

QStringList McpConfigFile::externalise(const QStringList& args) {
  const qsizetype flag = args.indexOf(QStringLiteral("--mcp-config"));
  if (flag < 0 || flag + 1 >= args.size()) return args;
  remove();
  QStringList result = args;
  const QString target = folder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json");
  QString error;
  if (!Paths::ensureStateDirectory() || !Paths::makePrivateDirectory(folder()) ||
      !AtomicFileWriter::write(target, args.at(flag + 1).toUtf8(), &error)) {
    DebugLog::event(QStringLiteral("mcp_config_file_failed"), {{QStringLiteral("error"), error}});
    result.remove(flag, 2);
    return result;
  }
  path_ = target;
  result[flag + 1] = target;
  return result;
}

void McpConfigFile::remove() {
  if (path_.isEmpty()) return;
  QFile::remove(path_);
  path_.clear();
}
