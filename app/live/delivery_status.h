// The outcome of one message written into a live agent's messaging socket.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

struct DeliveryStatus {
  enum class Case { denied, failed, delivered, held, expired, unknown };
  Case kind = Case::unknown;
  std::optional<QString> payload;  // denied: the reason, when given; failed: the error

  static DeliveryStatus denied(std::optional<QString> reason = std::nullopt) { return {Case::denied, std::move(reason)}; }
  static DeliveryStatus failed(const QString& error) { return {Case::failed, error}; }
  static DeliveryStatus delivered() { return {Case::delivered, std::nullopt}; }
  static DeliveryStatus held() { return {Case::held, std::nullopt}; }
  static DeliveryStatus expired() { return {Case::expired, std::nullopt}; }
  static DeliveryStatus unknown() { return {Case::unknown, std::nullopt}; }

  // From the agent's receipt: its "status" and, for "denied", a string "reason".
  static DeliveryStatus fromReceipt(const QJsonObject& receipt);

  bool operator==(const DeliveryStatus&) const = default;
};
