#include "tendrel/tendrel_mcp_spawn.h"

#include <QFile>
#include <QJsonDocument>

#include "kit/paths.h"

namespace TendrelMcpSpawn {

QJsonObject declaredServers(const QString& cwd) {
  QFile file(Paths::home() + QStringLiteral("/.claude.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  QJsonObject servers = root.value(QStringLiteral("mcpServers")).toObject();
  const QJsonObject projects = root.value(QStringLiteral("projects")).toObject();
  for (auto it = projects.begin(); it != projects.end(); ++it) {
    if (it.key() != cwd && !Paths::sameFolder(it.key(), cwd)) continue;
    const QJsonObject own = it.value().toObject().value(QStringLiteral("mcpServers")).toObject();
    for (auto server = own.begin(); server != own.end(); ++server) servers.insert(server.key(), server.value());
  }
  return servers;
}

std::optional<Result> build(const QString& cwd, const QStringList& disabled, const QJsonObject& ambrel,
                            const std::optional<QJsonObject>& declared,
                            const std::optional<QString>& /*mcpListOutput*/,
                            const std::optional<QMap<QString, QString>>& /*connectorIds*/) {
  if (disabled.isEmpty()) return std::nullopt;
  const QJsonObject candidates = declared ? *declared : declaredServers(cwd);
  Result result;
  for (auto it = candidates.begin(); it != candidates.end(); ++it) {
    if (it.key() == QLatin1String("ambrel")) continue;
    if (disabled.contains(it.key())) {
      result.omitted.append(it.key());
    } else if (it.value().isObject()) {
      result.servers.insert(it.key(), it.value());
      result.included.append(it.key());
    }
  }
  result.servers.insert(QStringLiteral("ambrel"), ambrel);
  result.included.append(QStringLiteral("ambrel"));
  result.included.sort();
  result.omitted.sort();
  return result;
}

}  // namespace TendrelMcpSpawn
