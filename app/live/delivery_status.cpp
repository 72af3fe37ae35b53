#include "live/delivery_status.h"

DeliveryStatus DeliveryStatus::fromReceipt(const QJsonObject& receipt) {
  const QJsonValue status = receipt.value(QStringLiteral("status"));
  if (!status.isString()) return unknown();
  const QString text = status.toString();
  if (text == QLatin1String("denied")) {
    const QJsonValue reason = receipt.value(QStringLiteral("reason"));
    return denied(reason.isString() ? std::optional<QString>(reason.toString()) : std::nullopt);
  }
  if (text == QLatin1String("delivered")) return delivered();
  if (text == QLatin1String("held")) return held();
  if (text == QLatin1String("expired")) return expired();
  return unknown();
}
