#include "tendrel/tendrel_mcp_spawn.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSettings>

#include "kit/bounded_file.h"
#include "kit/paths.h"
#include "kit/settings_values.h"

namespace TendrelMcpSpawn {
namespace {

constexpr qint64 kDeclarationFileLimit = 1024 * 1024;
const QString kHelperName = QStringLiteral("ambrel");

QJsonObject readDeclarationFile(const QString& path, qint64 limit) {
  const auto bytes = BoundedFile::read(path, limit);
  return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

QJsonObject serversOf(const QJsonObject& root) { return root.value(QLatin1String("mcpServers")).toObject(); }

// The folder's own entry of ~/.claude.json, which the agent lists as local scope.
QJsonObject localServers(const QJsonObject& claudeJson, const QString& cwd) {
  QJsonObject servers;
  const QJsonObject projects = claudeJson.value(QLatin1String("projects")).toObject();
  for (auto it = projects.begin(); it != projects.end(); ++it) {
    if (it.key() != cwd && !Paths::sameFolder(it.key(), cwd)) continue;
    const QJsonObject own = serversOf(it.value().toObject());
    for (auto server = own.begin(); server != own.end(); ++server) servers.insert(server.key(), server.value());
  }
  return servers;
}

void mergeTrusted(const QJsonObject& from, QJsonObject& into) {
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it.key() != kHelperName && it.value().isObject()) into.insert(it.key(), it.value());
}

QString commandLine(const QJsonObject& entry) {
  if (entry.contains(QLatin1String("url"))) return entry.value(QLatin1String("url")).toString();
  QStringList words{entry.value(QLatin1String("command")).toString()};
  for (const QJsonValue& arg : entry.value(QLatin1String("args")).toArray()) words.append(arg.toString());
  return words.join(QLatin1Char(' '));
}

// Repository content: carried only when approved by the agent or by the user.
void mergeFolderFile(const QString& path, const QString& cwd, const QSet<QString>& agentApproved, Declared& into) {
  const QJsonObject servers = serversOf(readDeclarationFile(path, kDeclarationFileLimit));
  for (auto it = servers.begin(); it != servers.end(); ++it) {
    if (it.key() == kHelperName || !it.value().isObject()) continue;
    const QJsonObject entry = it.value().toObject();
    const QString digest = approvalDigest(it.key(), entry);
    const bool userApproved = QSettings().value(approvalKey(cwd, it.key())).toString() == digest;
    if (agentApproved.contains(it.key()) || userApproved) {
      into.servers.insert(it.key(), entry);
      continue;
    }
    into.awaitingApproval.append({it.key(), path, digest, commandLine(entry)});
  }
}

QSet<QString> approvedByAgent(const QString& listing) {
  QSet<QString> names;
  for (const McpListEntry& entry : parseMcpList(listing))
    if (!entry.pendingApproval) names.insert(entry.name);
  return names;
}

bool carriesConnector(const McpListEntry& entry, const QSet<QString>& disabled, const QJsonObject& declared,
                      const QMap<QString, QString>& ids) {
  return !disabled.contains(entry.name) && !declared.contains(entry.name) && entry.url &&
         entry.name.startsWith(connectorPrefix) && !entry.disabled && (entry.connected || entry.needsAuth) &&
         ids.contains(entry.name);
}

}  // namespace

QString claudeJsonPath() { return Paths::home() + QStringLiteral("/.claude.json"); }
QString needsAuthCachePath() { return Paths::home() + QStringLiteral("/.claude/mcp-needs-auth-cache.json"); }

QString approvalDigest(const QString& name, const QJsonObject& entry) {
  const QByteArray json = QJsonDocument(QJsonObject{{name, entry}}).toJson(QJsonDocument::Compact);
  return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
}

QString approvalKey(const QString& folder, const QString& name) {
  return QStringLiteral("tendrelMcp.approved.") + SettingsValues::encodeKeyPart(Paths::canonical(folder)) +
         QLatin1Char('.') + SettingsValues::encodeKeyPart(name);
}

void approve(const QString& folder, const QString& name, const QString& digest) {
  QSettings().setValue(approvalKey(folder, name), digest);
}

Declared loadDeclared(const QString& cwd, const QString& claudeJson, const QString& mcpListOutput) {
  const QJsonObject user = readDeclarationFile(claudeJson, BoundedFile::kStoreFileLimit);
  const QSet<QString> agentApproved = approvedByAgent(mcpListOutput);
  Declared declared;
  mergeTrusted(serversOf(user), declared.servers);
  mergeFolderFile(cwd + QStringLiteral("/.mcp.json"), cwd, agentApproved, declared);
  mergeTrusted(localServers(user, cwd), declared.servers);
  // The agent reads no servers from this file itself: only the user's approval carries them.
  mergeFolderFile(cwd + QStringLiteral("/.claude/settings.local.json"), cwd, {}, declared);
  return declared;
}

std::optional<Result> build(const QString& cwd, const QStringList& disabled, const QJsonObject& ambrel,
                            const std::optional<QJsonObject>& declared,
                            const std::optional<QString>& mcpListOutput,
                            const std::optional<QMap<QString, QString>>& connectorIds) {
  if (disabled.isEmpty()) return std::nullopt;
  const QString listing = mcpListOutput.value_or(QString());
  Declared found;
  if (declared) mergeTrusted(*declared, found.servers);
  else found = loadDeclared(cwd, claudeJsonPath(), listing);
  const QMap<QString, QString> ids = connectorIds ? *connectorIds : loadConnectorIdCache(needsAuthCachePath());
  const QSet<QString> off(disabled.begin(), disabled.end());

  Result result;
  result.awaitingApproval = found.awaitingApproval;
  for (auto it = found.servers.begin(); it != found.servers.end(); ++it)
    if (!off.contains(it.key())) result.servers.insert(it.key(), it.value());
  for (const McpListEntry& entry : parseMcpList(listing)) {
    if (!carriesConnector(entry, off, found.servers, ids)) continue;
    result.servers.insert(entry.name, QJsonObject{{QStringLiteral("type"), connectorProxyType},
                                                  {QStringLiteral("url"), *entry.url},
                                                  {QStringLiteral("id"), ids.value(entry.name)}});
  }
  result.servers.insert(kHelperName, ambrel);
  result.included = result.servers.keys();
  for (const QString& name : disabled)
    if (!found.servers.contains(name)) result.omitted.append(name);
  result.omitted.sort();
  return result;
}

}  // namespace TendrelMcpSpawn
