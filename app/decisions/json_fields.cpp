#include "decisions/json_fields.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

#include "notes/strict_json.h"
#include "kit/iso_date.h"

namespace JsonFields {

std::optional<QString> requiredString(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<int> requiredInt(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || number != std::floor(number)) return std::nullopt;
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(number);
}

bool optionalString(const QJsonObject& object, const QString& key, std::optional<QString>* out) {
  out->reset();
  const QJsonValue value = object.value(key);
  if (value.isUndefined() || value.isNull()) return true;
  if (!value.isString()) return false;
  *out = value.toString();
  return true;
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

std::optional<QJsonArray> requiredArray(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isArray()) return std::nullopt;
  return value.toArray();
}

std::optional<QJsonArray> arrayIn(const QByteArray& bytes, const QString& key) {
  const auto root = parseObject(bytes);
  return root ? requiredArray(*root, key) : std::nullopt;
}

std::optional<QJsonObject> requiredObject(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isObject()) return std::nullopt;
  return value.toObject();
}

std::optional<QDateTime> requiredDate(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isString()) return std::nullopt;
  return IsoDate::parse(value.toString());
}

namespace {

// Missing or null: absent and fine. Otherwise `read` decides, and its failure fails the member.
template <typename T, typename Read>
bool readOptionalMember(const QJsonObject& object, const QString& key, std::optional<T>* out, Read read) {
  out->reset();
  const QJsonValue value = object.value(key);
  if (value.isUndefined() || value.isNull()) return true;
  *out = read(value);
  return out->has_value();
}

}  // namespace

bool optionalObject(const QJsonObject& object, const QString& key, std::optional<QJsonObject>* out) {
  return readOptionalMember(object, key, out, [](const QJsonValue& value) -> std::optional<QJsonObject> {
    if (!value.isObject()) return std::nullopt;
    return value.toObject();
  });
}

bool optionalWholeNumber(const QJsonObject& object, const QString& key, std::optional<qint64>* out) {
  return readOptionalMember(object, key, out, [](const QJsonValue& value) { return StrictJson::wholeNumber(value); });
}

bool optionalNumber(const QJsonObject& object, const QString& key, std::optional<double>* out) {
  return readOptionalMember(object, key, out, [](const QJsonValue& value) -> std::optional<double> {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
  });
}

bool optionalStrings(const QJsonObject& object, const QString& key, std::optional<QStringList>* out) {
  return readOptionalMember(object, key, out, [](const QJsonValue& value) { return StrictJson::strings(value); });
}

}  // namespace JsonFields
