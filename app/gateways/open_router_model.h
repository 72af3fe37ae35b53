// One OpenRouter model that can drive the agent, as the OpenRouter catalogue offers it and keeps
// it in its cache file: display name, context window and prices per million tokens.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

struct OpenRouterModel {
  enum class PriceTier { free, low, medium, high, unknown };

  QString id;    // "vendor/model"
  QString name;  // the listing's name, or the id when it has none
  std::optional<qint64> contextLength;
  std::optional<double> promptPrice;      // per million input tokens
  std::optional<double> completionPrice;  // per million output tokens

  bool operator==(const OpenRouterModel&) const = default;

  // The first non-empty piece of the id split at "/"; the id itself when there is none.
  QString vendor() const;
  // free: both prices 0; else by the blend 0.75 x prompt + 0.25 x completion: low below 0.6,
  // medium below 4, high from 4; unknown when a price is missing, negative or not a number.
  PriceTier priceTier() const;
  // The name after its first ": " ("Anthropic: Claude Sonnet 4.5" sorts as "Claude Sonnet 4.5").
  QString sortName() const;

  // The cache file's form; absent values left out.
  QJsonObject toJson() const;
  // Strict: "id" and "name" strings, the others absent, null or of their type.
  static std::optional<OpenRouterModel> fromJson(const QJsonObject& object);
};

// "free", "low", "medium", "high", "unknown".
QString rawValue(OpenRouterModel::PriceTier tier);
