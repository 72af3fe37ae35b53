#include "decisions/pending_decision.h"

#include <QJsonArray>

#include "kit/json_fields.h"

std::optional<QString> PendingDecision::sessionLabel() const {
  if (sessionTitle) {
    const QString trimmed = sessionTitle->trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  if (!sessionId.isEmpty()) return QLatin1Char('#') + sessionId.left(8);
  return std::nullopt;
}

QString PendingDecision::kindRawValue(Kind kind) {
  return kind == Kind::question ? QStringLiteral("question") : QStringLiteral("permission");
}

std::optional<PendingDecision::Kind> PendingDecision::kindFromRawValue(const QString& text) {
  if (text == QLatin1String("permission")) return Kind::permission;
  if (text == QLatin1String("question")) return Kind::question;
  return std::nullopt;
}

QJsonObject PendingDecision::toJson() const {
  QJsonArray questionArray;
  for (const DecisionQuestion& question : questions) questionArray.append(question.toJson());
  QJsonObject object{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
                     {QStringLiteral("kind"), kindRawValue(kind)},
                     {QStringLiteral("sessionId"), sessionId},
                     {QStringLiteral("cwd"), cwd},
                     {QStringLiteral("toolName"), toolName},
                     {QStringLiteral("summary"), summary},
                     {QStringLiteral("questions"), questionArray},
                     {QStringLiteral("receivedAt"),
                      receivedAt.toUTC().toString(Qt::ISODateWithMs)}};
  if (sessionTitle) object.insert(QStringLiteral("sessionTitle"), *sessionTitle);
  if (detail) object.insert(QStringLiteral("detail"), *detail);
  if (standingPermissionRule)
    object.insert(QStringLiteral("standingPermissionRule"), *standingPermissionRule);
  return object;
}

std::optional<PendingDecision> PendingDecision::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const auto idText = JsonFields::string(object, QStringLiteral("id"));
  const auto kindText = JsonFields::string(object, QStringLiteral("kind"));
  const auto sessionId = JsonFields::string(object, QStringLiteral("sessionId"));
  const auto cwd = JsonFields::string(object, QStringLiteral("cwd"));
  const auto toolName = JsonFields::string(object, QStringLiteral("toolName"));
  const auto summary = JsonFields::string(object, QStringLiteral("summary"));
  const auto receivedText = JsonFields::string(object, QStringLiteral("receivedAt"));
  const QJsonValue questions = object.value(QStringLiteral("questions"));
  if (!idText || !kindText || !sessionId || !cwd || !toolName || !summary || !receivedText ||
      !questions.isArray())
    return std::nullopt;

  PendingDecision decision;
  decision.id = QUuid::fromString(*idText);
  const auto kind = kindFromRawValue(*kindText);
  decision.receivedAt = QDateTime::fromString(*receivedText, Qt::ISODateWithMs);
  if (decision.id.isNull() || !kind || !decision.receivedAt.isValid()) return std::nullopt;
  decision.kind = *kind;
  decision.sessionId = *sessionId;
  decision.cwd = *cwd;
  decision.toolName = *toolName;
  decision.summary = *summary;
  if (!JsonFields::optionalString(object, QStringLiteral("sessionTitle"), &decision.sessionTitle) ||
      !JsonFields::optionalString(object, QStringLiteral("detail"), &decision.detail) ||
      !JsonFields::optionalString(object, QStringLiteral("standingPermissionRule"),
                                  &decision.standingPermissionRule))
    return std::nullopt;
  for (const QJsonValue& element : questions.toArray()) {
    auto question = DecisionQuestion::fromJson(element);
    if (!question) return std::nullopt;
    decision.questions.append(std::move(*question));
  }
  return decision;
}
