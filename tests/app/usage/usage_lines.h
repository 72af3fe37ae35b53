// Transcript lines for the usage tests, in the agent's JSONL format, and the tree they go in.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace usagelines {

struct Turn {
  QString timestamp = QStringLiteral("2026-01-10T10:00:00.000Z");
  std::optional<QString> requestId = QStringLiteral("req_1");
  std::optional<QString> messageId = QStringLiteral("msg_1");
  QString model = QStringLiteral("claude-opus-4-5-20251101");
  qint64 input = 1000;
  qint64 output = 100;
  qint64 cacheRead = 10000;
  qint64 cacheWrite5m = 2000;
  qint64 cacheWrite1h = 0;
  std::optional<QString> speed;  // "usage.speed"
  std::optional<QString> cwd;
  bool sidechain = false;
  std::optional<QString> effort;
  std::optional<QString> skill;
  std::optional<QString> agent;
  QJsonArray content;  // message.content blocks
  QString type = QStringLiteral("assistant");
};

QByteArray assistant(const Turn& turn);
QJsonObject toolUse(const QString& id, const QString& name);
// A user line holding a tool_result for `toolUseId` and a string "toolUseResult" of `result`.
QByteArray toolResult(const QString& timestamp, const QString& toolUseId, const QString& result);
QByteArray apiError(const QString& timestamp, const QString& text);
QByteArray titleLine(const QString& title);
QByteArray slugLine(const QString& slug);
QByteArray trackingLine(const QString& path);

// ISO text of `at` with milliseconds and a Z.
QString iso(const QDateTime& at);

// ~/.claude/projects of the test's HOME, and a transcript path inside it.
QString projects();
QString transcript(const QString& folder, const QString& name);

}  // namespace usagelines
