#include "gateways/gateway_probe_reading.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace GatewayProbe {
namespace {

bool isMessagesReply(const QJsonObject& object) {
  return object.value(QLatin1String("content")).isArray() ||
         object.value(QLatin1String("type")) == QJsonValue(QLatin1String("message"));
}

// "content" read as an array of objects: one holding anything else counts as empty.
bool holdsToolUse(const QJsonObject& reply) {
  const QJsonArray content = reply.value(QLatin1String("content")).toArray();
  bool toolUse = false;
  for (const QJsonValue& block : content) {
    if (!block.isObject()) return false;
    toolUse = toolUse || block.toObject().value(QLatin1String("type")) == QJsonValue(QLatin1String("tool_use"));
  }
  return toolUse;
}

}  // namespace

QString MessageResult::describe() const {
  switch (kind_) {
    case Kind::status: return QStringLiteral("status(%1)").arg(code_);
    case Kind::unreachable: return QStringLiteral("unreachable(%1)").arg(reason_);
    case Kind::toolUsed: return QStringLiteral("toolUsed");
    case Kind::noTools: return QStringLiteral("noTools");
    case Kind::inconclusive: return QStringLiteral("inconclusive");
    case Kind::rejected: return QStringLiteral("rejected");
    case Kind::noRoute: return QStringLiteral("noRoute");
    case Kind::notAMessage: return QStringLiteral("notAMessage");
  }
  return {};
}

QJsonObject messageBody(const QString& model) {
  const QJsonObject tool{
      {QLatin1String("name"), QLatin1String("get_time")},
      {QLatin1String("description"),
       QLatin1String("Get the current time. Call this whenever the user asks what time it is.")},
      {QLatin1String("input_schema"),
       QJsonObject{{QLatin1String("type"), QLatin1String("object")}, {QLatin1String("properties"), QJsonObject{}}}}};
  const QJsonObject turn{{QLatin1String("role"), QLatin1String("user")},
                         {QLatin1String("content"), QLatin1String("What time is it? Use the tool.")}};
  return {{QLatin1String("model"), model},
          {QLatin1String("max_tokens"), 128},
          {QLatin1String("tools"), QJsonArray{tool}},
          {QLatin1String("messages"), QJsonArray{turn}}};
}

MessageResult reading(int status, const QByteArray& body) {
  using Kind = MessageResult::Kind;
  if (status >= 200 && status <= 299) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject() || !isMessagesReply(document.object())) return MessageResult::of(Kind::notAMessage);
    const QJsonObject reply = document.object();
    if (holdsToolUse(reply)) return MessageResult::of(Kind::toolUsed);
    const bool cut = reply.value(QLatin1String("stop_reason")) == QJsonValue(QLatin1String("max_tokens"));
    return MessageResult::of(cut ? Kind::inconclusive : Kind::noTools);
  }
  if (status == 401 || status == 403) return MessageResult::of(Kind::rejected);
  if (status == 404) return MessageResult::of(Kind::noRoute);
  return MessageResult::status(status);
}

}  // namespace GatewayProbe
