#include "sessions/tendrel/ambrel_config.h"

#include <QJsonArray>
#include <cmath>

QJsonObject AmbrelConfig::toJson() const {
  QJsonObject object{{QStringLiteral("forceFiveMinute"), forceFiveMinute},
                     {QStringLiteral("disableAutoMemory"), disableAutoMemory},
                     {QStringLiteral("disabledMcpServers"), QJsonArray::fromStringList(disabledMcpServers)}};
  if (model) object.insert(QStringLiteral("model"), *model);
  if (effort) object.insert(QStringLiteral("effort"), *effort);
  if (contextBudgetTokens) object.insert(QStringLiteral("contextBudgetTokens"), double(*contextBudgetTokens));
  return object;
}

std::optional<AmbrelConfig> AmbrelConfig::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  AmbrelConfig config;
  config.forceFiveMinute = object.value(QStringLiteral("forceFiveMinute")).toBool(false);
  config.disableAutoMemory = object.value(QStringLiteral("disableAutoMemory")).toBool(false);
  if (const QJsonValue v = object.value(QStringLiteral("model")); v.isString()) config.model = v.toString();
  if (const QJsonValue v = object.value(QStringLiteral("effort")); v.isString()) config.effort = v.toString();
  if (const QJsonValue v = object.value(QStringLiteral("contextBudgetTokens")); v.isDouble()) {
    const double number = v.toDouble();
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15)
      config.contextBudgetTokens = qint64(number);
  }
  for (const QJsonValue& name : object.value(QStringLiteral("disabledMcpServers")).toArray())
    if (name.isString()) config.disabledMcpServers.append(name.toString());
  return config;
}
