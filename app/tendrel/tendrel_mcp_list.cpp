#include "tendrel/tendrel_mcp_list.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "kit/bounded_file.h"
#include "kit/text/text_lines.h"

namespace TendrelMcpSpawn {
namespace {

constexpr qint64 kNeedsAuthCacheLimit = 1024 * 1024;

}  // namespace

std::optional<QString> extractURL(const QString& text) {
  const qsizetype start = text.indexOf(QLatin1String("https://"));
  if (start < 0) return std::nullopt;
  qsizetype end = start;
  while (end < text.size() && !text.at(end).isSpace()) ++end;
  return text.mid(start, end - start);
}

QList<McpListEntry> parseMcpList(const QString& output) {
  static const QRegularExpression newlines(QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
  QList<McpListEntry> entries;
  for (const QString& raw : output.split(newlines)) {
    const QString line = TextLines::trimSpacesAndTabs(raw);
    if (line.isEmpty() || line.startsWith(QLatin1String("Checking"))) continue;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    McpListEntry entry;
    entry.name = line.left(colon).trimmed();
    if (entry.name.isEmpty()) continue;
    const QString rest = line.mid(colon + 1);
    entry.disabled = rest.contains(QLatin1String("Disabled")) || rest.contains(QChar(0x2298));
    entry.connected = rest.contains(QLatin1String("Connected")) || rest.contains(QChar(0x2714));
    entry.needsAuth = rest.contains(QLatin1String("Needs authentication"));
    entry.pendingApproval = rest.contains(QLatin1String("Pending")) || rest.contains(QChar(0x23F8));
    entry.url = extractURL(rest);
    entries.append(entry);
  }
  return entries;
}

QMap<QString, QString> parseConnectorIdCache(const QByteArray& bytes) {
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  QMap<QString, QString> ids;
  for (auto it = root.begin(); it != root.end(); ++it) {
    const QJsonValue id = it.value().toObject().value(QLatin1String("id"));
    if (id.isString()) ids.insert(it.key(), id.toString());
  }
  return ids;
}

QMap<QString, QString> loadConnectorIdCache(const QString& path) {
  const auto bytes = BoundedFile::read(path, kNeedsAuthCacheLimit);
  return bytes ? parseConnectorIdCache(*bytes) : QMap<QString, QString>{};
}

}  // namespace TendrelMcpSpawn
