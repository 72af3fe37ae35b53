// Writes an optional member only when it holds a value: the quota files never write absent keys.
#pragma once

#include <QJsonObject>
#include <optional>

namespace QuotaJson {

template <typename T>
void put(QJsonObject& object, const char* key, const std::optional<T>& value) {
  if (value) object.insert(QLatin1String(key), *value);
}

}  // namespace QuotaJson
