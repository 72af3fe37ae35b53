// The complete set of MCP servers a supervised card's agent may load in a folder, for
// "--strict-mcp-config": the user's own servers, the folder's servers that the agent or the user
// approved, the account's connected cloud connectors, less every switched-off server, and the
// app's own helper under "ambrel", which nothing can replace.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "tendrel/tendrel_mcp_list.h"

namespace TendrelMcpSpawn {

// A folder server left out until it is approved: the sheet shows it and stores its digest.
struct AwaitingApproval {
  QString name;
  QString file;         // the file that declares it
  QString digest;       // approvalDigest of its entry
  QString commandLine;  // its command and arguments, or its address
  bool operator==(const AwaitingApproval&) const = default;
};

struct Result {
  QJsonObject servers;
  QStringList included;  // sorted
  QStringList omitted;   // the disabled names no trusted declaration has, sorted
  QList<AwaitingApproval> awaitingApproval;
};

// The servers the folder may load and the folder servers still waiting for approval.
struct Declared {
  QJsonObject servers;
  QList<AwaitingApproval> awaitingApproval;
};

// None when `disabled` is empty. `declared` none: read with loadDeclared, judged against the
// listing. Never touches the network: without `connectorIds` only the needs-auth cache counts.
std::optional<Result> build(const QString& cwd, const QStringList& disabled, const QJsonObject& ambrel,
                            const std::optional<QJsonObject>& declared,
                            const std::optional<QString>& mcpListOutput,
                            const std::optional<QMap<QString, QString>>& connectorIds);

// Lowest first: ~/.claude.json's "mcpServers", <cwd>/.mcp.json, the folder's "projects" entry
// of ~/.claude.json, <cwd>/.claude/settings.local.json. An entry from a file inside the folder
// counts only when the agent's listing shows it approved or the user approved this exact entry;
// "ambrel" is never taken from any file.
Declared loadDeclared(const QString& cwd, const QString& claudeJsonPath, const QString& mcpListOutput);

// The lowercase hex SHA-256 of the compact, key-sorted JSON {name: entry}.
QString approvalDigest(const QString& name, const QJsonObject& entry);
// Stores the user's approval of the folder server `name` with this digest.
void approve(const QString& folder, const QString& name, const QString& digest);
QString approvalKey(const QString& folder, const QString& name);

QString claudeJsonPath();
QString needsAuthCachePath();

}  // namespace TendrelMcpSpawn
