#include "decisions/decision_option.h"

#include "kit/json_fields.h"

QJsonObject DecisionOption::toJson() const {
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("label"), label},
                     {QStringLiteral("detail"), detail}};
}

std::optional<DecisionOption> DecisionOption::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const auto id = JsonFields::intNumber(object, QStringLiteral("id"));
  const auto label = JsonFields::string(object, QStringLiteral("label"));
  const auto detail = JsonFields::string(object, QStringLiteral("detail"));
  if (!id || !label || !detail) return std::nullopt;
  return DecisionOption{*id, *label, *detail};
}
