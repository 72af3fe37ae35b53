#include "groups/lease.h"

#include "kit/text/iso_date.h"

QJsonObject Lease::toJson() const {
  return {{"resource", resource},          {"sessionId", sessionId},
          {"holder", holder},              {"reason", reason},
          {"acquiredAt", IsoDate::format(acquiredAt)}, {"expiresAt", IsoDate::format(expiresAt)}};
}

std::optional<Lease> Lease::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  for (const char* key : {"resource", "sessionId", "holder", "reason", "acquiredAt", "expiresAt"})
    if (!o.value(QLatin1String(key)).isString()) return std::nullopt;
  const auto acquired = IsoDate::parse(o.value("acquiredAt").toString());
  const auto expires = IsoDate::parse(o.value("expiresAt").toString());
  if (!acquired || !expires) return std::nullopt;
  return Lease{o.value("resource").toString(), o.value("sessionId").toString(), o.value("holder").toString(),
               o.value("reason").toString(), *acquired, *expires};
}
