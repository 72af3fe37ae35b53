// One live session's token tally for the token race: every counted assistant message of the
// session and its sub-agents, and the time of the latest. JSON keys "tokens" and "lastAt".
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <optional>

struct SessionTokens {
  qint64 tokens = 0;
  std::optional<QDateTime> lastAt;

  bool operator==(const SessionTokens&) const = default;

  // "lastAt" in ISO-8601 UTC with milliseconds; left out when absent.
  QJsonObject toJson() const;
  static std::optional<SessionTokens> fromJson(const QJsonObject& object);
};
