#include "gateways/gateway_payloads.h"

#include <cmath>

#include "gateways/model_sort.h"
#include "kit/json_fields.h"

namespace GatewayPayloads {
namespace {

// A price per token as a price per million tokens: absent when negative or not finite.
std::optional<double> pricePerMillionTokens(const std::optional<double>& perToken) {
  if (!perToken || *perToken < 0) return std::nullopt;
  const double scaled = *perToken * 1'000'000.0;
  if (!std::isfinite(scaled)) return std::nullopt;
  return scaled;
}

std::optional<qint64> positiveCount(const std::optional<qint64>& value) {
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// One item of the information listing: false when a member has the wrong type.
bool readInfoItem(const QJsonObject& item, std::optional<GatewayModel>* out) {
  std::optional<QString> name;
  std::optional<QJsonObject> info;
  if (!JsonFields::optionalString(item, QStringLiteral("model_name"), &name) ||
      !JsonFields::optionalObject(item, QStringLiteral("model_info"), &info))
    return false;
  out->reset();
  std::optional<qint64> maxInput, maxTokens;
  std::optional<double> inputCost, outputCost;
  if (info && !(JsonFields::optionalWholeNumber(*info, QStringLiteral("max_input_tokens"), &maxInput) &&
                JsonFields::optionalWholeNumber(*info, QStringLiteral("max_tokens"), &maxTokens) &&
                JsonFields::optionalNumber(*info, QStringLiteral("input_cost_per_token"), &inputCost) &&
                JsonFields::optionalNumber(*info, QStringLiteral("output_cost_per_token"), &outputCost)))
    return false;
  if (!name || name->isEmpty()) return true;
  GatewayModel model{*name, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  // A listed max_input_tokens decides alone, even when it is 0.
  model.contextLength = maxInput ? positiveCount(maxInput) : positiveCount(maxTokens);
  model.promptPrice = pricePerMillionTokens(inputCost);
  model.completionPrice = pricePerMillionTokens(outputCost);
  *out = model;
  return true;
}

}  // namespace

std::optional<QList<GatewayModel>> decodeModels(const QByteArray& bytes) {
  const auto data = JsonFields::arrayIn(bytes, QStringLiteral("data"));
  if (!data) return std::nullopt;
  auto list = JsonFields::eachObject<GatewayModel>(*data, [](const QJsonObject& item) -> std::optional<GatewayModel> {
    const auto id = JsonFields::string(item, QStringLiteral("id"));
    GatewayModel model{id.value_or(QString()), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (!id || !JsonFields::optionalString(item, QStringLiteral("owned_by"), &model.ownedBy)) return std::nullopt;
    return model;
  });
  if (list) ModelSort::stableSortBy(*list, [](const GatewayModel& model) { return model.id; });
  return list;
}

std::optional<QHash<QString, GatewayModel>> decodeInfo(const QByteArray& bytes) {
  const auto data = JsonFields::arrayIn(bytes, QStringLiteral("data"));
  if (!data) return std::nullopt;
  QHash<QString, GatewayModel> byName;
  for (const QJsonValue& value : *data) {
    std::optional<GatewayModel> model;
    if (!value.isObject() || !readInfoItem(value.toObject(), &model)) return std::nullopt;
    if (model) byName.insert(model->id, *model);
  }
  return byName;
}

}  // namespace GatewayPayloads
