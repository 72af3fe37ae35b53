#include "gateways/open_router_listing.h"

#include <cmath>

#include "gateways/model_sort.h"
#include "kit/json_fields.h"

namespace OpenRouterListing {
namespace {

// A price of one token given as a decimal string, per million tokens. The whole string must be
// the number: surrounding white space, units, "inf" and "nan" give no price, and so does a
// negative one.
std::optional<double> pricePerMillion(const std::optional<QString>& text) {
  if (!text || text->isEmpty() || text->front().isSpace() || text->back().isSpace()) return std::nullopt;
  bool ok = false;
  const double perToken = text->toDouble(&ok);
  if (!ok || !std::isfinite(perToken) || perToken < 0) return std::nullopt;
  const double perMillion = perToken * 1'000'000.0;
  if (!std::isfinite(perMillion)) return std::nullopt;
  return perMillion;
}

struct ListingItem {
  OpenRouterModel model;
  bool offered = false;  // supports "tools" and is not a batch id
};

// One item of the listing; none when a member it reads has the wrong type.
std::optional<ListingItem> readListingItem(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject item = value.toObject();
  const auto id = JsonFields::string(item, QStringLiteral("id"));
  std::optional<QString> name, prompt, completion;
  std::optional<qint64> contextLength;
  std::optional<QStringList> parameters;
  std::optional<QJsonObject> pricing;
  if (!id || !JsonFields::optionalString(item, QStringLiteral("name"), &name) ||
      !JsonFields::optionalWholeNumber(item, QStringLiteral("context_length"), &contextLength) ||
      !JsonFields::optionalStrings(item, QStringLiteral("supported_parameters"), &parameters) ||
      !JsonFields::optionalObject(item, QStringLiteral("pricing"), &pricing))
    return std::nullopt;
  if (pricing && !(JsonFields::optionalString(*pricing, QStringLiteral("prompt"), &prompt) &&
                   JsonFields::optionalString(*pricing, QStringLiteral("completion"), &completion)))
    return std::nullopt;
  ListingItem read;
  read.offered = parameters && parameters->contains(QStringLiteral("tools")) && !id->endsWith(QLatin1String(":batch"));
  read.model = {*id, name.value_or(*id), contextLength, pricePerMillion(prompt), pricePerMillion(completion)};
  return read;
}

}  // namespace

std::optional<QList<OpenRouterModel>> decode(const QByteArray& bytes) {
  const auto data = JsonFields::arrayIn(bytes, QStringLiteral("data"));
  if (!data) return std::nullopt;
  QList<OpenRouterModel> models;
  for (const QJsonValue& value : *data) {
    const auto item = readListingItem(value);
    if (!item) return std::nullopt;
    if (item->offered) models.append(item->model);
  }
  ModelSort::stableSortBy(models, [](const OpenRouterModel& model) { return model.sortName(); });
  return models;
}

}  // namespace OpenRouterListing
