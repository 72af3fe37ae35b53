#include "usage/quota_sample.h"

#include <QJsonDocument>
#include <cmath>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"
#include "usage/quota_json_put.h"

namespace {

bool finiteOrAbsent(const std::optional<double>& value) { return !value || std::isfinite(*value); }

// An optional date member: absent or null is none (true); anything but an exact whole-second date fails.
bool optionalDate(const QJsonObject& object, const QString& key, std::optional<QDateTime>* out) {
  std::optional<QString> text;
  if (!JsonFields::optionalString(object, key, &text)) return false;
  if (!text) return true;
  *out = IsoDate::parse(*text);
  return out->has_value();
}

}  // namespace

std::optional<QByteArray> QuotaSample::encode() const {
  if (!at.isValid() || !finiteOrAbsent(session) || !finiteOrAbsent(weekly)) return std::nullopt;
  if (diagnostics && (!finiteOrAbsent(diagnostics->fiveHourUtilization) ||
                      !finiteOrAbsent(diagnostics->sevenDayUtilization)))
    return std::nullopt;
  QJsonObject object{{QLatin1String("at"), IsoDate::format(at)}};
  QuotaJson::put(object, "session", session);
  QuotaJson::put(object, "weekly", weekly);
  if (weeklyResetsAt) object.insert(QLatin1String("weeklyResetsAt"), IsoDate::format(*weeklyResetsAt));
  if (sessionResetsAt) object.insert(QLatin1String("sessionResetsAt"), IsoDate::format(*sessionResetsAt));
  if (diagnostics) object.insert(QLatin1String("diagnostics"), diagnostics->toJson());
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QuotaSample> QuotaSample::decode(const QByteArray& line) {
  using namespace JsonFields;
  const std::optional<QJsonObject> object = parseObject(line);
  if (!object) return std::nullopt;
  const std::optional<QDateTime> at = isoDate(*object, QStringLiteral("at"));
  if (!at) return std::nullopt;
  QuotaSample sample;
  sample.at = *at;
  std::optional<QJsonObject> diagnostics;
  if (!optionalNumber(*object, QStringLiteral("session"), &sample.session) ||
      !optionalNumber(*object, QStringLiteral("weekly"), &sample.weekly) ||
      !optionalDate(*object, QStringLiteral("weeklyResetsAt"), &sample.weeklyResetsAt) ||
      !optionalDate(*object, QStringLiteral("sessionResetsAt"), &sample.sessionResetsAt) ||
      !optionalObject(*object, QStringLiteral("diagnostics"), &diagnostics))
    return std::nullopt;
  if (diagnostics) {
    sample.diagnostics = QuotaDiagnostics::fromJson(*diagnostics);
    if (!sample.diagnostics) return std::nullopt;
  }
  return sample;
}
