#include "usage/quota_diagnostics.h"

#include "kit/json_fields.h"
#include "usage/quota_json_put.h"

QJsonObject QuotaDiagnostics::toJson() const {
  QJsonObject object;
  QuotaJson::put(object, "sessionSeverity", sessionSeverity);
  QuotaJson::put(object, "sessionIsActive", sessionIsActive);
  QuotaJson::put(object, "weeklySeverity", weeklySeverity);
  QuotaJson::put(object, "weeklyIsActive", weeklyIsActive);
  QuotaJson::put(object, "fiveHourUtilization", fiveHourUtilization);
  QuotaJson::put(object, "sevenDayUtilization", sevenDayUtilization);
  QuotaJson::put(object, "extraUsageEnabled", extraUsageEnabled);
  QuotaJson::put(object, "extraUsageUserDisabled", extraUsageUserDisabled);
  QuotaJson::put(object, "creditsEverEnabled", creditsEverEnabled);
  QuotaJson::put(object, "canPurchaseCredits", canPurchaseCredits);
  return object;
}

std::optional<QuotaDiagnostics> QuotaDiagnostics::fromJson(const QJsonObject& o) {
  using namespace JsonFields;
  QuotaDiagnostics d;
  const bool ok = optionalString(o, QStringLiteral("sessionSeverity"), &d.sessionSeverity) &&
                  optionalBool(o, QStringLiteral("sessionIsActive"), &d.sessionIsActive) &&
                  optionalString(o, QStringLiteral("weeklySeverity"), &d.weeklySeverity) &&
                  optionalBool(o, QStringLiteral("weeklyIsActive"), &d.weeklyIsActive) &&
                  optionalNumber(o, QStringLiteral("fiveHourUtilization"), &d.fiveHourUtilization) &&
                  optionalNumber(o, QStringLiteral("sevenDayUtilization"), &d.sevenDayUtilization) &&
                  optionalBool(o, QStringLiteral("extraUsageEnabled"), &d.extraUsageEnabled) &&
                  optionalBool(o, QStringLiteral("extraUsageUserDisabled"), &d.extraUsageUserDisabled) &&
                  optionalBool(o, QStringLiteral("creditsEverEnabled"), &d.creditsEverEnabled) &&
                  optionalBool(o, QStringLiteral("canPurchaseCredits"), &d.canPurchaseCredits);
  if (!ok) return std::nullopt;
  return d;
}
