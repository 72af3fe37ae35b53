#include "decisions/decision_question.h"

#include <QJsonArray>

#include "kit/json_fields.h"

QJsonObject DecisionQuestion::toJson() const {
  QJsonArray optionArray;
  for (const DecisionOption& option : options) optionArray.append(option.toJson());
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("header"), header},
                     {QStringLiteral("prompt"), prompt},
                     {QStringLiteral("options"), optionArray},
                     {QStringLiteral("multiSelect"), multiSelect}};
}

std::optional<DecisionQuestion> DecisionQuestion::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const auto id = JsonFields::intNumber(object, QStringLiteral("id"));
  const auto header = JsonFields::string(object, QStringLiteral("header"));
  const auto prompt = JsonFields::string(object, QStringLiteral("prompt"));
  const QJsonValue options = object.value(QStringLiteral("options"));
  const QJsonValue multiSelect = object.value(QStringLiteral("multiSelect"));
  if (!id || !header || !prompt || !options.isArray() || !multiSelect.isBool()) return std::nullopt;
  DecisionQuestion question{*id, *header, *prompt, {}, multiSelect.toBool()};
  for (const QJsonValue& element : options.toArray()) {
    auto option = DecisionOption::fromJson(element);
    if (!option) return std::nullopt;
    question.options.append(std::move(*option));
  }
  return question;
}
