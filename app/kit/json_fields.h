// Typed reads of the members of a QJsonObject, for every store file, payload and record the app
// reads with Qt's JSON. Each rule is its own call, so a reader states exactly what it accepts:
// - the value reads give the member's value, or nothing when it is missing, null or of another
//   type; whether nothing refuses the whole document or stands for a default is the caller's rule;
// - the optional reads take a missing member and JSON null as absent (true, `out` left empty),
//   fill `out` from a member of the right type (true) and fail (false) on any other type.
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

// The largest magnitude of a whole number read by default: every integer up to it is a double
// exactly, so a JSON number there is the integer that was written.
inline constexpr qint64 kWholeLimit = 9'000'000'000'000'000;

std::optional<QString> string(const QJsonObject& parent, const QString& key);
// A string with at least one character.
std::optional<QString> nonEmptyString(const QJsonObject& parent, const QString& key);
std::optional<bool> boolean(const QJsonObject& parent, const QString& key);
// A number without a fraction, within [least, most].
std::optional<qint64> wholeNumber(const QJsonObject& parent, const QString& key, qint64 least = -kWholeLimit,
                                  qint64 most = kWholeLimit);
// A number without a fraction, within int range.
std::optional<int> intNumber(const QJsonObject& parent, const QString& key);
// The integer part of a number (1.9 reads 1), when it is within int range.
std::optional<int> intPart(const QJsonObject& parent, const QString& key);
std::optional<double> finiteNumber(const QJsonObject& parent, const QString& key);
// An array whose every element is a string.
std::optional<QStringList> strings(const QJsonObject& parent, const QString& key);
std::optional<QJsonObject> object(const QJsonObject& parent, const QString& key);
std::optional<QJsonArray> array(const QJsonObject& parent, const QString& key);
// A string in exactly the form "yyyy-MM-ddTHH:mm:ssZ" (IsoDate); a fraction or an offset is none.
std::optional<QDateTime> isoDate(const QJsonObject& parent, const QString& key);
// A finite number of milliseconds since 1970, rounded to the nearest one, as a UTC time.
std::optional<QDateTime> millisDate(const QJsonObject& parent, const QString& key);

bool optionalString(const QJsonObject& parent, const QString& key, std::optional<QString>* out);
bool optionalBool(const QJsonObject& parent, const QString& key, std::optional<bool>* out);
bool optionalObject(const QJsonObject& parent, const QString& key, std::optional<QJsonObject>* out);
bool optionalArray(const QJsonObject& parent, const QString& key, std::optional<QJsonArray>* out);
// A number without a fraction within ±kWholeLimit (1.5 fails).
bool optionalWholeNumber(const QJsonObject& parent, const QString& key, std::optional<qint64>* out);
bool optionalNumber(const QJsonObject& parent, const QString& key, std::optional<double>* out);
bool optionalStrings(const QJsonObject& parent, const QString& key, std::optional<QStringList>* out);

// The bytes as one JSON object; nothing when they do not parse or hold another value.
std::optional<QJsonObject> parseObject(const QByteArray& bytes);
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

}  // namespace JsonFields
