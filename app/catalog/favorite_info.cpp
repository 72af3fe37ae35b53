#include "catalog/favorite_info.h"

#include <QJsonValue>
#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMs = 978'307'200'000;

}  // namespace

double FavoriteInfo::secondsSince2001(const QDateTime& date) {
  return double(date.toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
}

QDateTime FavoriteInfo::fromSecondsSince2001(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

QJsonObject FavoriteInfo::toJson() const {
  QJsonObject object{{QStringLiteral("sessionId"), sessionId},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("cwd"), cwd},
                     {QStringLiteral("savedAt"), secondsSince2001(savedAt)}};
  if (program) object.insert(QStringLiteral("program"), *program);
  return object;
}

std::optional<FavoriteInfo> FavoriteInfo::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue id = object.value(QLatin1String("sessionId"));
  const QJsonValue name = object.value(QLatin1String("name"));
  const QJsonValue cwd = object.value(QLatin1String("cwd"));
  const QJsonValue savedAt = object.value(QLatin1String("savedAt"));
  if (!id.isString() || !name.isString() || !cwd.isString() || !savedAt.isDouble()) return std::nullopt;
  FavoriteInfo info{id.toString(), name.toString(), cwd.toString(), fromSecondsSince2001(savedAt.toDouble()), {}};
  const QJsonValue program = object.value(QLatin1String("program"));
  if (program.isString()) {
    info.program = program.toString();
  } else if (!program.isUndefined() && !program.isNull()) {
    return std::nullopt;
  }
  return info;
}
