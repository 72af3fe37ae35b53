// The complete set of MCP servers a supervised card's agent may load in a folder, for
// "--strict-mcp-config": the app's own helper under "ambrel", the servers the agent's user
// configuration declares for the folder, less every switched-off server. This first form leaves
// the account's connectors out; the supervisor adds them from the listing output.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace TendrelMcpSpawn {

struct Result {
  QJsonObject servers;
  QStringList included;  // sorted
  QStringList omitted;   // sorted
};

// None when `disabled` is empty. `declared` none: read from ~/.claude.json ("mcpServers" and
// the folder's project entry).
std::optional<Result> build(const QString& cwd, const QStringList& disabled, const QJsonObject& ambrel,
                            const std::optional<QJsonObject>& declared,
                            const std::optional<QString>& mcpListOutput,
                            const std::optional<QMap<QString, QString>>& connectorIds);

// The servers ~/.claude.json declares for a folder: user-wide first, the folder's project over it.
QJsonObject declaredServers(const QString& cwd);

}  // namespace TendrelMcpSpawn
