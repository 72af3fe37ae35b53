// One model a gateway offers, as its catalogue keeps it in memory and in its cache file.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

struct GatewayModel {
  QString id;
  std::optional<QString> ownedBy;
  std::optional<qint64> contextLength;    // tokens
  std::optional<double> promptPrice;      // per million input tokens, the gateway's unit
  std::optional<double> completionPrice;  // per million output tokens

  bool operator==(const GatewayModel&) const = default;

  // The cache file's form: "id", "ownedBy", "contextLength", "promptPrice", "completionPrice";
  // absent fields left out.
  QJsonObject toJson() const;
  // Strict: "id" a string, the others absent, null or of their type; anything else is none.
  static std::optional<GatewayModel> fromJson(const QJsonObject& object);
};
