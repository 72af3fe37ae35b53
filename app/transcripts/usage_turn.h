// One priced assistant message of the agent's transcripts: an in-memory record, never persisted.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct UsageTurn {
  QDateTime at;
  QString model;        // canonical model id
  QString projectPath;  // the line's folder; empty when absent
  qint64 tokens = 0;    // the five counts together; uncached input is tokens less the other four
  qint64 output = 0;
  qint64 cacheRead = 0;
  qint64 cacheWrite5m = 0;
  qint64 cacheWrite1h = 0;
  QString speed = QStringLiteral("standard");  // "usage.speed": "fast" for a fast-mode turn
  std::optional<double> cost;              // USD, at the speed's multiple; none for a model without a price
  std::optional<double> costWithoutCache;  // USD; none likewise
  std::optional<QString> effort;
  bool isSubagent = false;
  QString sessionId;  // the session that owns the transcript file
  QString sourceFile;
  std::optional<QString> skill;
  std::optional<QString> agent;
  QStringList mcpTools;  // MCP tools the message calls, in content order
  std::optional<QString> identity;

  bool operator==(const UsageTurn&) const = default;
};
