#include "support/messages_stand_in.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <atomic>

namespace {

QByteArray sseEvent(const char* name, const QJsonObject& data) {
  return QByteArray("event: ") + name + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) +
         "\n\n";
}

QJsonArray blocksOf(const QJsonObject& message) { return message.value(QStringLiteral("content")).toArray(); }

bool isToolResult(const QJsonValue& block) {
  return block.toObject().value(QStringLiteral("type")).toString() == QLatin1String("tool_result");
}

// Whether the conversation's last turn (the agent interleaves "system" entries) is a tool result.
bool carriesToolResult(const QJsonObject& body) {
  const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
  for (qsizetype i = messages.size() - 1; i >= 0; --i) {
    const QJsonObject message = messages.at(i).toObject();
    const QString role = message.value(QStringLiteral("role")).toString();
    if (role == QLatin1String("system")) continue;
    if (role != QLatin1String("user")) return false;
    const QJsonArray blocks = blocksOf(message);
    return std::any_of(blocks.begin(), blocks.end(), isToolResult);
  }
  return false;
}

bool offersTools(const QJsonObject& body) { return !body.value(QStringLiteral("tools")).toArray().isEmpty(); }

QJsonObject textBlock(const QString& text) {
  return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

}  // namespace

MessagesStandIn::MessagesStandIn(ToolCall call, QObject* parent)
    : QObject(parent), call_(std::move(call)) {
  server_.setHandler([this](const LoopbackHttpServer::Request& request) { return answer(request); });
}

QByteArray MessagesStandIn::streamedMessage(const QJsonArray& blocks, const QString& stopReason, const Usage& u) {
  // Each answer its own message id, as the real API gives: the usage readers count a message once.
  static std::atomic<int> messages{0};
  QJsonObject usage{{QStringLiteral("input_tokens"), double(u.input)},
                    {QStringLiteral("output_tokens"), 1},
                    {QStringLiteral("cache_read_input_tokens"), double(u.cacheRead)},
                    {QStringLiteral("cache_creation_input_tokens"), double(u.cacheWrite5m + u.cacheWrite1h)},
                    {QStringLiteral("cache_creation"),
                     QJsonObject{{QStringLiteral("ephemeral_5m_input_tokens"), double(u.cacheWrite5m)},
                                 {QStringLiteral("ephemeral_1h_input_tokens"), double(u.cacheWrite1h)}}}};
  QJsonObject finalUsage{{QStringLiteral("output_tokens"), double(u.output)}};
  if (!u.speed.isEmpty()) {
    usage.insert(QStringLiteral("speed"), u.speed);
    finalUsage.insert(QStringLiteral("speed"), u.speed);
  }
  QByteArray out = sseEvent("message_start",
                         {{QStringLiteral("type"), QStringLiteral("message_start")},
                          {QStringLiteral("message"),
                           QJsonObject{{QStringLiteral("id"), QStringLiteral("msg_stand_in_%1").arg(++messages)},
                                       {QStringLiteral("type"), QStringLiteral("message")},
                                       {QStringLiteral("role"), QStringLiteral("assistant")},
                                       {QStringLiteral("model"), u.model},
                                       {QStringLiteral("content"), QJsonArray()},
                                       {QStringLiteral("stop_reason"), QJsonValue::Null},
                                       {QStringLiteral("stop_sequence"), QJsonValue::Null},
                                       {QStringLiteral("usage"), usage}}}});
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    const QJsonObject block = blocks.at(i).toObject();
    const bool text = block.value(QStringLiteral("type")).toString() == QLatin1String("text");
    QJsonObject start = text ? textBlock(QString())
                             : QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                                           {QStringLiteral("id"), block.value(QStringLiteral("id"))},
                                           {QStringLiteral("name"), block.value(QStringLiteral("name"))},
                                           {QStringLiteral("input"), QJsonObject()}};
    const QJsonObject delta =
        text ? QJsonObject{{QStringLiteral("type"), QStringLiteral("text_delta")},
                           {QStringLiteral("text"), block.value(QStringLiteral("text"))}}
             : QJsonObject{{QStringLiteral("type"), QStringLiteral("input_json_delta")},
                           {QStringLiteral("partial_json"),
                            QString::fromUtf8(QJsonDocument(block.value(QStringLiteral("input")).toObject())
                                                  .toJson(QJsonDocument::Compact))}};
    out += sseEvent("content_block_start", {{QStringLiteral("type"), QStringLiteral("content_block_start")},
                                         {QStringLiteral("index"), int(i)},
                                         {QStringLiteral("content_block"), start}});
    out += sseEvent("content_block_delta", {{QStringLiteral("type"), QStringLiteral("content_block_delta")},
                                         {QStringLiteral("index"), int(i)},
                                         {QStringLiteral("delta"), delta}});
    out += sseEvent("content_block_stop",
                 {{QStringLiteral("type"), QStringLiteral("content_block_stop")}, {QStringLiteral("index"), int(i)}});
  }
  out += sseEvent("message_delta",
               {{QStringLiteral("type"), QStringLiteral("message_delta")},
                {QStringLiteral("delta"), QJsonObject{{QStringLiteral("stop_reason"), stopReason},
                                                      {QStringLiteral("stop_sequence"), QJsonValue::Null}}},
                {QStringLiteral("usage"), finalUsage}});
  out += sseEvent("message_stop", {{QStringLiteral("type"), QStringLiteral("message_stop")}});
  return out;
}

LoopbackHttpServer::Response MessagesStandIn::answer(const LoopbackHttpServer::Request& request) {
  const QJsonObject body = QJsonDocument::fromJson(request.body).object();
  requests_.append(body);
  if (request.method != "POST" || !request.path.startsWith("/v1/messages"))
    return {404, {}, "not found", 0, false};
  QJsonArray blocks;
  QString stop = QStringLiteral("end_turn");
  int delay = 0;
  if (!offersTools(body)) {
    blocks.append(textBlock(QStringLiteral("ok")));
  } else if (carriesToolResult(body) || call_.name.isEmpty()) {
    blocks.append(textBlock(QString::fromLatin1(closingText)));
    delay = closingDelayMs_;
  } else {
    blocks.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                              {QStringLiteral("id"), QStringLiteral("toolu_stand_in_%1").arg(++toolCalls_)},
                              {QStringLiteral("name"), call_.name},
                              {QStringLiteral("input"), call_.input}});
    stop = QStringLiteral("tool_use");
  }
  return {200, {{"Content-Type", "text/event-stream"}}, streamedMessage(blocks, stop, usage_), delay, false};
}

QList<QJsonObject> MessagesStandIn::turnRequests() const {
  QList<QJsonObject> turns;
  for (const QJsonObject& body : requests_)
    if (offersTools(body)) turns.append(body);
  return turns;
}

QList<QJsonObject> MessagesStandIn::toolResults() const {
  // Every turn request carries the whole conversation again.
  QList<QJsonObject> results;
  QSet<QString> seen;
  for (const QJsonObject& body : turnRequests())
    for (const QJsonValue& message : body.value(QStringLiteral("messages")).toArray())
      for (const QJsonValue& block : blocksOf(message.toObject())) {
        const QString id = block.toObject().value(QStringLiteral("tool_use_id")).toString();
        if (isToolResult(block) && !seen.contains(id)) {
          seen.insert(id);
          results.append(block.toObject());
        }
      }
  return results;
}

QList<QByteArray> MessagesStandIn::paths() const {
  QList<QByteArray> paths;
  for (const LoopbackHttpServer::Request& request : server_.requests()) paths.append(request.path);
  return paths;
}
