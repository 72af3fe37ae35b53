// The agent's MCP server listing ("mcp list") read line by line, and the needs-auth cache that
// holds the ids of the account's cloud connectors.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace TendrelMcpSpawn {

// How the agent lists the account's cloud connectors: a name prefix and the proxy transport.
inline const QString connectorPrefix = QStringLiteral("claude.ai ");
inline const QString connectorProxyType = QStringLiteral("claudeai-proxy");

struct McpListEntry {
  QString name;
  std::optional<QString> url;
  bool connected = false;
  bool disabled = false;
  bool needsAuth = false;
  bool pendingApproval = false;  // a project server the agent has not been allowed to load yet
  bool operator==(const McpListEntry&) const = default;
};

// One entry per line that names a server before its first colon, in line order; blank lines and
// "Checking…" lines are skipped.
QList<McpListEntry> parseMcpList(const QString& output);
// The first "https://" address of the text, up to the first white space.
std::optional<QString> extractURL(const QString& text);

// Server name to connector id from the agent's needs-auth cache (members whose value is an object
// with a string "id"); empty when the file is missing, not a regular file or malformed.
QMap<QString, QString> loadConnectorIdCache(const QString& path);
QMap<QString, QString> parseConnectorIdCache(const QByteArray& bytes);

}  // namespace TendrelMcpSpawn
