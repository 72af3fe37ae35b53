// Any bytes as the agent's "mcp list" output, a needs-auth cache, a folder's .mcp.json and the
// recorder's marker: nothing crashes or hangs, and the server set always holds the helper, once.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "tendrel/tendrel_mcp_spawn.h"
#include "tendrel/tendrel_recorder.h"

namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir root;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = QString::fromUtf8(bytes);

  TendrelMcpSpawn::parseMcpList(text);
  TendrelMcpSpawn::parseConnectorIdCache(bytes);

  const QString folder = root.filePath(QStringLiteral("project"));
  QDir().mkpath(folder);
  writeAll(folder + QStringLiteral("/.mcp.json"), bytes);
  const QJsonObject helper{{QStringLiteral("command"), QStringLiteral("ferrule")}};
  const auto result = TendrelMcpSpawn::build(folder, {QStringLiteral("a")}, helper, std::nullopt, text,
                                             TendrelMcpSpawn::parseConnectorIdCache(bytes));
  if (!result || result->servers.value(QStringLiteral("ambrel")).toObject() != helper ||
      result->included.count(QStringLiteral("ambrel")) != 1)
    std::abort();

  const QString records = root.filePath(QStringLiteral("tendrel"));
  QDir().mkpath(records);
  writeAll(records + QStringLiteral("/last-recorded"), bytes);
  TendrelRecorder recorder(records);
  recorder.loadMarker();
  return 0;
}
