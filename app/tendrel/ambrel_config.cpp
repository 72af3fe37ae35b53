#include "tendrel/ambrel_config.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <cmath>

#include "tendrel/tendrel_preflight_audit.h"

AmbrelConfig AmbrelConfig::standard() {
  AmbrelConfig config;
  config.model = QStringLiteral("claude-opus-5");
  config.effort = QStringLiteral("medium");
  const QList<qint64> budgets = TendrelPreflightAudit::autocompactOptions(*config.model);
  config.contextBudgetTokens = budgets.isEmpty() ? fallbackBudget : budgets.last();
  config.disableAutoMemory = true;
  return config;
}

QJsonObject AmbrelConfig::toJson() const {
  QJsonObject object{{QStringLiteral("forceFiveMinute"), forceFiveMinute},
                     {QStringLiteral("disableAutoMemory"), disableAutoMemory},
                     {QStringLiteral("disabledMcpServers"), QJsonArray::fromStringList(disabledMcpServers)}};
  if (model) object.insert(QStringLiteral("model"), *model);
  if (effort) object.insert(QStringLiteral("effort"), *effort);
  if (contextBudgetTokens) object.insert(QStringLiteral("contextBudgetTokens"), double(*contextBudgetTokens));
  return object;
}

namespace {

std::optional<QString> optionalString(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

// A JSON integer that a signed 64-bit field can hold exactly (JSON numbers arrive as doubles).
std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) >= 9.0e15) return std::nullopt;
  return qint64(number);
}

// An array of strings, or the empty list when any element is not a string.
QStringList stringArray(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isArray()) return {};
  QStringList names;
  for (const QJsonValue& element : value.toArray()) {
    if (!element.isString()) return {};
    names.append(element.toString());
  }
  return names;
}

bool boolean(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toBool(false); }

}  // namespace

std::optional<AmbrelConfig> AmbrelConfig::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  AmbrelConfig config;
  config.forceFiveMinute = boolean(object, "forceFiveMinute");
  config.model = optionalString(object, "model");
  config.effort = optionalString(object, "effort");
  config.contextBudgetTokens = optionalInteger(object, "contextBudgetTokens");
  config.disableAutoMemory = boolean(object, "disableAutoMemory");
  config.disabledMcpServers = stringArray(object, "disabledMcpServers");
  return config;
}

size_t qHash(const AmbrelConfig& config, size_t seed) noexcept {
  // The presence flags keep an absent field apart from a present empty one.
  return qHashMulti(seed, config.forceFiveMinute, config.model.value_or(QString()), config.model.has_value(),
                    config.effort.value_or(QString()), config.effort.has_value(),
                    config.contextBudgetTokens.value_or(0), config.contextBudgetTokens.has_value(),
                    config.disableAutoMemory, config.disabledMcpServers);
}
