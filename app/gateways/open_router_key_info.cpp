#include "gateways/open_router_key_info.h"

#include <cmath>

#include "kit/json_fields.h"
#include "kit/localization_manager.h"

OpenRouterKeyInfo::Summary OpenRouterKeyInfo::summary() const {
  const QString labelText = label.value_or(QStringLiteral("-"));
  if (!limitRemaining && !limit) return {localizedFormat(QStringLiteral("OpenRouter Setup Test Ok"), {labelText}), false};
  double remaining = 0;
  if (limitRemaining) remaining = *limitRemaining;
  else remaining = usage ? *limit - *usage : *limit;
  const bool low = std::isnan(remaining) || remaining < 0.5;
  const double shown = std::isnan(remaining) || remaining < 0 ? 0.0 : remaining;
  const QString credit = QString::asprintf("%.2f", shown);
  const QString key = low ? QStringLiteral("OpenRouter Setup Test Low Credit") : QStringLiteral("OpenRouter Setup Test Ok Credit");
  return {localizedFormat(key, {labelText, credit}), low};
}

std::optional<OpenRouterKeyInfo> OpenRouterKeyInfo::decode(const QByteArray& bytes) {
  const auto root = JsonFields::parseObject(bytes);
  const auto data = root ? JsonFields::object(*root, QStringLiteral("data")) : std::nullopt;
  if (!data) return std::nullopt;
  OpenRouterKeyInfo info;
  const bool typed = JsonFields::optionalString(*data, QStringLiteral("label"), &info.label) &&
                     JsonFields::optionalNumber(*data, QStringLiteral("limit"), &info.limit) &&
                     JsonFields::optionalNumber(*data, QStringLiteral("usage"), &info.usage) &&
                     JsonFields::optionalNumber(*data, QStringLiteral("limit_remaining"), &info.limitRemaining);
  if (!typed) return std::nullopt;
  return info;
}
