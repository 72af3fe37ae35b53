#include "gateways/open_router_model_cache.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"

namespace OpenRouterModelCache {

std::optional<Contents> decode(const QByteArray& bytes) {
  const auto root = JsonFields::parseObject(bytes);
  if (!root) return std::nullopt;
  std::optional<qint64> schema;
  if (!JsonFields::optionalWholeNumber(*root, QStringLiteral("schema"), &schema) || schema != kSchema)
    return std::nullopt;
  const auto fetchedAt = JsonFields::isoDate(*root, QStringLiteral("fetchedAt"));
  const auto models = JsonFields::array(*root, QStringLiteral("models"));
  if (!fetchedAt || !models) return std::nullopt;
  auto list = JsonFields::eachObject<OpenRouterModel>(*models, &OpenRouterModel::fromJson);
  if (!list) return std::nullopt;
  return Contents{*fetchedAt, std::move(*list)};
}

QByteArray encode(const Contents& contents) {
  QJsonArray models;
  for (const OpenRouterModel& model : contents.models) models.append(model.toJson());
  const QJsonObject root{{QLatin1String("fetchedAt"), IsoDate::format(contents.fetchedAt)},
                         {QLatin1String("models"), models},
                         {QLatin1String("schema"), kSchema}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

}  // namespace OpenRouterModelCache
