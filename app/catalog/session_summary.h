// The accounting of one agent session as its transcripts show it: a snapshot computed from the
// usage history, never persisted. Identified by its session id.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog/session_slice.h"

struct SessionSummary {
  QString sessionId;
  QString cwd;
  QString projectLabel;
  std::optional<QString> title;
  std::optional<QString> name;  // the last name its agent ran under: its card's (`--name`) or a rename
  std::optional<QString> slug;
  QDateTime firstAt;
  QDateTime lastAt;
  qint64 turns = 0;
  qint64 tokens = 0;
  qint64 output = 0;
  qint64 cacheRead = 0;
  std::optional<double> cost;
  std::optional<double> costWithoutCache;
  QList<SessionSlice> byModel;
  QList<SessionSlice> bySkill;
  QList<SessionSlice> byAgent;
  QMap<QString, qint64> mcpCalls;
  qint64 mcpResultChars = 0;
  QMap<QString, qint64> filesTouched;
  QMap<QString, qint64> byEffort;
  qint64 subagentTurns = 0;
  std::optional<double> subagentCost;

  const QString& id() const { return sessionId; }
  // The distinct MCP server names behind mcpCalls ("mcp__alpha__read" -> "alpha"), sorted.
  QStringList mcpServers() const;

  bool operator==(const SessionSummary&) const = default;
};
