#include "gateways/gateway_model_cache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"

namespace GatewayModelCache {
namespace {

std::optional<Entry> entryOf(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const auto baseURL = JsonFields::string(object, QStringLiteral("baseURL"));
  const auto fetchedAt = JsonFields::isoDate(object, QStringLiteral("fetchedAt"));
  const auto models = JsonFields::array(object, QStringLiteral("models"));
  if (!baseURL || !fetchedAt || !models) return std::nullopt;
  auto list = JsonFields::eachObject<GatewayModel>(*models, &GatewayModel::fromJson);
  if (!list) return std::nullopt;
  return Entry{*baseURL, *fetchedAt, std::move(*list)};
}

}  // namespace

std::optional<Entries> decode(const QByteArray& bytes) {
  const auto root = JsonFields::parseObject(bytes);
  if (!root) return std::nullopt;
  std::optional<qint64> schema;
  if (!JsonFields::optionalWholeNumber(*root, QStringLiteral("schema"), &schema) || schema != kSchema)
    return std::nullopt;
  const auto entries = JsonFields::object(*root, QStringLiteral("entries"));
  if (!entries) return std::nullopt;
  Entries out;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    const auto entry = entryOf(it.value());
    if (!entry) return std::nullopt;
    out.insert(it.key(), *entry);
  }
  return out;
}

QByteArray encode(const Entries& entries) {
  QJsonObject byKey;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    QJsonArray models;
    for (const GatewayModel& model : it->models) models.append(model.toJson());
    byKey.insert(it.key(), QJsonObject{{QLatin1String("baseURL"), it->baseURL},
                                       {QLatin1String("fetchedAt"), IsoDate::format(it->fetchedAt)},
                                       {QLatin1String("models"), models}});
  }
  const QJsonObject root{{QLatin1String("schema"), kSchema}, {QLatin1String("entries"), byKey}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace GatewayModelCache
