// The fate of one message written into a live agent's messaging socket, as the sender hears it.
#pragma once

#include <QString>
#include <optional>

struct DeliveryStatus {
  enum class Case { denied, failed, delivered, held, expired, unknown };

  Case kind = Case::unknown;
  // denied: the agent's reason, when it gave one; failed: the error's text form.
  std::optional<QString> payload;

  static DeliveryStatus denied(std::optional<QString> reason) { return {Case::denied, std::move(reason)}; }
  static DeliveryStatus failed(const QString& error) { return {Case::failed, error}; }
  static DeliveryStatus delivered() { return {Case::delivered, std::nullopt}; }
  static DeliveryStatus held() { return {Case::held, std::nullopt}; }
  static DeliveryStatus expired() { return {Case::expired, std::nullopt}; }
  static DeliveryStatus unknown() { return {Case::unknown, std::nullopt}; }

  bool operator==(const DeliveryStatus&) const = default;
};
