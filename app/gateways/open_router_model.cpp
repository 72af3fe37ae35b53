#include "gateways/open_router_model.h"

#include <QStringList>
#include <cmath>

#include "kit/json_fields.h"

QString OpenRouterModel::vendor() const {
  const QStringList pieces = id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return pieces.isEmpty() ? id : pieces.first();
}

OpenRouterModel::PriceTier OpenRouterModel::priceTier() const {
  if (!promptPrice || !completionPrice) return PriceTier::unknown;
  const double prompt = *promptPrice;
  const double completion = *completionPrice;
  const auto usable = [](double price) { return std::isfinite(price) && price >= 0; };
  if (!usable(prompt) || !usable(completion)) return PriceTier::unknown;
  if (prompt == 0 && completion == 0) return PriceTier::free;
  const double blend = 0.75 * prompt + 0.25 * completion;
  if (blend < 0.6) return PriceTier::low;
  if (blend < 4) return PriceTier::medium;
  return PriceTier::high;
}

QString OpenRouterModel::sortName() const {
  const qsizetype at = name.indexOf(QLatin1String(": "));
  return at < 0 ? name : name.mid(at + 2);
}

QJsonObject OpenRouterModel::toJson() const {
  QJsonObject object{{QLatin1String("id"), id}, {QLatin1String("name"), name}};
  if (contextLength) object.insert(QLatin1String("contextLength"), *contextLength);
  if (promptPrice) object.insert(QLatin1String("promptPrice"), *promptPrice);
  if (completionPrice) object.insert(QLatin1String("completionPrice"), *completionPrice);
  return object;
}

std::optional<OpenRouterModel> OpenRouterModel::fromJson(const QJsonObject& object) {
  const auto id = JsonFields::string(object, QStringLiteral("id"));
  const auto name = JsonFields::string(object, QStringLiteral("name"));
  if (!id || !name) return std::nullopt;
  OpenRouterModel model{*id, *name, std::nullopt, std::nullopt, std::nullopt};
  const bool typed = JsonFields::optionalWholeNumber(object, QStringLiteral("contextLength"), &model.contextLength) &&
                     JsonFields::optionalNumber(object, QStringLiteral("promptPrice"), &model.promptPrice) &&
                     JsonFields::optionalNumber(object, QStringLiteral("completionPrice"), &model.completionPrice);
  if (!typed) return std::nullopt;
  return model;
}

QString rawValue(OpenRouterModel::PriceTier tier) {
  switch (tier) {
    case OpenRouterModel::PriceTier::free: return QStringLiteral("free");
    case OpenRouterModel::PriceTier::low: return QStringLiteral("low");
    case OpenRouterModel::PriceTier::medium: return QStringLiteral("medium");
    case OpenRouterModel::PriceTier::high: return QStringLiteral("high");
    case OpenRouterModel::PriceTier::unknown: return QStringLiteral("unknown");
  }
  return {};
}
