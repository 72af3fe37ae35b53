#include "kit/json_fields.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <climits>
#include <cmath>

#include "kit/text/iso_date.h"

namespace JsonFields {
namespace {

std::optional<QString> jsonString(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<bool> jsonBool(const QJsonValue& value) {
  if (!value.isBool()) return std::nullopt;
  return value.toBool();
}

std::optional<qint64> jsonWhole(const QJsonValue& value, qint64 least, qint64 most) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::floor(number) != number) return std::nullopt;
  if (number < double(least) || number > double(most)) return std::nullopt;
  return qint64(number);
}

std::optional<double> jsonFinite(const QJsonValue& value) {
  if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
  return value.toDouble();
}

std::optional<QStringList> jsonStrings(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QStringList out;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    out.append(item.toString());
  }
  return out;
}

std::optional<QJsonObject> jsonObject(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  return value.toObject();
}

std::optional<QJsonArray> jsonArray(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  return value.toArray();
}

// Missing or null: absent and fine. Otherwise `read` decides, and its failure fails the member.
template <typename T, typename Read>
bool readOptionalMember(const QJsonObject& parent, const QString& key, std::optional<T>* out, Read read) {
  out->reset();
  const QJsonValue value = parent.value(key);
  if (value.isUndefined() || value.isNull()) return true;
  *out = read(value);
  return out->has_value();
}

}  // namespace

std::optional<QString> string(const QJsonObject& parent, const QString& key) { return jsonString(parent.value(key)); }

std::optional<QString> nonEmptyString(const QJsonObject& parent, const QString& key) {
  auto text = jsonString(parent.value(key));
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

std::optional<bool> boolean(const QJsonObject& parent, const QString& key) { return jsonBool(parent.value(key)); }

std::optional<qint64> wholeNumber(const QJsonObject& parent, const QString& key, qint64 least, qint64 most) {
  return jsonWhole(parent.value(key), least, most);
}

std::optional<int> intNumber(const QJsonObject& parent, const QString& key) {
  const auto number = jsonWhole(parent.value(key), INT_MIN, INT_MAX);
  if (!number) return std::nullopt;
  return int(*number);
}

std::optional<int> intPart(const QJsonObject& parent, const QString& key) {
  const QJsonValue value = parent.value(key);
  if (!value.isDouble()) return std::nullopt;
  const double number = std::trunc(value.toDouble());
  if (!std::isfinite(number) || number < INT_MIN || number > INT_MAX) return std::nullopt;
  return int(number);
}

std::optional<double> finiteNumber(const QJsonObject& parent, const QString& key) {
  return jsonFinite(parent.value(key));
}

std::optional<QStringList> strings(const QJsonObject& parent, const QString& key) {
  return jsonStrings(parent.value(key));
}

std::optional<QJsonObject> object(const QJsonObject& parent, const QString& key) {
  return jsonObject(parent.value(key));
}

std::optional<QJsonArray> array(const QJsonObject& parent, const QString& key) { return jsonArray(parent.value(key)); }

std::optional<QDateTime> isoDate(const QJsonObject& parent, const QString& key) {
  const auto text = jsonString(parent.value(key));
  if (!text) return std::nullopt;
  return IsoDate::parse(*text);
}

std::optional<QDateTime> millisDate(const QJsonObject& parent, const QString& key) {
  const auto millis = jsonFinite(parent.value(key));
  if (!millis) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*millis)), Qt::UTC);
}

bool optionalString(const QJsonObject& parent, const QString& key, std::optional<QString>* out) {
  return readOptionalMember(parent, key, out, jsonString);
}

bool optionalBool(const QJsonObject& parent, const QString& key, std::optional<bool>* out) {
  return readOptionalMember(parent, key, out, jsonBool);
}

bool optionalObject(const QJsonObject& parent, const QString& key, std::optional<QJsonObject>* out) {
  return readOptionalMember(parent, key, out, jsonObject);
}

bool optionalArray(const QJsonObject& parent, const QString& key, std::optional<QJsonArray>* out) {
  return readOptionalMember(parent, key, out, jsonArray);
}

bool optionalWholeNumber(const QJsonObject& parent, const QString& key, std::optional<qint64>* out) {
  return readOptionalMember(parent, key, out,
                            [](const QJsonValue& value) { return jsonWhole(value, -kWholeLimit, kWholeLimit); });
}

bool optionalNumber(const QJsonObject& parent, const QString& key, std::optional<double>* out) {
  return readOptionalMember(parent, key, out, jsonFinite);
}

bool optionalStrings(const QJsonObject& parent, const QString& key, std::optional<QStringList>* out) {
  return readOptionalMember(parent, key, out, jsonStrings);
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

std::optional<QJsonArray> arrayIn(const QByteArray& bytes, const QString& key) {
  const auto root = parseObject(bytes);
  return root ? array(*root, key) : std::nullopt;
}

}  // namespace JsonFields
