#include "tendrel/ambrel_config.h"

#include <QHashFunctions>
#include <QJsonArray>

#include "kit/json_fields.h"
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

std::optional<AmbrelConfig> AmbrelConfig::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  AmbrelConfig config;
  config.forceFiveMinute = JsonFields::boolean(object, "forceFiveMinute").value_or(false);
  config.model = JsonFields::string(object, "model");
  config.effort = JsonFields::string(object, "effort");
  // A whole number of tokens below kWholeLimit in magnitude: the limit itself is no budget.
  config.contextBudgetTokens = JsonFields::wholeNumber(object, "contextBudgetTokens", 1 - JsonFields::kWholeLimit,
                                                       JsonFields::kWholeLimit - 1);
  config.disableAutoMemory = JsonFields::boolean(object, "disableAutoMemory").value_or(false);
  // Any element that is not a string drops the whole list.
  config.disabledMcpServers = JsonFields::strings(object, "disabledMcpServers").value_or(QStringList());
  return config;
}

size_t qHash(const AmbrelConfig& config, size_t seed) noexcept {
  // The presence flags keep an absent field apart from a present empty one.
  return qHashMulti(seed, config.forceFiveMinute, config.model.value_or(QString()), config.model.has_value(),
                    config.effort.value_or(QString()), config.effort.has_value(),
                    config.contextBudgetTokens.value_or(0), config.contextBudgetTokens.has_value(),
                    config.disableAutoMemory, config.disabledMcpServers);
}
