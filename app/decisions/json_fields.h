// Strict reads of keyed JSON fields, for the decision model's JSON form and the payloads and
// cache files of the model gateways: a value of the wrong type is a failure, never a silent
// default. In the optional reads a missing member and JSON null both mean absent.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace JsonFields {

// A JSON string under `key`; nothing when missing or not a string.
std::optional<QString> requiredString(const QJsonObject& object, const QString& key);
// A JSON number under `key` that is a whole number within int range.
std::optional<int> requiredInt(const QJsonObject& object, const QString& key);
// Missing or null leaves `out` empty and succeeds; a string fills it; any other type fails.
bool optionalString(const QJsonObject& object, const QString& key, std::optional<QString>* out);

// The bytes as one JSON object; nothing when they do not parse or hold another value.
std::optional<QJsonObject> parseObject(const QByteArray& bytes);
std::optional<QJsonArray> requiredArray(const QJsonObject& object, const QString& key);
// The bytes as an object and its array under `key` ({"data": [...]}); nothing when either fails.
std::optional<QJsonArray> arrayIn(const QByteArray& bytes, const QString& key);
// Each element an object that `read` (QJsonObject -> std::optional<T>) accepts, in order; nothing
// at the first element that is not.
template <typename T, typename Read>
std::optional<QList<T>> eachObject(const QJsonArray& array, Read read) {
  QList<T> out;
  out.reserve(array.size());
  for (const QJsonValue& value : array) {
    std::optional<T> item = value.isObject() ? read(value.toObject()) : std::nullopt;
    if (!item) return std::nullopt;
    out.append(std::move(*item));
  }
  return out;
}
std::optional<QJsonObject> requiredObject(const QJsonObject& object, const QString& key);
// A date in exactly the form "yyyy-MM-ddTHH:mm:ssZ" (IsoDate); a fraction or an offset fails.
std::optional<QDateTime> requiredDate(const QJsonObject& object, const QString& key);

// The optional reads: true with `out` filled or left empty, false for a value of another type.
bool optionalObject(const QJsonObject& object, const QString& key, std::optional<QJsonObject>* out);
// A number without a fraction within the range a double holds exactly (1.5 fails).
bool optionalWholeNumber(const QJsonObject& object, const QString& key, std::optional<qint64>* out);
// A finite number.
bool optionalNumber(const QJsonObject& object, const QString& key, std::optional<double>* out);
// An array whose every element is a string.
bool optionalStrings(const QJsonObject& object, const QString& key, std::optional<QStringList>* out);

}  // namespace JsonFields
