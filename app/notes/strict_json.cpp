#include "notes/strict_json.h"

#include <QJsonArray>
#include <cmath>

namespace StrictJson {

std::optional<QStringList> strings(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QStringList out;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    out.append(item.toString());
  }
  return out;
}

std::optional<qint64> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (std::fabs(number) > 9.0e15 || std::floor(number) != number) return std::nullopt;
  return static_cast<qint64>(number);
}

}  // namespace StrictJson
