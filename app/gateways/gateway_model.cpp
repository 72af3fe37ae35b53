#include "gateways/gateway_model.h"

#include "kit/json_fields.h"

QJsonObject GatewayModel::toJson() const {
  QJsonObject object{{QLatin1String("id"), id}};
  if (ownedBy) object.insert(QLatin1String("ownedBy"), *ownedBy);
  if (contextLength) object.insert(QLatin1String("contextLength"), *contextLength);
  if (promptPrice) object.insert(QLatin1String("promptPrice"), *promptPrice);
  if (completionPrice) object.insert(QLatin1String("completionPrice"), *completionPrice);
  return object;
}

std::optional<GatewayModel> GatewayModel::fromJson(const QJsonObject& object) {
  GatewayModel model;
  const auto id = JsonFields::string(object, QStringLiteral("id"));
  if (!id) return std::nullopt;
  model.id = *id;
  const bool typed = JsonFields::optionalString(object, QStringLiteral("ownedBy"), &model.ownedBy) &&
                     JsonFields::optionalWholeNumber(object, QStringLiteral("contextLength"), &model.contextLength) &&
                     JsonFields::optionalNumber(object, QStringLiteral("promptPrice"), &model.promptPrice) &&
                     JsonFields::optionalNumber(object, QStringLiteral("completionPrice"), &model.completionPrice);
  if (!typed) return std::nullopt;
  return model;
}
