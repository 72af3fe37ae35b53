#include "catalog/session_summary.h"

#include <QSet>
#include <algorithm>

QStringList SessionSummary::mcpServers() const {
  QSet<QString> names;
  for (auto it = mcpCalls.constBegin(); it != mcpCalls.constEnd(); ++it) {
    // Everything after the five characters of "mcp__", up to the next "__".
    const QString rest = it.key().mid(5);
    const QString server = rest.left(rest.indexOf(QStringLiteral("__")));
    if (!server.isEmpty()) names.insert(server);
  }
  QStringList sorted(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}
