#include "usage_lines.h"

#include <QJsonDocument>

#include "support/test_env.h"

namespace usagelines {
namespace {

QByteArray jsonLine(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }

}  // namespace

QByteArray assistant(const Turn& t) {
  QJsonObject usage{{"input_tokens", double(t.input)},
                    {"output_tokens", double(t.output)},
                    {"cache_read_input_tokens", double(t.cacheRead)},
                    {"cache_creation_input_tokens", double(t.cacheWrite5m + t.cacheWrite1h)},
                    {"cache_creation", QJsonObject{{"ephemeral_5m_input_tokens", double(t.cacheWrite5m)},
                                                   {"ephemeral_1h_input_tokens", double(t.cacheWrite1h)}}}};
  if (t.speed) usage.insert("speed", *t.speed);
  QJsonObject message{{"model", t.model}, {"usage", usage}, {"role", "assistant"}};
  if (t.messageId) message.insert("id", *t.messageId);
  message.insert("content", t.content.isEmpty() ? QJsonArray{QJsonObject{{"type", "text"}, {"text", "ok"}}} : t.content);
  QJsonObject line{{"type", t.type}, {"timestamp", t.timestamp}, {"message", message}, {"isSidechain", t.sidechain}};
  if (t.requestId) line.insert("requestId", *t.requestId);
  if (t.cwd) line.insert("cwd", *t.cwd);
  if (t.effort) line.insert("effort", *t.effort);
  if (t.skill) line.insert("attributionSkill", *t.skill);
  if (t.agent) line.insert("attributionAgent", *t.agent);
  return jsonLine(line);
}

QJsonObject toolUse(const QString& id, const QString& name) {
  return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", QJsonObject{{"q", "x"}}}};
}

QByteArray toolResult(const QString& timestamp, const QString& toolUseId, const QString& result) {
  const QJsonObject block{{"type", "tool_result"}, {"tool_use_id", toolUseId}, {"content", result}};
  return jsonLine({{"type", "user"},
                   {"timestamp", timestamp},
                   {"message", QJsonObject{{"role", "user"}, {"content", QJsonArray{block}}}},
                   {"toolUseResult", result}});
}

QByteArray apiError(const QString& timestamp, const QString& text) {
  const QJsonObject message{{"model", "<synthetic>"},
                            {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}};
  return jsonLine({{"type", "assistant"}, {"timestamp", timestamp}, {"isApiErrorMessage", true}, {"message", message}});
}

QByteArray titleLine(const QString& title) { return jsonLine({{"type", "ai-title"}, {"aiTitle", title}}); }
QByteArray slugLine(const QString& slug) { return jsonLine({{"type", "user"}, {"slug", slug}}); }
QByteArray trackingLine(const QString& path) {
  return jsonLine({{"type", "file-history-snapshot"}, {"trackingPath", path}});
}

QString iso(const QDateTime& at) { return at.toUTC().toString(Qt::ISODateWithMs); }

QString projects() { return testenv::home() + QStringLiteral("/.claude/projects"); }
QString transcript(const QString& folder, const QString& name) {
  return projects() + QLatin1Char('/') + folder + QLatin1Char('/') + name;
}

}  // namespace usagelines
