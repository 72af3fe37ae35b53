#include "phone/mobile_decision_resolution.h"

#include <QJsonDocument>
#include <QJsonObject>


namespace {

using Outcome = MobileDecisionResolution::Outcome;

std::optional<Outcome> outcomeFrom(const QString& raw) {
  static const QList<std::pair<QString, Outcome>> table{
      {"allow", Outcome::allow},     {"allowAlways", Outcome::allowAlways}, {"deny", Outcome::deny},
      {"pass", Outcome::pass},       {"answers", Outcome::answers},         {"denyWithMessage", Outcome::denyWithMessage}};
  for (const auto& [text, outcome] : table)
    if (text == raw) return outcome;
  return std::nullopt;
}

}  // namespace

std::optional<MobileDecisionResolution> MobileDecisionResolution::decode(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue outcome = object.value(QStringLiteral("outcome"));
  if (!outcome.isString()) return std::nullopt;
  MobileDecisionResolution resolution;
  if (std::optional<Outcome> known = outcomeFrom(outcome.toString())) resolution.outcome = *known;
  else return std::nullopt;
  const QJsonValue answers = object.value(QStringLiteral("answers"));
  if (answers.isObject()) {
    QMap<QString, QString> map;
    const QJsonObject entries = answers.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (!it.value().isString()) return std::nullopt;
      map.insert(it.key(), it.value().toString());
    }
    resolution.answers = map;
  } else if (!answers.isUndefined() && !answers.isNull()) {
    return std::nullopt;
  }
  const QJsonValue message = object.value(QStringLiteral("message"));
  if (message.isString()) resolution.message = message.toString();
  else if (!message.isUndefined() && !message.isNull()) return std::nullopt;
  return resolution;
}

std::optional<QUuid> MobileDecisionResolution::idFrom(const QByteArray& segment) {
  if (segment.size() != 36) return std::nullopt;
  const QUuid id = QUuid::fromString(QLatin1String(segment));
  if (id.isNull()) return std::nullopt;
  return id;
}

